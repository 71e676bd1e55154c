#!/usr/bin/env bash
# Runs every unit-test program whole, its tests shuffled and the whole run done
# twice in one process, so that a test leaning on what an earlier one left
# behind (or failing when run a second time) shows up.
#   scripts/repeat-tests.sh [build dir]      default build/test (built by scripts/test.sh --build-only)
# The programs run side by side, one per core; the output of a failing one is shown.
# Tests that run the real executable (the play-throughs and the shell's runs) are left
# out: their game runs in a process of its own, so a repeat in this one shows nothing,
# and the suite runs each of them once.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/test}
if [ $# -eq 0 ]; then
  scripts/test.sh --build-only
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {
  local binary=$1 logs=$2
  local log="$logs/$(basename "$binary").log"
  # each program runs in its own build folder, as under CTest
  if (cd "$(dirname "$binary")" && "./$(basename "$binary")" --gtest_shuffle --gtest_repeat=2 --gtest_brief=1 \
    --gtest_filter='-*LevelPlayThroughTest.*:*ShiftedPlayThroughTest.*:ShellRunTest.*') \
    >"$log" 2>&1; then
    rm -f "$log"
  else
    echo "repeat-tests: FAILED $binary"
  fi
}
export -f run_one

mapfile -t binaries < <(find "$dir/tests" -type f -executable -name 'test_*' | sort)
[ ${#binaries[@]} -gt 0 ] || { echo "repeat-tests: no test program under $dir/tests"; exit 1; }
printf '%s\n' "${binaries[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"

failed=$(find "$logs" -name '*.log' | sort)
if [ -n "$failed" ]; then
  for log in $failed; do
    echo "==== $(basename "$log" .log)"
    grep -E "^\[  FAILED  \]|Failure|ASSERT|Sanitizer|terminate" "$log" | head -40 || tail -40 "$log"
  done
  echo "repeat-tests: $(echo "$failed" | wc -l) of ${#binaries[@]} test programs failed when shuffled and repeated"
  exit 1
fi
echo "repeat-tests: ${#binaries[@]} test programs passed shuffled and repeated twice"
