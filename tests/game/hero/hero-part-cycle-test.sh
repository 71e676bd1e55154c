#!/usr/bin/env bash
# scripts/hero-part-cycle.py over the hero's sources, in two checks:
#   figure      the largest cycle of parts that call one another round holds at most the parts it
#               holds today, so a new call that closes a larger cycle fails here;
#   unreadable  sources it cannot read (a file gone, the parts struct, a part's member or an answer's
#               body renamed) fail it on one line naming what it misses, never a smaller figure.
#
#   tests/game/hero/hero-part-cycle-test.sh SOURCE_DIR figure|unreadable
set -uo pipefail
script="$1/scripts/hero-part-cycle.py"
hero="$1/src/game/hero"
# the largest cycle today: hang and swimming, which each ask for a change of mode the other's share brings
largest_allowed=2
failures=0
fail() {
  echo "hero-part-cycle: $*"
  failures=$((failures + 1))
}

case "$2" in
  figure)
    out=$(python3 "$script" "$hero" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "exit $status: $out"
    last=$(printf '%s\n' "$out" | tail -n 1)
    if [[ "$last" =~ ^the\ largest\ cycle\ holds\ ([0-9]+)\ of\ the\ ([0-9]+)\ parts$ ]]; then
      largest=${BASH_REMATCH[1]}
      parts=${BASH_REMATCH[2]}
      [ "$parts" -gt 0 ] || fail "it read no parts"
      [ "$largest" -le "$largest_allowed" ] ||
        fail "the largest cycle holds $largest parts, more than $largest_allowed:"$'\n'"$out"
    else
      fail "no figure on its last line: $last"
    fi
    ;;
  unreadable)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # name|what is done to a copy of the sources|what the one line says
    cases=(
      "a listener header gone|rm Tav_HeroModeChangesListener.h|cannot read "
      "the controller gone|rm Tav_PlayerControllerComponent.cpp|cannot read "
      "the parts struct renamed|sed -i 's/::Parts {/::Pieces {/' Tav_PlayerControllerComponent.cpp|no struct Tav_PlayerControllerComponent::Parts"
      "a member bound otherwise|sed -i 's/m_hang(m_parts->hang)/m_hang(m_parts->hold)/' Tav_PlayerControllerComponent.cpp|for the parts hang"
      "an answer renamed|sed -i 's/::changeMode(/::askMode(/' Tav_PlayerControllerComponent.cpp|no body in the controller for the answers changeMode"
    )
    for entry in "${cases[@]}"; do
      IFS='|' read -r name change says <<< "$entry"
      copy="$scratch/hero"
      rm -rf "$copy"
      cp -r "$hero" "$copy"
      (cd "$copy" && eval "$change") && ! diff -rq "$hero" "$copy" > /dev/null ||
        { fail "$name: the change did not apply"; continue; }
      out=$(python3 "$script" "$copy" 2>&1)
      status=$?
      [ "$status" -ne 0 ] || fail "$name: exit 0"
      [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$name: not one line: $out"
      [[ "$out" == "hero-part-cycle: "*"$says"* ]] || fail "$name: expected \"hero-part-cycle: ...$says...\", got: $out"
    done
    ;;
  *)
    echo "usage: $0 SOURCE_DIR figure|unreadable"
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "hero-part-cycle: $failures failures"
  exit 1
fi
echo "hero-part-cycle: $2 holds"
