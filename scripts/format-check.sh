#!/usr/bin/env bash
# Fails when a C++ source differs from .clang-format, a JSON source under data/ from the
# layout scripts/print-json.py prints, or a function of the tools is longer than 150 lines
# (scripts/function-lengths.py), naming the files that do.
# To fix them: git ls-files '*.cpp' '*.h' | xargs clang-format -i; scripts/print-json.py --write
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2> "$report"; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$report" | cut -d: -f1 | sort -u | sed 's/^/format: differs from .clang-format: /'
  exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
scripts/print-json.py --check
python3 scripts/function-lengths.py --max 150 tools
