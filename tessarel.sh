#!/usr/bin/env bash
# Installs what is missing, builds the desktop program and starts it with an optional start
# file (a ".tmf" project).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing_packages
configure_and_build --target Tessarel

exec "$BUILD_DIR/app/Tessarel" "$@"
