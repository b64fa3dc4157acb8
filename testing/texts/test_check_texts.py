#!/usr/bin/python3
"""The text check on small trees of its own: the numbers it finds missing, through the loaders,
the functions that hand a number on to them, the choices of literals and the named constants, and
what it lets through."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_texts.py')

# The road link's long section rows of a vertical curve, as its browser writes them.
ROAD_BROWSER = '''#include "road/shell/units/LangText.h"
namespace {
std::string Text(unsigned n) { return LoadLangString(n); }
void Row(unsigned name, const std::string& value) { ShowProperty(Text(name), value); }
void Heading(unsigned name) { ShowPropertyName(Text(name)); }
void TypeLine(unsigned type) { Row(1234, Text(type)); }
}
void Browse(const Vip& vip)
{
    TypeLine(vip.curveType == 0 ? 8999 : vip.curveType == 1 ? 8645 : 23167);
    if (vip.curveType == 1) {
        Row(23168, Distance(vip.length1));
        Row(23169, Distance(vip.length2));
    }
    Heading(2694);
    Heading(2602);
    // Heading(4444) in a comment is no load.
    Show("Heading(5555)");
}
'''


class CheckTexts(unittest.TestCase):
    def run_check(self, files):
        root = tempfile.mkdtemp(prefix='texts-')
        self.addCleanup(subprocess.run, ['rm', '-rf', root])
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path) or '.'), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        return subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)

    def missing(self, result):
        return sorted(int(line.split(' text ')[1].split()[0]) for line in result.stdout.splitlines())

    def test_finds_the_road_texts_a_long_section_loads(self):
        table = '# Texts of the road link program, by number.\n1234\tType\n2694\tStart of vertical curve\n'
        result = self.run_check({'road/editor/LSBrowser.cpp': ROAD_BROWSER, 'resources/vesqor/VesqorR.strings': table})
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(self.missing(result), [2602, 8645, 8999, 23167, 23168, 23169])
        self.assertIn('road/editor/LSBrowser.cpp:10: text 8999 (TypeLine)', result.stdout)
        full = table + ''.join(f'{n}\tx\n' for n in (2602, 8645, 8999, 23167, 23168, 23169))
        result = self.run_check({'road/editor/LSBrowser.cpp': ROAD_BROWSER, 'resources/vesqor/VesqorR.strings': full})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_constants_headers_and_what_it_cannot_read(self):
        texts = 'namespace t {\nconstexpr unsigned kCopied = 700, kGone = 701;\ntString Text(unsigned id);\n}\n'
        source = ('#include "desktop/x/tTexts.h"\n'
                  'tString t::Text(unsigned id) { CString s; s.LoadString(id); return s; }\n')
        user = ('#include "desktop/x/tTexts.h"\n'
                'void f(int n) {\n'
                '    AfxMessageBox(t::Text(t::kCopied));\n'
                '    AfxMessageBox(t::Text(t::kGone), MB_OK);\n'
                '    LoadStr(702);\n'
                '    LoadStr(kBase + n);\n'       # not a number the check can read
                '    AfxMessageBox("text", MB_OK);\n'
                '}\n')
        files = {'desktop/x/tTexts.h': texts, 'desktop/x/tTexts.cpp': source, 'desktop/x/tUser.cpp': user,
                 'desktop/x/tests/tUserTest.cpp': 'void g() { LoadStr(9999); }\n'}
        for table in ('brannock/BrannockRes', 'brannock/ListBarRes', 'mossel/MosselRes', 'plavet/PlavetRes',
                      'tarkel/TarkelRes', 'solvane/SolvaneRes', 'kodrin/KodrinRes'):
            files[f'resources/{table}.strings'] = '700\tCopied\n' if table == 'brannock/BrannockRes' else ''
        for folder in ('engine', 'framework', 'survey', 'cad', 'adjust', 'baseline', 'timeline', 'components'):
            files[f'{folder}/README'] = ''
        result = self.run_check(files)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(self.missing(result), [701, 702])
        self.assertIn('desktop/x/tUser.cpp:4:', result.stdout)


if __name__ == '__main__':
    unittest.main()
