#!/usr/bin/env bash
# Builds the cooked-file fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/sanitize and runs it over a seed corpus.
#   scripts/fuzz.sh [seconds]      default 60
# Crashing inputs are written to build/sanitize/artifacts/; the script fails then.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/sanitize-build.sh fuzz_cooked_file

target=build/sanitize/fuzz/fuzz_cooked_file
corpus=build/sanitize/corpus/cooked_file
mkdir -p "$corpus" build/sanitize/artifacts
# the target writes its seeds (valid files) and exits when asked
TAVRIN_FUZZ_WRITE_SEEDS="$corpus" "$target"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
# The run's progress goes to a log; its end is shown, and all of it on a failure.
log=build/sanitize/fuzz.log
if ! "$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 \
  -artifact_prefix=build/sanitize/artifacts/ "$corpus" >"$log" 2>&1; then
  cat "$log"
  echo "fuzz: the cooked-file reader failed; the input is in build/sanitize/artifacts/" >&2
  exit 1
fi
tail -n 2 "$log"
