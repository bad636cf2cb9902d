#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing_packages
# The program's code logs through the logger; nothing new writes to standard output.
"$(dirname "$0")/scripts/check_console_output.sh"
# Every folder includes and links only the folders its row of the Layout table in README.md
# names: no higher layer, no cycle.
python3 "$(dirname "$0")/scripts/check_include_layers.py"
configure_and_build

# GL and widget tests need a display: every test runs inside one virtual X server.
export QT_QPA_PLATFORM=xcb
# Many test processes share the cores: software GL draws on one thread each, and OpenMP's idle
# threads sleep instead of spinning, so no process starves the others.
export LP_NUM_THREADS="${LP_NUM_THREADS:-1}"
export OMP_WAIT_POLICY="${OMP_WAIT_POLICY:-passive}"
cd "$BUILD_DIR"
# Now and then the virtual X server refuses a test program's connection under the parallel run
# ("could not connect to display"), before any of its code runs: a failed test gets one more run.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j "$(nproc)" --timeout 900 --no-tests=error --repeat until-pass:2
