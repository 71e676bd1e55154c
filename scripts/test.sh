#!/usr/bin/env bash
# Sets up a Debian machine, builds everything and runs the whole test suite.
#   scripts/test.sh [--build-only]
# With TAVRIN_DRY_RUN=1 it says what it would install, build and run, and does none of it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ "${TAVRIN_DRY_RUN:-}" = 1 ]; then
  echo "test: would build build/test${1:+ ($1)} and run its tests with ctest"
  exit 0
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# Optimised without debug information: the suite builds faster and the benchmarks
# it builds measure optimised code. A warning fails the build.
scripts/build.sh test -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2" "-DCMAKE_C_FLAGS_RELEASE=-O2" -DTAVRIN_WERROR=ON
[ "${1:-}" != --build-only ] || exit 0
ctest --test-dir build/test -j "$(nproc)" --output-on-failure --timeout 300
