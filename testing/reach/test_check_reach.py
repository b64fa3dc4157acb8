#!/usr/bin/env python3
"""check_reach.py on small objects compiled here: what it takes as reached and what not, and how
it answers for its lists."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_reach.py")
COMPILER = os.environ.get("CXX") or shutil.which("clang++") or shutil.which("c++")

# Two production files and a test file. The names say what reaches them.
LIBRARY = r"""
#include <cstdio>
int CalledFromOtherFile(int x) { return x + 1; }
int CalledOnlyByTests(int x) { return x * 2; }
int Recursive(int x) { return x <= 0 ? 0 : Recursive(x - 1); }
int InTable(int x) { return x - 1; }
extern int (*const kTable[])(int);
int (*const kTable[])(int) = {&InTable};
struct Base { virtual ~Base(); virtual int Virtual() const; };
Base::~Base() {}
int Base::Virtual() const { return 1; }
struct Derived : Base { Derived(int); int Virtual() const override; int NonVirtual() const; int v; };
Derived::Derived(int x) : v(x) {}
int Derived::Virtual() const { return v; }
int Derived::NonVirtual() const { return v + 1; }
struct Left { virtual ~Left() {} virtual void L() {} };
struct Right { virtual ~Right() {} virtual void R() = 0; };
struct Both : Left, Right { void R() override; };
void Both::R() {}
void MakeBoth() { Both b; b.R(); }
extern "C" int FoundByName(void) { return 7; }
extern "C" int NotFoundByName(void) { return 8; }
extern "C" int FoundByDecoratedName(int, int) { return 9; }
int OverloadOnlyInt(int) { return 1; }
int OverloadOnlyInt(double) { return 2; }
"""
PROGRAM = r"""
#include <dlfcn.h>
int CalledFromOtherFile(int);
int OverloadOnlyInt(int);
extern int (*const kTable[])(int);
struct Base { virtual ~Base(); virtual int Virtual() const; };
struct Derived : Base { Derived(int); int Virtual() const override; int NonVirtual() const; int v; };
void MakeBoth();
int main() {
    Derived d(3);
    Base* b = &d;
    MakeBoth();
    void* f = dlsym(RTLD_DEFAULT, "FoundByName");
    void* g = dlsym(RTLD_DEFAULT, "_FoundByDecoratedName@8");
    return CalledFromOtherFile(1) + kTable[0](2) + b->Virtual() + OverloadOnlyInt(1) + (f != nullptr) + (g != nullptr);
}
"""
TEST = r"""
int CalledOnlyByTests(int);
int NotFoundByName();
struct Base { virtual ~Base(); virtual int Virtual() const; };
struct Derived : Base { Derived(int); int Virtual() const override; int NonVirtual() const; int v; };
int Run() { Derived d(1); return CalledOnlyByTests(1) + d.NonVirtual() + NotFoundByName(); }
"""

UNREACHED = {"CalledOnlyByTests(int)", "Recursive(int)", "Derived::NonVirtual() const", "NotFoundByName",
             "OverloadOnlyInt(double)"}


@unittest.skipUnless(COMPILER, "no C++ compiler")
class CheckReachTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="check_reach_")
        cls.objects = []
        for name, text, flags in (("lib/Library", LIBRARY, ["-O0"]), ("lib/Library1", LIBRARY, ["-O1"]),
                                  ("program/Program", PROGRAM, ["-O0"]), ("tests/Test", TEST, ["-O0"])):
            source = os.path.join(cls.dir, name + ".cpp")
            obj_dir = os.path.join(cls.dir, os.path.dirname(name), "CMakeFiles", "t.dir")
            os.makedirs(obj_dir, exist_ok=True)
            os.makedirs(os.path.dirname(source), exist_ok=True)
            with open(source, "w") as f:
                f.write(text)
            obj = os.path.join(obj_dir, os.path.basename(name) + ".cpp.o")
            subprocess.run([COMPILER, "-c", "-fPIC", *flags, source, "-o", obj], check=True)
            cls.objects.append(obj)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def run_check(self, objects, allow="", backlog="", extra=()):
        listing = os.path.join(self.dir, "objects.txt")
        with open(listing, "w") as f:
            f.write("\n".join(objects) + "\n")
        paths = {}
        for name, text in (("allow", allow), ("backlog", backlog)):
            paths[name] = os.path.join(self.dir, name + ".txt")
            with open(paths[name], "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, CHECK, "--objects", listing, "--build", self.dir,
                            "--allow", paths["allow"], "--backlog", paths["backlog"], *extra],
                           capture_output=True, text=True)
        return r, paths

    def production(self):
        return [self.objects[0], self.objects[2]]

    @staticmethod
    def unreached(output):
        return {line.split("unreached: ", 1)[1].split(" (defined in ")[0]
                for line in output.splitlines() if line.startswith("unreached: ")}

    def test_reports_what_only_tests_or_nothing_reach(self):
        r, _ = self.run_check(self.production())
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        # Calls from other files, tables of function pointers, vtables (with their thunks and the
        # destructors' variants), a name looked up at run time and main reach their functions;
        # a function's own recursion, a test's call and a sibling overload's call do not.
        self.assertEqual(self.unreached(r.stdout), UNREACHED)
        self.assertIn("(defined in lib)", r.stdout)

    def test_test_objects_references_do_not_count(self):
        # The test object's calls would reach CalledOnlyByTests and NonVirtual: it is not read.
        r, _ = self.run_check(self.production())
        self.assertIn("CalledOnlyByTests(int)", self.unreached(r.stdout))
        self.assertIn("Derived::NonVirtual() const", self.unreached(r.stdout))

    def test_functions_of_optimised_objects_are_not_checked_but_their_calls_count(self):
        library_o1, program = self.objects[1], self.objects[2]
        # At -O1 the optimiser inlines calls within a file: none of its functions is reported.
        r, _ = self.run_check(["optimised " + library_o1, program], extra=["--counts"])
        self.assertEqual(self.unreached(r.stdout), set(), r.stdout)
        self.assertRegex(r.stdout, r"the [1-9][0-9]* functions of the objects compiled with optimisation not checked")
        # The optimised program's calls still reach the library's functions.
        r, _ = self.run_check([self.objects[0], "optimised " + program])
        self.assertEqual(self.unreached(r.stdout), UNREACHED)

    def test_lists(self):
        allow = "NotFoundByName  # a plug-in host outside the suite calls it\n"
        backlog = ("# unreached today\nCalledOnlyByTests(int)  # lib\nRecursive(int)  # lib\n"
                   "Derived::NonVirtual() const  # lib\nOverloadOnlyInt(double)  # lib\n")
        r, _ = self.run_check(self.production(), allow, backlog)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertNotIn("warning", r.stdout)

        # Entries reached now or gone are warnings, not failures.
        r, _ = self.run_check(self.production(), allow,
                              backlog + "CalledFromOtherFile(int)  # lib\nGone(int)  # lib\n")
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("CalledFromOtherFile(int) is reached now", r.stdout)
        self.assertIn("Gone(int) is no longer defined", r.stdout)

        # A new unreached function fails, named; so does an allowed entry without its reason.
        r, _ = self.run_check(self.production(), allow, backlog.replace("Recursive(int)  # lib\n", ""))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(self.unreached(r.stdout), {"Recursive(int)"})
        r, _ = self.run_check(self.production(), "NotFoundByName\n", backlog)
        self.assertEqual(r.returncode, 1)
        self.assertIn("needs its reason", r.stdout)

    def test_write_backlog_takes_every_unreached_function_not_allowed(self):
        allow = "NotFoundByName  # a plug-in host outside the suite calls it\n"
        r, paths = self.run_check(self.production(), allow, "", ["--write-backlog"])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        r, _ = self.run_check(self.production(), allow, open(paths["backlog"]).read())
        self.assertEqual(r.returncode, 0, r.stdout)

    def test_missing_or_broken_objects_are_errors(self):
        r, _ = self.run_check(self.production() + [os.path.join(self.dir, "absent.o")])
        self.assertEqual(r.returncode, 2)
        self.assertIn("not built", r.stderr)
        bad = os.path.join(self.dir, "garbage.o")
        with open(bad, "wb") as f:
            f.write(b"\x7fELF\x02\x01" + b"\xff" * 10)
        r, _ = self.run_check(self.production() + [bad])
        self.assertEqual(r.returncode, 2)
        self.assertIn("garbage.o", r.stderr)


if __name__ == "__main__":
    unittest.main()
