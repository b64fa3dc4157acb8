#!/usr/bin/python3
"""The road link started from the CAD menu on the fixture project: new roads made, saved and
closed, a road opened in its plan, the alignment, template, profile and report dialogs.

    /usr/bin/python3 road.py --program <build>/desktop/brannock --out <folder>
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


def open_the_road_link(walk):
    """CAD > Road Link starts the road link program on the desktop's project through automation:
    its main window opens on that project, with the road data folder made in the project folder;
    closing it ends the program and leaves the desktop running."""
    main = walk.main
    road_link = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "road", "program", "vesqor")
    # Every start registers the automation class; /RegServer does only that.
    walk.run([road_link, "/RegServer"], check=True)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    link = walk.window("Corvane Vantrel - .*", 60)
    walk.screenshot("road-link.png")
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    if not any(os.path.isfile(os.path.join(f, "STATDAT.INI")) for f in folders):
        raise StepFailed("the road link made no road data folder in the project")
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


# The Import dialog's Surface tab, the first type of its page and OK, and the Import Surface form's
# Folder button (client coordinates of the forms the road link builds).
IMPORT_SURFACE_TAB, IMPORT_FIRST_TYPE, IMPORT_OK = (161, 20), (62, 61), (371, 42)
SURFACE_FOLDER_BUTTON, SURFACE_NAME_BOX = (310, 224), (133, 38)


def the_road_links_report_of_its_tables_in_use_at_its_end(walk):
    """With the machine's debug setting "BAactive" 1 under the road link's product key, the road
    link started from the CAD menu and closed appends to its debug report a line of "=" around the
    time of its end and the tag of each of its paged tables still in use then."""
    path = ["Software", "Corvane", "Corvane Vantrel", "4.0", "Debug"]
    hive = os.path.join(walk.settings, "machine.hive")
    lines = open(hive, encoding="utf-8").read().splitlines() if os.path.exists(hive) else ["format 1", "end"]
    if not lines or lines[-1] != "end":
        raise StepFailed("the machine hive does not end with its end line: %s" % hive)
    lines.pop()
    known = {line.lower() for line in lines if line.startswith("key ")}
    for n in range(1, len(path) + 1):
        key = "key " + " ".join('"%s"' % k for k in path[:n])
        if key.lower() not in known:
            lines.append(key)
    lines += ['value "BAactive" dword 1', "end"]
    with open(hive, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    report = os.path.join(walk.settings, "vesqor", "BAs.RPT")
    if os.path.exists(report):
        os.remove(report)
    link = start_the_road_link(walk)
    walk.screenshot("road-link-debug-report.png")
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    walk.until(lambda: os.path.exists(report), 20, "the road link wrote no debug report at its end")
    text = open(report, encoding="latin-1", newline="").read()
    rows = text.split("\r\n")
    walk.note("the debug report: " + "; ".join(r for r in rows if r))
    # Each run of the link that ends appends its block: a dated line, then the tags of its tables
    # (the link the CAD workspace started in the step before may end while this one runs).
    def dated(row):
        return row.startswith("=" * 28) and row.endswith("=" * 28) and len(row) == 72

    if not dated(rows[0]):
        raise StepFailed("the report does not begin with its dated line: %r" % rows[0])
    tags = [r for r in rows[1:] if r and not dated(r)]
    if not tags or any(len(t) > 10 for t in tags):
        raise StepFailed("the report names no table in use, or a tag longer than 10: %r" % tags)
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def set_the_road_links_debug_value(walk, name, value):
    """The machine hive's dword value of that name under the road link's Debug key (the key made
    when missing; the value replaced)."""
    path = ["Software", "Corvane", "Corvane Vantrel", "4.0", "Debug"]
    hive = os.path.join(walk.settings, "machine.hive")
    lines = open(hive, encoding="utf-8").read().splitlines() if os.path.exists(hive) else ["format 1", "end"]
    if not lines or lines[-1] != "end":
        raise StepFailed("the machine hive does not end with its end line: %s" % hive)
    lines.pop()
    known = {line.lower() for line in lines if line.startswith("key ")}
    for n in range(1, len(path) + 1):
        key = "key " + " ".join('"%s"' % k for k in path[:n])
        if key.lower() not in known:
            lines.append(key)
    lines = [line for line in lines if not line.lower().startswith('value "%s" ' % name.lower())]
    # The value goes under the Debug key: the key's line is the last key line.
    at = max(i for i, line in enumerate(lines) if line.lower() == "key " + " ".join('"%s"' % k for k in path).lower())
    lines.insert(at + 1, 'value "%s" dword %d' % (name, value))
    lines.append("end")
    with open(hive, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def the_road_links_trace_file_in_the_trace_mode(walk):
    """With the machine's debug setting "Trace" 1 the road link started from the CAD menu and
    closed writes its trace file VESQOR.TRA in the folder it runs in, and its road editor the trace
    file RDED.TRA from the project's opening to its closing: each its name line, the session's start
    and, at its end, the session's end and "(Normal termination)"; the setting back at 0, the next
    run writes neither."""
    set_the_road_links_debug_value(walk, "Trace", 1)
    def traces(name="VESQOR.TRA"):
        return [os.path.join(root, n) for root, _, names in os.walk(walk.work) for n in names if n == name]
    for old in traces() + traces("RDED.TRA"):
        os.remove(old)
    link = start_the_road_link(walk)
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")

    def ended(name):
        for path in traces(name):
            lines = open(path, encoding="latin-1").read().splitlines()
            if lines and lines[-1] == "(Normal termination)":
                return path, lines
        return None
    for name, head in (("VESQOR.TRA", "VESQOR trace file"), ("RDED.TRA", "RDED trace file")):
        path, lines = walk.until(lambda: ended(name), 20,
                                 "the road link left no trace file %s that ends its session under %s" % (name, walk.work))
        walk.note("the trace file %s: %s" % (os.path.relpath(path, walk.work), " | ".join(lines)))
        if lines[0] != head or not lines[1].startswith("====================== session starts: ") \
                or not lines[-2].startswith("====================== session ends  : "):
            raise StepFailed("the trace file's lines are not its head and end: %r" % lines)
        os.remove(path)
    set_the_road_links_debug_value(walk, "Trace", 0)
    link = start_the_road_link(walk)
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    walk.settle()
    if traces() or traces("RDED.TRA"):
        raise StepFailed("the road link wrote a trace file with the trace setting at 0: %s" %
                         (traces() + traces("RDED.TRA")))
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def new_save_and_close_a_road_in_the_road_link(walk):
    """In the road link, File > New Road asks for a name, a start station and a surface; OK opens
    the new road (its name in the main window's title bar). Save Road on a road without two IPs is
    refused with a message and the road stays open; Close Road closes it with one message (the
    road has no natural cross-sections, road condition 21), and New Road is offered again. The
    pictures: the dialog, the open road, the refusal, the closing message and the closed road."""
    main = walk.main
    road_link = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "road", "program", "vesqor")
    walk.run([road_link, "/RegServer"], check=True)
    # A dialog an earlier step's keys may have opened goes first, so that the menus answer.
    for other in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        title = walk.run(["xdotool", "getwindowname", other]).strip()
        if other != main and title and not title.endswith("Corvane Fenwold"):
            walk.note("closed a window left open before the road link: " + title)
            walk.key(other, "alt+F4")
            walk.gone(other, 10, "the window \"%s\" left open before the road link" % title)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    link = walk.window("Corvane Vantrel - .*", 60)

    def new_window(before, seconds, what):
        return walk.until(lambda: next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                                        if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None),
                          seconds, "no %s appeared" % what)

    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    dialog = walk.window("New  Road", 20)
    walk.type(dialog, "Main Road")
    walk.key(dialog, "Tab")
    walk.key(dialog, "ctrl+a")
    walk.type(dialog, "100")
    walk.screenshot("vesqor-new-road.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the New Road dialog (OK)")
    walk.screenshot("vesqor-road-open.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "s"], check=True)
    box = new_window(before, 20, "message refusing to save a road without IPs")
    walk.screenshot("vesqor-road-save-refused.png")
    walk.key(box, "Return")
    walk.gone(box, 10, "the refusal to save")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "l"], check=True)
    box = new_window(before, 20, "message that the road has no natural cross-sections")
    walk.screenshot("vesqor-road-close-message.png")
    title = walk.run(["xdotool", "getwindowname", box]).strip()
    if title != "Vesqor":
        raise StepFailed("Close Road showed the window \"%s\"" % title)
    walk.key(box, "Escape")
    walk.gone(box, 10, "the message at closing")
    walk.screenshot("vesqor-road-closed.png")
    # With no road open, New Road comes up again; Escape leaves it.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    again = walk.window("New  Road", 20)
    walk.key(again, "Escape")
    walk.gone(again, 10, "the New Road dialog (Escape)")
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def open_a_road_and_see_its_alignment_in_the_plan(walk):
    """A road of four IPs (two curves, one with spirals) is put into the project's road data folder;
    in the road link, File > Open Road lists it and Enter opens it, with the message that the road
    has no natural cross-sections (road condition 21): the plan window shows its alignment, zoomed
    to it. The pictures: the message and vesqor-road-plan.png."""
    main = walk.main
    road_link = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "road", "program", "vesqor")
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    folders = [f for f in folders if os.path.isfile(os.path.join(f, "STATDAT.INI"))]
    if not folders:
        raise StepFailed("the project has no road data folder")
    fixture = os.path.join(SOURCE, "road", "display", "tests", "data", "bypass")
    for name in ("RDEF001", "ROADSTAT"):
        shutil.copyfile(os.path.join(fixture, name), os.path.join(folders[0], name))
    walk.run([road_link, "/RegServer"], check=True)
    for other in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        title = walk.run(["xdotool", "getwindowname", other]).strip()
        if other != main and title and not title.endswith("Corvane Fenwold"):
            walk.note("closed a window left open before the road link: " + title)
            walk.key(other, "alt+F4")
            walk.gone(other, 10, "the window \"%s\" left open before the road link" % title)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    link = walk.window("Corvane Vantrel - .*", 60)
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    box = (max(lx, 0), max(ly + 50, 0), lx + lw - 2, ly + lh - 30)

    def drawn_in_plan(shot):
        width, height, raw = walk.pixels(shot)
        left, top, right, bottom = plan_area(width, height, raw, box, 0)
        if right - left < 100 or bottom - top < 100:
            raise StepFailed("no plan window in the road link (%s)" % shot)
        drawn = 0
        for y in range(top + 3, bottom - 3):
            row = y * width * 3
            for x in range(left + 3, right - 3):
                i = row + x * 3
                if raw[i] + raw[i + 1] + raw[i + 2] > 240:
                    drawn += 1
        return (left, top, right, bottom), drawn

    area, before = drawn_in_plan(walk.screenshot("vesqor-plan-before-road.png"))
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "p"], check=True)
    dialog = walk.window("Open Road", 20)
    walk.screenshot("vesqor-open-road.png")
    shown = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(dialog, "Return")
    # The road has no natural cross-sections: its display in the plan says so (road condition 21).
    message = walk.until(lambda: next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "^Vesqor$"]).split()
                                       if i not in shown), None), 20,
                         "message that the opened road has no natural cross-sections")
    walk.screenshot("vesqor-open-road-no-sections.png")
    walk.key(message, "Return")
    walk.gone(message, 10, "the message that the opened road has no natural cross-sections")
    walk.gone(dialog, 20, "the Open Road dialog (Enter)")
    area, after = drawn_in_plan(walk.screenshot("vesqor-road-plan.png"))
    walk.note("road link plan area %s: %d drawn pixels before the road, %d with it" % (area, before, after))
    if after < before + 150:
        raise StepFailed("the plan shows no alignment of the opened road: %d drawn pixels, %d before" %
                         (after, before))
    # The opened road counts as changed (its natural sections are to be computed): closing asks
    # whether to keep the changes, and No leaves the road's files as they were.
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    deadline = walk.deadline(10)
    while not deadline.over() and link in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        asked = [i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                 if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()]
        if asked:
            walk.screenshot("vesqor-road-close-question.png")
            walk.note("closing the road link asked: " + walk.run(["xdotool", "getwindowname", asked[0]]).strip())
            walk.key(asked[0], "n")
            walk.gone(asked[0], 10, "the question on closing the road link (No)")
            break
        deadline.pause()
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")



def edit_a_new_roads_horizontal_alignment(walk):
    """In the road link, a new road's Road > Horizontal opens the "Horizontal" dialog on its
    element page with the start point row. A start point, a straight by its bearing and length
    (Tab in the last cell adds the row) and Apply solve the elements; the PI tab shows the two PIs
    made of them. Close leaves the road open with its two PIs; Alt+F4 on the road link asks
    about the unsaved road, which is not saved. The pictures: the empty element page, the typed
    and applied elements, the PI page and the question."""
    link = start_the_road_link(walk)
    new_road_in_the_road_link(walk, link, "Ring Road")
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "h"], check=True)
    horizontal = walk.window("^Horizontal$", 20)
    walk.screenshot("vesqor-horizontal-elements.png")
    # The cells of the element grid, by their centres in the dialog: the start point's easting and
    # northing, Insert for the straight after it, its bearing and length; a click on the first
    # row's type cell commits the last value.
    def cell(col, row):
        return (ELEMENT_COLUMNS[col], 98 + 20 * row)
    for (col, row), text in (((1, 1), "1000"), ((2, 1), "2000")):
        walk.click(horizontal, *cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *cell(0, 1))
    walk.click(horizontal, 66, 344)  # Insert
    for (col, row), text in (((3, 2), "45"), ((5, 2), "500")):
        walk.click(horizontal, *cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *cell(0, 1))
    walk.key(horizontal, "alt+y")
    walk.screenshot("vesqor-horizontal-elements-applied.png")
    # The PI tab, at the left of the inner page control (the Master page's tabs lie above it).
    walk.click(horizontal, 34, 72)
    walk.screenshot("vesqor-horizontal-pi.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(horizontal, "alt+c")
    # The road's display is made again, and the road has no natural cross-sections: a message.
    box = walk.until(lambda: next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                                   if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None),
                     20, "message on closing the Horizontal dialog")
    if box:
        walk.screenshot("vesqor-horizontal-close-warning.png")
        walk.note("closing the Horizontal dialog asked: " + walk.run(["xdotool", "getwindowname", box]).strip())
        walk.key(box, "Return")
        walk.gone(box, 10, "the warning on closing the Horizontal dialog")
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    walk.screenshot("vesqor-horizontal-closed.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.screenshot("vesqor-horizontal-unsaved-question.png")
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def import_and_export_dialogs_of_the_road_link(walk):
    """In the road link, File > Import opens the "Import" dialog on its pages of filters; Cancel
    closes it. With a new road open, File > Export opens the "Export" dialog, closed with Cancel.
    Alt+F4 on the road link asks about the unsaved road, which is not saved. The pictures: the
    import dialog and the export dialog."""
    link = start_the_road_link(walk)
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "i"], check=True)
    dialog = walk.window("^Import$", 20)
    walk.screenshot("vesqor-import-dialog.png")
    walk.key(dialog, "Escape")
    walk.gone(dialog, 20, "the Import dialog (Cancel)")
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    new_road = walk.window("New  Road", 20)
    walk.type(new_road, "Spur")
    walk.key(new_road, "Return")
    walk.gone(new_road, 20, "the New Road dialog (OK)")
    # "E&xport" shares its key with "E&xit": the key is pressed once, and a menu left open with
    # the item only marked is closed again.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "x"], check=True)
    shown = walk.windows("^Export$")
    if shown:
        walk.screenshot("vesqor-export-dialog.png")
        walk.key(shown[0], "Escape")
        walk.gone(shown[0], 20, "the Export dialog (Cancel)")
    else:
        walk.note("the Export key only marked the item; the menu is closed again")
        walk.run(["xdotool", "key", "Escape"], check=True)
        walk.run(["xdotool", "key", "Escape"], check=True)
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def import_a_surface_of_another_road_job(walk):
    """In the road link, File > Import's Surface page and OK open "Import Surface" on the job
    folder; its Folder button's chooser takes another job's folder, whose surfaces the list then
    offers (one of the old version left out); the name typed and Import copy that surface's three
    files into the project's road data under the next free code, byte for byte, and make it the
    project's current surface. The chooser comes up centred across the form, a quarter of the
    form's height below its top. The pictures: the Surface page, the chooser over the form, the
    form on the other folder."""
    other = os.path.join(walk.work, "other job")
    os.makedirs(other)
    made = {}
    for code, name, version in (("001", "Walked Ground", 2), ("002", "Old Format", 4)):
        made[code] = {
            "SPARM": ("[Header]\r\nSurfaceName=%s\r\n" % name).encode("latin-1"),
            "COORD": bytes([0, version]) + bytes(31) + ("coordinates of %s" % name).encode("latin-1"),
            "TRIAN": ("triangles of %s" % name).encode("latin-1"),
        }
        for kind, data in made[code].items():
            with open(os.path.join(other, kind + code), "wb") as f:
                f.write(data)

    def road_surfaces():
        found = {}
        for root, _, files in os.walk(walk.work):
            if os.path.abspath(root) == os.path.abspath(other):
                continue
            for f in files:
                if re.fullmatch(r"(SPARM|COORD|TRIAN)[0-9A-Z]{3}", f):
                    found[os.path.join(root, f)] = open(os.path.join(root, f), "rb").read()
        return found

    before = road_surfaces()
    link = start_the_road_link(walk)
    walk.key(link, "alt+f")
    walk.press("i")
    dialog = walk.window("^Import$", 20)
    walk.click(dialog, *IMPORT_SURFACE_TAB)
    walk.click(dialog, *IMPORT_FIRST_TYPE)
    walk.screenshot("vesqor-import-surface-page.png")
    walk.click(dialog, *IMPORT_OK)
    form = walk.window("^Import Surface$", 20)
    walk.click(form, *SURFACE_FOLDER_BUTTON)
    chooser = walk.window(r"Folder\.\.\.", 20)
    # The chooser comes up over the form it was opened from: centred across it, its top a quarter
    # of the form's height below the form's top.
    def geometry(window):
        g = dict(line.split("=", 1) for line in
                 walk.run(["xdotool", "getwindowgeometry", "--shell", window]).split() if "=" in line)
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def placed():
        (fx, fy, fw, fh), (cx, cy, cw, ch) = geometry(form), geometry(chooser)
        return abs((cx + cw / 2) - (fx + fw / 2)) <= 30 and abs(cy - (fy + fh / 4)) <= 40
    walk.until(placed, 10, "the folder chooser is not over the Import Surface form: form %s, chooser %s"
               % (geometry(form), geometry(chooser)))
    walk.screenshot("vesqor-import-surface-folder-chooser.png")
    walk.note("the folder chooser stands at %s over the form at %s" % (geometry(chooser), geometry(form)))
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, other)
    walk.key(chooser, "Return")
    walk.gone(chooser, 20, "the folder chooser (the other job's folder typed)")
    walk.screenshot("vesqor-import-surface-other-folder.png")
    # The focus is given back to the Folder button when the chooser's window goes: the name box
    # is clicked first.
    walk.click(form, *SURFACE_NAME_BOX)
    walk.type(form, "Walked Ground")
    walk.key(form, "Return")
    walk.gone(form, 20, "the Import Surface form (Import)")
    after = road_surfaces()
    new = {path: data for path, data in after.items() if path not in before}
    walk.note("the surface files made: " + ", ".join(sorted(os.path.basename(p) for p in new)))
    codes = {os.path.basename(p)[5:] for p in new}
    if len(new) != 3 or len(codes) != 1:
        raise StepFailed("the import made %s, not one surface's three files" % sorted(new))
    code = codes.pop()
    for path, data in new.items():
        kind = os.path.basename(path)[:5]
        if data != made["001"][kind]:
            raise StepFailed("%s is not the other job's %s001 byte for byte" % (path, kind))
    statdats = [os.path.join(root, "STATDAT.INI") for root, _, files in os.walk(walk.work) if "STATDAT.INI" in files]
    if not any(re.search(r"(?im)^CurrentSurface=%s\s*$" % code, open(f, encoding="latin-1").read()) for f in statdats):
        raise StepFailed("no STATDAT.INI of the project names %s as the current surface: %s" % (code, statdats))
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def arrange_icons_leaves_the_open_windows_in_place(walk):
    """In the road link, Window > Arrange Icons lines up only the icons of minimised display
    windows: the open Plan window keeps its place and size (the screen is unchanged), where
    Window > Tile then spreads it over the whole area. The pictures: before, after Arrange Icons,
    after Tile."""
    link = start_the_road_link(walk)
    before = walk.screenshot("vesqor-windows-before-arrange-icons.png")
    walk.key(link, "alt+w")
    walk.press("a")
    arranged = walk.screenshot("vesqor-windows-arrange-icons.png")
    walk.key(link, "alt+w")
    walk.press("t")
    tiled = walk.screenshot("vesqor-windows-tiled.png")

    def changed(a, b):
        _, _, x = walk.pixels(a)
        _, _, y = walk.pixels(b)
        return sum(1 for i in range(0, min(len(x), len(y)), 3) if x[i:i + 3] != y[i:i + 3])

    moved_by_arrange, moved_by_tile = changed(before, arranged), changed(arranged, tiled)
    walk.note("pixels changed by Arrange Icons: %d, by Tile after it: %d" % (moved_by_arrange, moved_by_tile))
    if moved_by_tile < 20000:
        raise StepFailed("Window > Tile did not spread the Plan window (%d pixels changed)" % moved_by_tile)
    if moved_by_arrange > moved_by_tile // 10:
        raise StepFailed("Window > Arrange Icons moved the open Plan window (%d pixels changed)" % moved_by_arrange)
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def assign_templates_along_a_new_road(walk):
    """In the road link, a new road's Road > Templates opens the "Templates" window with one
    region from the road's start and no template on either side; a click on the left template
    cell shows its list, dropped with Alt+Down; Cancel closes the window and leaves the road as
    it was. The pictures: the window and its dropped list."""
    link = start_the_road_link(walk)
    new_road_in_the_road_link(walk, link, "Link Road")
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "t"], check=True)
    templates = walk.window("^Templates$", 20)
    walk.screenshot("vesqor-templates.png")
    # The first row's left template cell: the grid starts 8, 40 in the window, its columns are
    # 130 wide and its rows 20 high.
    walk.click(templates, 8 + 130 + 65, 40 + 20 + 10)
    walk.key(templates, "alt+Down")
    walk.screenshot("vesqor-templates-list.png")
    walk.key(templates, "Escape")
    if templates in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        walk.key(templates, "alt+c")
    walk.gone(templates, 20, "the Templates window (Cancel)")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def open_the_template_editor_in_the_road_link(walk):
    """In the road link, Utilities > Template Editor opens "Edit Template" over the project's
    template library with its Library, Template and Surface menus, and the "Draw Template" window
    beside it; Cancel closes both. The picture: the editor and the drawing window."""
    link = start_the_road_link(walk)
    walk.key(link, "alt+u")
    walk.run(["xdotool", "key", "t"], check=True)
    editor = walk.window("^Edit Template$", 20)
    walk.screenshot("vesqor-edit-template-walk.png")
    walk.key(editor, "Escape")
    walk.gone(editor, 20, "the Edit Template window (Cancel)")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def edit_a_new_roads_vertical_profile(walk):
    """In the road link, a new road's Road > Vertical opens the "Vertical Profile" dialog: the new
    road has no VPIs, so its fields show 0, the VPI selector is empty and Delete is greyed. Close
    leaves the road open; Alt+F4 on the road link asks about the unsaved road, which is not saved.
    Details >> grows the dialog by its details part and a second press shrinks it back.
    The pictures: the empty dialog, the dialog with its details open and the road link after it
    closed."""
    link = start_the_road_link(walk)
    new_road_in_the_road_link(walk, link, "Profile")
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "v"], check=True)
    vertical = walk.window("^Vertical Profile$", 20)
    walk.screenshot("vesqor-vertical-empty.png")
    # Details >> opens the part below the VPI buttons: the dialog grows by the part's 52 pixels,
    # and closing it gives the height back.
    closed = walk.size(vertical)[1]
    walk.key(vertical, "alt+d")
    walk.until(lambda: abs(walk.size(vertical)[1] - (closed + 52)) <= 2, 10,
               "the Vertical Profile dialog did not grow by its details part (%d high)" % closed)
    walk.screenshot("vesqor-vertical-details.png")
    walk.key(vertical, "alt+d")
    walk.until(lambda: abs(walk.size(vertical)[1] - closed) <= 2, 10,
               "the Vertical Profile dialog did not shrink back with its details part closed")
    walk.key(vertical, "alt+c")
    walk.gone(vertical, 20, "the Vertical Profile dialog (Close)")
    walk.screenshot("vesqor-vertical-closed.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.screenshot("vesqor-vertical-unsaved-question.png")
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def write_a_new_roads_alignment_report(walk):
    """In the road link, a new road's Road > Reports > Road writes the road's alignment report into
    the project's report folder, where xmllint reads it, and hands it to the desktop's opener;
    where no opener is installed a message box says so and is answered. Alt+F4 on the road link
    asks about the unsaved road, which is not saved. The pictures: the Reports menu and any
    message box."""
    link = start_the_road_link(walk)
    new_road_in_the_road_link(walk, link, "Survey Lane")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "r"], check=True)
    walk.screenshot("vesqor-reports-menu.png")
    walk.run(["xdotool", "key", "r"], check=True)
    for box in [i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()]:
        walk.screenshot("vesqor-road-report-message.png")
        walk.note("the road report showed: " + walk.run(["xdotool", "getwindowname", box]).strip())
        walk.key(box, "Return")
        walk.gone(box, 10, "the road report's message box")
    pages = [os.path.join(folder, name) for folder, _, names in os.walk(walk.work) for name in names
             if name == "Survey Lane-Alignment.htm"]
    if not pages:
        raise StepFailed("Road > Reports > Road wrote no \"Survey Lane-Alignment.htm\"")
    walk.note("the road report was written: " + pages[0])
    r = subprocess.run(["xmllint", "--html", "--noout", pages[0]], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        raise StepFailed("xmllint does not read the road report: " + r.stdout.strip()[:300])
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


STEPS = FROM_FIELD_FILES + [
    ("open the road link from the CAD workspace", open_the_road_link),
    ("the road link's debug report of its tables in use at its end", the_road_links_report_of_its_tables_in_use_at_its_end),
    ("the road link's trace file in the trace mode", the_road_links_trace_file_in_the_trace_mode),
    ("new road, save and close in the road link", new_save_and_close_a_road_in_the_road_link),
    ("open a road in the road link and see its alignment in the plan", open_a_road_and_see_its_alignment_in_the_plan),
    ("edit a new road's horizontal alignment in the road link", edit_a_new_roads_horizontal_alignment),
    ("the import and export dialogs of the road link", import_and_export_dialogs_of_the_road_link),
    ("import a surface of another road job into the road link's project", import_a_surface_of_another_road_job),
    ("Window > Arrange Icons in the road link leaves the open windows in place", arrange_icons_leaves_the_open_windows_in_place),
    ("assign templates along a new road in the road link", assign_templates_along_a_new_road),
    ("open the template editor in the road link", open_the_template_editor_in_the_road_link),
    ("open a new road's vertical profile in the road link", edit_a_new_roads_vertical_profile),
    ("write a new road's alignment report in the road link", write_a_new_roads_alignment_report),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
