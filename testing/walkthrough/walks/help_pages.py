#!/usr/bin/python3
"""Help in every program: F1 and the Help menu (or Help button) of the desktop, the data collector
file editor, the coordinate system editor, the RINEX converter and the feature code library editor
each hand a help page of that program, which is shipped, to the desktop's program for web pages.

    /usr/bin/python3 help_pages.py --program <build>/desktop/brannock --out <folder>
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


def opened_pages(walk):
    if not os.path.exists(walk.opened_path):
        return []
    with open(walk.opened_path) as f:
        # The opener is handed a file address (file:// and the path).
        return [line.strip()[7:] if line.startswith("file://") else line.strip() for line in f if line.strip()]


def asks_for_help(walk, window, keys, page, what):
    """The keys on the window hand one more page to the opener: the shipped page named."""
    before = len(opened_pages(walk))
    for k in keys:
        walk.key(window, k)
    walk.until(lambda: len(opened_pages(walk)) > before or None, 20, "%s handed no help page to the opener" % what)
    shown = opened_pages(walk)[before:]
    walk.note("%s showed %s" % (what, ", ".join(shown)))
    if len(shown) != 1 or not shown[0].endswith(page):
        raise StepFailed("%s showed %s, not the page %s" % (what, shown, page))
    if not os.path.isfile(shown[0]):
        raise StepFailed("%s showed the page %s, which is not there" % (what, shown[0]))
    with open(shown[0], encoding="utf-8") as f:
        if "<h1>" not in f.read():
            raise StepFailed("the help page %s has no heading" % shown[0])


def desktop_help(walk):
    """F1 in the desktop's main window and Help > Help Topics each show the desktop's contents
    page, Fenwold.html."""
    main = walk.main
    asks_for_help(walk, main, ["F1"], "brannock/help/Fenwold.html", "F1 in the desktop")
    asks_for_help(walk, main, ["alt+h", "h"], "brannock/help/Fenwold.html", "the desktop's Help > Help Topics")
    walk.screenshot("help-desktop.png")


def program_path(walk, folder, name):
    """A program of the suite beside the desktop: in its own folder of a build, or in bin/."""
    here = os.path.dirname(walk.program)
    for path in (os.path.join(os.path.dirname(here), folder, name), os.path.join(here, name)):
        if os.path.isfile(path):
            return path
    raise StepFailed("the program %s is not beside the desktop %s" % (name, walk.program))


def program_window(walk, process, name):
    def shown():
        if process.poll() is not None:
            raise StepFailed("%s ended at its start (status %s)" % (name, process.returncode))
        ids = walk.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid), "--name", "."]).split()
        return ids[-1] if ids else None
    window = walk.until(shown, 60, "%s showed no window" % name)
    walk.note("%s shows \"%s\"" % (name, walk.run(["xdotool", "getwindowname", window]).strip()))
    return window


def close_program(walk, process, window, name):
    walk.key(window, "alt+F4")
    deadline = walk.deadline(20)
    while not deadline.over() and process.poll() is None:
        asked = [i for i in walk.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid), "--name", "."]).split()
                 if i != window]
        for i in asked:
            walk.note("closing %s asked: %s" % (name, walk.run(["xdotool", "getwindowname", i]).strip()))
            walk.key(i, "n")
            deadline.seen()
        deadline.pause()
    if process.poll() is None:
        process.terminate()
        process.wait(10)
        raise StepFailed("%s did not end on Alt+F4" % name)


def program_help(walk, folder, name, steps, picture):
    """Starts the program as a user does and runs each (keys, page, what) of the steps on its
    window; Alt+F4 ends it."""
    path = program_path(walk, folder, name)
    with open(os.path.join(walk.out, name + ".stderr"), "w") as err:
        process = subprocess.Popen([path], env=walk.env, cwd=walk.work, stdout=subprocess.DEVNULL, stderr=err)
    window = None
    try:
        window = program_window(walk, process, name)
        walk.anchor(window)
        for keys, page, what in steps:
            asks_for_help(walk, window, keys, page, what)
        walk.screenshot(picture)
        close_program(walk, process, window, name)
    finally:
        # A window of an ended program is pinged no more.
        if window in walk.anchors:
            walk.anchors.remove(window)
        if process.poll() is None:
            process.terminate()
            process.wait(10)


def collector_editor_help(walk):
    """The data collector file editor: F1 and Help > Help Topics show Hobrin.html."""
    program_help(walk, "collector-editor/program", "hobrin",
                 [(["F1"], "hobrin/help/Hobrin.html", "F1 in the data collector file editor"),
                  (["alt+h", "h"], "hobrin/help/Hobrin.html", "the editor's Help > Help Topics")], "help-hobrin.png")


def coordinate_system_editor_help(walk):
    """The coordinate system editor: F1 and Help > Help Topics show VORNA.html."""
    program_help(walk, "coordsys/editor/program", "vorna95",
                 [(["F1"], "vorna95/help/VORNA.html", "F1 in the coordinate system editor"),
                  (["alt+h", "h"], "vorna95/help/VORNA.html", "the editor's Help > Help Topics")], "help-vorna95.png")


def rinex_converter_help(walk):
    """The RINEX converter's dialog: its Help button (Alt+H) and F1 show the converter's page."""
    program_help(walk, "rinex/program", "ruxtal",
                 [(["alt+h"], "ruxtal/help/Ruxtal.html", "the RINEX converter's Help button"),
                  (["F1"], "ruxtal/help/Ruxtal.html", "F1 in the RINEX converter")], "help-ruxtal.png")


def feature_code_editor_help(walk):
    """The feature code library editor: F1 and Help > Help Topics show tamsel.html."""
    program_help(walk, "feature-editor/program", "lintrove",
                 [(["F1"], "lintrove/help/tamsel.html", "F1 in the feature code library editor"),
                  (["alt+h", "h"], "lintrove/help/tamsel.html", "the editor's Help > Help Topics")], "help-lintrove.png")


def template_declarations(text):
    """The DECLARE ... END blocks of a library's source text, as written."""
    blocks, block = [], None
    for line in text.split(b"\r\n"):
        if line.startswith(b"DECLARE "):
            block = [line]
        elif block is not None:
            block.append(line)
            if line.rstrip() == b"END":
                blocks.append(b"\r\n".join(block))
                block = None
    return blocks


def feature_code_editor_converted_library(walk):
    """The feature code library editor opens a library the suite's converter wrote from an old
    file (the converter's output as its test pins it, with the table name of a project), and
    File > Save writes it back with every annotation template declaration as it was."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    with open(os.path.join(root, "cad/featurecode/tests/data/old/statements.fcl"), "rb") as f:
        original = f.read().replace(b"TABLE Views\r\n", b"TABLE Annotation Template\r\n")
    library = os.path.join(walk.work, "converted.fcl")
    with open(library, "wb") as f:
        f.write(original)
    path = program_path(walk, "feature-editor/program", "lintrove")
    with open(os.path.join(walk.out, "lintrove-converted.stderr"), "w") as err:
        process = subprocess.Popen([path, library], env=walk.env, cwd=walk.work, stdout=subprocess.DEVNULL, stderr=err)
    window = None
    try:
        window = program_window(walk, process, "lintrove")
        walk.anchor(window)
        title = walk.run(["xdotool", "getwindowname", window]).strip()
        if not title.startswith("converted.fcl"):
            raise StepFailed("the editor did not open the converted library: its window reads \"%s\"" % title)
        walk.key(window, "alt+f")
        walk.press("s")

        def saved():
            with open(library, "rb") as f:
                text = f.read()
            return text if text != original else None
        text = walk.until(saved, 20, "File > Save did not write the converted library")
        kept = template_declarations(text)
        walk.note("saved: %d template declarations, the first %r" % (len(kept), kept[0] if kept else None))
        if len(kept) != 8 or kept != template_declarations(original):
            raise StepFailed("the saved library's template declarations differ from the converted ones")
        if b'\r\n  Annotate(Join,"Line Distance")\r\n' not in text:
            raise StepFailed("the saved library lost the line annotation of the code ALL")
        walk.screenshot("lintrove-converted.png")
        close_program(walk, process, window, "lintrove")
    finally:
        if window in walk.anchors:
            walk.anchors.remove(window)
        if process.poll() is None:
            process.terminate()
            process.wait(10)


STEPS = FIXTURE[:2] + [
    ("F1 and Help Topics in the desktop show its help page", desktop_help),
    ("F1 and Help Topics in the data collector file editor show its help page", collector_editor_help),
    ("F1 and Help Topics in the coordinate system editor show its help page", coordinate_system_editor_help),
    ("the RINEX converter's Help button and F1 show its help page", rinex_converter_help),
    ("F1 and Help Topics in the feature code library editor show its help page", feature_code_editor_help),
    ("the feature code library editor opens and saves a converted library", feature_code_editor_converted_library),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
