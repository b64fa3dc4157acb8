#!/usr/bin/python3
"""Every tracked file speaks in the project's own words: no line refers to an outside requirements
document or to its numbered sections. Prints each offending line as file:line: text and exits 1.

Ordinary uses of the word stay allowed: a type or variable named Part, "Parts per million",
"Parts longer than ..." at the start of a sentence. What is refused is the word as the name of a
section of a document: preceded by a determiner ("the", "its", "a", "this", ...), followed by a
section number ("12.345"), or in the possessive plural; and the document itself by name."""
import argparse
import os
import re
import subprocess
import sys

_WORD = 'P' + 'arts?'
_DETERMINERS = ('the|its|a|an|this|that|these|those|their|each|every|no|one|whose|other|another|'
                'which|any|same|own|of|per|by|in|to|from|see')
PATTERNS = [
    # the word after a determiner, possessive or plural, also with one word between (a determiner,
    # then "road", then the word), but not after a type keyword, and not in "... per million"
    re.compile(r'\b(?i:' + _DETERMINERS + r')\s+(?:(?!struct\b|class\b|enum\b|union\b)[a-z]+(?:\'s)?\s+)?'
               + _WORD + r"(?:'s|')?\b(?!\s+per\s+million)"),
    # the word before a section number (singular or plural, "12.345")
    re.compile(r'\b' + _WORD + r'\s+\d+\.\d+'),
    # the plural possessive, also without a determiner
    re.compile(r"\b" + 'P' + r"arts'(?=\s)"),
    # the document itself
    re.compile(r'\b(?:the|this|its|our)\s+' + 'spec' + r'(?:ification)?\b(?!\w)', re.IGNORECASE),
    re.compile(r'\bspec' + r"ification(?:'s|s)?\b", re.IGNORECASE),
    re.compile(r'\bpiece-\d+\.md\b'),
]

TEXT_LIMIT = 4 * 1024 * 1024


def tracked_files(root):
    try:
        out = subprocess.run(['git', '-C', root, 'ls-files', '-z'], check=True,
                             capture_output=True).stdout
        return [f for f in out.decode('utf-8', 'replace').split('\0') if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for base, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith('.') and not d.startswith('build')]
            for n in names:
                files.append(os.path.relpath(os.path.join(base, n), root))
        return files


def offences(root, files):
    found = []
    for rel in files:
        path = os.path.join(root, rel)
        try:
            if os.path.islink(path) or os.path.getsize(path) > TEXT_LIMIT:
                continue
            with open(path, 'rb') as f:
                data = f.read()
        except OSError:
            continue
        if b'\0' in data:
            continue
        text = data.decode('utf-8', 'replace')
        for number, line in enumerate(text.splitlines(), 1):
            for pattern in PATTERNS:
                if pattern.search(line):
                    found.append((rel, number, line.strip()))
                    break
    # A file's name counts too.
    for rel in files:
        if re.search(r'(?i)spec' + r'ification|piece-\d', rel):
            found.append((rel, 0, '(the file name)'))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', default=os.getcwd())
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    found = offences(root, tracked_files(root))
    for rel, number, line in found:
        print(f'{rel}:{number}: {line[:200]}')
    if found:
        print(f'{len(found)} line(s) refer to an outside document; say what the code does in its own words',
              file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
