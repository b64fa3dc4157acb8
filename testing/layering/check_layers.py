#!/usr/bin/python3
"""Reads every #include "..." of the production sources and fails on one that runs up a layer.

The layers, the folders in each and the known exceptions are the tables of ARCHITECTURE.md at the
source root ("Layers", "Moves still to make", "Not production"). A file belongs to the layer of the
most specific folder the layer table names for it; an include may name a file of its own layer or
of a lower one. An upward include is allowed only where "Moves still to make" names its two
folders; a line there that no include needs any more fails the check too, so the list stays true.

  check_layers.py [--root DIR] [--report]

--report prints the upward arrows as folder pairs with their file and include counts, exceptions
included, and exits 0.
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
    with open(path, encoding='utf-8') as f:
        parts = sections(f.read())
    for name in ('Layers', 'Moves still to make', 'Not production'):
        if name not in parts:
            raise TableError(f'{path}: no section "## {name}"')
    layers = {}      # folder pattern -> (number, name)
    for cells in table_rows(parts['Layers']):
        if len(cells) < 3 or not cells[0].isdigit():
            raise TableError(f'{path}: layer row without a number: {"|".join(cells)}')
        number, name = int(cells[0]), cells[1]
        for folder in TICKED.findall(cells[2]):
            folder = folder.strip('/')
            if folder in layers:
                raise TableError(f'{path}: {folder} stands in two layers')
            layers[folder] = (number, name)
    if not layers:
        raise TableError(f'{path}: the layer table is empty')
    moves = []
    for cells in table_rows(parts['Moves still to make']):
        ticks = [TICKED.findall(c) for c in cells[:2]]
        if len(cells) < 3 or not all(len(t) == 1 for t in ticks) or not cells[2]:
            raise TableError(f'{path}: a move names one includer, one included folder and why: {"|".join(cells)}')
        moves.append((ticks[0][0].strip('/'), ticks[1][0].strip('/')))
    skipped = TICKED.findall('\n'.join(parts['Not production']))
    return layers, moves, skipped


def pattern_matches(pattern, path):
    """Whether a folder pattern ('road', '*/program') names path or a folder above it."""
    want = pattern.split('/')
    have = path.split('/')
    return len(have) >= len(want) and all(fnmatch.fnmatchcase(h, w) for h, w in zip(have, want))


def layer_of(layers, path):
    """(pattern, number, name) of the most specific folder of the table that holds path."""
    best = None
    for pattern, (number, name) in layers.items():
        if pattern_matches(pattern, path):
            depth = (pattern.count('/') + 1, '*' not in pattern)
            if best is None or depth > best[0]:
                best = (depth, pattern, number, name)
    return None if best is None else best[1:]


def skipped_path(skipped, path):
    parts = path.split('/')
    for pattern in skipped:
        p = pattern.strip('/')
        if pattern.endswith('/') and '/' not in p:  # a top-level folder
            if parts[0] == p:
                return True
        elif '/' in p:
            if pattern_matches(p, path):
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
    parser.add_argument('--report', action='store_true')
    args = parser.parse_args()
    root = args.root
    try:
        layers, moves, skipped = read_tables(os.path.join(root, 'ARCHITECTURE.md'))
    except (OSError, TableError) as e:
        print(f'check_layers: {e}', file=sys.stderr)
        return 2

    problems = []
    arrows = collections.defaultdict(lambda: [0, set()])   # (from, to) -> [includes, files]
    used = set()
    files = 0
    for path in production_files(root, skipped):
        files += 1
        home = layer_of(layers, os.path.dirname(path))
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
                there = layer_of(layers, os.path.dirname(target))
                if there is None:
                    problems.append(f'{path}:{number}: includes {target}, whose folder is in no layer')
                    continue
                if there[1] <= home[1]:
                    continue
                pair = (home[0], there[0])
                arrows[pair][0] += 1
                arrows[pair][1].add(path)
                exempt = [mv for mv in moves
                          if pattern_matches(mv[0], path) and pattern_matches(mv[1], target)]
                if exempt:
                    used.update(exempt)
                    continue
                problems.append(f'{path}:{number}: includes {target}: layer {home[1]} ({home[2]}) '
                                f'includes layer {there[1]} ({there[2]}), which stands above it')
    for mv in moves:
        if mv not in used:
            problems.append(f'ARCHITECTURE.md: the move {mv[0]} -> {mv[1]} is listed but no include '
                            'needs it any more; take its line out')

    if args.report:
        print(f'{files} production files; {len(arrows)} upward folder pairs, '
              f'{sum(len(v[1]) for v in arrows.values())} files, {sum(v[0] for v in arrows.values())} includes')
        for (a, b), (n, fs) in sorted(arrows.items()):
            print(f'  {a} -> {b}: {len(fs)} files, {n} includes')
        return 0
    for p in problems:
        print(p)
    if problems:
        print(f'check_layers: {len(problems)} problems in {files} production files', file=sys.stderr)
        return 1
    print(f'check_layers: {files} production files, every include runs down or along '
          f'({len(moves)} known moves)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
