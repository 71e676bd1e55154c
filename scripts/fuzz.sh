#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/sanitize and runs each over its seed
# corpus, sharing one time budget.
#   scripts/fuzz.sh [seconds]      total for all targets, default 90 (at least 1 each)
# Crashing inputs are written to build/sanitize/artifacts/; the script fails then.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-90}

targets=(
  fuzz_cooked_file
  fuzz_anim_skeleton
  fuzz_anim_track
  fuzz_anim_patch_bank
  fuzz_anim_polyline_bank
  fuzz_anim_dependency_map
  fuzz_anim_redirect
  fuzz_zodud_config
  fuzz_physics_data
  fuzz_cook_input
  fuzz_png
  fuzz_pvr
  fuzz_font_text
  fuzz_font_binary
  fuzz_strings
  fuzz_settings
  fuzz_news_feed
  fuzz_replay_script
  fuzz_save_slot
  fuzz_zip_pack
  fuzz_event_stream
  fuzz_game_event_stream
  fuzz_game_config
  fuzz_scene_file
  fuzz_actor_template
  fuzz_cook_command
  fuzz_scene_world
)
# the seconds shared whole: the first (seconds % targets) runs take one more
count=${#targets[@]}
base=$(( seconds / count ))
extra=$(( seconds % count ))

scripts/sanitize-build.sh "${targets[@]}"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
mkdir -p build/sanitize/artifacts
for index in "${!targets[@]}"; do
  target=${targets[$index]}
  share=$(( base + (index < extra ? 1 : 0) ))
  (( share >= 1 )) || share=1
  binary=build/sanitize/fuzz/$target
  corpus=build/sanitize/corpus/${target#fuzz_}
  mkdir -p "$corpus"
  # the target writes its seeds (valid files) and exits when asked
  TAVRIN_FUZZ_WRITE_SEEDS="$corpus" "$binary"
  # The run's progress goes to a log; its end is shown, and all of it on a failure.
  log=build/sanitize/$target.log
  if ! "$binary" -max_total_time="$share" -max_len=4096 -rss_limit_mb=1024 \
    -artifact_prefix=build/sanitize/artifacts/"$target"- "$corpus" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz: $target failed; the input is in build/sanitize/artifacts/" >&2
    exit 1
  fi
  echo "$target: $(tail -n 2 "$log" | tr '\n' ' ')"
done
