#!/usr/bin/python3
"""The include check on small trees of its own: what it refuses, what it lets through."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layers.py')

PAGE = """\
# Layers of a small tree

## Layers

| layer | name | folders | what |
|---|---|---|---|
| 1 | low | `base`, `kit/core` | |
| 2 | middle | `kit` | |
| 3 | high | `app`, `*/program` | |

## Moves still to make

| includer | included | why, and the move |
|---|---|---|
{moves}
## Not production

folders `tests`, `tools/`; files `*Shot.cpp`.
"""


class CheckLayers(unittest.TestCase):
    def tree(self, files, moves=''):
        root = tempfile.mkdtemp(prefix='layers-')
        self.addCleanup(subprocess.run, ['rm', '-rf', root])
        with open(os.path.join(root, 'ARCHITECTURE.md'), 'w') as f:
            f.write(PAGE.format(moves=moves))
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(textwrap.dedent(text))
        return root

    def run_check(self, root):
        r = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
        return r.returncode, r.stdout

    def test_downward_and_sideways_includes_pass(self):
        root = self.tree({
            'base/a.h': '#pragma once\n',
            'kit/core/c.h': '#include "base/a.h"\n',
            'kit/k.cpp': '#include "kit/core/c.h"\n#include "k.h"\n#include <vector>\n',
            'kit/k.h': '#include "generated/ui_k.h"\n',
            'app/main.cpp': '#include "kit/k.h"\n#include "base/a.h"\n',
            'kit/program/main.cpp': '#include "app/x.h"\n',
            'app/x.h': '',
        })
        code, out = self.run_check(root)
        self.assertEqual(code, 0, out)

    def test_upward_include_names_file_line_and_both_layers(self):
        # The most specific row decides: kit/core is low although kit is middle. `tools/` is
        # a folder at the root only: base/tools is production code.
        root = self.tree({
            'kit/k.h': '',
            'kit/core/c.cpp': '// a comment\n#include "base/a.h"\n  #  include "kit/k.h"\n',
            'base/a.h': '',
            'base/tests/t.cpp': '#include "app/x.h"\n',
            'base/LookShot.cpp': '#include "app/x.h"\n',
            'tools/t.cpp': '#include "app/x.h"\n',
            'base/tools/t.cpp': '#include "app/x.h"\n',
            'app/x.h': '',
        })
        code, out = self.run_check(root)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            'base/tools/t.cpp:1: includes app/x.h: layer 1 (low) includes layer 3 (high), '
            'which stands above it',
            'kit/core/c.cpp:3: includes kit/k.h: layer 1 (low) includes layer 2 (middle), '
            'which stands above it'])

    def test_listed_moves_are_exceptions_and_stale_ones_fail(self):
        files = {'base/a.cpp': '#include "kit/k.h"\n', 'kit/k.h': ''}
        listed = '| `base` | `kit` | the reader moves up |\n'
        self.assertEqual(self.run_check(self.tree(files, listed))[0], 0)
        files['base/a.cpp'] = ''
        code, out = self.run_check(self.tree(files, listed))
        self.assertEqual(code, 1)
        self.assertIn('the move base -> kit is listed but no include needs it', out)

    def test_a_folder_outside_every_layer_fails(self):
        code, out = self.run_check(self.tree({'stray/s.cpp': '', 'app/x.cpp': '#include "stray/s.h"\n',
                                              'stray/s.h': ''}))
        self.assertEqual(code, 1)
        self.assertIn('stray/s.cpp: its folder is in no layer', out)
        self.assertIn('app/x.cpp:1: includes stray/s.h, whose folder is in no layer', out)


if __name__ == '__main__':
    unittest.main()
