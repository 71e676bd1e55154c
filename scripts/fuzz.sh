#!/usr/bin/env bash
# Builds the cooked-file fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/fuzz and runs it over a seed corpus.
#   scripts/fuzz.sh [seconds]      default 60
# Crashing inputs are written to build/fuzz/artifacts/; the script fails then.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVRIN_FUZZ=ON -DTAVRIN_SANITIZE=fuzzer-no-link,address,undefined \
  -DTAVRIN_BENCH=OFF -DTAVRIN_TOOLS=OFF >/dev/null
cmake --build build/fuzz --target fuzz_cooked_file

target=build/fuzz/fuzz/fuzz_cooked_file
corpus=build/fuzz/corpus/cooked_file
mkdir -p "$corpus" build/fuzz/artifacts
# the target writes its seeds (valid files) and exits when asked
TAVRIN_FUZZ_WRITE_SEEDS="$corpus" "$target"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
# The run's progress goes to a log; its end is shown, and all of it on a failure.
log=build/fuzz/fuzz.log
if ! "$target" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 \
  -artifact_prefix=build/fuzz/artifacts/ "$corpus" >"$log" 2>&1; then
  cat "$log"
  echo "fuzz: the cooked-file reader failed; the input is in build/fuzz/artifacts/" >&2
  exit 1
fi
tail -n 2 "$log"
