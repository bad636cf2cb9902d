#!/usr/bin/env bash
# Runs every test of a build folder once inside one virtual X server. Now and then that server
# refuses a test program's connection under the parallel run ("could not connect to display"),
# before any of the program's code runs: when that is the reason of every failure, those tests
# alone run once more. Any other failure fails the run as it is.
#
#   scripts/run_ctest.sh BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "${1:?usage: scripts/run_ctest.sh BUILD_DIR}"
rm -f ctest-results.xml
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j "$(nproc)" --timeout 900 --no-tests=error --output-junit ctest-results.xml ||
  status=$?
((status == 0)) && exit 0
if retry="$(python3 "$ROOT/scripts/display_failures.py" ctest-results.xml)"; then
  echo "Running again the tests that could not connect to the display: $retry"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 900 --no-tests=error -R "$retry"
fi
exit "$status"
