#!/usr/bin/env python3
"""Every text number the code loads is in a string table its program loads.

Each program (the desktop application with its subsystems, the road link program, the stand-alone
tools) draws its numbered texts from the string tables under resources/ that it loads. The check
reads the production sources of each program's folders, finds the numbers handed to a text
loader (LoadStr, LoadString, AfxMessageBox with a number, the programs' own loaders, and the
functions of a file that hand their first argument on to one of these), a literal, the branches
of a ?: choice of literals, or a named constant of the program, and names each number that no
table of the program holds, with the file and line that loads it.
"""
import argparse
import os
import re
import sys

# Folder trees, the string tables their program loads, the program's own loaders.
PROGRAMS = [
    {
        "name": "desktop application",
        "folders": ["engine", "framework", "desktop", "survey", "cad", "adjust", "baseline", "timeline",
                    "components"],
        "tables": ["brannock/BrannockRes", "brannock/ListBarRes", "mossel/MosselRes", "plavet/PlavetRes",
                   "tarkel/TarkelRes", "solvane/SolvaneRes", "kodrin/KodrinRes"],
        "loaders": [],
    },
    {
        "name": "road link program",
        "folders": ["road"],
        "tables": ["vesqor/VesqorR"],
        "loaders": ["LoadLangString", "LangMessageBox"],
    },
    {"name": "data collector editor", "folders": ["collector-editor"], "tables": ["hobrin/HobrinRes"], "loaders": []},
    {
        "name": "coordinate system editor",
        "folders": ["coordsys"],
        "tables": ["vorna/VornaRes", "vorna/VornaSelection", "vorna95/Vorna95", "yeldrin/YeldrinRes"],
        "loaders": [],
    },
    {"name": "grid tool", "folders": ["gridtool"], "tables": ["drummel/DrummelRes"], "loaders": []},
    {"name": "RINEX converter", "folders": ["rinex"], "tables": ["ruxtal/rRuxtal32"], "loaders": []},
    {"name": "importer", "folders": ["importer"], "tables": ["tessaly/TessalyRes"], "loaders": []},
    {"name": "feature editor", "folders": ["feature-editor"], "tables": ["lintrove/Lintrove"], "loaders": []},
]

# The loaders every program shares: the text of a number, or a message box of a text's number.
COMMON_LOADERS = ["LoadStr", "LoadString", "AfxMessageBox"]

NAMED = re.compile(r"^(?:k[A-Z0-9]\w*|ID[A-Z]?_\w+)$")
INCLUDE = re.compile(r'#include\s+"([^"]+)"')
SKIP_DIRS = {"tests", "shots", "build", "build-test", ".git"}
SOURCE = re.compile(r".*\.(cpp|h)$")
CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:static\s+)?(?:unsigned(?:\s+int)?|UINT|int|long|std::uint32_t|std::int32_t|"
                      r"DWORD)\s+([^;(){}]*);")
DECLARED = re.compile(r"(\w+)\s*=\s*(\d+)[uUlL]*\s*(?:,|$)")
WRAPPER = re.compile(r"\b(\w+)\s*\(\s*(?:const\s+)?(?:unsigned(?:\s+int)?|UINT|int|long|std::uint32_t|std::int32_t|DWORD)\s+"
                     r"(\w+)\s*(?:=\s*\w+\s*)?[,)][^;{]*?\{")


def strip_comments(text):
    """The text with comments and string literals blanked, line ends kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or (c == "'" and i > 0 and not text[i - 1].isalnum()):
            quote = c
            j = i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(quote + quote)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_tables(root, names):
    numbers = set()
    for name in names:
        path = os.path.join(root, "resources", name + ".strings")
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                number = line.split("\t", 1)[0].strip()
                if number.isdigit():
                    numbers.add(int(number))
    return numbers


def sources(root, folders):
    for folder in folders:
        base = os.path.join(root, folder)
        for here, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS)
            for name in sorted(files):
                if SOURCE.match(name) and not name.endswith(("Shot.cpp", "Shots.cpp", "ShotsMain.cpp")):
                    yield os.path.join(here, name)


def first_argument(text, at):
    """The first argument of the call whose '(' is at `at`, and where the call ends."""
    depth, i = 0, at
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return text[at + 1:i], i
        elif c == "," and depth == 1:
            return text[at + 1:i], i
        i += 1
    return text[at + 1:], len(text)


def body_of(text, brace):
    depth, i = 0, brace
    while i < len(text):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[brace:i + 1]
        i += 1
    return text[brace:]


def numbers_of(argument, constants, local):
    """The text numbers an argument stands for; None when it is not one the check can read."""
    a = argument.strip()
    while a.startswith("(") and a.endswith(")"):
        a = a[1:-1].strip()
    a = re.sub(r"^static_cast<\w+>\((.*)\)$", r"\1", a)
    if re.fullmatch(r"\d+[uUlL]*", a):
        return [int(re.sub(r"\D", "", a))]
    name = re.fullmatch(r"(?:\w+::)*(\w+)", a)
    if name:
        key = name.group(1)
        if key in local:
            return [local[key]]
        values = constants.get(key)
        if values and len(values) == 1:
            return [next(iter(values))]
        return None
    if "?" in a:
        found = []
        for part in re.split(r"[?:](?!:)", a)[1:]:
            part = part.strip()
            if re.fullmatch(r"\d+[uUlL]*", part):
                found.append(int(re.sub(r"\D", "", part)))
        return found or None
    return None


def inherited(path, files, own):
    """The loaders of the files whose header this file includes (a header and its source share a stem)."""
    found = set()
    for name in INCLUDE.findall(RAW.get(path, "")):
        stem = os.path.splitext(os.path.basename(name))[0]
        for other in STEMS.get(stem, ()):
            if other != path:
                found |= own.get(other, set())
    return found


# Every source read, as it stands (its includes), and the sources by the stem of their name.
RAW = {}
STEMS = {}


def check_program(root, program):
    tables = read_tables(root, program["tables"])
    files = {}
    for path in sources(root, program["folders"]):
        with open(path, encoding="utf-8", errors="replace") as f:
            RAW[path] = f.read()
            files[path] = strip_comments(RAW[path])
        STEMS.setdefault(os.path.splitext(os.path.basename(path))[0], []).append(path)
    constants = {}
    local = {}
    for path, text in files.items():
        local[path] = {}
        for m in CONSTANT.finditer(text):
            for name, value in DECLARED.findall(m.group(1)):
                if NAMED.match(name):
                    constants.setdefault(name, set()).add(int(value))
                    local[path][name] = int(value)
    common = set(COMMON_LOADERS) | set(program["loaders"])
    # A function that hands its first parameter to a loader is a loader too: in its own file, and
    # in the files that include the header of that file's name.
    own = {path: set() for path in files}
    changed = True
    while changed:
        changed = False
        for path, text in files.items():
            known = common | own[path] | inherited(path, files, own)
            for m in WRAPPER.finditer(text):
                function, parameter = m.group(1), m.group(2)
                if function in known or function in ("if", "while", "for", "switch", "return", "catch"):
                    continue
                body = body_of(text, m.end() - 1)
                pattern = r"\b(?:%s)\s*\(\s*%s\s*[,)]" % ("|".join(map(re.escape, sorted(known))), re.escape(parameter))
                if re.search(pattern, body):
                    own[path].add(function)
                    known.add(function)
                    changed = True
    missing = []
    for path, text in files.items():
        loaders = common | own[path] | inherited(path, files, own)
        call = re.compile(r"(?<![\w.>])(?:\w+::)*(%s)\s*\(" % "|".join(map(re.escape, sorted(loaders))))
        for m in call.finditer(text):
            argument, _ = first_argument(text, m.end() - 1)
            numbers = numbers_of(argument, constants, local[path])
            if not numbers:
                continue
            line = text.count("\n", 0, m.start()) + 1
            for number in numbers:
                if number and number not in tables:
                    missing.append((number, os.path.relpath(path, root), line, m.group(1)))
    return missing


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    failed = False
    for program in PROGRAMS:
        if not all(os.path.isdir(os.path.join(root, f)) for f in program["folders"]):
            continue
        missing = check_program(root, program)
        for number, path, line, loader in sorted(missing):
            print(f"{path}:{line}: text {number} ({loader}) is in none of the {program['name']}'s tables "
                  f"({', '.join(t + '.strings' for t in program['tables'])})")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
