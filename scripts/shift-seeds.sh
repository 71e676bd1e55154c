#!/usr/bin/env bash
# Plays a level's shifted play-through with many seeds side by side and says which fail.
#   scripts/shift-seeds.sh SCENE [FIRST [LAST]]      e.g. scripts/shift-seeds.sh w1_l6 1 50
# It runs ShiftedPlayThroughTest of build/test (built by scripts/test.sh --build-only) once a
# seed, with TAVRIN_SHIFT_SEED set; a failing seed's log is kept in /tmp/shift-SCENE-SEED.log.
# SHIFT_JOBS caps how many run at once (default: half the cores). To watch one seed's run:
#   TAVRIN_PLAY_SHOTS=/tmp/shots:60 TAVRIN_SHIFT_SEED=7 build/test/tests/frontend/shell/test_frontend_shell \
#     --gtest_filter='Levels/ShiftedPlayThroughTest.*/w1_l6'
# keeps a picture of every 60th frame and the game's log in /tmp/shots.
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:?scene, e.g. w1_l6}
first=${2:-1}
last=${3:-30}
program=$PWD/build/test/tests/frontend/shell/test_frontend_shell
[ -x "$program" ] || { echo "shift-seeds: build first: scripts/test.sh --build-only" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
run_one() {
  local seed=$1 log="/tmp/shift-$scene-$1.log"
  if (cd "$(dirname "$program")" && TAVRIN_SHIFT_SEED=$seed "$program" \
    --gtest_filter="Levels/ShiftedPlayThroughTest.*/$scene") >"$log" 2>&1; then
    rm -f "$log"
    echo "seed $seed passes"
  else
    echo "seed $seed FAILS ($log)"
  fi
}
export -f run_one
export scene program
seq "$first" "$last" | xargs -P "${SHIFT_JOBS:-$(( ($(nproc) + 1) / 2 ))}" -I{} bash -c 'run_one {}' | sort -k2 -n |
  tee /tmp/shift-$scene.summary
passed=$(grep -c passes /tmp/shift-$scene.summary || true)
echo "shift-seeds: $scene: $passed of $(( last - first + 1 )) seeds pass"
[ "$passed" -eq $(( last - first + 1 )) ]
