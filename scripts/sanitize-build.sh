#!/usr/bin/env bash
# Configures the one sanitized build that the fuzz targets and the sanitized game
# run share (clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer
# coverage), in build/sanitize, and builds the targets given as arguments.
#   scripts/sanitize-build.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache: paths relative to the checkout, so another clone of it hits the same cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  -DTAVRIN_FUZZ=ON -DTAVRIN_SANITIZE=fuzzer-no-link,address,undefined \
  -DTAVRIN_BENCH=OFF -DTAVRIN_TOOLS=OFF >/dev/null
cmake --build build/sanitize --target "$@"
