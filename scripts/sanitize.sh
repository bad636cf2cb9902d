#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer build of every test program that needs no GL
# display, in build-asan/ (or $SANITIZE_BUILD_DIR), then a run of each of them. Any report
# of either sanitizer fails the run. Not part of .ci/run: the build is cold and slow.
#
#   scripts/sanitize.sh              build and run everything
#   scripts/sanitize.sh Xol.*IO      only test programs whose name matches the regex
#
# SANITIZE_JOBS sets the build's parallelism (default 3: the machine is shared).
set -euo pipefail

# Programs outside the GL libraries hold GL and widget tests too, and each program runs whole
# in one process: all of them run on one virtual X server, as under ctest.
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SANITIZE_BUILD_DIR:-$ROOT/build-asan}"
JOBS="${SANITIZE_JOBS:-3}"
FILTER="${1:-.}"

FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >"$BUILD.configure.log" 2>&1 || {
  cat "$BUILD.configure.log"
  exit 1
}

# Every test program outside the GL libraries.
mapfile -t TESTS < <(ninja -C "$BUILD" -t targets all |
  sed -n 's/^\([^:]*Tests\): CXX_EXECUTABLE_LINKER.*/\1/p' | grep -v '^libs/gl/' | grep -E "$FILTER" | sort)
if ((${#TESTS[@]} == 0)); then
  echo "No test programs match: $FILTER"
  exit 1
fi
ninja -C "$BUILD" -j "$JOBS" "${TESTS[@]}"

# Leaks of process-lifetime singletons (Qt, Xerces, gRPC) are not what this run looks for.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
[[ -n "${DISPLAY:-}" ]] || export QT_QPA_PLATFORM=offscreen

failed=()
for t in "${TESTS[@]}"; do
  echo "=== $t"
  log="$BUILD/$(basename "$t").sanitize.log"
  # Tests find their data relative to the build tree, as under ctest.
  if (cd "$BUILD/$(dirname "$t")" && "$BUILD/$t" >"$log" 2>&1); then
    tail -n 1 "$log"
  else
    failed+=("$t")
    grep -E "ERROR: AddressSanitizer|runtime error:|FAILED|SUMMARY" "$log" | head -n 20 || true
    echo "    (full output: $log)"
  fi
done

if ((${#failed[@]})); then
  echo "Failed under the sanitizers: ${failed[*]}"
  exit 1
fi
echo "All ${#TESTS[@]} test programs passed under AddressSanitizer and UndefinedBehaviorSanitizer."
