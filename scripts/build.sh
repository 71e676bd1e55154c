#!/usr/bin/env bash
# Configures and builds into build/<name> (default: build/release). Extra arguments go to CMake.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build jobs (default: one a core).
# TAVRIN_BUILD_TARGETS, when set, builds only those targets (and what they need).
#   scripts/build.sh [name] [-DOPTION=VALUE ...]
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache: paths relative to the checkout, so another clone of it hits the same cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
name=${1:-release}
shift || true
cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# shellcheck disable=SC2086
cmake --build "build/$name" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" ${TAVRIN_BUILD_TARGETS:+--target $TAVRIN_BUILD_TARGETS}
