#!/usr/bin/env python3
"""Prints the game's JSON sources (data/**/*.json) in the one layout they are kept in.

  scripts/print-json.py --check [FILE ...]    fails, naming them, when files are not in the layout
  scripts/print-json.py --write [FILE ...]    rewrites the files in the layout

With no FILE, every JSON file under data/ that git knows. The layout: two spaces a level; an
object or array goes on one line when that line fits in 100 columns; otherwise each member goes
on a line of its own, except that the numbers of a long array of numbers fill lines of their
own up to the width. Keys keep their order, and numbers and strings keep the very text they were
written in, so a file printed twice is the same and its cooked data does not change.
"""
import json
import subprocess
import sys
from pathlib import Path

WIDTH = 100
INDENT = "  "
ROOT = Path(__file__).resolve().parent.parent


class Raw(str):
    """A number or string exactly as written in the source."""


class Obj(list):
    """An object: its (key, value) pairs in their order."""


class Arr(list):
    """An array."""


def _decoder():
    decoder = json.JSONDecoder(object_pairs_hook=Obj, parse_float=Raw, parse_int=Raw, parse_constant=Raw)
    scan_string = json.decoder.scanstring

    # a string value keeps its source text, escapes and all, so printing changes no byte of it
    def parse_string(text, end, strict=True):
        _, new_end = scan_string(text, end, strict)
        return Raw(text[end - 1:new_end]), new_end

    decoder.parse_string = parse_string
    decoder.scan_once = json.scanner.py_make_scanner(decoder)
    return decoder


DECODER = _decoder()


def load(text):
    """The document, objects as Obj and arrays as Arr, numbers and strings as Raw."""
    value, end = DECODER.raw_decode(text, len(text) - len(text.lstrip()))
    if text[end:].strip():
        raise ValueError(f"extra data after the document at character {end}")
    return _arrays(value)


def _arrays(value):
    if isinstance(value, Obj):
        return Obj((k, _arrays(v)) for k, v in value)
    if isinstance(value, list):
        return Arr(_arrays(v) for v in value)
    return value


def key(name):
    return json.dumps(name, ensure_ascii=False)


def flat(value):
    """The one-line form of a value."""
    if isinstance(value, Obj):
        return "{" + ", ".join(f"{key(k)}: {flat(v)}" for k, v in value) + "}"
    if isinstance(value, Arr):
        return "[" + ", ".join(flat(v) for v in value) + "]"
    if value is True:
        return "true"
    if value is False:
        return "false"
    if value is None:
        return "null"
    return str(value)


def is_scalar(value):
    return not isinstance(value, (Obj, Arr))


def emit(value, indent, prefix, suffix, out):
    """Writes `prefix value suffix` at `indent`, on one line when it fits."""
    one = indent + prefix + flat(value) + suffix
    if len(one) <= WIDTH or is_scalar(value) or not value:
        out.append(one)
        return
    inner = indent + INDENT
    if isinstance(value, Arr) and all(is_scalar(v) for v in value):
        out.append(indent + prefix + "[")
        line = ""
        for i, v in enumerate(value):
            piece = flat(v) + ("," if i + 1 < len(value) else "")
            if line and len(inner + line + " " + piece) > WIDTH:
                out.append(inner + line)
                line = piece
            else:
                line = piece if not line else line + " " + piece
        out.append(inner + line)
        out.append(indent + "]" + suffix)
        return
    if isinstance(value, Obj):
        out.append(indent + prefix + "{")
        for i, (k, v) in enumerate(value):
            emit(v, inner, f"{key(k)}: ", "," if i + 1 < len(value) else "", out)
        out.append(indent + "}" + suffix)
        return
    out.append(indent + prefix + "[")
    for i, v in enumerate(value):
        emit(v, inner, "", "," if i + 1 < len(value) else "", out)
    out.append(indent + "]" + suffix)


def printed(text):
    """The text of a JSON document in the layout."""
    out = []
    emit(load(text), "", "", "", out)
    return "\n".join(out) + "\n"


def print_value(value):
    """The layout of a value made by a script (plain dicts, lists, numbers and strings)."""
    return printed(json.dumps(value, ensure_ascii=False))


def data_files():
    listed = subprocess.run(["git", "-C", str(ROOT), "ls-files", "data/*.json", "data/**/*.json"],
                            check=True, capture_output=True, text=True).stdout.split()
    return sorted({ROOT / name for name in listed})


def main(argv):
    if len(argv) < 2 or argv[1] not in ("--check", "--write"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    files = [Path(a) for a in argv[2:]] or data_files()
    bad = []
    for path in files:
        text = path.read_text(encoding="utf-8")
        try:
            want = printed(text)
        except ValueError as error:
            print(f"json: {path}: {error}", file=sys.stderr)
            return 1
        if want != text:
            if argv[1] == "--write":
                path.write_text(want, encoding="utf-8")
            else:
                bad.append(path)
    for path in bad:
        print(f"json: not in the printed layout: {path.relative_to(ROOT) if path.is_absolute() else path}")
    if bad:
        print("json: to fix them: scripts/print-json.py --write", file=sys.stderr)
        return 1
    if argv[1] == "--check":
        print(f"json: {len(files)} files in the printed layout")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
