#!/usr/bin/env bash
# scripts/print-json.py given files it cannot print: each fails on one line naming the file, with a
# nonzero exit, and the file stays byte for byte as it was (a write goes through a temporary file
# renamed over it, after the text is known to encode); --check names a file not in the layout on
# one line too, wherever it lies; a file it can print is rewritten in place, keeping its mode, and
# leaves no temporary file.
#
#   tests/tools/print-json-test.sh SOURCE_DIR
set -uo pipefail
script="$1/scripts/print-json.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "print-json: $*"
  failures=$((failures + 1))
}

# name|bytes (printf format)|what the one line says
cases=(
  'surrogate|{"\\ud800": 1, "b": [1, 2]}\n|a lone surrogate escape'
  'latin1|{"a": "caf\xe9"}\n|not UTF-8: the byte at offset 10 is 0xe9'
  'broken|{"a":\n 1,}\n|line 2 column 4'
  'trailing|{"a": 1} 2\n|extra data after the document'
)
deep=$(printf '[%.0s' $(seq 5000))$(printf ']%.0s' $(seq 5000))
for entry in "${cases[@]}" "deep|$deep\n|nested too deep"; do
  IFS='|' read -r name bytes says <<< "$entry"
  file="$scratch/$name.json"
  # shellcheck disable=SC2059
  printf "$bytes" > "$file"
  cp "$file" "$scratch/$name.before"
  for mode in --write --check; do
    out=$(python3 "$script" "$mode" "$file" 2>&1)
    status=$?
    [ "$status" -ne 0 ] || fail "$name $mode: exit 0"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$name $mode: not one line: $out"
    [[ "$out" == "json: $file: "*"$says"* ]] || fail "$name $mode: expected \"json: $file: ...$says...\", got: $out"
    cmp -s "$file" "$scratch/$name.before" || fail "$name $mode: the file changed"
  done
done
[ ! -e "$scratch/missing.json" ] || fail "missing.json exists"
out=$(python3 "$script" --write "$scratch/missing.json" 2>&1)
[ $? -ne 0 ] && [[ "$out" == "json: $scratch/missing.json: cannot read: No such file or directory" ]] ||
  fail "a missing file: $out"

# a file outside the checkout that is not in the layout: --check names it on one line, as it was given
loose="$scratch/loose.json"
printf '{"a":  1}' > "$loose"
cp "$loose" "$scratch/loose.before"
out=$(python3 "$script" --check "$loose" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "loose --check: exit $status, not 1"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "loose --check: not one line: $out"
[[ "$out" == "json: $loose: not in the printed layout"* ]] || fail "loose --check: got: $out"
cmp -s "$loose" "$scratch/loose.before" || fail "loose --check: the file changed"

# a file it can print: rewritten, its mode kept, nothing left beside it
good="$scratch/good/look.json"
mkdir -p "$scratch/good"
printf '{"a":  1,\n "b": "\\ud800"}' > "$good"
chmod 640 "$good"
python3 "$script" --write "$good" || fail "good: --write failed"
[ "$(cat "$good")" = '{"a": 1, "b": "\ud800"}' ] || fail "good: printed as: $(cat "$good")"
[ "$(stat -c %a "$good")" = 640 ] || fail "good: mode $(stat -c %a "$good"), not 640"
[ "$(ls -A "$scratch/good")" = look.json ] || fail "good: left beside it: $(ls -A "$scratch/good")"

if [ "$failures" -ne 0 ]; then
  echo "print-json: $failures failures"
  exit 1
fi
echo "print-json: every bad file failed on one line naming it and stayed as it was"
