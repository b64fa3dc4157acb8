#!/usr/bin/python3
"""The stand-alone tools keep a user's work and their idle time: the data collector file editor
asks before File > Exit drops an edit and, saved, rewrites only the edited line of an
instrument's file, and a drag with the mouse across its rows selects their records; the coordinate system editor sits idle without using the processor; the RINEX
converter converts a raw data file of any extension chosen with Browse and "All files" (its RINEX
files read by rnx2rtkp) and, typed into its fields, another station's raw file and an output folder
whose names hold blanks, and refuses a RINEX file given as its input as what it is.

    /usr/bin/python3 tool_programs.py --program <build>/desktop/brannock --out <folder>
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
import printing  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

DATA = os.path.join(walklib.HERE, "data")
BOOK = os.path.join(DATA, "zero_padded_sdr20.sdr")
# The second shot's horizontal angle in the editor's grid (client coordinates of its window):
# line 14 of the book, columns 33-42.
SECOND_SHOT_ANGLE = (668, 494)
EDITED_LINE = 13
# The same shot's derivation code ("F1"), in column 0 of its record's first row.
SECOND_SHOT_CODE = (146, 475)
OBSERVATIONS = os.path.join(walklib.SOURCE, "baseline-engine", "observations", "tests")
RINEX_OBSERVATIONS = os.path.join(OBSERVATIONS, "data", "gnss", "07590920.05o")
RINEX_NAVIGATION = os.path.join(OBSERVATIONS, "data", "gnss", "07590920.05n")
CONVERTER_UI = os.path.join(walklib.SOURCE, "resources", "ruxtal", "rRuxtal32.ui")
MAIN_DIALOG, OPTIONS_DIALOG = 101, 113
# The raw file's UTC record (type 1, as a receiver's conversion from RINEX writes it): the leap
# seconds of the source's navigation header.
LEAP_SECONDS = 13
IDLE_SECONDS = 20
IDLE_SHARE = 0.02


class Tool:
    process = None
    window = None
    asked = ()


def tool_path(walk, *parts):
    """A tool program of the build the desktop program belongs to."""
    path = os.path.join(os.path.dirname(os.path.dirname(walk.program)), *parts)
    if not os.path.isfile(path):
        raise StepFailed("the program %s is not in the build of %s" % (path, walk.program))
    return path


def start_tool(walk, name, path, arguments, title, cwd, questions=()):
    """A tool started as the user starts it; questions: (title, key) of boxes it may ask first."""
    tool = Tool()
    tool.asked = []
    with open(os.path.join(walk.out, name + ".stderr"), "a") as err:
        tool.process = subprocess.Popen([path] + list(arguments), env=walk.env, cwd=cwd, stdout=subprocess.DEVNULL,
                                        stderr=err)

    def shown():
        if tool.process.poll() is not None:
            raise StepFailed("%s ended at its start (status %s)" % (name, tool.process.returncode))
        for window in visible_windows(walk, tool.process):
            shown_title = walk.run(["xdotool", "getwindowname", window]).strip()
            for question, key in questions:
                if re.fullmatch(question, shown_title):
                    walk.note("%s asked \"%s\": %s" % (name, question, key))
                    if question not in tool.asked:
                        walk.screenshot("%s-asked-%s.png" % (name, re.sub(r"\W+", "-", question).strip("-").lower()))
                    tool.asked.append(question)
                    walk.key(window, key)
            if re.fullmatch(title, shown_title):
                return window
        return None
    tool.window = walk.until(shown, 60, "%s showed no window titled \"%s\"" % (name, title))
    walk.anchor(tool.window)
    return tool


def forget_tool(walk, tool):
    if tool.window in walk.anchors:
        walk.anchors.remove(tool.window)
    if tool.process.poll() is None:
        tool.process.terminate()
        tool.process.wait(10)


def ended(walk, tool, seconds, what):
    try:
        walk.until(lambda: tool.process.poll() is not None, seconds, what)
    finally:
        forget_tool(walk, tool)


def cpu_seconds(pid):
    """User and system time of a process and its threads, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rested(pid):
    """The process's main thread seen waiting for events three times in a row, 50 ms apart."""
    for _ in range(3):
        if not walklib.Walk.waiting(pid):
            return False
        time.sleep(0.05)
    return True


def click_control(walk, window, layout, control):
    """A control of a converter dialog, at its place in the dialog's window."""
    width, height, controls = layout
    walk.settle()
    pw, ph = walk.size(window)
    x, y, w, h = controls[control]
    walk.click(window, (x + w / 2) * pw / width, (y + h / 2) * ph / height)


def replace_text(walk, window, layout, control, text):
    click_control(walk, window, layout, control)
    walk.press("ctrl+a")
    walk.type(window, text)


# ---- the data collector file editor

def edit_the_book(walk):
    """The editor opens a copy of an instrument's book (zero-padded point numbers, a shot line
    cut short after its angle) and its second shot's horizontal angle is typed over."""
    folder = os.path.join(walk.home, "books")
    os.makedirs(folder, exist_ok=True)
    walk.book = os.path.join(folder, "job.sdr")
    if not os.path.exists(walk.book):
        shutil.copyfile(BOOK, walk.book)
    # Opened again, the book not saved, the editor asks whether its first copy (job.RAW, made at
    # the first opening) is to be made again: No keeps it.
    walk.editor = start_tool(walk, "hobrin", tool_path(walk, "collector-editor", "program", "hobrin"), ["job.sdr"],
                             r"Hobrin - job\.sdr.*", folder, questions=[("First copy", "alt+n")])
    type_over(walk, walk.editor.window, SECOND_SHOT_ANGLE, "68.5")
    walk.press("Return")
    # The book's window marks it modified.
    walk.until(lambda: walk.run(["xdotool", "getwindowname", walk.editor.window]).strip().endswith("*]"), 10,
               "the edited book's window shows no modified mark")
    walk.screenshot("collector-editor-edited.png")


def type_over(walk, window, point, text):
    """A click on a value cell opens its editor on the cell's text; End and Backspace take the text
    off and the typing takes its place."""
    walk.click(window, *point)
    walk.press("End", *["BackSpace"] * 16)
    walk.type(window, text)


def exit_question(walk, answer):
    """File > Exit asks whether to save the edited book; the answer's key is pressed."""
    walk.key(walk.editor.window, "alt+f")
    walk.press("x")
    question = walk.until(lambda: [w for w in visible_windows(walk, walk.editor.process) if w != walk.editor.window],
                          20, "File > Exit with an edited book asked nothing (the edit would be lost)")[0]
    walk.screenshot("collector-editor-exit-%s.png" % answer)
    walk.key(question, "alt+" + answer)


def visible_windows(walk, process):
    return walk.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid), "--name", "."]).split()


def exit_answered_no(walk):
    """File > Exit with the edit unsaved asks "Save changes to job.sdr?"; No ends the editor and
    leaves the book as it was, byte for byte."""
    exit_question(walk, "n")
    ended(walk, walk.editor, 30, "the editor did not end on No")
    with open(walk.book, "rb") as f, open(BOOK, "rb") as g:
        if f.read() != g.read():
            raise StepFailed("No to the save question changed the book")


def exit_answered_yes(walk):
    """The same edit again, File > Exit, Yes: the editor saves and ends. The saved book differs
    from the instrument's only in the edited line (and in the header's derivation code, "NM"
    become "ED" as the editor marks a book it has saved, the instrument's file kept beside it as
    job.RAW); the edited line keeps its other columns and holds the new angle. The book was written
into a file of its own and renamed over the one read (another inode), and nothing else is left but its backup job.BAK, the book
as it was before."""
    edit_the_book(walk)
    before_save = os.stat(walk.book)
    exit_question(walk, "y")

    def answered():
        if walk.editor.process.poll() is not None:
            return True
        # The book's records in an order the rules question: saved anyway.
        for w in visible_windows(walk, walk.editor.process):
            if w != walk.editor.window:
                walk.note("saving asked: %s" % walk.run(["xdotool", "getwindowname", w]).strip())
                walk.key(w, "alt+y")
        return None
    try:
        walk.until(answered, 30, "the editor did not end after Yes")
    finally:
        forget_tool(walk, walk.editor)
    with open(BOOK, "rb") as f:
        original = f.read().split(b"\r\n")
    with open(walk.book, "rb") as f:
        saved = f.read().split(b"\r\n")
    with open(os.path.splitext(walk.book)[0] + ".RAW", "rb") as f:
        if f.read().split(b"\r\n") != original:
            raise StepFailed("the RAW copy is not the instrument's file")
    if len(saved) != len(original):
        raise StepFailed("the saved book has %d lines, the original %d" % (len(saved), len(original)))
    changed = [i for i in range(len(saved)) if saved[i] != original[i]]
    expected_header = b"00ED" + original[0][4:]
    if saved[0] != expected_header:
        raise StepFailed("the header became %r" % saved[0])
    if [i for i in changed if i != 0] != [EDITED_LINE]:
        raise StepFailed("lines %s differ from the instrument's file: %s" %
                         ([i + 1 for i in changed], [saved[i].decode("latin-1") for i in changed]))
    line, before = saved[EDITED_LINE].decode("latin-1"), original[EDITED_LINE].decode("latin-1")
    if line[:32] != before[:32] or len(line) != len(before) or abs(float(line[32:42]) - 68.5) > 1e-9:
        raise StepFailed("the edited line %r (was %r)" % (line, before))
    walk.note("the edited line: %r, was %r" % (line, before))
    # The book is written whole into a file of its own beside it and renamed over it: the saved
    # book is another file than the one read, and nothing of the writing is left in the folder.
    if os.stat(walk.book).st_ino == before_save.st_ino:
        raise StepFailed("the book was rewritten in place, not through a file renamed over it")
    left = sorted(set(os.listdir(os.path.dirname(walk.book))) - {"job.sdr", "job.RAW", "job.BAK"})
    if left:
        raise StepFailed("saving left %s beside the book" % left)
    # The backup the editor keeps is the book as it was before this save.
    backup = os.path.splitext(walk.book)[0] + ".BAK"
    if os.path.exists(backup):
        with open(backup, "rb") as f:
            if f.read().split(b"\r\n") != original:
                raise StepFailed("the backup job.BAK is not the book as it was before the save")


def an_unknown_derivation_code_is_kept(walk):
    """The saved book opened again: "QQ" typed over the second shot's derivation code is no code
    the editor knows, so it asks whether to choose one from its list; No keeps what was typed.
    File > Exit and Yes save it: the shot's line then begins with its record code and "QQ", and
    the rest of the line stays as it was."""
    with open(walk.book, "rb") as f:
        before = f.read().split(b"\r\n")[EDITED_LINE].decode("latin-1")
    walk.editor = start_tool(walk, "hobrin", tool_path(walk, "collector-editor", "program", "hobrin"), ["job.sdr"],
                             r"Hobrin - job\.sdr.*", os.path.dirname(walk.book), questions=[("First copy", "alt+n")])
    try:
        type_over(walk, walk.editor.window, SECOND_SHOT_CODE, "QQ")
        walk.press("Return")
        question = walk.until(lambda: [w for w in visible_windows(walk, walk.editor.process)
                                       if w != walk.editor.window], 20,
                              "an unknown derivation code was taken without a question")[0]
        walk.screenshot("collector-editor-unknown-code.png")
        walk.key(question, "alt+n")
        walk.until(lambda: walk.run(["xdotool", "getwindowname", walk.editor.window]).strip().endswith("*]"), 10,
                   "the kept code left the book unmodified")
        walk.screenshot("collector-editor-code-kept.png")
        exit_question(walk, "y")

        def answered():
            if walk.editor.process.poll() is not None:
                return True
            for w in visible_windows(walk, walk.editor.process):
                if w != walk.editor.window:
                    walk.note("saving asked: %s" % walk.run(["xdotool", "getwindowname", w]).strip())
                    walk.key(w, "alt+y")
            return None
        walk.until(answered, 30, "the editor did not end after Yes")
    finally:
        forget_tool(walk, walk.editor)
    with open(walk.book, "rb") as f:
        line = f.read().split(b"\r\n")[EDITED_LINE].decode("latin-1")
    if line != before[:2] + "QQ" + before[4:]:
        raise StepFailed("the shot's line %r (was %r)" % (line, before))
    walk.note("the shot's line: %r, was %r" % (line, before))


def degrees_book():
    """The instrument's book with its angle unit (the first of the header's unit codes) set to
    degrees: its angles are shown in degrees, minutes and seconds."""
    with open(BOOK, "rb") as f:
        lines = f.read().split(b"\r\n")
    header = lines[0]
    units = len(header) - 6
    lines[0] = header[:units] + b"1" + header[units + 1:]
    return b"\r\n".join(lines)


def other_windows(walk, tool):
    return [w for w in visible_windows(walk, tool.process) if w != tool.window]


def save_and_exit(walk, tool):
    """File > Exit, Yes to saving (and to the record order question when it comes)."""
    exit_question(walk, "y")

    def answered():
        if tool.process.poll() is not None:
            return True
        for w in other_windows(walk, tool):
            walk.note("saving asked: %s" % walk.run(["xdotool", "getwindowname", w]).strip())
            walk.key(w, "alt+y")
        return None
    try:
        walk.until(answered, 30, "the editor did not end after Yes")
    finally:
        forget_tool(walk, tool)


def an_angle_typed_as_a_surveyor_types_it(walk):
    """A book in degrees: "114 30 15.5xx" typed over the second shot's horizontal angle is no
    angle, so the editor asks, naming the forms it takes; No gives the editor back on that cell
    with the typed text shown and selected, where End and Backspace twice take off the "xx" and Enter stores 114 30 15.5 (longer than the field's
    ten characters, its decimal seconds kept). Saved, the shot's line holds the angle rounded to
    its field, 114.504306, and reads back as 114 30 15.5."""
    folder = os.path.join(walk.home, "degrees")
    os.makedirs(folder, exist_ok=True)
    book = os.path.join(folder, "job.sdr")
    with open(book, "wb") as f:
        f.write(degrees_book())
    walk.editor = start_tool(walk, "hobrin", tool_path(walk, "collector-editor", "program", "hobrin"), ["job.sdr"],
                             r"Hobrin - job\.sdr.*", folder)
    try:
        type_over(walk, walk.editor.window, SECOND_SHOT_ANGLE, "114 30 15.5xx")
        walk.screenshot("collector-editor-angle-typed.png")
        walk.press("Return")
        question = walk.until(lambda: other_windows(walk, walk.editor), 20,
                              "a text that is no angle was taken without a question")[0]
        walk.screenshot("collector-editor-angle-refused.png")
        walk.key(question, "alt+n")
        walk.gone(question, 20, "the refusal's question")
        # No: the refused cell again, its text shown in the editor and selected.
        walk.settle()
        walk.screenshot("collector-editor-angle-kept-on-no.png")
        walk.press("End", "BackSpace", "BackSpace")
        walk.press("Return")
        walk.until(lambda: walk.run(["xdotool", "getwindowname", walk.editor.window]).strip().endswith("*]"), 10,
                   "the angle typed again after No did not reach the book (No dropped the typing)")
        if other_windows(walk, walk.editor):
            raise StepFailed("114 30 15.5 was refused as an angle")
        walk.screenshot("collector-editor-angle-taken.png")
        save_and_exit(walk, walk.editor)
    finally:
        forget_tool(walk, walk.editor)
    with open(book, "rb") as f:
        line = f.read().split(b"\r\n")[EDITED_LINE].decode("latin-1")
    before = degrees_book().split(b"\r\n")[EDITED_LINE].decode("latin-1")
    angle = line[32:42]
    walk.note("the shot's line: %r, was %r" % (line, before))
    if line[:32] != before[:32] or angle.strip() != "114.504306":
        raise StepFailed("the saved angle is %r (114 30 15.5 is 114.504306 rounded to ten characters): %r" %
                         (angle, line))
    seconds = (float(angle) - 114.5) * 3600
    if abs(seconds - 15.5) > 0.005:
        raise StepFailed("the saved angle reads back as 114 30 %.3f" % seconds)


def the_first_copy_is_kept_on_enter(walk):
    """A book whose first copy (job.RAW) holds an earlier download of the instrument: opening it
    asks whether to replace the first copy, and Enter (the question's default) keeps it byte for
    byte; the book opened again asks the same, never replacing it unasked."""
    folder = os.path.join(walk.home, "collected")
    os.makedirs(folder, exist_ok=True)
    book, raw = os.path.join(folder, "job.sdr"), os.path.join(folder, "job.RAW")
    shutil.copyfile(BOOK, book)
    with open(BOOK, "rb") as f:
        earlier = f.read().replace(b"Reader job C", b"Reader job B")
    with open(raw, "wb") as f:
        f.write(earlier)
    for opening in (1, 2):
        editor = start_tool(walk, "hobrin", tool_path(walk, "collector-editor", "program", "hobrin"), ["job.sdr"],
                            r"Hobrin - job\.sdr.*", folder, questions=[("First copy", "Return")])
        try:
            if "First copy" not in editor.asked:
                raise StepFailed("opening %d: a book whose first copy differs from it asked nothing" % opening)
            with open(raw, "rb") as f:
                if f.read() != earlier:
                    raise StepFailed("opening %d: Enter on the question replaced the first copy" % opening)
            walk.key(editor.window, "alt+f")
            walk.press("x")
            ended(walk, editor, 20, "the editor with an unedited book did not end on File > Exit")
        finally:
            forget_tool(walk, editor)
    walk.note("the first copy asked about twice and kept on Enter both times")


def the_record_types_line_up_at_their_tab_stop(walk):
    """Edit > Insert Record... (the Ins key) on an opened book: the record type list shows each
    type's two-character code and, at the list's tab stop, "- " and the type's name, the names
    lined up in one column; Escape closes it and the unedited book's editor ends on File > Exit."""
    folder = os.path.join(walk.home, "inserting")
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(BOOK, os.path.join(folder, "job.sdr"))
    editor = start_tool(walk, "hobrin", tool_path(walk, "collector-editor", "program", "hobrin"), ["job.sdr"],
                        r"Hobrin - job\.sdr.*", folder, questions=[("First copy", "alt+n")])
    try:
        walk.key(editor.window, "Insert")
        dialog = walk.window("Insert Record", 20)
        walk.settle()
        walk.screenshot("collector-editor-insert-record.png")
        walk.key(dialog, "Escape")
        walk.gone(dialog, 20, "Insert Record (Escape)")
        walk.key(editor.window, "alt+f")
        walk.press("x")
        ended(walk, editor, 20, "the editor with an unedited book did not end on File > Exit")
    finally:
        forget_tool(walk, editor)


def the_printed_book_labels_its_values(walk):
    """File > Print (Ctrl+P) of an opened book, to a PDF file from the print dialog: each printed
    record shows its values after their short labels (a shot's "SD", "VA" and "HA", a station's
    "Pt"), read back from the printed file (pdftotext)."""
    folder = os.path.join(walk.home, "printing")
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(BOOK, os.path.join(folder, "job.sdr"))
    editor = start_tool(walk, "hobrin", tool_path(walk, "collector-editor", "program", "hobrin"), ["job.sdr"],
                        r"Hobrin - job\.sdr.*", folder, questions=[("First copy", "alt+n")])
    try:
        started = time.time() - 1
        walk.key(editor.window, "ctrl+p")
        printing.print_to_file(walk, "book")
        walk.until(lambda: not walk.windows("Print") or None, 30, "the print dialog stayed open")

        def printed():
            # The file the dialog names: Qt's own default in the home folder.
            found = [os.path.join(d, f) for d, _, fs in os.walk(walk.home) for f in fs
                     if f.endswith(".pdf") and os.path.getmtime(os.path.join(d, f)) >= started]
            return found[0] if found and os.path.getsize(found[0]) > 0 else None
        pdf = walk.until(printed, 60, "the book printed no PDF file in %s" % walk.home)
        time.sleep(1)
        text = walk.run(["pdftotext", "-layout", pdf, "-"])
        lines = [line for line in text.splitlines() if line.strip()]
        walk.note("the book printed to %s: %d lines; the first: %r" % (pdf, len(lines), lines[:6]))
        shots = [line for line in lines if re.search(r"\bSD [\d.]+ .*\bVA [\d.]+ .*\bHA [\d.]+", line)]
        stations = [line for line in lines if re.search(r"\bPt \S+ .*\bN [\d.]+ .*\bE [\d.]+", line)]
        if not shots or not stations:
            raise StepFailed("the printed book shows no labelled shot (SD, VA, HA) or station (Pt, N, E) values: %r"
                             % lines[:30])
        walk.note("printed: %r and %r" % (stations[0].strip(), shots[0].strip()))
        walk.key(editor.window, "alt+f")
        walk.press("x")
        ended(walk, editor, 20, "the editor with an unedited book did not end on File > Exit")
    finally:
        forget_tool(walk, editor)


def highlighted(walk, shot, window, box):
    """The pixels in the highlight colour of selected records (49, 106, 197) inside the box (left,
    top, right, bottom in the window's coordinates) of a screenshot."""
    geometry = dict(line.split("=", 1) for line in
                    walk.run(["xdotool", "getwindowgeometry", "--shell", window]).split() if "=" in line)
    ox, oy = int(geometry["X"]), int(geometry["Y"])
    width, height, raw = walk.pixels(shot)
    count = 0
    for y in range(max(0, oy + box[1]), min(height, oy + box[3])):
        for x in range(max(0, ox + box[0]), min(width, ox + box[2])):
            i = (y * width + x) * 3
            if abs(raw[i] - 49) < 12 and abs(raw[i + 1] - 106) < 12 and abs(raw[i + 2] - 197) < 12:
                count += 1
    return count


def a_drag_across_rows_selects_their_records(walk):
    """In an opened book the mouse pressed on the second shot's code and dragged up four rows,
    then let go: the records of the rows it passed are selected and drawn in the highlight colour
    across the grid, no editor opens, and the unedited book's editor ends on File > Exit."""
    folder = os.path.join(walk.home, "selecting")
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(BOOK, os.path.join(folder, "job.sdr"))
    editor = start_tool(walk, "hobrin", tool_path(walk, "collector-editor", "program", "hobrin"), ["job.sdr"],
                        r"Hobrin - job\.sdr.*", folder, questions=[("First copy", "alt+n")])
    try:
        x, y = SECOND_SHOT_CODE
        top = y - 4 * 19
        # The rows the drag passes, right of the code column (the cursor's cell is highlighted).
        box = (x + 60, top - 4, SECOND_SHOT_ANGLE[0] + 100, y + 4)
        before = highlighted(walk, walk.screenshot("collector-editor-before-drag.png"), editor.window, box)
        walk.run(["xdotool", "mousemove", "--window", editor.window, str(x), str(y)], check=True)
        walk.run(["xdotool", "mousedown", "1"], check=True)
        for step in range(1, 9):
            time.sleep(0.1)
            walk.run(["xdotool", "mousemove", "--window", editor.window, str(x), str(y - step * (y - top) // 8)],
                     check=True)
        time.sleep(0.2)
        walk.run(["xdotool", "mouseup", "1"], check=True)
        after = highlighted(walk, walk.screenshot("collector-editor-dragged.png"), editor.window, box)
        walk.note("highlighted pixels over the dragged rows: %d before, %d after the drag" % (before, after))
        if after < before + 2000:
            raise StepFailed("the drag across rows selected no records (%d highlighted pixels, %d before)" %
                             (after, before))
        walk.key(editor.window, "alt+f")
        walk.press("x")
        ended(walk, editor, 20, "the editor after a drag did not end on File > Exit (the drag edited the book)")
    finally:
        forget_tool(walk, editor)


# ---- the coordinate system editor

def the_coordinate_system_editor_idles(walk):
    """The coordinate system editor, started and left alone, uses under 2 % of a core over 20 s
    (its user and system time in /proc); Alt+F4 ends it."""
    editor = start_tool(walk, "vorna95", tool_path(walk, "coordsys", "editor", "program", "vorna95"), [], r".+",
                        walk.work)
    try:
        # The start's own work (the database loaded, the window laid out) is done first.
        walk.until(lambda: rested(editor.process.pid), 30, "the coordinate system editor did not come to rest")
        start, before = time.monotonic(), cpu_seconds(editor.process.pid)
        time.sleep(IDLE_SECONDS)
        used, spent = cpu_seconds(editor.process.pid) - before, time.monotonic() - start
        walk.note("the idle coordinate system editor used %.2f s of CPU in %.1f s" % (used, spent))
        walk.screenshot("coordinate-system-editor-idle.png")
        if used > IDLE_SHARE * spent:
            raise StepFailed("the idle coordinate system editor used %.2f s of CPU in %.1f s (%.0f %% of a core)" %
                             (used, spent, 100 * used / spent))
        walk.key(editor.window, "alt+F4")

        def closed():
            if editor.process.poll() is not None:
                return True
            for w in visible_windows(walk, editor.process):
                if w != editor.window:
                    walk.key(w, "n")
            return None
        walk.until(closed, 20, "the coordinate system editor did not end on Alt+F4")
    finally:
        forget_tool(walk, editor)


# ---- the RINEX converter

def convert_a_file_chosen_with_browse(walk):
    """The converter's Browse, "All files", a raw data file named Site0759.raw: the field shows
    the whole name, Convert with the header texts filled converts it into the output folder, and
    rnx2rtkp computes a position for every epoch of the written observation and navigation files."""
    layouts = dialog_layouts(CONVERTER_UI)
    raw = os.path.join(walk.home, "receiver")
    walk.rinex_out = os.path.join(walk.home, "rinex")
    os.makedirs(raw, exist_ok=True)
    os.makedirs(walk.rinex_out, exist_ok=True)
    script = ("import struct, sys\nsys.path.insert(0, %r)\nimport rnx2dat\ndata, nav = rnx2dat.convert(%r, %r)\n"
              "data += rnx2dat.record(1, struct.pack('<4d', 0, 0, 0, %d) + bytes(40) + struct.pack('<i', 0) + "
              "bytes([0, 2]))\nopen(%r, 'wb').write(data)\n" %
              (os.path.join(OBSERVATIONS, "tools"), RINEX_OBSERVATIONS, RINEX_NAVIGATION, LEAP_SECONDS,
               os.path.join(raw, "Site0759.raw")))
    subprocess.run(["/usr/bin/python3", "-c", script], check=True, timeout=120)
    walk.converter = start_tool(walk, "ruxtal", tool_path(walk, "rinex", "program", "ruxtal"), [],
                                r"Ruxtal - RINEX Converter", walk.home)
    main = walk.converter.window
    click_control(walk, main, layouts[MAIN_DIALOG], 1071)
    chooser = walk.window("Choose the raw data file", 20)
    walk.type(chooser, raw + "/")
    walk.press("Return")
    # The file type list: "All files".
    width, height = walk.size(chooser)
    walk.click(chooser, width // 2, height - 28)
    walk.press("Down", "Return")
    walk.key(chooser, "alt+n")
    walk.type(chooser, "Site0759.raw")
    walk.screenshot("rinex-converter-browse.png")
    walk.press("Return")
    walk.gone(chooser, 20, "the converter's file choice")
    replace_text(walk, main, layouts[MAIN_DIALOG], 1074, walk.rinex_out + "/")
    walk.screenshot("rinex-converter-chosen.png")
    walk.key(main, "alt+c")
    options = walk.window("RINEX Options", 30)
    for control, text in ((1003, "Walk"), (1004, "Observer"), (1005, "Agency")):
        replace_text(walk, options, layouts[OPTIONS_DIALOG], control, text)
    # Receiver and Antenna, "From the data file", OK: the header's time system and leap seconds
    # as the dialog gives them.
    click_control(walk, options, layouts[OPTIONS_DIALOG], 1081)
    header = walk.window("Receiver and Antenna", 30)
    walk.key(header, "alt+f")
    walk.settle()
    walk.screenshot("rinex-converter-header-fields.png")
    # The mnemonic leaves the focus in the first field: Enter is the default button, OK.
    walk.key(header, "Return")
    walk.gone(header, 20, "the Receiver and Antenna dialog on OK")
    # Enter from a text field (the button that opened the dialog has the focus): OK.
    click_control(walk, options, layouts[OPTIONS_DIALOG], 1005)
    walk.key(options, "Return")
    result = walk.window("Conversion Result", 120)
    walk.screenshot("rinex-converter-result.png")
    walk.key(result, "Return")
    walk.gone(result, 20, "the conversion's result")
    written = sorted(os.listdir(walk.rinex_out))
    walk.note("the converter wrote %s" % written)
    observations = [n for n in written if re.fullmatch(r"\d{4}\d{3}\d\.\d\do", n)]
    navigation = [n for n in written if re.fullmatch(r"\d{4}\d{3}\d\.\d\dn", n)]
    if not observations or not navigation:
        raise StepFailed("no RINEX observation and navigation files in the output folder: %s" % written)
    # The epochs are GPS time and the raw file holds its leap seconds: the header says both.
    with open(os.path.join(walk.rinex_out, observations[0]), "rb") as f:
        header = f.read().decode("latin-1").split("END OF HEADER")[0].splitlines()
    first = [line for line in header if line[60:].startswith("TIME OF FIRST OBS")]
    leap = [line for line in header if line[60:].startswith("LEAP SECONDS")]
    walk.note("the observation header: %r, %r" % (first, leap))
    if not first or first[0][48:51] != "GPS":
        raise StepFailed("TIME OF FIRST OBS does not give GPS time: %r" % first)
    if not leap or leap[0][:6].strip() != str(LEAP_SECONDS):
        raise StepFailed("the observation header has not the raw file's %d leap seconds: %r" % (LEAP_SECONDS, leap))
    # rnx2rtkp reads the header's time system: its epochs are the source's only in GPS time.
    converted = single_positions(os.path.join(walk.rinex_out, observations[0]),
                                 os.path.join(walk.rinex_out, navigation[0]))
    source = single_positions(RINEX_OBSERVATIONS, RINEX_NAVIGATION)
    walk.note("rnx2rtkp: %d positions from the converted files, %d from the source RINEX files" %
              (len(converted), len(source)))
    if not converted or sorted(converted) != sorted(source):
        raise StepFailed("rnx2rtkp's positions from the converted files differ from the source's: %d epochs against %d"
                         % (len(converted), len(source)))
    worst = max(max(abs(a - b) for a, b in zip(converted[t], source[t])) for t in converted)
    walk.note("the largest difference of latitude, longitude (degrees) or height (m): %.2g" % worst)
    if worst > 1e-3:
        raise StepFailed("rnx2rtkp's positions from the converted files differ by up to %g" % worst)


def single_positions(observations, navigation):
    """rnx2rtkp's single point positions of a RINEX pair: GPS time -> (latitude, longitude, height)."""
    r = subprocess.run(["rnx2rtkp", "-p", "0", observations, navigation], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True, timeout=120)
    positions = {}
    for line in r.stdout.splitlines():
        fields = line.split()
        if line.startswith("%") or len(fields) < 5:
            continue
        positions[(fields[0], fields[1])] = tuple(float(v) for v in fields[2:5])
    return positions


def converting_again_asks_before_replacing(walk):
    """The same raw file converted again into the same folder, which now holds the RINEX files of
    the names the conversion writes: OK in the options asks before replacing them, naming them,
    and Enter (the question's default, No) converts nothing: the files stay byte for byte, the
    result dialog says nothing was converted, and the options dialog closes with it."""
    main = walk.converter.window
    written = sorted(n for n in os.listdir(walk.rinex_out) if re.fullmatch(r"\d{4}\d{3}\d\.\d\d[on]", n))
    kept = {}
    for name in written:
        with open(os.path.join(walk.rinex_out, name), "rb") as f:
            kept[name] = f.read()
    walk.key(main, "alt+c")
    options = walk.window("RINEX Options", 30)
    walk.key(options, "Return")
    question = walk.until(lambda: [w for w in visible_windows(walk, walk.converter.process) if w not in (main, options)],
                          30, "converting over the files of an earlier conversion asked nothing")[0]
    walk.screenshot("rinex-converter-replace-question.png")
    walk.key(question, "Return")
    walk.gone(question, 20, "the converter's question")
    result = walk.window("Conversion Result", 60)
    walk.screenshot("rinex-converter-kept-result.png")
    walk.key(result, "Return")
    walk.gone(result, 20, "the conversion's result")
    for name, data in kept.items():
        with open(os.path.join(walk.rinex_out, name), "rb") as f:
            if f.read() != data:
                raise StepFailed("Enter on the question replaced %s" % name)
    walk.gone(options, 20, "the options dialog after the result")
    walk.note("converting again over %s asked first; Enter kept them" % written)


SHARED_GNSS = "/work/shared/data/gnss"


def a_second_station_typed_by_name(walk):
    """The other GEONET station's hour (3040, from the shared data) as a raw data file whose name
    and output folder hold blanks, both typed into the converter's fields: Convert writes its
    RINEX files into that folder, and rnx2rtkp's position at every epoch of them equals its
    position from the source RINEX files."""
    layouts = dialog_layouts(CONVERTER_UI)
    main = walk.converter.window
    observations = os.path.join(SHARED_GNSS, "30400920.05o")
    navigation = os.path.join(SHARED_GNSS, "30400920.05n")
    raw = os.path.join(walk.home, "receiver", "Site 3040 day 92.raw")
    out = os.path.join(walk.home, "rinex 3040")
    os.makedirs(out, exist_ok=True)
    script = ("import sys\nsys.path.insert(0, %r)\nimport rnx2dat\ndata, nav = rnx2dat.convert(%r, %r)\n"
              "open(%r, 'wb').write(data)\n" % (os.path.join(OBSERVATIONS, "tools"), observations, navigation, raw))
    subprocess.run(["/usr/bin/python3", "-c", script], check=True, timeout=120)
    replace_text(walk, main, layouts[MAIN_DIALOG], 1072, raw)
    replace_text(walk, main, layouts[MAIN_DIALOG], 1074, out + "/")
    walk.screenshot("rinex-converter-3040-typed.png")
    walk.key(main, "alt+c")
    options = walk.window("RINEX Options", 30)
    walk.key(options, "Return")
    result = walk.window("Conversion Result", 120)
    walk.screenshot("rinex-converter-3040-result.png")
    walk.key(result, "Return")
    walk.gone(result, 20, "the conversion's result")
    written = sorted(os.listdir(out))
    walk.note("the converter wrote %s" % written)
    obs = [n for n in written if re.fullmatch(r"\d{4}\d{3}\d\.\d\do", n)]
    nav = [n for n in written if re.fullmatch(r"\d{4}\d{3}\d\.\d\dn", n)]
    if not obs or not nav:
        raise StepFailed("no RINEX observation and navigation files in %s: %s" % (out, written))
    converted = single_positions(os.path.join(out, obs[0]), os.path.join(out, nav[0]))
    source = single_positions(observations, navigation)
    walk.note("rnx2rtkp: %d positions from the converted 3040 files, %d from the source" % (len(converted), len(source)))
    if not converted or sorted(converted) != sorted(source):
        raise StepFailed("rnx2rtkp's epochs from the converted 3040 files differ from the source's: %d against %d"
                         % (len(converted), len(source)))
    worst = max(max(abs(a - b) for a, b in zip(converted[t], source[t])) for t in converted)
    walk.note("3040: the largest difference of latitude, longitude (degrees) or height (m): %.2g" % worst)
    if worst > 1e-3:
        raise StepFailed("rnx2rtkp's positions from the converted 3040 files differ by up to %g" % worst)
    # The converter's output folder is now this one.
    walk.rinex_out = out


def a_rinex_file_is_refused(walk):
    """The RINEX observation file itself typed as the input: the converter says it is not a raw
    data file (not that it is damaged), opens no options dialog and leaves no log in its folder
    nor a new one in the output folder."""
    layouts = dialog_layouts(CONVERTER_UI)
    main = walk.converter.window
    folder = os.path.join(walk.home, "delivered")
    os.makedirs(folder, exist_ok=True)
    rinex = os.path.join(folder, "07590920.05o")
    shutil.copyfile(RINEX_OBSERVATIONS, rinex)
    log = os.path.join(walk.rinex_out, "Ruxtal.log")
    with open(log, "rb") as f:
        log_before = f.read()
    replace_text(walk, main, layouts[MAIN_DIALOG], 1072, rinex)
    walk.key(main, "alt+c")
    box = walk.until(lambda: [w for w in visible_windows(walk, walk.converter.process) if w != main], 30,
                     "Convert with a RINEX file said nothing")[0]
    walk.screenshot("rinex-converter-refused.png")
    if walk.windows("RINEX Options"):
        raise StepFailed("the options dialog opened for a RINEX file")
    walk.key(box, "Return")
    walk.gone(box, 20, "the converter's refusal")
    if os.path.exists(os.path.join(folder, "Ruxtal.log")):
        raise StepFailed("a log was left beside the RINEX file")
    with open(log, "rb") as f:
        if f.read() != log_before:
            raise StepFailed("the refused file's conversion rewrote the log")
    walk.key(main, "alt+x")
    ended(walk, walk.converter, 20, "the converter did not end on Exit")


STEPS = FIXTURE[:2] + [
    ("the data collector file editor: an angle edited", edit_the_book),
    ("File > Exit asks to save; No keeps the book as it was", exit_answered_no),
    ("the edit again, File > Exit, Yes: only the edited line differs", exit_answered_yes),
    ("an unknown derivation code typed over one, kept on No, and saved", an_unknown_derivation_code_is_kept),
    ("an angle typed with decimal seconds, refused while mistyped, No keeps the typing", an_angle_typed_as_a_surveyor_types_it),
    ("the first copy of a book asked about on opening; Enter keeps it", the_first_copy_is_kept_on_enter),
    ("Insert Record lists the record types with their names at the list's tab stop",
     the_record_types_line_up_at_their_tab_stop),
    ("File > Print of a book: the printed values follow their short labels", the_printed_book_labels_its_values),
    ("a drag with the mouse across rows of a book selects their records", a_drag_across_rows_selects_their_records),
    ("the coordinate system editor left idle for 20 s", the_coordinate_system_editor_idles),
    ("the RINEX converter converts a raw file chosen with Browse and All files", convert_a_file_chosen_with_browse),
    ("the RINEX converter asks before converting over earlier files; Enter keeps them",
     converting_again_asks_before_replacing),
    ("the RINEX converter converts the other station's raw file, names with blanks typed", a_second_station_typed_by_name),
    ("the RINEX converter refuses a RINEX file as not raw data", a_rinex_file_is_refused),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
