#!/usr/bin/env bash
# Sets up a Debian machine, builds the game and starts it in a window. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release -DTAVRIN_TESTS=OFF -DTAVRIN_BENCH=OFF
exec build/release/tavrin "$@"
