#!/usr/bin/env python3
"""Fails when a C++ function under the given folders is longer than a bound.

  scripts/function-lengths.py [--max N] [--list] [FOLDER...]   (default: --max 150 tools)

A function's length is the lines from its header's first line to its closing brace.
Comments, strings and character literals are blanked before the braces are counted, so a
brace inside them does not count. A block opened inside a function (a lambda, a loop, a
local class) belongs to that function; a namespace or a class only holds functions.
With --list every function is printed with its length, longest first.
"""
import argparse
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}


def blank_literals(text):
    """The text with comments, strings and character literals replaced by spaces (newlines kept)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            # a digit separator (1'000) is not a character literal
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(text):
    """(name, first line, last line) of every function defined in the text."""
    code = blank_literals(text)
    found = []
    # each open block: (kind, first line, name)
    stack = []
    # where the text since the last ';', '{' or '}' starts
    head_start = 0
    line = 1
    for i, c in enumerate(code):
        if c == "\n":
            line += 1
            continue
        if c not in ";{}":
            continue
        head = code[head_start:i]
        if c == ";":
            head_start = i + 1
            continue
        if c == "}":
            if stack:
                kind, first, name = stack.pop()
                if kind == "function":
                    found.append((name, first, line))
                if kind == "init":
                    # a member's braced initial value: the constructor's head goes on
                    continue
            head_start = i + 1
            continue
        # an opening brace: what does it open?
        # only a namespace or a class holds functions: any other block holds blocks
        inside_block = bool(stack) and stack[-1][0] not in ("namespace", "type")
        stripped = head.strip()
        first_line = line - head[len(head) - len(head.lstrip()):].count("\n")
        if inside_block:
            kind = "block"
        elif re.search(r"\)\s*:.*[:,(]\s*[\w:<>]+\s*$", stripped, re.S):
            kind = "init"
        elif re.search(r"\bnamespace\b", stripped) or stripped.startswith('extern "'):
            kind = "namespace"
        elif stripped.endswith("="):
            kind = "block"
        elif re.search(r"\b(class|struct|union|enum)\b", stripped) and not re.search(r"\)\s*(const|noexcept|override|final|->[^{]*)?\s*$", stripped.split(":")[0] if "(" not in stripped else stripped):
            kind = "type"
        elif ")" in stripped:
            kind = "function"
        else:
            kind = "block"
        name = ""
        if kind == "function":
            m = re.search(r"([~\w:<>]+)\s*\([^()]*(\([^()]*\)[^()]*)*\)", stripped)
            name = m.group(1) if m else stripped.splitlines()[0][:60]
        stack.append((kind, first_line, name))
        if kind != "init":
            head_start = i + 1
    return found


SELF_TEST = """
namespace A {
struct S {
  S() : m_a(1), m_b{2} {
    if (m_a) {
      m_a = 3;
    }
  }
  int f() const { return m_a; }
  int m_a;
  int m_b;
};
const int kTable[] = {
    1,
    2,
};
void g() {
  auto h = [](int x) {
    return x;
  };
  // a brace in a comment: {
  const char* text = "}";
}
}  // namespace A
"""


def self_test():
    """False when the measurer misreads the fixture above."""
    expected = [("S", 3, 7), ("f", 8, 8), ("g", 16, 22)]
    got = [(name.split("::")[-1], first, last) for name, first, last in functions(SELF_TEST.lstrip("\n"))]
    if got != expected:
        print(f"function-lengths: self-test read {got}, expected {expected}")
        return False
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--max", type=int, default=150)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("folders", nargs="*", default=["tools"])
    args = parser.parse_args()
    if not self_test():
        return 2
    root = pathlib.Path(__file__).resolve().parent.parent
    measured = []
    for folder in args.folders:
        base = pathlib.Path(folder)
        base = base if base.is_absolute() else root / base
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for name, first, last in functions(text):
                measured.append((last - first + 1, path.relative_to(root), first, name))
    measured.sort(key=lambda m: (-m[0], str(m[1]), m[2]))
    if args.list:
        for length, path, first, name in measured:
            print(f"{length:5d} {path}:{first} {name}")
        return 0
    over = [m for m in measured if m[0] > args.max]
    for length, path, first, name in over:
        print(f"function-lengths: {path}:{first}: {name} is {length} lines (at most {args.max})")
    if over:
        return 1
    print(f"function-lengths: {len(measured)} functions, none over {args.max} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
