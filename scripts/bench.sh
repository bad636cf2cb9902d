#!/usr/bin/env bash
# Runs one of the main-road benchmarks and compares it with its committed baseline.
#
#   scripts/bench.sh NAME [--save] [-- ARGS...]
#   scripts/bench.sh --list
#
# NAME is one of the names --list prints. The benchmark program is built first (build/, or
# TESSAREL_BUILD_DIR), then run with --benchmark_out into build/bench-results/NAME.json; benches
# that open windows or GL contexts run inside a virtual X server. ARGS go to the benchmark
# program after the name's own filter (a later --benchmark_filter replaces it).
#
# The result is compared, benchmark by benchmark, with bench/baselines/NAME.json: the time of
# each run against the baseline's and the change in per cent. A baseline records the number of
# cores the run could use (nproc, so taskset counts) and the machine's name; the comparison
# says so when they differ, because timings of other core counts do not compare. --save writes
# the run as the new baseline. Timings on a shared machine are noisy: compare runs pinned to the
# same cores (taskset -c 0-3 scripts/bench.sh NAME) and repeat a run before trusting a change.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TESSAREL_BUILD_DIR:-$ROOT/build}"
BASELINES="$ROOT/bench/baselines"

# name | target | program below the build folder | filter | display (1: needs X)
BENCHES=(
  "import-stages|XolAppProcessingBench|app/src/Processing/XolAppProcessingBench|^BM_Import(BothStages/1000000/4|AllStages/1000000/8/4)/|1"
  "import-scale|XolAppProcessingBench|app/src/Processing/XolAppProcessingBench|^BM_ImportScale/|1"
  "import-panoramas|XolAppProcessingBench|app/src/Processing/XolAppProcessingBench|^BM_ImportPanoramaOnePosition/1000/256/0/|1"
  "poisson|XolPRLibBench|libs/reconstruction/PRLib/XolPRLibBench|^BM_EndToEnd/(8/4/0|10/4/0)/|0"
  "normals|XolSurfaceReconstructionBench|libs/process/SurfaceReconstruction/XolSurfaceReconstructionBench|^BM_GridNormals/1000000/|0"
  "side-panel|XolAppMainBench|app/src/main/XolAppMainBench|^BM_SidePanel|1"
  "start|XolAppMainBench|app/src/main/XolAppMainBench|^BM_(EmptyWindow|LoadProject)ToFirstFrame|1"
)

usage() {
  sed -n '2,17p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
}

if [ "${1:-}" = "--list" ]; then
  for entry in "${BENCHES[@]}"; do
    echo "${entry%%|*}"
  done
  exit 0
fi
[ $# -ge 1 ] || usage
NAME="$1"
shift
SAVE=0
EXTRA=()
while [ $# -gt 0 ]; do
  case "$1" in
    --save) SAVE=1 ;;
    --) shift; EXTRA=("$@"); break ;;
    *) usage ;;
  esac
  shift
done

ENTRY=""
for entry in "${BENCHES[@]}"; do
  [ "${entry%%|*}" = "$NAME" ] && ENTRY="$entry"
done
if [ -z "$ENTRY" ]; then
  echo "bench.sh: no benchmark named '$NAME'; known: $("$0" --list | tr '\n' ' ')" >&2
  exit 2
fi
# The filter may hold "|" itself: target and program are the 2nd and 3rd fields, the display
# flag the last, the filter everything between.
TARGET="$(cut -d'|' -f2 <<<"$ENTRY")"
PROGRAM="$BUILD_DIR/$(cut -d'|' -f3 <<<"$ENTRY")"
DISPLAY_NEEDED="${ENTRY##*|}"
FILTER="$(cut -d'|' -f4- <<<"$ENTRY")"
FILTER="${FILTER%|*}"

cmake --build "$BUILD_DIR" --target "$TARGET" -j "${BENCH_BUILD_JOBS:-4}" >/dev/null
mkdir -p "$BUILD_DIR/bench-results"
OUT="$BUILD_DIR/bench-results/$NAME.json"
CORES="$(nproc)"
RUN=("$PROGRAM" "--benchmark_filter=$FILTER" "--benchmark_out=$OUT" "--benchmark_out_format=json"
     "${EXTRA[@]}")
echo "bench.sh: $NAME on $CORES cores: ${RUN[*]}" >&2
cd "$(dirname "$PROGRAM")"
if [ "$DISPLAY_NEEDED" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${RUN[@]}"
else
  "${RUN[@]}"
fi

python3 - "$OUT" "$BASELINES/$NAME.json" "$CORES" "$SAVE" "$ROOT" <<'EOF'
import json, os, socket, sys

out, baseline_path, cores, save, root = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "1", sys.argv[5]
with open(out) as f:
    run = json.load(f)
run["context"]["xol_cores"] = cores
run["context"]["xol_machine"] = socket.gethostname()
with open(out, "w") as f:
    json.dump(run, f, indent=1)

def times(result):
    """name -> (time, unit) of every plain run (no aggregates, no errors)."""
    found = {}
    for b in result.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        found[b["name"]] = (float(b["real_time"]), b.get("time_unit", "ns"))
    return found

SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
now = times(run)
if not now:
    print("bench.sh: the run produced no timings", file=sys.stderr)
    sys.exit(1)
if not os.path.exists(baseline_path):
    print(f"bench.sh: no baseline {os.path.relpath(baseline_path, root)} yet", file=sys.stderr)
else:
    with open(baseline_path) as f:
        base = json.load(f)
    context = base.get("context", {})
    if context.get("xol_cores") != cores or context.get("xol_machine") != socket.gethostname():
        print(f"bench.sh: the baseline ran on {context.get('xol_cores')} cores of "
              f"{context.get('xol_machine')}, this run on {cores} of {socket.gethostname()}: "
              "the times do not compare", file=sys.stderr)
    before = times(base)
    width = max(len(n) for n in now)
    print(f"{'benchmark':<{width}}  {'baseline':>12}  {'now':>12}  change")
    for name, (value, unit) in now.items():
        if name not in before:
            print(f"{name:<{width}}  {'-':>12}  {value:>10.1f}{unit:>3}  new")
            continue
        old, old_unit = before[name]
        change = (value * SCALE[unit]) / (old * SCALE[old_unit]) - 1.0
        print(f"{name:<{width}}  {old:>10.1f}{old_unit:>3}  {value:>10.1f}{unit:>3}  {change:+.1%}")
    for name in before:
        if name not in now:
            print(f"{name:<{width}}  (in the baseline, not run)")
if save:
    os.makedirs(os.path.dirname(baseline_path), exist_ok=True)
    with open(baseline_path, "w") as f:
        json.dump(run, f, indent=1)
        f.write("\n")
    print(f"bench.sh: saved {os.path.relpath(baseline_path, root)}", file=sys.stderr)
EOF
