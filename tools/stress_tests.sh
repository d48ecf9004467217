#!/bin/sh
# Every test, again and again, on two cores that stress-ng keeps busy beside them: a test that
# types before its screen shows, or waits by time, fails here first. Run after
# `sh tools/build.sh test` (which builds the tests); needs Debian's stress-ng.
#   sh tools/stress_tests.sh [ROUNDS] [CORES]   default: 5 rounds on cores 0,1
set -eu
cd "$(dirname "$0")/.."
rounds="${1:-5}"
cores="${2:-0,1}"
command -v stress-ng >/dev/null 2>&1 || { echo "stress_tests.sh needs stress-ng (apt-get install stress-ng)" >&2; exit 2; }
[ -f build/CTestTestfile.cmake ] || { echo "build the tests first: sh tools/build.sh test" >&2; exit 2; }
# One CPU hog a core, on the same cores as the tests, for as long as the rounds take.
taskset -c "$cores" stress-ng --cpu 2 --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true' EXIT INT TERM
failed=0
round=1
while [ "$round" -le "$rounds" ]; do
  log="build/stress-round-$round.log"
  if taskset -c "$cores" ctest --test-dir build --output-on-failure -j 3 >"$log" 2>&1; then
    echo "round $round: $(grep '% tests passed' "$log")"
  else
    echo "round $round: FAILED: $(grep '% tests passed' "$log")"
    grep -E '^\s+[0-9]+ - ' "$log" || true
    failed=$((failed + 1))
  fi
  round=$((round + 1))
done
echo "$((rounds - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
