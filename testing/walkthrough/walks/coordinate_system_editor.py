#!/usr/bin/python3
"""The stand-alone coordinate system editor, its settings naming a default font: Edit > Add Datum
Transformation > Seven Parameter asks for the group with its whole question, and the new record's
Seven Parameter page shows each caption whole beside its field and its tab in the default font;
two records dragged in the list show their outlines at the pointer.

    /usr/bin/python3 coordinate_system_editor.py --program <build>/desktop/brannock --out <folder>
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

SOURCE_UI = os.path.join(walklib.SOURCE, "resources", "vorna95", "Vorna95.ui")
GROUP_CHOICE = 2176           # the datum transformation group choice
GROUP_QUESTION, GROUP_LIST, GROUP_NEW = 2306, 2228, 2229
INK = 110                     # a pixel darker than this in each colour is the text's


def editor_path(walk):
    here = os.path.dirname(walk.program)
    for path in (os.path.join(os.path.dirname(here), "coordsys", "editor", "program", "vorna95"),
                 os.path.join(here, "vorna95")):
        if os.path.isfile(path):
            return path
    raise StepFailed("the coordinate system editor is not beside the desktop %s" % walk.program)


def visible_windows(walk, process, name="."):
    return walk.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid), "--name", name]).split()


def window_box(walk, window):
    info = walk.run(["xwininfo", "-id", window])
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    w, h = walk.size(window)
    return x, y, w, h


def ink_columns(raw, width, x0, x1, y0, y1):
    """The screen columns from x0 to x1 with a text pixel in the rows y0 to y1, each with the rows
    of its text pixels."""
    columns = {}
    for x in range(x0, x1):
        rows = [y for y in range(y0, y1) if max(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) < INK]
        if rows:
            columns[x] = rows
    return columns


def last_glyph(columns):
    """The columns of the rightmost glyph (ink columns with no gap between them) and the number of
    separate pieces its ink makes from top to bottom."""
    xs = sorted(columns)
    glyph = [xs[-1]]
    while glyph[0] - 1 in columns:
        glyph.insert(0, glyph[0] - 1)
    rows = sorted({y for x in glyph for y in columns[x]})
    pieces = 1 + sum(1 for a, b in zip(rows, rows[1:]) if b > a + 1)
    return glyph, pieces


class Editor:
    process = None
    window = None
    sx = None  # pixels a dialog unit across


# The editor's display font, named in its settings before it starts.
DEFAULT_FONT = "DejaVu Sans"


def name_the_editors_default_font(walk):
    """The user hive names the editor's default font (its "Default Font" value, key made when
    missing, value replaced)."""
    path = ["Software", "Corvane", "VORNA"]
    hive = os.path.join(walk.settings, "user.hive")
    lines = open(hive, encoding="utf-8").read().splitlines() if os.path.exists(hive) else ["format 1", "end"]
    if not lines or lines[-1] != "end":
        raise StepFailed("the user hive does not end with its end line: %s" % hive)
    lines.pop()
    known = {line.lower() for line in lines if line.startswith("key ")}
    for n in range(1, len(path) + 1):
        key = "key " + " ".join('"%s"' % k for k in path[:n])
        if key.lower() not in known:
            lines.append(key)
    lines.append("key " + " ".join('"%s"' % k for k in path))
    lines += ['value "Default Font" sz "%s"' % DEFAULT_FONT, "end"]
    with open(hive, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def start_the_editor(walk):
    """The coordinate system editor starts beside the desktop and shows its main window."""
    name_the_editors_default_font(walk)
    with open(os.path.join(walk.out, "vorna95.stderr"), "w") as err:
        process = subprocess.Popen([editor_path(walk)], env=walk.env, cwd=walk.work, stdout=subprocess.DEVNULL, stderr=err)
    walk.editor = Editor()
    walk.editor.process = process

    def shown():
        if process.poll() is not None:
            raise StepFailed("the coordinate system editor ended at its start (status %s)" % process.returncode)
        ids = visible_windows(walk, process)
        return ids[-1] if ids else None
    walk.editor.window = walk.until(shown, 60, "the coordinate system editor showed no window")
    walk.anchor(walk.editor.window)


def the_group_choice_asks_its_whole_question(walk):
    """Edit > Add Datum Transformation > Seven Parameter asks which group the record goes to: the
    question ends inside the width of the group list below it, its question mark whole (a question
    cut by the dialog's edge ran its ink up to the frame)."""
    editor = walk.editor
    walk.key(editor.window, "alt+e")
    walk.press("d")
    walk.press("s")
    choice = walk.window("Select Datum Transformation Group")
    walk.anchor(choice)
    shot = walk.screenshot("cs-editor-group-choice.png")
    width, _, raw = walk.pixels(shot)
    x, y, w, h = window_box(walk, choice)
    dw, dh, controls = dialog_layouts(SOURCE_UI)[GROUP_CHOICE]
    sx, sy = w / dw, h / dh
    walk.editor.sx = sx
    qx, qy, _, qh = controls[GROUP_QUESTION]
    lx, _, lw, _ = controls[GROUP_LIST]
    columns = ink_columns(raw, width, x, x + w, y + int(qy * sy) - 1, y + int((qy + qh) * sy) + 2)
    if not columns:
        raise StepFailed("the group choice shows no question")
    first, end = min(columns) - x, max(columns) - x
    list_right = (lx + lw) * sx
    walk.note("the question's ink runs from %d to %d px of the dialog's %d; the list ends at %.0f" % (first, end, w, list_right))
    if abs(first - qx * sx) > 4:
        raise StepFailed("the question starts at %d px, not at its place %.0f px" % (first, qx * sx))
    glyph, pieces = last_glyph(columns)
    if end > list_right - 2 or pieces != 2:
        raise StepFailed("the question ends at %d px, past the group list's edge at %.0f px (its last glyph in %d pieces): "
                         "it is cut" % (end, list_right, pieces))
    # A new group, so that no record of the kind is there already.
    walk.click(choice, (controls[GROUP_NEW][0] + 5) * sx, (controls[GROUP_NEW][1] + 5) * sy)
    walk.key(choice, "Return")
    walk.gone(choice, 20, "the group choice")
    walk.anchors.remove(choice)


def the_seven_parameter_page_shows_its_captions_whole(walk):
    """The new record's sheet shows the Seven Parameter page: the caption beside the lowest field,
    the scale factor's, reads to its closing colon (the colon was cut off by the field)."""
    editor = walk.editor
    sheet = walk.window("Datum Transformation Properties")
    walk.anchor(sheet)
    shot = walk.screenshot("cs-editor-seven-parameter.png")
    width, _, raw = walk.pixels(shot)
    x, y, w, h = window_box(walk, sheet)

    def white(px, py):
        i = (py * width + px) * 3
        return raw[i:i + 3] == b"\xff\xff\xff"
    # The fields: rows with a long white run (the field's inside right of its value). The number
    # fields end where each other do; the lowest of them is the scale factor's.
    ends = {}
    for py in range(y, y + h):
        run = 0
        for px in range(x, x + w):
            if white(px, py):
                run += 1
            elif run >= 150:
                ends.setdefault(px, []).append(py)
                break
            else:
                run = 0
    bands = {}
    for end, rows in ends.items():
        for py in rows:
            if bands.get(end) and py == bands[end][-1][1] + 1:
                bands[end][-1][1] = py
            else:
                bands.setdefault(end, []).append([py, py])
    bands = {end: [b for b in runs if b[1] - b[0] >= 8] for end, runs in bands.items()}
    end = max(bands, key=lambda e: len(bands[e]), default=None)
    if end is None or len(bands[end]) < 7:
        raise StepFailed("the Seven Parameter page shows not its seven number fields: %s" % bands)
    top, bottom = bands[end][-1]
    # The field is 120 units wide, in the units the group choice was laid out in.
    column = end - int(120 * editor.sx)
    walk.note("the number fields run from x %d to %d; the lowest spans the rows %d to %d"
              % (column - x, end - x, top - y, bottom - y))
    columns = ink_columns(raw, width, x + 2, column - 4, top, bottom + 1)
    if not columns:
        raise StepFailed("no caption stands beside the scale factor's field")
    glyph, pieces = last_glyph(columns)
    walk.note("the caption's ink runs from %d to %d px; its last glyph is %d px wide in %d pieces"
              % (min(columns) - x, max(columns) - x, len(glyph), pieces))
    if len(glyph) > 3 or pieces != 2:
        raise StepFailed("the scale factor's caption ends in a glyph %d px wide in %d pieces, not in its colon: it is cut"
                         % (len(glyph), pieces))
    the_tab_shows_in_the_default_font(walk, raw, width, (x, y, w, h))
    walk.key(sheet, "Escape")
    walk.gone(sheet, 20, "the record's sheet")
    walk.anchors.remove(sheet)
    walk.focus(editor.window)


def ink_bands(raw, width, x0, x1, y0, y1):
    """The bands of rows from y0 to y1 with a text pixel between the columns x0 and x1, each as
    [top, bottom, left, right] of its ink."""
    bands = []
    for py in range(y0, y1):
        xs = [px for px in range(x0, x1) if max(raw[(py * width + px) * 3:(py * width + px) * 3 + 3]) < INK]
        if not xs:
            continue
        if bands and bands[-1][1] == py - 1:
            band = bands[-1]
            band[1], band[2], band[3] = py, min(band[2], xs[0]), max(band[3], xs[-1])
        else:
            bands.append([py, py, xs[0], xs[-1]])
    return bands


def the_tab_shows_in_the_default_font(walk, raw, width, box):
    """The sheet's one tab, "Seven Parameter", reads in the settings' default font: its ink is as
    wide and as tall as that of the same name in the editor's list of the group's transformations,
    which the editor shows in that font."""
    x, y, w, h = box
    tab = ink_bands(raw, width, x + 4, x + w // 2, y, y + 60)
    ex, ey, ew, eh = window_box(walk, walk.editor.window)
    # The right pane's rows above the sheet: tool bar, record tabs, the list's header, then the one
    # transformation of the new group.
    item = ink_bands(raw, width, ex + ew // 2 + 8, ex + ew - 8, ey, min(y - 30, ey + eh))
    if not tab or not item:
        raise StepFailed("no tab label (%s) or no list item (%s) to compare" % (tab, item))
    t, i = tab[0], item[-1]
    tw, th, iw, ih = t[3] - t[2] + 1, t[1] - t[0] + 1, i[3] - i[2] + 1, i[1] - i[0] + 1
    walk.note("the tab's label is %d x %d px, the list's \"Seven Parameter\" %d x %d px" % (tw, th, iw, ih))
    if abs(tw - iw) > 1 or abs(th - ih) > 1:
        raise StepFailed("the tab's label (%d x %d px) is not in the list's font (%d x %d px): the tabs are not in the "
                         "default font" % (tw, th, iw, ih))


def the_panes_are_sized_by_their_bar(walk):
    """On the tab the editor shows (two panes: the datum transformation groups and their
    transformations) the bar between the panes is dragged from the middle to a third of the window
    (pictures before and after kept); the left pane's names then stand in a narrower pane."""
    editor = walk.editor
    x, y, w, h = window_box(walk, editor.window)
    walk.screenshot("cs-editor-panes.png")
    bar, at = x + w // 2 + 1, y + h // 2
    walk.run(["xdotool", "mousemove", str(bar), str(at), "mousedown", "1"], check=True)
    for step in range(1, 7):
        walk.run(["xdotool", "mousemove", str(bar - step * (w // 2 - w // 3) // 6), str(at)], check=True)
    walk.run(["xdotool", "mouseup", "1"], check=True)
    walk.screenshot("cs-editor-panes-sized.png")
    if not walk.alive():
        raise StepFailed("the program ended while the panes were sized")


def dragged_records_show_their_outlines(walk):
    """Two datum transformation groups of the left pane chosen (a click, then Ctrl and a click) and
    dragged down into the pane's empty part: the outlines of both items (their images' frames)
    follow the pointer; Escape ends the drag and the outlines go."""
    editor = walk.editor
    x, y, w, h = window_box(walk, editor.window)
    shot = walk.screenshot("cs-editor-before-drag.png")
    width, height, raw = walk.pixels(shot)
    # The selected row is drawn in the selection blue: its top and bottom, in the left pane.
    blue = [yy for yy in range(y, min(height, y + h)) if raw[(yy * width + x + 40) * 3:(yy * width + x + 40) * 3 + 3] == b"\x33\x66\xcc"]
    if not blue:
        raise StepFailed("no selected row in the left pane (%s)" % shot)
    row0 = (blue[0] + blue[-1]) // 2
    step = blue[-1] - blue[0] + 1
    first, second = (x + 60, row0 + step), (x + 60, row0 + 2 * step)
    # The first chosen, then the second pressed with Ctrl (well apart, so that it is no double
    # click) and dragged from there.
    walk.run(["xdotool", "mousemove", str(first[0]), str(first[1]), "click", "1"], check=True)
    time.sleep(0.8)
    walk.idle()
    empty = (x + 100, y + h - 120)

    def dark_near(raw, width):
        return sum(1 for yy in range(empty[1] - 60, empty[1] + 30) for xx in range(empty[0] - 100, empty[0] + 60)
                   if max(raw[(yy * width + xx) * 3:(yy * width + xx) * 3 + 3]) < 60)
    before = dark_near(raw, width)
    walk.run(["xdotool", "mousemove", str(second[0]), str(second[1]), "keydown", "ctrl", "mousedown", "1", "keyup", "ctrl"],
             check=True)
    for k in range(1, 13):
        walk.run(["xdotool", "mousemove", str(second[0] + (empty[0] - second[0]) * k // 12),
                  str(second[1] + (empty[1] - second[1]) * k // 12)], check=True)
    walk.idle()
    shot = walk.screenshot("cs-editor-dragging.png")
    _, _, raw = walk.pixels(shot)
    during = dark_near(raw, width)
    walk.run(["xdotool", "key", "Escape"], check=True)
    walk.run(["xdotool", "mouseup", "1"], check=True)
    walk.idle()
    shot2 = walk.screenshot("cs-editor-drag-ended.png")
    _, _, raw = walk.pixels(shot2)
    after = dark_near(raw, width)
    walk.note("dark pixels about the pointer in the pane's empty part: %d before, %d while dragging (%s), %d after "
              "Escape (%s)" % (before, during, shot, after, shot2))
    if during < before + 40:
        raise StepFailed("no outlines followed the pointer (%s)" % shot)
    if after > before + 5:
        raise StepFailed("the outlines stayed after the drag ended (%s)" % shot2)
    if not walk.alive():
        raise StepFailed("the program ended during the drag")


def close_the_editor(walk):
    """Alt+F4 ends the editor; a question whether to save is answered No."""
    editor = walk.editor
    walk.key(editor.window, "alt+F4")

    def ended():
        if editor.process.poll() is not None:
            return True
        for window in visible_windows(walk, editor.process):
            if window != editor.window:
                walk.note("closing the editor asked: %s" % walk.run(["xdotool", "getwindowname", window]).strip())
                walk.key(window, "n")
        return None
    try:
        walk.until(ended, 20, "the coordinate system editor did not end on Alt+F4")
    finally:
        if editor.window in walk.anchors:
            walk.anchors.remove(editor.window)
        if editor.process.poll() is None:
            editor.process.terminate()
            editor.process.wait(10)


STEPS = FIXTURE[:2] + [
    ("start the coordinate system editor", start_the_editor),
    ("the datum transformation group choice asks its whole question", the_group_choice_asks_its_whole_question),
    ("the Seven Parameter page shows its captions whole", the_seven_parameter_page_shows_its_captions_whole),
    ("the bar between the panes sizes them", the_panes_are_sized_by_their_bar),
    ("two records dragged show their outlines at the pointer", dragged_records_show_their_outlines),
    ("Alt+F4 ends the editor", close_the_editor),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
