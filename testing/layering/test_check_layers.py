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
| 1 | low | `base` | |
| 2 | middle | `kit` | |
| 3 | high | {high} | |
| 4 | programs | `*/program` | |

## Not production

folders `tests`, `tools/`; files `*Shot.cpp`.
"""


class CheckLayers(unittest.TestCase):
    def tree(self, files, high='`app`'):
        root = tempfile.mkdtemp(prefix='layers-')
        self.addCleanup(subprocess.run, ['rm', '-rf', root])
        with open(os.path.join(root, 'ARCHITECTURE.md'), 'w') as f:
            f.write(PAGE.format(high=high))
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(textwrap.dedent(text))
        return root

    def run_check(self, root, *options):
        r = subprocess.run([sys.executable, CHECK, '--root', root, *options],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def test_downward_and_sideways_includes_pass(self):
        # A program folder at any depth stands above every other folder.
        root = self.tree({
            'base/a.h': '#pragma once\n',
            'kit/core/c.h': '#include "base/a.h"\n',
            'kit/k.cpp': '#include "kit/core/c.h"\n#include "k.h"\n#include <vector>\n',
            'kit/k.h': '#include "generated/ui_k.h"\n',
            'app/main.cpp': '#include "kit/k.h"\n#include "base/a.h"\n',
            'kit/program/main.cpp': '#include "app/x.h"\n',
            'app/tool/program/main.cpp': '#include "app/x.h"\n#include "kit/program/p.h"\n',
            'kit/program/p.h': '',
            'app/x.h': '',
        })
        code, out = self.run_check(root)
        self.assertEqual(code, 0, out)

    def test_upward_include_names_file_line_and_both_layers(self):
        # A sub-folder stands in its top-level folder's layer. `tools/` is a folder at the root
        # only: base/tools is production code.
        root = self.tree({
            'kit/k.h': '',
            'kit/core/c.cpp': '// a comment\n#include "base/a.h"\n  #  include "app/x.h"\n',
            'base/a.h': '',
            'base/tests/t.cpp': '#include "app/x.h"\n',
            'base/LookShot.cpp': '#include "app/x.h"\n',
            'tools/t.cpp': '#include "app/x.h"\n',
            'base/tools/t.cpp': '#include "kit/k.h"\n',
            'app/x.cpp': '#include "app/program/p.h"\n',
            'app/program/p.h': '',
            'app/x.h': '',
        })
        code, out = self.run_check(root)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines()[:-1], [
            'app/x.cpp:1: includes app/program/p.h: layer 3 (high) includes layer 4 (programs), '
            'which stands above it',
            'base/tools/t.cpp:1: includes kit/k.h: layer 1 (low) includes layer 2 (middle), '
            'which stands above it',
            'kit/core/c.cpp:3: includes app/x.h: layer 2 (middle) includes layer 3 (high), '
            'which stands above it'])

    def test_a_folder_outside_every_layer_fails(self):
        code, out = self.run_check(self.tree({'stray/s.cpp': '', 'app/x.cpp': '#include "stray/s.h"\n',
                                              'stray/s.h': ''}))
        self.assertEqual(code, 1)
        self.assertIn('stray/s.cpp: its folder is in no layer', out)
        self.assertIn('app/x.cpp:1: includes stray/s.h, whose folder is in no layer', out)

    def test_a_row_that_names_a_sub_folder_or_a_folder_twice_is_refused(self):
        for high, named in [('`app`, `kit/core`', 'kit/core: a layer names top-level folders only'),
                            ('`app`, `kit`', 'kit stands in two layers')]:
            with self.subTest(high=high):
                code, out = self.run_check(self.tree({'app/x.cpp': ''}, high=high))
                self.assertEqual(code, 2)
                self.assertIn(named, out)

    def test_arrows_table_counts_includes_between_folders_and_marks_the_upward_ones(self):
        files = {
            'base/a.h': '',
            'kit/k.cpp': '#include "base/a.h"\n#include "kit/k.h"\n',
            'kit/sub/s.cpp': '#include "base/a.h"\n',
            'kit/k.h': '',
            'app/x.cpp': '#include "kit/k.h"\n#include "base/a.h"\n',
            'app/program/main.cpp': '#include "app/x.h"\n',
            'app/x.h': '',
        }
        code, out = self.run_check(self.tree(files), '--arrows')
        self.assertEqual(code, 0, out)
        self.assertEqual(out.splitlines()[1:], [
            '  */program (4) -> app (3): 1 includes in 1 files',
            '  app (3) -> kit (2): 1 includes in 1 files',
            '  app (3) -> base (1): 1 includes in 1 files',
            '  kit (2) -> base (1): 2 includes in 2 files',
            '4 arrows, 0 of them up a layer'])
        files['base/a.h'] = '#include "app/x.h"\n'
        code, out = self.run_check(self.tree(files), '--arrows')
        self.assertEqual(code, 1)
        self.assertIn('  base (1) -> app (3): 1 includes in 1 files   RUNS UP', out)
        self.assertIn('5 arrows, 1 of them up a layer', out)


if __name__ == '__main__':
    unittest.main()
