#!/usr/bin/env bash
# ThreadSanitizer build with clang and LLVM's OpenMP runtime in build-tsan/ (or
# $TSAN_BUILD_DIR), then a run of the chosen tests. The Archer tool of LLVM's OpenMP runtime
# tells ThreadSanitizer about OpenMP's barriers and joins; with GCC's libgomp every access on
# either side of a parallel region is reported as a race. Qt is not instrumented: work handed
# to a QThreadPool is reported where the pooled thread first reads what the caller wrote
# before starting it (Qt's mutexes are invisible to the sanitizer). Any report fails the run.
#
# Reports that come from OpenMP teams, not from the program's hand-overs (clang 14, libomp 14):
# - the reconstruction kit's loops (prkit::ThreadPool::run_chunks as an OpenMP team): writes of
#   the same chunk record by two team threads of consecutive parallel regions, which the
#   region's join orders and the sanitizer does not see for teams forked from a Qt job thread;
# - under Archer, libomp itself can stop with SEGV in __kmpc_end_critical (an "omp critical" in
#   a region forked from a Qt thread, seen in TextureAtlas::build_patches): the program ends
#   there, so a filter that leaves such tests out lets the others run, or TSAN_EACH_TEST=1 runs
#   every test in a process of its own and lists the tests that ended so. The text point
#   readers (PTX, XYZ) and the region approximation, which run on job and reader threads,
#   guard their short shared sections with plain mutexes for this reason.
# - TSan's own runtime fails a CHECK (tsan_rtl.cpp, SlotAttachAndLock after fork) when a test
#   starts a child process while threads run (the killed-import test's QProcess children).
# Not part of .ci/run: the build is cold and slow.
#
#   scripts/tsan.sh TARGET [GTEST_FILTER]
#   scripts/tsan.sh XolSurfaceReconstructionTests 'GridNormalsTest.*Mode*'
#   scripts/tsan.sh XolAppProcessingTests 'StageTwoImport.*'
#     (import stage 2 from PTX and E57 scans, and the region job on its own thread)
#   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" scripts/tsan.sh XolAppMainTests '*Job*'
#   TSAN_EACH_TEST=1 QT_QPA_PLATFORM=xcb xvfb-run -a scripts/tsan.sh XolAppMainTests 'MainWindowImport*'
#     (window tests draw with GL: they need the X platform, the offscreen one crashes there)
#
# TSAN_JOBS sets the build's parallelism (default 3: the machine is shared).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TSAN_BUILD_DIR:-$ROOT/build-tsan}"
JOBS="${TSAN_JOBS:-3}"
TARGET="${1:?usage: scripts/tsan.sh TARGET [GTEST_FILTER]}"
FILTER="${2:-*}"
ARCHER="$(ls /usr/lib/llvm-*/lib/libarcher.so 2>/dev/null | sort -V | tail -n 1 || true)"
if [[ -z "$ARCHER" ]] || ! command -v clang++ >/dev/null; then
  echo "Needs clang and LLVM's OpenMP runtime with its Archer tool (Debian: clang, libomp-dev)."
  exit 1
fi

FLAGS="-fsanitize=thread -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
  >"$BUILD.configure.log" 2>&1 || {
  cat "$BUILD.configure.log"
  exit 1
}
ninja -C "$BUILD" -j "$JOBS" "$TARGET"
exe="$(find "$BUILD" -type f -name "$TARGET" -perm -u+x | head -n 1)"
log="$BUILD/$TARGET.tsan.log"
run_tests() {
  (cd "$(dirname "$exe")" && OMP_TOOL_LIBRARIES="$ARCHER" TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0 ignore_noninstrumented_modules=1}" \
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$exe" --gtest_filter="$1")
}
status=0
if [[ "${TSAN_EACH_TEST:-0}" == 1 ]]; then
  : >"$log"
  stopped=()
  # The listing prints "Suite." lines and indented test names (comments after a '#').
  mapfile -t tests < <("$exe" --gtest_list_tests --gtest_filter="$FILTER" 2>/dev/null |
    awk '/^[^ ]/ { suite = $1; next } { print suite $1 }')
  for t in "${tests[@]}"; do
    one=0
    run_tests "$t" >>"$log" 2>&1 || one=$?
    if ((one != 0)); then
      status=$one
      if tail -n 40 "$log" | grep -q "SEGV.*__kmpc_end_critical"; then stopped+=("$t"); fi
    fi
  done
  echo "Tests run: ${#tests[@]}"
  if ((${#stopped[@]} > 0)); then printf 'Stopped in libomp (__kmpc_end_critical): %s\n' "${stopped[@]}"; fi
else
  run_tests "$FILTER" >"$log" 2>&1 || status=$?
fi
grep -E "^\[  (PASSED|FAILED)" "$log" | sort | uniq -c || true
reports=$(grep -c "^WARNING: ThreadSanitizer" "$log" || true)
echo "ThreadSanitizer reports: $reports; full output: $log"
grep "^SUMMARY: ThreadSanitizer" "$log" | sort | uniq -c || true
if ((reports > 0 || status != 0)); then exit 1; fi
