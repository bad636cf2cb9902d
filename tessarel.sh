#!/usr/bin/env bash
# Installs what is missing, builds and starts the desktop program with an optional start file.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing_packages
configure_and_build

if [ ! -x "$BUILD_DIR/app/Tessarel" ]; then
  echo "The desktop program is not built yet: there is no program entry in this version." >&2
  exit 1
fi
exec "$BUILD_DIR/app/Tessarel" "$@"
