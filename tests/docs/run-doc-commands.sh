#!/usr/bin/env bash
# Runs every command shown in a ```sh block of README.md and docs/*.md, so a command a reader copies
# is one that works on the trees the two scripts build.
#
#   tests/docs/run-doc-commands.sh SOURCE_DIR BUILD_DIR
#
# - scripts/...: run with TAVRIN_DRY_RUN=1, which makes play.sh and test.sh say what they would
#   install, build and start without doing it (a full build inside a test would take too long);
# - build/release/... and build/test/...: run in a scratch folder whose build/release and build/test
#   both stand for BUILD_DIR, with data/ the checkout's; a benchmark only lists its cases, and the
#   game is headless and stopped after at most 600 frames;
# - anything else fails: the docs show only what these two kinds of command can check.
# Each command must exit 0 within two minutes, and a command that runs the game must name the folder
# it writes into (--user): the scratch folder stands for the reader's home, and a command that
# writes a save folder there would write into the reader's own.
set -uo pipefail
root=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/build"
ln -s "$build" "$scratch/build/release"
ln -s "$build" "$scratch/build/test"
ln -s "$root/data" "$scratch/data"
mkdir -p "$scratch/home"
unset TAVRIN_USER_DIR XDG_DATA_HOME XDG_CACHE_HOME
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null HOME="$scratch/home"

failures=0
count=0
run() {  # run FOLDER FILE:LINE COMMAND
  local folder=$1 where=$2 command=$3 out
  count=$((count + 1))
  if ! out=$(cd "$folder" && timeout 120 bash -c "$command" 2>&1); then
    echo "docs: $where: failed: $command"
    printf '%s\n' "$out" | tail -n 15 | sed 's/^/    /'
    failures=$((failures + 1))
  fi
  if [ -n "$(ls -A "$scratch/home")" ]; then
    echo "docs: $where: wrote into the reader's home (give it --user DIR): $command"
    rm -rf "${scratch:?}/home" && mkdir -p "$scratch/home"
    failures=$((failures + 1))
  fi
}

for doc in "$root/README.md" "$root"/docs/*.md; do
  name=${doc#"$root"/}
  inside=0
  number=0
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    case "$line" in
      '```sh') inside=1; continue ;;
      '```'*) inside=0; continue ;;
    esac
    [ "$inside" = 1 ] || continue
    command=$(printf '%s' "$line" | sed -e 's/[[:space:]]\+#.*$//' -e 's/^[[:space:]]*//')
    [ -n "$command" ] && [ "${command:0:1}" != "#" ] || continue
    case "$command" in
      scripts/*)
        run "$root" "$name:$number" "TAVRIN_DRY_RUN=1 $command" ;;
      build/*/bench/*)
        run "$scratch" "$name:$number" "$command --benchmark_list_tests" ;;
      build/*/tavrin\ *|build/*/tavrin)
        command=$(printf '%s' "$command" | sed -E 's/--frames ([0-9]{4,}|[6-9][0-9]{2})/--frames 600/')
        case "$command" in *--headless*|*--help*) ;; *) command="$command --headless --frames 60" ;; esac
        run "$scratch" "$name:$number" "$command" ;;
      build/*)
        run "$scratch" "$name:$number" "$command" ;;
      *)
        echo "docs: $name:$number: not a command of the two scripts' trees: $command"
        failures=$((failures + 1)) ;;
    esac
  done <"$doc"
done

echo "docs: $count commands run, $failures failed"
[ "$count" -gt 0 ] && [ "$failures" = 0 ]
