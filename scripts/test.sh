#!/usr/bin/env bash
# Sets up a Debian machine, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
scripts/build.sh test
ctest --test-dir build/test -j "$(nproc)" --output-on-failure --timeout 300
