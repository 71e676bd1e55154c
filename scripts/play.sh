#!/usr/bin/env bash
# Sets up a Debian machine, builds the game and starts it in a window. Arguments go to the game.
# With TAVRIN_DRY_RUN=1 it says what it would install, build and start, and does none of it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ "${TAVRIN_DRY_RUN:-}" = 1 ]; then
  echo "play: would build build/release and run build/release/tavrin $*"
  exit 0
fi
scripts/build.sh release -DTAVRIN_TESTS=OFF -DTAVRIN_BENCH=OFF
exec build/release/tavrin "$@"
