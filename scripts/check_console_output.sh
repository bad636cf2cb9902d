#!/usr/bin/env bash
# Keeps the program's own code off the console: library and application code (libs/, app/,
# outside tests, benchmarks and test kits) logs through the logger, so that every line reaches
# the log file and the Show Log page. Writes to standard output or standard error (std::cout,
# std::cerr, std::clog, printf, puts, fprintf / fputs / fwrite on stdout or stderr, qDebug,
# qInfo, qWarning, qCritical) are refused, except in the files of the allow list below, where
# the console is the job.
# "--list" prints the writes per file ("path:count") that nothing allows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

allowed=(
  # The logger itself: its standard-error sink, and the echo of stream lines on standard
  # output that test programs ask for (XOL_LOG_ECHO_STDOUT).
  libs/base/Utils/Logger.cpp
  # Command-line tool: its usage line and its failure report on standard error are its output.
  app/src/main/tools/MakeTestProject.cpp
)

pattern='std::(cout|cerr|clog)|(^|[^a-zA-Z_:.>])(std::)?(printf|puts)[[:space:]]*\('
pattern+='|(^|[^a-zA-Z_])(std::)?f(printf|puts|write)[[:space:]]*\([^;]*(stdout|stderr)'
pattern+='|(^|[^a-zA-Z_])q(Debug|Info|Warning|Critical)[[:space:]]*\('

count_writes() {
  (cd "$root" && grep -rEc "$pattern" libs app --include='*.cpp' --include='*.h' --include='*.hpp' 2>/dev/null || true) |
    grep -v -E '/(tests|bench|testing)/' | grep -v ':0$' | sort |
    while IFS=: read -r file count; do
      for a in "${allowed[@]}"; do [[ "$file" == "$a" ]] && continue 2; done
      echo "$file:$count"
    done
}

if [[ "${1:-}" == "--list" ]]; then
  count_writes
  exit 0
fi

status=0
while IFS=: read -r file count; do
  if (( count > 0 )); then
    echo "$file: $count write(s) to the console (std::cout, std::cerr, printf, puts, fprintf(stderr), qDebug, ...)." >&2
    echo "  Log instead: LOG_INFO / LOG_WARNING / LOG_ERROR (fmt-style) from Utils/Logger.h, LOG_WARNING_STREAM /" >&2
    echo "  LOG_ERROR_STREAM for values with operator<<, and LOG_DEBUG / LOG_DEBUG_STREAM from Utils/LogStream.h" >&2
    echo "  for debug lines (off by default). Only where the console is the job (a command-line tool's usage" >&2
    echo "  and report) add the file with its reason to the allow list in $(basename "$0")." >&2
    status=1
  fi
done < <(count_writes)
exit $status
