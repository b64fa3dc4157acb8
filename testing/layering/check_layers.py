#!/usr/bin/python3
"""Reads every #include "..." of the production sources and fails on one that runs up a layer.

The layers and the folders in each are the tables of ARCHITECTURE.md at the source root ("Layers",
"Not production"). A file belongs to the layer of its top-level folder, or, in a folder named
`program` at any depth below one, to the layer of the row that names `*/program`. An include may
name a file of its own layer or of a lower one; there are no exceptions.

  check_layers.py [--root DIR] [--arrows]

--arrows prints every include between two folders (top-level folders, and the programs'
`*/program` as one) as a table of arrows with their layers, file and include counts, marks an
arrow that runs up, and fails when one does.
"""
import argparse
import collections
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp', '.inl')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ROW = re.compile(r'^\|(.*)\|\s*$')
TICKED = re.compile(r'`([^`]+)`')
PROGRAMS = '*/program'


class TableError(Exception):
    pass


def sections(text):
    """The lines of each '## ' section of a markdown page, by heading."""
    result = {}
    current = None
    for line in text.splitlines():
        if line.startswith('## '):
            current = line[3:].strip()
            result[current] = []
        elif current is not None:
            result[current].append(line)
    return result


def table_rows(lines):
    rows = []
    for line in lines:
        m = ROW.match(line.strip())
        if not m:
            continue
        cells = [c.strip() for c in m.group(1).split('|')]
        if all(set(c) <= set('-: ') for c in cells):
            continue
        rows.append(cells)
    return rows[1:] if rows else rows  # the header row


def read_tables(path):
    """The layer table ({top-level folder or '*/program': (number, name)}) and the patterns of
    what is not production."""
    with open(path, encoding='utf-8') as f:
        parts = sections(f.read())
    for name in ('Layers', 'Not production'):
        if name not in parts:
            raise TableError(f'{path}: no section "## {name}"')
    layers = {}
    for cells in table_rows(parts['Layers']):
        if len(cells) < 3 or not cells[0].isdigit():
            raise TableError(f'{path}: layer row without a number: {"|".join(cells)}')
        number, name = int(cells[0]), cells[1]
        for folder in TICKED.findall(cells[2]):
            folder = folder.strip('/')
            if '/' in folder and folder != PROGRAMS:
                raise TableError(f'{path}: {folder}: a layer names top-level folders only '
                                 f'(and {PROGRAMS})')
            if folder in layers:
                raise TableError(f'{path}: {folder} stands in two layers')
            layers[folder] = (number, name)
    if not layers:
        raise TableError(f'{path}: the layer table is empty')
    skipped = TICKED.findall('\n'.join(parts['Not production']))
    return layers, skipped


def unit_of(path):
    """The folder that places a file: '*/program' for one in a program folder below a top-level
    folder, else its top-level folder."""
    parts = path.split('/')[:-1]
    if 'program' in parts[1:]:
        return PROGRAMS
    return parts[0] if parts else ''


def layer_of(layers, path):
    """(folder, number, name) of the row that holds the file path, or None."""
    unit = unit_of(path)
    if unit not in layers:
        return None
    return (unit,) + layers[unit]


def skipped_path(skipped, path):
    parts = path.split('/')
    for pattern in skipped:
        p = pattern.strip('/')
        if pattern.endswith('/') and '/' not in p:  # a top-level folder
            if parts[0] == p:
                return True
        elif '/' in p:
            want = p.split('/')
            if len(parts) >= len(want) and all(fnmatch.fnmatchcase(h, w) for h, w in zip(parts, want)):
                return True
        elif any(fnmatch.fnmatchcase(part, p) for part in parts):
            return True
    return False


def production_files(root, skipped):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        rel = '' if rel == '.' else rel
        keep = []
        for d in sorted(dirnames):
            sub = f'{rel}/{d}' if rel else d
            if d.startswith('.') or (not rel and d.startswith('build')) or skipped_path(skipped, sub):
                continue
            keep.append(d)
        dirnames[:] = keep
        for name in sorted(filenames):
            path = f'{rel}/{name}' if rel else name
            if name.endswith(SOURCE_SUFFIXES) and rel and not skipped_path(skipped, path):
                yield path


def resolve(root, includer, target):
    """The source-root path of an included file, or None for one outside the tree (generated)."""
    for candidate in (target, os.path.join(os.path.dirname(includer), target)):
        candidate = os.path.normpath(candidate)
        if not candidate.startswith('..') and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.normpath(os.path.join(here, '..', '..')))
    parser.add_argument('--arrows', action='store_true')
    args = parser.parse_args()
    root = args.root
    try:
        layers, skipped = read_tables(os.path.join(root, 'ARCHITECTURE.md'))
    except (OSError, TableError) as e:
        print(f'check_layers: {e}', file=sys.stderr)
        return 2

    problems = []
    arrows = collections.defaultdict(lambda: [0, set()])   # (from, to) -> [includes, files]
    files = 0
    for path in production_files(root, skipped):
        files += 1
        home = layer_of(layers, path)
        if home is None:
            problems.append(f'{path}: its folder is in no layer of ARCHITECTURE.md')
            continue
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1))
                if target is None or skipped_path(skipped, target):
                    continue
                there = layer_of(layers, target)
                if there is None:
                    problems.append(f'{path}:{number}: includes {target}, whose folder is in no layer')
                    continue
                if there[0] != home[0]:
                    arrow = arrows[(home[0], there[0])]
                    arrow[0] += 1
                    arrow[1].add(path)
                if there[1] > home[1]:
                    problems.append(f'{path}:{number}: includes {target}: layer {home[1]} ({home[2]}) '
                                    f'includes layer {there[1]} ({there[2]}), which stands above it')

    if args.arrows:
        print(f'{files} production files; the includes between folders (layer of each side):')
        order = sorted(arrows.items(), key=lambda a: (-layers[a[0][0]][0], a[0][0],
                                                       -layers[a[0][1]][0], a[0][1]))
        for (a, b), (n, fs) in order:
            up = '   RUNS UP' if layers[b][0] > layers[a][0] else ''
            print(f'  {a} ({layers[a][0]}) -> {b} ({layers[b][0]}): {n} includes in {len(fs)} files{up}')
        print(f'{len(arrows)} arrows, '
              f'{sum(1 for a, b in arrows if layers[b][0] > layers[a][0])} of them up a layer')
    for p in problems:
        print(p)
    if problems:
        print(f'check_layers: {len(problems)} problems in {files} production files', file=sys.stderr)
        return 1
    if not args.arrows:
        print(f'check_layers: {files} production files, every include runs down or along')
    return 0


if __name__ == '__main__':
    sys.exit(main())
