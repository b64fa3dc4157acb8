#!/usr/bin/python3
"""The wording check on small trees of its own: the lines it refuses and the ordinary words it
lets through."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_wording.py')
W = 'P' + 'art'          # kept apart so that this file passes the check itself
DOC = 'spec' + 'ification'


class CheckWording(unittest.TestCase):
    def run_check(self, files):
        root = tempfile.mkdtemp(prefix='wording-')
        self.addCleanup(subprocess.run, ['rm', '-rf', root])
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path) or '.'), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        return subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)

    def test_refuses_references_naming_file_and_line(self):
        cases = [
            f"    // The {W}'s figures in gons: 100 converted is pi/2.\n",
            f"x  # an operation its {W} specifies; nothing calls it\n",
            f"# as {W} 12.345 gives\n",
            f"# {W}s 1.2 to 1.9 build it\n",
            f"// a {W}'s edge case\n",
            f"// the {W}s' folder walks\n",
            f"// {W} of the condition words, see the {DOC}\n",
            "// read " + "piece" + "-07.md first\n",
            f"// as another road {W} gives\n",
            f"{{\"the {W}'s three spans\", 5, 30}},\n",
        ]
        for line in cases:
            with self.subTest(line=line.strip()):
                result = self.run_check({'src/a.cpp': 'int a;\n' + line})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn('src/a.cpp:2:', result.stdout)

    def test_passes_ordinary_words(self):
        text = (f"struct {W} {{ int n; }};\n"
                f"// a struct {W} holds the name and its length\n"
                f"std::vector<{W}> parts;\n"
                f"using {W} = std::tuple<int, int>;\n"
                f"// {W}s per million: the value times 1 000 000.\n"
                f"// {W}s longer than 255 bytes are cut.\n"
                f"radio 1863 \"&{W}s per million\"\n"
                f"// {W}s this font holds replace those of base.\n"
                f"const SystemParts& parts = t->{W}s();\n"
                "// the part of the line after the comma; a spectrum; specific values\n")
        result = self.run_check({'src/b.cpp': text, 'README.md': 'A suite for surveyors.\n'})
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_refuses_a_file_named_after_the_document(self):
        result = self.run_check({f'docs/{DOC}-notes.txt': 'nothing\n'})
        self.assertEqual(result.returncode, 1)


if __name__ == '__main__':
    unittest.main()
