#!/usr/bin/python3
"""The configure-time link check (cmake/Layers.cmake) on small projects of its own: a library of
each kind the suite makes (a deliverable of folder parts, a part, a plain add_library) linking down
passes, linking up fails the configure naming the library, its folder and both layers."""
import os
import shutil
import subprocess
import tempfile
import unittest

LAYERS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                                       'cmake', 'Layers.cmake'))

PAGE = """\
# Layers of a small project

## Layers

| layer | name | folders | what |
|---|---|---|---|
| 1 | low | `base` | |
| 2 | middle | `kit` | |
| 3 | high | `app`{more} | |

## Not production

folders `tests`.
"""

# One deliverable per layer, each of one folder part (as suite_subsystem registers them), and a
# plain library in kit/.
PROJECT = """\
cmake_minimum_required(VERSION 3.25)
project(layers LANGUAGES CXX)
include({layers})
function(deliverable name)
  add_library(${{name}}_part OBJECT a.cpp)
  set_property(GLOBAL APPEND PROPERTY SUITE_${{name}}_PARTS ${{name}}_part)
  set_property(GLOBAL APPEND PROPERTY SUITE_LIBRARIES ${{name}})
endfunction()
foreach(d base kit app kit/plain)
  add_subdirectory(${{d}})
endforeach()
{links}
foreach(d base kit app)
  add_library(${{d}} SHARED)
  target_link_libraries(${{d}} PUBLIC ${{d}}_part)
endforeach()
suite_check_layers()
"""


class LinkCheck(unittest.TestCase):
    def configure(self, links, plain_links='', more=''):
        root = tempfile.mkdtemp(prefix='linkcheck-')
        self.addCleanup(shutil.rmtree, root, True)
        with open(os.path.join(root, 'ARCHITECTURE.md'), 'w') as f:
            f.write(PAGE.format(more=more))
        with open(os.path.join(root, 'CMakeLists.txt'), 'w') as f:
            f.write(PROJECT.format(layers=LAYERS, links=links))
        for d in ('base', 'kit', 'app', 'kit/plain', 'kit/tests'):
            os.makedirs(os.path.join(root, d), exist_ok=True)
            open(os.path.join(root, d, 'a.cpp'), 'w').close()
            if d in ('base', 'kit', 'app'):
                with open(os.path.join(root, d, 'CMakeLists.txt'), 'w') as f:
                    f.write(f'deliverable({d})\n')
        with open(os.path.join(root, 'kit/plain/CMakeLists.txt'), 'w') as f:
            f.write('add_library(plain STATIC a.cpp)\n' + plain_links +
                    # A fixture the tests load: its sources are test sources, it is not checked.
                    'add_library(fixture MODULE ../tests/a.cpp)\ntarget_link_libraries(fixture PRIVATE app)\n')
        r = subprocess.run(['cmake', '-S', root, '-B', os.path.join(root, 'build')],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def test_libraries_that_link_down_configure(self):
        code, out = self.configure('target_link_libraries(kit_part PUBLIC base)\n'
                                   'target_link_libraries(app_part PUBLIC kit base)\n',
                                   'target_link_libraries(plain PUBLIC kit base)\n')
        self.assertEqual(code, 0, out)

    def test_each_kind_of_library_linking_up_fails_the_configure(self):
        cases = [
            # (the links, the plain library's links, what the message names)
            ('target_link_libraries(base_part PUBLIC kit)\n', '',
             'base (base_part, layer 1) links kit (layer 2)'),
            ('target_link_libraries(kit_part INTERFACE app)\n', '',
             'kit (kit_part, layer 2) links app (layer 3)'),
            ('', 'target_link_libraries(plain PRIVATE app)\n',
             'kit/plain (plain, layer 2) links app (layer 3)'),
            ('', 'target_link_libraries(plain PRIVATE app_part)\n',
             'kit/plain (plain, layer 2) links app_part (layer 3)'),
        ]
        for links, plain, named in cases:
            with self.subTest(named=named):
                code, out = self.configure(links, plain)
                self.assertNotEqual(code, 0, out)
                self.assertIn('link a library of a higher layer', out)
                self.assertIn(named, ' '.join(out.split()))

    def test_a_layer_row_that_names_a_sub_folder_fails_the_configure(self):
        # A folder stands in its top-level folder's layer: the table cannot place kit/plain apart.
        code, out = self.configure('', more=', `kit/plain`')
        self.assertNotEqual(code, 0, out)
        self.assertIn('kit/plain: a layer names top-level folders only', ' '.join(out.split()))


if __name__ == '__main__':
    unittest.main()
