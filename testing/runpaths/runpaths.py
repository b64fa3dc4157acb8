#!/usr/bin/python3
"""The shipped programs and libraries find one another from where they lie, with no environment.

Two trees are checked: a copy of the build's programs and libraries in a folder of its own (each
file at its place relative to the build folder), and the tree `cmake --install` writes to a
temporary prefix. In each, with an environment of HOME, DISPLAY and PATH only:

- the dynamic loader resolves every library that each program and library links to, and finds
  each of the suite's libraries inside that tree (never in the build folder);
- every program and library carries a run path relative to its own place ($ORIGIN) that names the
  tree's library folder: the libraries that the platform library opens by name are looked for in
  its own run path (a sanitized program intercepts dlopen and looks in its own instead, so the
  loads below cannot tell this in the test build);
- the programs that register components do so as an installation does (the coordinate system
  editor, the feature code library editor, the road link program, the converter installer with
  the field file importer and the Blue Book export; the selection library through its
  DllRegisterServer);
- the load probe, placed in the tree as a program is, loads every library that the registry then
  names for a class, checks every registered server program, and loads the libraries the programs
  load by name at run time (the RINEX conversion library, the baseline engine, the optional
  subsystem libraries), each with the entry its caller asks for; every object it mapped lies in
  the tree or outside the build folder.

    runpaths.py --build <build folder> --cmake <cmake> --probe <probe> --programs <files...>
                --libraries <files...>
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

LOADER = "/lib64/ld-linux-x86-64.so.2"

# The libraries the programs open by name at run time, with the entry each caller takes:
# survey/rawgps (RINEX import), baseline/shell (the engine), desktop/shell's optional
# subsystems.
RUN_TIME_LIBRARIES = [
    "Vexlor32.dll:_DoRinexToDAT@20",
    "ferrix.dll",
    "libtarkel.so:LoadAdjustSubSystem",
    "libombrel.so:LoadTimelineSubSystem",
    "libsolvane.so:LoadFerrixSubSystem",
]

# How each registering program registers (scripts/run does the same).
REGISTRATIONS = {
    "vorna95": ["/Register"],
    "lintrove": ["EXTRA_COM_REGISTRATION"],
    "vesqor": ["/RegServer"],
}


class Failure(Exception):
    pass


def inside(path, folder):
    path, folder = os.path.realpath(path), os.path.realpath(folder)
    return path == folder or path.startswith(folder + os.sep)


class Tree:
    def __init__(self, name, root, build, programs, libraries, probe, work):
        self.name, self.root, self.build = name, root, build
        self.programs, self.libraries, self.probe = programs, libraries, probe
        self.home = os.path.join(work, name + "-home")
        os.makedirs(self.home)
        self.env = {"HOME": self.home, "PATH": "/usr/bin:/bin", "DISPLAY": os.environ.get("DISPLAY", ":0")}
        # The sanitizers' options of the test build (they change nothing of what is loaded).
        for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if k in os.environ:
                self.env[k] = os.environ[k]
        self.problems = []

    def run(self, command, cwd=None):
        return subprocess.run(command, env=self.env, cwd=cwd or self.home, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=300)

    def problem(self, text):
        self.problems.append("%s: %s" % (self.name, text))

    def check_links(self):
        own = {os.path.basename(f) for f in self.libraries}
        for f in self.programs + self.libraries:
            r = self.run([LOADER, "--list", f])
            if r.returncode != 0:
                self.problem("%s does not load: %s" % (f, r.stdout.strip()))
                continue
            for line in r.stdout.splitlines():
                words = line.split()
                if "=>" not in words:
                    continue
                name = words[0]
                target = words[words.index("=>") + 1]
                if target == "not":
                    self.problem("%s: %s not found" % (os.path.basename(f), name))
                elif name in own and not inside(target, self.root):
                    self.problem("%s: %s found at %s, outside the tree" % (os.path.basename(f), name, target))

    def check_run_paths(self, library_folder):
        for f in self.programs + self.libraries:
            r = subprocess.run(["readelf", "-d", f], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            paths = []
            for line in r.stdout.splitlines():
                if "(RUNPATH)" in line or "(RPATH)" in line:
                    paths += line.split("[", 1)[1].rsplit("]", 1)[0].split(":")
            paths = [p for p in paths if p]
            here = os.path.dirname(f)
            resolved = [os.path.normpath(p.replace("$ORIGIN", here)) for p in paths]
            if any(not p.startswith("$ORIGIN") for p in paths):
                self.problem("%s has a run path that is not relative to it: %s" % (os.path.basename(f), ":".join(paths)))
            elif os.path.realpath(library_folder) not in [os.path.realpath(p) for p in resolved]:
                self.problem("%s has no run path to %s (%s)" % (os.path.basename(f), library_folder,
                                                                 ":".join(paths) or "none"))

    def register(self):
        for f in self.programs:
            base = os.path.basename(f)
            if base in REGISTRATIONS:
                r = self.run([f] + REGISTRATIONS[base])
                if r.returncode != 0:
                    self.problem("%s %s failed (%d): %s" % (base, " ".join(REGISTRATIONS[base]), r.returncode,
                                                            r.stdout.strip()))
            elif base == "converter_install":
                for switch, name in (("--import", "libtessaly.so"), ("--export", "libnestrow.so")):
                    for module in [l for l in self.libraries if os.path.basename(l) == name]:
                        r = self.run([f, switch, module])
                        if r.returncode != 0:
                            self.problem("converter_install %s %s failed (%d): %s" % (switch, name, r.returncode,
                                                                                   r.stdout.strip()))

    def probe_loads(self):
        selection = [l for l in self.libraries if os.path.basename(l) == "libvornas95.so"]
        command = [self.probe]
        for l in selection:
            command += ["--register", l]
        r = self.run(command + RUN_TIME_LIBRARIES)
        loaded = 0
        for line in r.stdout.splitlines():
            words = line.split(" ", 2)
            if words[0] == "FAILED":
                self.problem(line)
            elif words[0] == "loaded":
                loaded += 1
                if not inside(words[2], self.root):
                    self.problem("%s was loaded from %s, outside the tree" % (words[1], words[2]))
            elif words[0] == "object" and os.path.isabs(words[1]) and inside(words[1], self.build) and \
                    not inside(words[1], self.root):
                self.problem("%s is mapped from the build folder" % words[1])
        if r.returncode != 0 and not self.problems:
            self.problem("the load probe failed (%d): %s" % (r.returncode, r.stdout.strip()[-2000:]))
        # The registry names at least the selection library, the importer, the Blue Book export and
        # the servers.
        if loaded < len(RUN_TIME_LIBRARIES) + 3:
            self.problem("only %d libraries were loaded:\n%s" % (loaded, r.stdout))

    def check(self, library_folder):
        self.check_run_paths(library_folder)
        self.check_links()
        self.register()
        self.probe_loads()
        return self.problems


def place(files, build, root):
    """Each file at its place relative to the build folder, linked (or copied) into root."""
    placed = []
    for f in files:
        # By its real path: a build folder reached through a link would place a file outside root.
        f = os.path.realpath(f)
        target = os.path.join(root, os.path.relpath(f, build))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        try:
            os.link(f, target)
        except OSError:
            shutil.copy2(f, target)
        placed.append(target)
    return placed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--programs", nargs="+", required=True)
    ap.add_argument("--libraries", nargs="+", required=True)
    ap.add_argument("--keep", action="store_true")
    a = ap.parse_args()
    build = os.path.realpath(a.build)
    # The trees lie in the build folder: the copy is then made of hard links, and the installed
    # tree (some 0.5 GB of the sanitized libraries) takes nothing of a small /tmp that the tests
    # running beside this one write to.
    work = tempfile.mkdtemp(prefix="runpaths-", dir=build)
    problems = []
    try:
        # The copy.
        copy = os.path.join(work, "copy")
        programs = place(a.programs, build, copy)
        libraries = place(a.libraries, build, copy)
        probe = place([a.probe], build, copy)[0]
        problems += Tree("copy", copy, build, programs, libraries, probe, work).check(copy)

        # The installed tree.
        prefix = os.path.join(work, "installed")
        for extra in ([], ["--component", "runpath_probe"]):
            r = subprocess.run([a.cmake, "--install", build, "--prefix", prefix] + extra, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
            if r.returncode != 0:
                raise Failure("cmake --install failed: " + r.stdout[-3000:])
        installed = lambda folder, names: [os.path.join(prefix, folder, os.path.basename(n)) for n in names]
        programs = installed("bin", a.programs)
        libraries = installed("lib", a.libraries)
        # The data the libraries read from their own folder lies beside them as in the build.
        beside = [os.path.join(prefix, "lib", n) for n in ("iono.dat", "msis90.dat", "Nestrow.ui", "StateCodes.txt")]
        missing = [f for f in programs + libraries + beside if not os.path.exists(f)]
        if missing:
            problems.append("installed: not installed: " + " ".join(missing))
        else:
            problems += Tree("installed", prefix, build, programs, libraries,
                             os.path.join(prefix, "bin", os.path.basename(a.probe)), work).check(
                                 os.path.join(prefix, "lib"))
    except Failure as e:
        problems.append(str(e))
    finally:
        if a.keep:
            print("runpaths: the trees are kept in " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("runpaths: both trees load every library from themselves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
