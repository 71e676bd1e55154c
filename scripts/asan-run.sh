#!/usr/bin/env bash
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# build/sanitize, shared with the fuzz targets), runs it headless and fails on any
# sanitizer report, leaks included. The run plays level 1-1's own script from the
# menus into the level for FRAMES frames, then quits as a closed window does, so the
# in-game views are built and torn down as well as the menus.
#
#   scripts/asan-run.sh [FRAMES]      (default 600: the level's first burrbug and gap)
#
# The sanitized build has no content tools: the level's cooked data comes from the
# Release tree that scripts/test.sh builds (only the game and its data are built
# here; the suite's build then finds them done).
#
# The GL driver (Mesa, behind SDL and glvnd) unloads its modules when the window
# closes; whatever their globals still pointed to then looks leaked, from frames
# no one can name. The run therefore preloads a tiny library whose dlclose keeps
# every module loaded, so the leak check sees the driver's memory as the driver's.
# Reports left in the driver's own libraries are suppressed by
# tests/support/lsan.supp, which names only driver libraries; the program's own
# leaks are reported as ever.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
frames=${1:-600}

TAVRIN_BUILD_TARGETS=tavrin scripts/test.sh --build-only
scripts/sanitize-build.sh tavrin

# The module keeper: dlclose does nothing.
keeper=build/sanitize/keep-modules.so
printf 'int dlclose(void* handle) { (void)handle; return 0; }\n' >build/sanitize/keep-modules.c
clang -shared -fPIC -O1 -o "$keeper" build/sanitize/keep-modules.c

user=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$user" "$log"' EXIT

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# Mesa's software rasteriser without its LLVM JIT: registering freshly compiled shader
# code takes the unwinder's lock and allocates, and the sanitizer's full unwinding on
# that allocation waits for the same lock, so a run that draws textures hangs with llvmpipe.
export GALLIUM_DRIVER=softpipe
# Full unwinding: a driver report names the driver's libraries, which the suppressions match.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:halt_on_error=1:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"

status=0
LD_PRELOAD="$root/$keeper" build/sanitize/tavrin --headless --unpaced --frames "$frames" --user "$user" \
  --data build/test/data --script data/scenes/w1_l1.play.txt >"$log" 2>&1 || status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
  echo "asan-run: tavrin exited with status $status" >&2
  exit 1
fi
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log"; then
  echo "asan-run: sanitizer report" >&2
  exit 1
fi
if ! grep -q "SHELL: $frames frames drawn" "$log" || ! grep -q "SHELL: deleted ad client" "$log"; then
  echo "asan-run: the run did not draw its frames and shut down" >&2
  exit 1
fi
if ! grep -q "GAME: level 0 started" "$log"; then
  echo "asan-run: the run did not enter level 1-1" >&2
  exit 1
fi
echo "asan-run: $frames frames into level 1-1, clean start and stop"
