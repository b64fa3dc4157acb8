#!/usr/bin/env python3
"""Lists the production functions that no production code or data reaches.

It reads the production object files of a build (the object libraries of the shipped libraries,
the shipped programs and the build's data-making programs; never a test's) as the compiler left
them: the functions each defines (symbol table) and what each refers to (relocations). A function
is reached when a relocation in production code or data outside its own body refers to it: a call,
a jump, a vtable's or a message or factory table's entry, a function pointer stored or taken. Its
own body does not count (recursion), nor do its other compiled forms (constructors' and
destructors' variants, thunks, clones), which are one function under their demangled name.

Entry points are reached too: a program's main, and a function with C linkage whose name is a
string of production data, which a program finds by that name at run time (a library's loader
function, a plug-in's registration entries), also in a stdcall entry's decorated form "_Name@N".

Only functions with external linkage are listed: the compiler itself warns of a file's own static
function that nothing in the file calls. Weak definitions (inline functions' and templates' copies,
emitted where they are used) are not listed either: one that nothing refers to had its calls
inlined. The objects are those of an unoptimised build, whose calls stay calls; the functions of
the few libraries that build optimises (marked "optimised " in the list of objects) are not
checked, as the optimiser may have inlined every call of one, but their calls count.

Two lists name the functions that may stay unreached:
  allow.txt    entry points that outside callers reach (a program's loader finding a library's
               function by name, the dynamic loader, another program), each with its reason;
  backlog.txt  the functions unreached when the check was built, each to be wired from where it
               belongs or removed, and then taken off.
A line of either list is a demangled function name, optionally followed by two spaces, '#' and a
note (the reason; for the backlog, the folder that defines it). '#' starts a comment line.

The check fails on an unreached function that neither list names, and warns of a list entry that
is reached now or no longer defined, so that the lists only shrink.
"""

import argparse
import bisect
import collections
import mmap
import os
import re
import struct
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

SHT_SYMTAB = 2
SHT_RELA = 4
SHT_REL = 9
SHT_SYMTAB_SHNDX = 18
SHN_XINDEX = 0xFFFF
SHT_PROGBITS = 1
SHF_WRITE = 0x1
SHF_ALLOC = 0x2
SHF_EXECINSTR = 0x4
IDENTIFIER = re.compile(rb"(?:^|(?<=\0))([A-Za-z_][A-Za-z0-9_]{2,127})(?=\0)")
# The same name in the decorated form of a stdcall entry ("_Name@20"), which the callers of a
# conversion library ask for; the platform's loader finds the plain C entry under it.
STDCALL_NAME = re.compile(rb"(?:^|(?<=\0))_([A-Za-z_][A-Za-z0-9_]{2,127})@[0-9]{1,3}(?=\0)")
STT_FUNC = 2
STT_GNU_IFUNC = 10
STB_LOCAL = 0
STB_GLOBAL = 1
SHN_UNDEF = 0
SHN_LORESERVE = 0xFF00

# Sections whose relocations are not references of the program's own: unwinding tables, debug
# information, the sanitizers' and the assembler's bookkeeping.
SKIPPED_SECTIONS = re.compile(r"^\.(eh_frame|debug_|gcc_except_table|llvm_addrsig|note|comment|stack_sizes)")


def read_object(path):
    """(defined, references) of one ELF object: defined is a list of (mangled name, section is
    text), references a set of (target name, referring function's name or '' for data)."""
    with open(path, "rb") as f:
        data = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    try:
        if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
            raise ValueError(f"{path}: not a little-endian 64-bit ELF object")
        (shoff,) = struct.unpack_from("<Q", data, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
        first = struct.unpack_from("<IIQQQQIIQQ", data, shoff)
        # An object of more than 65279 sections (a batch's many inline functions, each in its own
        # group) keeps their count and the names' section in the first section header.
        if shnum == 0:
            shnum = first[5]
        if shstrndx == SHN_XINDEX:
            shstrndx = first[6]
        sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]

        def cstr(table_off, off):
            end = data.find(b"\0", table_off + off)
            return data[table_off + off:end].decode("latin-1")

        shstr = sections[shstrndx][4]
        names = [cstr(shstr, s[0]) for s in sections]
        symtab = next((i for i, s in enumerate(sections) if s[1] == SHT_SYMTAB), None)
        if symtab is None:
            return [], set(), set()
        _, _, _, _, sym_off, sym_size, sym_link, _, _, _ = sections[symtab]
        str_off = sections[sym_link][4]
        # ...and the section indexes of its symbols beyond that in a table of their own.
        extended = next((s for s in sections if s[1] == SHT_SYMTAB_SHNDX and s[6] == symtab), None)
        big = struct.unpack_from(f"<{extended[5] // 4}I", data, extended[4]) if extended else ()
        symbols = []
        for i, (name_off, info, other, shndx, value, size) in enumerate(
                struct.iter_unpack("<IBBHQQ", data[sym_off:sym_off + sym_size])):
            if shndx == SHN_XINDEX and big:
                shndx = big[i]
            symbols.append((name_off, info, shndx, value, size))
        sym_names = {}

        def sym_name(i):
            n = sym_names.get(i)
            if n is None:
                n = cstr(str_off, symbols[i][0]) if symbols[i][0] else ""
                sym_names[i] = n
            return n

        # Every function (local ones too, as the bodies references lie in), by section and address.
        bodies = collections.defaultdict(list)
        defined = []
        for i, (name_off, info, shndx, value, size) in enumerate(symbols):
            kind = info & 0xF
            if kind not in (STT_FUNC, STT_GNU_IFUNC) or shndx == SHN_UNDEF or (SHN_LORESERVE <= shndx <= SHN_XINDEX):
                continue
            bodies[shndx].append((value, value + max(size, 1), i))
            # A weak definition is an inline function's or a template's copy, which the compiler
            # emits where it is used; one that nothing refers to had its calls inlined.
            if info >> 4 == STB_GLOBAL:
                defined.append(sym_name(i))
        for spans in bodies.values():
            spans.sort()
        starts = {k: [s[0] for s in v] for k, v in bodies.items()}

        # The names a program may look up at run time (dlsym, GetProcAddress): the identifiers
        # among the strings of its read-only data.
        found_names = set()
        for k, s in enumerate(sections):
            if s[1] == SHT_PROGBITS and s[2] & SHF_ALLOC and not s[2] & (SHF_EXECINSTR | SHF_WRITE) \
                    and not names[k].startswith(".eh_frame"):
                strings = data[s[4]:s[4] + s[5]]
                found_names.update(m.decode("latin-1") for m in IDENTIFIER.findall(strings))
                found_names.update(m.decode("latin-1") for m in STDCALL_NAME.findall(strings))

        references = set()
        for s in sections:
            if s[1] not in (SHT_RELA, SHT_REL) or s[6] != symtab:
                continue
            target = s[7]
            if SKIPPED_SECTIONS.match(names[target]):
                continue
            code = bool(sections[target][2] & SHF_EXECINSTR)
            spans = bodies.get(target, [])
            span_starts = starts.get(target, [])
            fmt = "<QQq" if s[1] == SHT_RELA else "<QQ"
            seen = set()
            for entry in struct.iter_unpack(fmt, data[s[4]:s[4] + s[5]]):
                index = entry[1] >> 32
                name_off, info, shndx, _, _ = symbols[index]
                if info >> 4 == STB_LOCAL or not name_off:
                    continue
                inside = ""
                if code:
                    k = bisect.bisect_right(span_starts, entry[0]) - 1
                    if k >= 0 and entry[0] < spans[k][1]:
                        inside = sym_name(spans[k][2])
                key = (index, inside)
                if key in seen:
                    continue
                seen.add(key)
                references.add((sym_name(index), inside))
        return defined, references, found_names
    finally:
        data.close()


def read_object_or_error(path):
    try:
        return read_object(path), None
    except (ValueError, struct.error, IndexError, OSError) as e:
        return None, f"{path}: cannot be read as an object file ({e})"


OPTIMISED = "optimised "
THUNK = re.compile(r"^(non-virtual thunk to |virtual thunk to |covariant return thunk to |transaction clone for )+")
CLONE = re.compile(r" \[clone [^\]]*\]")


def normalise(demangled):
    """One name for a function's compiled forms: thunks name their function, clones their
    original; the constructors' and destructors' variants demangle alike already."""
    return CLONE.sub("", THUNK.sub("", demangled))


def demangle(names):
    names = list(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True, text=True,
                         check=True).stdout.split("\n")
    return dict(zip(names, out))


def read_list(path):
    """{name: (note, line number)} of a list file."""
    entries = {}
    if not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            name, _, note = line.partition("  #")
            entries[name.strip()] = (note.strip(), number)
    return entries


def folder_of(obj, build):
    rel = os.path.relpath(obj, build)
    head = rel.split("/CMakeFiles/")[0]
    return head if "/CMakeFiles/" in rel else "."


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--objects", required=True, help="file naming the production objects, one a line")
    p.add_argument("--build", required=True, help="the build folder (names each object's folder)")
    p.add_argument("--allow", required=True)
    p.add_argument("--backlog", required=True)
    p.add_argument("--write-backlog", action="store_true",
                   help="write every unreached function not allowed into the backlog and exit")
    p.add_argument("--counts", action="store_true", help="print the unreached functions' counts by folder")
    p.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = p.parse_args()

    with open(args.objects, encoding="utf-8") as f:
        # A target's objects include its precompiled header, which holds no code.
        lines = [line.strip() for line in f if line.strip().endswith(".o")]
    optimised = {os.path.normpath(line[len(OPTIMISED):]) for line in lines if line.startswith(OPTIMISED)}
    objects = sorted({os.path.normpath(line[len(OPTIMISED):] if line.startswith(OPTIMISED) else line)
                      for line in lines})
    missing = [o for o in objects if not os.path.exists(o)]
    if missing:
        print(f"check_reach: {len(missing)} production objects are not built, among them {missing[0]}",
              file=sys.stderr)
        return 2

    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(read_object_or_error, objects, chunksize=4))
    errors = [e for _, e in results if e]
    if errors:
        for e in errors:
            print(f"check_reach: {e}", file=sys.stderr)
        return 2
    results = [r for r, _ in results]

    definers = {}
    references = set()
    found_names = set()
    unchecked = set()
    for obj, (defined, refs, found) in zip(objects, results):
        for name in defined:
            definers.setdefault(name, obj)
            if obj in optimised:
                unchecked.add(name)
        references |= refs
        found_names |= found

    mangled = set(definers)
    for target, inside in references:
        if target in definers:
            mangled.add(target)
            mangled.add(inside)
    mangled.discard("")
    plain = demangle(mangled)
    norm = {m: normalise(plain[m]) for m in mangled}

    functions = {}
    for m, obj in definers.items():
        if m not in unchecked:
            functions.setdefault(norm[m], folder_of(obj, args.build))
    reached = set()
    for target, inside in references:
        if target not in definers:
            continue
        name = norm[target]
        if not inside or norm.get(inside) != name:
            reached.add(name)
    # A program starts at its main; the static initialisers and the loader's hooks are local or
    # the runtime's, and not listed.
    reached.add("main")
    # A function with C linkage whose name is a string of production data is found by that name
    # at run time (a library's loader entry, a plug-in's registration).
    reached.update(m for m in definers if m in found_names and norm[m] == m)
    unreached = {n: folder for n, folder in functions.items() if n not in reached}

    allow = read_list(args.allow)
    backlog = read_list(args.backlog)
    problems = 0
    for name, (note, line) in sorted(allow.items(), key=lambda e: e[1][1]):
        if not note:
            print(f"{args.allow}:{line}: {name}: an allowed entry point needs its reason after '  #'")
            problems += 1

    if args.write_backlog:
        rest = sorted((folder, n) for n, folder in unreached.items() if n not in allow)
        with open(args.backlog + ".tmp", "w", encoding="utf-8") as f:
            f.write("# Production functions that no production code or data reaches (check_reach.py).\n"
                    "# Each is to be wired from where it belongs, or removed; then its line goes.\n"
                    "# Do not add to this list: a new function that nothing reaches is wired or allowed.\n")
            for folder, n in rest:
                f.write(f"{n}  # {folder}\n")
        os.replace(args.backlog + ".tmp", args.backlog)
        print(f"check_reach: wrote {len(rest)} functions into {args.backlog}")
        return 0

    new = sorted((folder, n) for n, folder in unreached.items() if n not in allow and n not in backlog)
    for folder, n in new:
        print(f"unreached: {n} (defined in {folder}): no production code or data refers to it, only "
              f"tests or nothing. Call it from where it belongs or remove it; an entry point that "
              f"outside callers find by name goes into {os.path.basename(args.allow)} with its reason.")
    for path, entries in ((args.allow, allow), (args.backlog, backlog)):
        for name, (_, line) in sorted(entries.items(), key=lambda e: e[1][1]):
            if name not in functions:
                print(f"warning: {path}:{line}: {name} is no longer defined: take its line off")
            elif name in reached:
                print(f"warning: {path}:{line}: {name} is reached now: take its line off")

    if args.counts:
        by_top = collections.Counter(f.split("/")[0] for f in unreached.values())
        print(f"unreached functions: {len(unreached)} ({len(functions)} defined; "
              f"{len(unreached) - len(new)} on the lists; the {len(unchecked)} functions of the "
              f"objects compiled with optimisation not checked, their calls may be inlined)")
        for top, count in by_top.most_common():
            print(f"  {top}: {count}")
    problems += len(new)
    if problems:
        print(f"check_reach: {problems} problems")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
