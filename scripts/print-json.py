#!/usr/bin/env python3
"""Prints the game's JSON sources (data/**/*.json) in the one layout they are kept in.

  scripts/print-json.py --check [FILE ...]    fails, naming them, when files are not in the layout
  scripts/print-json.py --write [FILE ...]    rewrites the files in the layout

With no FILE, every JSON file under data/ that git knows. The layout: two spaces a level; an
object or array goes on one line when that line fits in 100 columns; otherwise each member goes
on a line of its own, except that the numbers of a long array of numbers fill lines of their
own up to the width. Keys keep their order, and numbers and strings keep the very text they were
written in, so a file printed twice is the same and its cooked data does not change. A file that
cannot be read or printed (not UTF-8, not JSON, nested too deep, a key that is no text) fails on
one line naming it, with exit status 1, and is left as it was: a file is written through a
temporary file of its folder renamed over it. Under --check, each file not in the layout is
named on one line the same way, inside the checkout or not.
"""
import json
import os
import subprocess
import sys
import tempfile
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


def problem(path, text=None):
    """What keeps the file from being printed, in one line, or None (then text is its printed form)."""
    try:
        source = path.read_bytes().decode("utf-8")
    except OSError as error:
        return f"cannot read: {error.strerror}"
    except UnicodeDecodeError as error:
        return f"not UTF-8: the byte at offset {error.start} is 0x{error.object[error.start]:02x}"
    try:
        want = printed(source)
        # encoded before anything is written: a lone surrogate escape in a key decodes to no character
        want.encode("utf-8")
    except UnicodeEncodeError as error:
        return (f"a key holds \\u{ord(error.object[error.start]):04x}, a lone surrogate escape that is "
                "no character, so it cannot be written as UTF-8")
    except ValueError as error:
        return str(error).replace("\n", " ")
    except RecursionError:
        return "nested too deep to print"
    if text is not None:
        text.extend([source, want])
    return None


def write(path, text):
    """Replaces the file with text through a temporary file of its folder renamed over it, so a
    write that fails leaves the file as it was; an error message, or None."""
    try:
        mode = path.stat().st_mode & 0o7777
        handle, temporary = tempfile.mkstemp(prefix=path.name + ".tmp-", dir=path.parent)
    except OSError as error:
        return f"cannot write: {error.strerror}"
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(text.encode("utf-8"))
            out.flush()
            os.fsync(out.fileno())
        os.chmod(temporary, mode)
        os.replace(temporary, path)
    except OSError as error:
        os.unlink(temporary)
        return f"cannot write: {error.strerror}"
    return None


def shown(path):
    """The path as a message names it: from the checkout when it lies inside it, else as given."""
    if path.is_absolute() and path.is_relative_to(ROOT):
        return path.relative_to(ROOT)
    return path


def main(argv):
    if len(argv) < 2 or argv[1] not in ("--check", "--write"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    files = [Path(a) for a in argv[2:]] or data_files()
    bad = []
    for path in files:
        texts = []
        error = problem(path, texts)
        if error is None and texts[0] != texts[1]:
            if argv[1] == "--write":
                error = write(path, texts[1])
            else:
                bad.append(path)
        if error is not None:
            print(f"json: {path}: {error}", file=sys.stderr)
            return 1
    for path in bad:
        print(f"json: {shown(path)}: not in the printed layout (scripts/print-json.py --write prints it so)",
              file=sys.stderr)
    if bad:
        return 1
    if argv[1] == "--check":
        print(f"json: {len(files)} files in the printed layout")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
