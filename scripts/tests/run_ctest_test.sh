#!/usr/bin/env bash
# scripts/run_ctest.sh with stand-ins for xvfb-run and ctest: a test that could not connect to
# the display runs once more, any other failure fails the run without a second run.
set -euo pipefail
SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/run_ctest.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build"
cat >"$work/bin/xvfb-run" <<'STUB'
#!/usr/bin/env bash
while [[ "$1" == -* ]]; do [[ "$1" == -s ]] && shift; shift; done
exec "$@"
STUB
# The first run fails the tests listed in $FAILS ("name:display" or "name:assert"); a run with
# -R passes and is recorded; a run asked to repeat failures passes them on the retry.
cat >"$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$CALLS"
[[ " $* " == *" -R "* ]] && exit 0
[[ " $* " == *"--repeat until-pass"* ]] && exit 0
junit=""
while (($#)); do [[ "$1" == --output-junit ]] && junit="$2"; shift; done
{
  echo '<?xml version="1.0" encoding="UTF-8"?><testsuite tests="3">'
  echo '<testcase name="Kept.Passes" status="run"><system-out>ok</system-out></testcase>'
  for f in $FAILS; do
    text="Expected equality of these values"
    [[ "${f#*:}" == display ]] && text="qt.qpa.xcb: could not connect to display :99"
    echo "<testcase name=\"${f%%:*}\" status=\"fail\"><failure message=\"Failed\"/><system-out>$text</system-out></testcase>"
  done
  echo '</testsuite>'
} >"$junit"
[[ -z "$FAILS" ]] && exit 0
exit 8
STUB
chmod +x "$work/bin/xvfb-run" "$work/bin/ctest"
export PATH="$work/bin:$PATH"

failures=0
# expected exit status, number of ctest runs, the failing tests
check() {
  local want_status="$1" want_runs="$2"
  export FAILS="$3" CALLS="$work/calls"
  rm -f "$CALLS"
  local status=0
  "$SCRIPT" "$work/build" >"$work/out" 2>&1 || status=$?
  local runs
  runs=$(wc -l <"$CALLS")
  if [[ "$status" != "$want_status" || "$runs" != "$want_runs" ]]; then
    echo "FAILED for '$3': status $status (want $want_status), $runs ctest runs (want $want_runs)"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}
check 0 1 ""
check 0 2 "Gl.Draws:display"
check 0 2 "Gl.Draws:display Gl.Picks:display"
check 8 1 "Data.Loads:assert"
check 8 1 "Gl.Draws:display Data.Loads:assert"
# The second run names exactly the display failures.
FAILS="Gl.Draws/1:display Gl.Picks:display" CALLS="$work/calls" "$SCRIPT" "$work/build" >/dev/null 2>&1 || true
if ! tail -n 1 "$work/calls" | grep -qF -- '-R ^(Gl\.Draws/1|Gl\.Picks)$'; then
  echo "FAILED: the second run was: $(tail -n 1 "$work/calls")"
  failures=$((failures + 1))
fi
((failures == 0)) && echo "run_ctest.sh: all cases passed"
exit "$failures"
