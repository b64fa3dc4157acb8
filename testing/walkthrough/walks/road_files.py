#!/usr/bin/python3
"""The road link's files: saved roads and their line work in the plan, roads exported to data
collector files, a road imported from a TDF file, natural cross-sections from a terrain model, and
the link's hold on the project's road data folder.

    /usr/bin/python3 road_files.py --program <build>/desktop/brannock --out <folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


def answer_until_gone(walk, window, before, picture=None, seconds=40):
    """Answers with Return every window with a title that comes up, not among before, until the
    window is gone (a message of the road's display may come while it closes); their titles."""
    before = list(before) + [window] + ([walk.main] if walk.main else [])
    titles = []
    deadline = walk.deadline(seconds)
    while window in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        shown = walk.new_windows(before)
        if shown:
            title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
            if not titles and picture:
                walk.screenshot(picture)
            titles.append(title)
            walk.key(shown[0], "Return")
            walk.gone(shown[0], 10, "the window \"%s\"" % title)
            before.append(shown[0])
        elif deadline.over():
            raise StepFailed("the window stayed open (answered: %s)" % ", ".join(titles))
        else:
            deadline.pause()
    return titles


# The road link's Export dialog: the second entry of its Road page (DC file) and OK.
ROAD_EXPORT_DC_FILE, ROAD_EXPORT_OK = (80, 76), (371, 42)
# The thirteenth entry, "TDF file": eleven rows of 13 pixels below "DC file".
ROAD_EXPORT_TDF_FILE = (80, 76 + 11 * 13)


def no_or_ok(walk, window, what):
    """Answers a road link box: No when it asks a question (whether to see the computation report
    after a section computation with warnings), else its default button."""
    walk.key(window, "n")
    try:
        walk.gone(window, 2, what)
    except StepFailed:
        walk.key(window, "Return")
        walk.gone(window, 10, what)

def straight_in_the_horizontal_editor(walk, link, start, straight):
    """Road > Horizontal on the road link's open road: the start point (easting, northing), Insert,
    a straight by its bearing and length, a click on the first row's type cell to commit the last
    value, and Apply. Answers the dialog, left open."""
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "h"], check=True)
    horizontal = walk.window("^Horizontal$", 20)

    def cell(col, row):
        return (ELEMENT_COLUMNS[col], 98 + 20 * row)
    for (col, row), text in (((1, 1), start[0]), ((2, 1), start[1])):
        walk.click(horizontal, *cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *cell(0, 1))
    walk.click(horizontal, 66, 344)  # Insert
    for (col, row), text in (((3, 2), straight[0]), ((5, 2), straight[1])):
        walk.click(horizontal, *cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *cell(0, 1))
    walk.key(horizontal, "alt+y")
    return horizontal


def close_a_saved_road_and_see_its_line_work_in_the_plan(walk):
    """In the road link, a new road gets a straight of two PIs in Road > Horizontal (a start point,
    a bearing and a length, Apply, Close), File > Save Road saves it and File > Close Road closes
    it: the plan keeps the road's line work, joined to the design points at its ends, on the
    road's own layer. Closing the road just saved asks nothing more; a road without natural
    cross-sections says so when its station points are plotted (answered with Enter). The saved
    road is one of the project's: File > Open Road offers it (Escape). The pictures: the road's
    elements, the saved road open, the message on closing, the closed road's line work and the
    Open Road dialog."""
    link = start_the_road_link(walk)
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
        return drawn

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def answer_new_windows(before, picture):
        return walk.answer_windows(before + [link], picture)

    new_road_in_the_road_link(walk, link, "Quarry Road")
    empty = drawn_in_plan(walk.screenshot("vesqor-quarry-new.png"))
    horizontal = straight_in_the_horizontal_editor(walk, link, ("1000", "2000"), ("60", "400"))
    walk.screenshot("vesqor-quarry-horizontal.png")
    before = visible()
    walk.key(horizontal, "alt+c")
    for title in answer_until_gone(walk, horizontal, before + [link], "vesqor-quarry-horizontal-close.png"):
        walk.note("closing the Horizontal dialog asked: " + title)
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    before = visible()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "s"], check=True)
    for title in answer_new_windows(before, "vesqor-quarry-save-message.png"):
        walk.note("saving the road showed: " + title)
    opened = drawn_in_plan(walk.screenshot("vesqor-quarry-saved.png"))
    before = visible()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "l"], check=True)
    closing = answer_new_windows(before, "vesqor-quarry-close-message.png")
    for title in closing:
        walk.note("closing the road showed: " + title)
    if len(closing) > 1:
        raise StepFailed("closing the road just saved asked more than its one message: %s" % closing)
    closed = drawn_in_plan(walk.screenshot("vesqor-quarry-closed.png"))
    walk.note("road link plan: %d drawn pixels with the new road, %d saved with its PIs, %d after it closed" %
              (empty, opened, closed))
    if opened < empty + 100:
        raise StepFailed("the saved road shows no line work: %d drawn pixels, %d before its PIs" % (opened, empty))
    if closed < empty + 100:
        raise StepFailed("the closed road left no line work in the plan: %d drawn pixels, %d before" %
                         (closed, empty))
    # The saved road counts among the project's roads: Open Road is there and offers it.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "p"], check=True)
    chooser = walk.window("^Open Road$", 20)
    walk.screenshot("vesqor-quarry-open-road.png")
    walk.key(chooser, "Escape")
    walk.gone(chooser, 10, "the Open Road dialog (Escape)")
    # With no road open, New Road comes up again; Escape leaves it, and the road link closes
    # without a question.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    again = walk.window("New  Road", 20)
    walk.key(again, "Escape")
    walk.gone(again, 10, "the New Road dialog (Escape)")
    close_the_road_link(walk, link)


def export_a_new_road_to_a_data_collector_file(walk):
    """In the road link, a new road gets a straight of two PIs in Road > Horizontal (a start point,
    a bearing and a length, Apply, Close); File > Export opens the "Export" dialog, a click on its
    "DC file" entry and OK start the export. The road has no templates, which is asked about (OK
    goes on); it has no natural cross-sections either (no natural surface), so its station values
    cannot be written and a message says so. The export has failed: the dialog comes back, no
    save dialog came and no data collector file was written; Escape closes the dialog. Alt+F4 on
    the road link asks about the unsaved road, which is not saved. The pictures: the dialog with
    the entry chosen, the question, the message and the dialog shown again."""
    link = start_the_road_link(walk)

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def new_windows(before):
        return [i for i in visible() if i not in before and i != link and walk.run(["xdotool", "getwindowname", i]).strip()]

    new_road_in_the_road_link(walk, link, "Field Road")
    horizontal = straight_in_the_horizontal_editor(walk, link, ("5000", "3000"), ("30", "250"))
    before = visible()
    walk.key(horizontal, "alt+c")
    for title in answer_until_gone(walk, horizontal, before + [link]):
        walk.note("closing the Horizontal dialog asked: " + title)
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    # "E&xport" shares its key with "E&xit": the key marks the item, Return opens it.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "x"], check=True)
    if not walk.windows("^Export$"):
        walk.run(["xdotool", "key", "Return"], check=True)
    dialog = walk.window("^Export$", 20)
    walk.click(dialog, *ROAD_EXPORT_DC_FILE)
    walk.screenshot("vesqor-export-dc-file.png")
    def collector_files():
        return [os.path.join(folder, name) for folder, _, names in os.walk(walk.work) for name in names
                if name.lower().endswith(".dc")]
    # The data collector files earlier steps imported stay; the export must add none.
    dc_before = set(collector_files())
    before = visible()
    walk.click(dialog, *ROAD_EXPORT_OK)
    # The question and the message, each answered with Enter, until the dialog is back.
    boxes = []
    again = None
    deadline = walk.deadline(30)
    while not deadline.over() and again is None:
        shown = [i for i in new_windows(before) if i != dialog]
        if not shown:
            deadline.pause()
            continue
        title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
        if title == "Export":
            again = shown[0]
            break
        if title == "Save As":
            raise StepFailed("a save dialog came for a road whose station values cannot be written")
        boxes.append(title)
        walk.screenshot("vesqor-export-dc-question.png" if len(boxes) == 1 else "vesqor-export-dc-message.png")
        if len(boxes) > 2:
            raise StepFailed("more than the question and the message came: %s" % ", ".join(boxes))
        walk.key(shown[0], "Return")
        walk.gone(shown[0], 10, "the message \"%s\"" % title)
        before = before + [shown[0]]
    walk.note("the data collector export showed: " + ", ".join(boxes))
    if again is None:
        raise StepFailed("the Export dialog did not come back after the export failed (boxes: %s)" % ", ".join(boxes))
    if len(boxes) != 2:
        raise StepFailed("the export showed %d boxes, not the question and the message: %s" %
                         (len(boxes), ", ".join(boxes)))
    walk.screenshot("vesqor-export-dc-again.png")
    written = sorted(set(collector_files()) - dc_before)
    if written:
        raise StepFailed("the failed export wrote a data collector file: %s" % written)
    walk.key(again, "Escape")
    walk.gone(again, 20, "the Export dialog (Cancel)")
    before = visible()
    walk.key(link, "alt+F4")
    question = next(iter(new_windows(before)), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


# The road link's Import dialog: the fifth entry of its Road page (TDF file) and OK.
ROAD_IMPORT_TDF_FILE, ROAD_IMPORT_OK = (80, 115), (371, 42)


# The Zoom In and Zoom Out tools of the road link's view tool bar, in its main window.
ROAD_ZOOM_IN_TOOL, ROAD_ZOOM_OUT_TOOL = (464, 31), (526, 31)


def zoom_the_plan_with_the_pointer(walk, link):
    """The pointer in the road link's plan, on the imported road (a red straight across the plan):
    Extents (Ctrl+E); the Zoom In tool and a drag of a box beside the alignment zoom to the box, so
    that the alignment's crossing of the plan's middle row lies several times further from the
    centre; a notch of the wheel up over the centre zooms in about the pointer and two down zoom
    out; the Zoom Out tool and a click zoom out about the point clicked; the status bar's cursor
    read-out follows the pointer; and a right click opens the plan's own menu (the_plans_own_menu).
    The pictures: the plan after each of them."""
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    box = (max(lx, 0), max(ly + 50, 0), lx + lw - 2, ly + lh - 30)
    width, height, raw = walk.pixels(walk.screenshot("vesqor-zoom-plan.png"))
    left, top, right, bottom = plan_area(width, height, raw, box, 0)
    if right - left < 300 or bottom - top < 200:
        raise StepFailed("no plan window in the road link")
    cx, cy = (left + right) // 2, (top + bottom) // 2
    # The box dragged: centred 40 pixels left of the plan's centre, a third of the plan wide.
    bx, bw, bh = cx - 40, (right - left) // 3, (bottom - top) // 3

    def move(x, y):
        walk.run(["xdotool", "mousemove", str(int(x)), str(int(y))], check=True)

    def crossing(name, centre):
        """The alignment's mean crossing of the plan's middle rows, from the centre given."""
        width, height, raw = walk.pixels(walk.screenshot(name))
        xs = []
        for y in range(cy - 3, cy + 4):
            row = y * width * 3
            for x in range(left + 3, right - 3):
                i = row + x * 3
                if raw[i] > 200 and raw[i + 1] < 60 and raw[i + 2] < 60:
                    xs.append(x)
        return sum(xs) / len(xs) - centre if xs else None

    def settled(name, centre, test, what):
        seen = []

        def check():
            d = crossing(name, centre)
            seen.append(d)
            return d is not None and test(abs(d))
        try:
            walk.until(check, 15, what)
        except StepFailed:
            raise StepFailed("%s: the alignment crossed the middle row at %s pixels from the centre" % (what, seen[-1]))
        walk.note("%s: the alignment %.1f pixels from the centre" % (name, abs(seen[-1])))
        return abs(seen[-1])

    move(cx, cy)
    walk.key(link, "ctrl+e")
    extents = settled("vesqor-zoom-extents.png", bx, lambda d: d > 10 and d < bw / 2,
                      "Extents left the alignment beside the box to be dragged")
    walk.click(link, *ROAD_ZOOM_IN_TOOL)
    move(bx - bw / 2, cy - bh / 2)
    walk.run(["xdotool", "mousedown", "1"], check=True)
    for k in range(1, 9):
        move(bx - bw / 2 + bw * k / 8, cy - bh / 2 + bh * k / 8)
    walk.run(["xdotool", "mouseup", "1"], check=True)
    zoomed = settled("vesqor-zoom-in-dragged.png", cx, lambda d: d > 2 * extents,
                     "a drag with Zoom In did not zoom to the box")
    # The wheel over the centre: the point under the pointer stays, the rest moves out and in.
    move(cx + 1, cy)
    move(cx, cy)
    walk.run(["xdotool", "click", "4"], check=True)
    up = settled("vesqor-zoom-wheel-up.png", cx, lambda d: d > zoomed * 1.1, "a notch of the wheel up did not zoom in")
    walk.run(["xdotool", "click", "5"], check=True)
    walk.run(["xdotool", "click", "5"], check=True)
    down = settled("vesqor-zoom-wheel-down.png", cx, lambda d: d < up / 1.2,
                   "two notches of the wheel down did not zoom out")
    # Zoom Out and a click at the centre.
    walk.click(link, *ROAD_ZOOM_OUT_TOOL)
    move(cx, cy)
    walk.run(["xdotool", "click", "1"], check=True)
    settled("vesqor-zoom-out-clicked.png", cx, lambda d: d < down * 0.85, "a click with Zoom Out did not zoom out")
    # The cursor read-out in the status bar at two places of the plan.
    strip = (max(lx, 0), ly + lh - 28, lx + lw - 2, ly + lh - 2)

    def status(name):
        width, height, raw = walk.pixels(walk.screenshot(name))
        return b"".join(raw[(y * width + strip[0]) * 3:(y * width + strip[2]) * 3] for y in range(strip[1], strip[3]))

    move(left + 60, top + 60)
    first = walk.until(lambda: status("vesqor-zoom-pointer-top-left.png"), 5, "no status bar")
    move(right - 60, bottom - 60)
    walk.until(lambda: status("vesqor-zoom-pointer-bottom-right.png") != first, 10,
               "the status bar's cursor read-out stayed when the pointer moved over the plan")
    # The whole road again.
    walk.key(link, "ctrl+e")
    the_plans_own_menu(walk, cx, cy)


def the_plans_own_menu(walk, x, y):
    """A right click in the plan at (x, y) opens the plan window's own menu there; its last item,
    "Pan to...", opens the plan's Pan To form, which Escape closes. The pictures: the menu and the
    form."""
    walk.run(["xdotool", "mousemove", str(int(x)), str(int(y))], check=True)
    walk.run(["xdotool", "click", "3"], check=True)
    menu = walk.menu_open()
    info = walk.run(["xwininfo", "-id", str(menu)])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    shot = walk.screenshot("vesqor-plan-menu.png")
    walk.note("the plan's right click opened its menu at %d, %d, the pointer at %d, %d" % (mx, my, x, y))
    if abs(mx - x) > 6 or abs(my - y) > 6:
        raise StepFailed("the plan's menu opened at %d, %d, away from the pointer at %d, %d (%s)" % (mx, my, x, y, shot))
    walk.press("Up")
    walk.press("Return")
    pan = walk.window("^Pan To$", 20)
    walk.screenshot("vesqor-plan-menu-pan-to.png")
    walk.key(pan, "Escape")
    walk.gone(pan, 20, "the plan's Pan To form (Escape)")


def import_a_road_from_a_tdf_file(walk):
    """In the road link, File > Import, the Road page's "TDF file" and OK open the file chooser; the
    chosen TDF file (a straight road of 300 m with a profile and one template) becomes a new road
    of the project, opened: its definition file is written in the road data folder and the plan
    shows its alignment. Any message the import shows (the opened road has no natural
    cross-sections yet) is answered with Enter and named in the log; the pointer zooms the plan and
    moves its cursor read-out (zoom_the_plan_with_the_pointer); Road > Vertical shows its profile
    in the Long Section window, whose Pan To form opens its scales at the pointer; Alt+F4 on the road link, with No to a question. The pictures: the
    Import dialog with the entry selected, the plan with the imported road and its long section."""
    path = os.path.join(walk.work, "walk_road.tdf")
    shutil.copyfile(os.path.join(DATA, "walk_road.tdf"), path)
    link = start_the_road_link(walk)
    # The road link makes the project's road data folder when it first opens the project.
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    folders = [f for f in folders if os.path.isfile(os.path.join(f, "STATDAT.INI"))]
    if not folders:
        raise StepFailed("the project has no road data folder")

    def definitions():
        return sorted(n for n in os.listdir(folders[0]) if re.fullmatch(r"RDEF\d{3}", n))

    defined = definitions()

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "i"], check=True)
    dialog = walk.window("^Import$", 20)
    walk.click(dialog, *ROAD_IMPORT_TDF_FILE)
    walk.screenshot("vesqor-import-tdf.png")
    seen = visible()
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, path)
    # Messages of the import, each answered, until the Import dialog has gone and no new one has
    # come for a while (the road's opening may show one after the plan is drawn).
    answered = []

    def answer_messages():
        """Each window the import brings up answered with Enter (its picture kept), until the
        programs have handled everything with the Import dialog gone and no window left."""
        deadline = walk.deadline(40)
        while True:
            walk.settle()
            shown = [i for i in visible() if i not in seen and i not in (link, dialog)
                     and walk.run(["xdotool", "getwindowname", i]).strip()]
            if shown:
                title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
                answered.append(title)
                walk.screenshot("vesqor-import-tdf-message-%d.png" % len(answered))
                walk.key(shown[0], "Return")
                walk.gone(shown[0], 10, "the window \"%s\" of the TDF import" % title)
                seen.append(shown[0])
                if len(answered) > 5:
                    raise StepFailed("the TDF import showed more than five windows: %s" % ", ".join(answered))
                continue
            if dialog not in visible():
                return
            if deadline.over():
                raise StepFailed("the Import dialog stayed after the TDF import (%s)" % deadline.why())
            deadline.pause()

    answer_messages()
    if dialog in visible():
        raise StepFailed("the Import dialog stayed after the TDF import")
    made = [n for n in definitions() if n not in defined]
    if not made:
        raise StepFailed("the TDF import wrote no road definition in " + folders[0])
    walk.note("the TDF import made the road " + ", ".join(made))
    walk.screenshot("vesqor-import-tdf-plan.png")
    answer_messages()
    if answered:
        walk.note("the TDF import showed: " + ", ".join(answered))
    zoom_the_plan_with_the_pointer(walk, link)
    # Road > Vertical on the imported road opens the Long Section window with the road's profile
    # (a red grade line on black) beside the "Vertical Profile" dialog; Close.
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "v"], check=True)
    vertical = walk.window("^Vertical Profile$", 20)
    dx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", walk.run(["xwininfo", "-id", vertical])).group(1))

    def profile_pixels():
        width, height, raw = walk.pixels(walk.screenshot("vesqor-import-tdf-long-section.png"))
        red = 0
        # Below the plan window's top edge and right of its left edge, where the long section
        # window lies over it, and left of the dialog.
        for y in range(max(ly + 100, 0), min(ly + 480, height)):
            row = y * width * 3
            for x in range(max(lx + 40, 0), min(dx - 5, width)):
                i = row + x * 3
                if raw[i] > 150 and raw[i + 1] < 90 and raw[i + 2] < 90:
                    red += 1
        return red

    red = walk.until(profile_pixels, 20, "the Long Section window shows no profile of the imported road")
    walk.note("the long section drew the imported road's profile in %d red pixels" % red)
    pan_to_in_the_long_section(walk, link)
    walk.key(vertical, "alt+c")
    walk.gone(vertical, 20, "the Vertical Profile dialog (Close)")
    close_the_road_link(walk, link)



# The long section's Pan To form: its Scale and Cancel buttons (client coordinates of the form).
PAN_TO_SCALE, PAN_TO_CANCEL = (45, 212), (131, 182)


def pan_to_in_the_long_section(walk, link):
    """View > Pan To with the Long Section window current opens the long section's Pan To form;
    its Scale button opens the list of scales at the mouse pointer, where the user clicked; Escape
    closes the list and Cancel the form."""
    walk.key(link, "alt+v")
    walk.menu_open()
    walk.press("t")
    pan = walk.window("^Pan To$", 20)
    walk.screenshot("vesqor-long-section-pan-to.png")
    walk.click(pan, *PAN_TO_SCALE)
    at = walk.run(["xdotool", "getmouselocation"])
    px = int(re.search(r"x:(-?\d+)", at).group(1))
    py = int(re.search(r"y:(-?\d+)", at).group(1))
    menu = walk.menu_open()
    info = walk.run(["xwininfo", "-id", str(menu)])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    shot = walk.screenshot("vesqor-long-section-pan-to-scales.png")
    walk.note("the Scale button's list of scales opened at %d, %d with the pointer at %d, %d" % (mx, my, px, py))
    if abs(mx - px) > 6 or abs(my - py) > 6:
        raise StepFailed("the list of scales opened at %d, %d, away from the pointer at %d, %d (%s)"
                         % (mx, my, px, py, shot))
    walk.press("Escape")
    walk.click(pan, *PAN_TO_CANCEL)
    walk.gone(pan, 20, "the Pan To form (Cancel)")


def close_the_road_link(walk, link):
    """Alt+F4 on the road link, and No to each question it asks, until its main window has gone
    (a question may come a moment after the keys; a window that shows and goes again at once is
    no question); the desktop lives on."""
    def shown():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def name_of(window):
        return walk.run(["xdotool", "getwindowname", window]).strip()  # empty once it has gone
    before = shown()
    walk.key(link, "alt+F4")
    asked = []

    def gone_or_answered():
        windows = shown()
        if link not in windows:
            return True
        for window in windows:
            name = name_of(window) if window not in before and window not in asked else ""
            if name:
                asked.append(window)
                walk.note("closing the road link asked: " + name)
                try:
                    walk.key(window, "n")
                except StepFailed:
                    pass  # it went before the key: the next look finds what stands
        return False
    walk.until(gone_or_answered, 20, "the road link's main window (Alt+F4) stayed open")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")

def write_a_tilted_terrain_model(folder, code, name, north, east, rows, cols, step):
    """A terrain model of the plane z = 100 + 0.02 (n - north) - 0.01 (e - east) over a grid of
    rows x cols cells of the step, each cut by its diagonal: its COORD, DSTRI and SPARM files."""
    import struct
    n = (rows + 1) * (cols + 1)
    coord = bytearray(54 * (n + 2))
    struct.pack_into("<hi", coord, 1, 2, n)
    struct.pack_into("<dd", coord, 7, north, east)
    struct.pack_into("<dd", coord, 54 + 1, north + rows * step, east + cols * step)
    for r in range(rows + 1):
        for c in range(cols + 1):
            at = (r * (cols + 1) + c + 2) * 54 + 1
            pn, pe = north + r * step, east + c * step
            struct.pack_into("<i", coord, at, r * (cols + 1) + c + 1)
            struct.pack_into("<ddd", coord, at + 8, pn, pe, 100 + 0.02 * (pn - north) - 0.01 * (pe - east))
    t = rows * cols * 2
    tri = bytearray(25 * (t + 1))
    struct.pack_into("<hi", tri, 1, 1, t)
    none = 2147483647
    index = lambda c, r: r * (cols + 1) + c + 2
    number = lambda c, r, h: 2 * (r * cols + c) + h + 1
    i = 0
    for r in range(rows):
        for c in range(cols):
            for h in range(2):
                at = (i + 1) * 25
                if h == 0:
                    nb = (number(c, r - 1, 1) if r > 0 else none, number(c + 1, r, 1) if c + 1 < cols else none,
                          number(c, r, 1))
                    v = (index(c, r), index(c + 1, r), index(c + 1, r + 1))
                else:
                    nb = (number(c, r, 0), number(c, r + 1, 0) if r + 1 < rows else none,
                          number(c - 1, r, 0) if c > 0 else none)
                    v = (index(c, r), index(c + 1, r + 1), index(c, r + 1))
                struct.pack_into("<iii", tri, at + 1, *nb)
                struct.pack_into("<iii", tri, at + 13, *v)
                i += 1
    with open(os.path.join(folder, "COORD" + code), "wb") as f:
        f.write(coord)
    with open(os.path.join(folder, "DSTRI" + code), "wb") as f:
        f.write(tri)
    with open(os.path.join(folder, "SPARM" + code), "w") as f:
        f.write("[Header]\nSurfaceName=%s\n" % name)


def compute_a_new_roads_natural_sections_from_a_terrain_model(walk):
    """A terrain model "Meadow" (a tilted plane) is put into the project's road data folder. In the
    road link, File > New Road lists it among the surfaces; the new road takes it, gets a straight
    of two PIs in Road > Horizontal (Apply, Close) and File > Save Road: the save computes the
    road's natural cross-sections from the terrain model, so its natural section file holds
    sections (it had none before). Alt+F4 on the road link closes it. The pictures: the New Road
    dialog with the surface chosen and the saved road."""
    link = start_the_road_link(walk)
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    folders = [f for f in folders if os.path.isfile(os.path.join(f, "STATDAT.INI"))]
    if not folders:
        raise StepFailed("the project has no road data folder")
    folder = folders[0]
    codes = {name[5:] for name in os.listdir(folder) if name.upper().startswith("SPARM")}
    code = next("%03d" % k for k in range(1, 1000) if "%03d" % k not in codes)
    # The road runs from (E 3000, N 6000) on bearing 45 for 300: the plane covers it and 100 beyond.
    write_a_tilted_terrain_model(folder, code, "Meadow", 5900.25, 2900.5, 42, 42, 10)

    def section_files():
        return {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)
                if name.upper().startswith("NATXS")}
    before_files = section_files()

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def answer_new_windows(before, picture):
        return walk.answer_windows(before + [link], picture)

    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    dialog = walk.window("New  Road", 20)
    walk.type(dialog, "Meadow Lane")
    # The name, the start station, the surface list: its first item is "(None)", the terrain
    # models follow in the folder's order.
    walk.key(dialog, "Tab")
    walk.key(dialog, "Tab")
    walk.type(dialog, "Meadow")
    walk.screenshot("vesqor-new-road-surface.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the New Road dialog (OK)")
    horizontal = straight_in_the_horizontal_editor(walk, link, ("3000", "6000"), ("45", "300"))
    before = visible()
    walk.key(horizontal, "alt+c")
    for title in answer_until_gone(walk, horizontal, before + [link]):
        walk.note("closing the Horizontal dialog asked: " + title)
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    before = visible()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "s"], check=True)
    for title in answer_new_windows(before, None):
        walk.note("saving the road showed: " + title)
    walk.screenshot("vesqor-meadow-saved.png")
    after_files = section_files()
    grown = {name: size for name, size in after_files.items() if size > before_files.get(name, 0)}
    walk.note("natural section files before: %s, after: %s" % (before_files, after_files))
    if not grown:
        raise StepFailed("saving the road wrote no natural cross-sections (section files: %s)" % after_files)
    if max(grown.values()) < 4000:
        raise StepFailed("the road's natural section file holds too little for sections: %s" % grown)
    before = visible()
    walk.key(link, "alt+F4")
    for title in answer_new_windows(before, None):
        walk.note("closing the road link asked: " + title)
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def export_a_road_with_natural_sections_to_a_data_collector_file(walk):
    """In the road link, File > Open Road opens "Meadow Lane" (saved with natural cross-sections by
    the step before); File > Export, the "DC file" entry and OK start the export. The road has no
    templates, which is asked about (Enter goes on); any other message is answered with Enter and
    named in the log. The "Export DC File" save dialog takes a file name and the data collector
    file is written there (the folder holds it after, not before): every line is a record (its
    kind in two hexadecimal digits and two letters), the first the header, the job and alignment
    name records name the road, the start record holds its start point and a straight record its
    bearing of 45 and length of 300. Alt+F4 on the road link, with No to a question. The pictures:
    the opened road, the save dialog and the road link after the export."""
    link = start_the_road_link(walk)

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def new_windows(before):
        return [i for i in visible() if i not in before and i != link
                and walk.run(["xdotool", "getwindowname", i]).strip()]

    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "p"], check=True)
    dialog = walk.window("Open Road", 20)
    walk.type(dialog, "Meadow")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the Open Road dialog (Enter)")
    walk.screenshot("vesqor-meadow-opened.png")
    folder = os.path.join(walk.work, "field")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "meadow.dc")

    def collector_files():
        return sorted(name for name in os.listdir(folder) if name.lower().endswith(".dc"))
    if collector_files():
        raise StepFailed("the field folder holds data collector files before the export: %s" % collector_files())
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "x"], check=True)
    if not walk.windows("^Export$"):
        walk.run(["xdotool", "key", "Return"], check=True)
    export = walk.window("^Export$", 20)
    walk.click(export, *ROAD_EXPORT_DC_FILE)
    before = visible()
    walk.click(export, *ROAD_EXPORT_OK)
    boxes = []
    chooser = None
    deadline = walk.deadline(60)
    while not deadline.over() and chooser is None:
        shown = [i for i in new_windows(before) if i != export]
        if not shown:
            deadline.pause()
            continue
        title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
        if title == "Export DC File":
            chooser = shown[0]
            break
        if title == "Export":
            raise StepFailed("the Export dialog came back without a save dialog (boxes: %s)" % ", ".join(boxes))
        boxes.append(title)
        if len(boxes) > 3:
            raise StepFailed("more messages than expected before the save dialog: %s" % ", ".join(boxes))
        no_or_ok(walk, shown[0], "the message \"%s\"" % title)
        before = before + [shown[0]]
    walk.note("before the save dialog the data collector export showed: " + ", ".join(boxes))
    if chooser is None:
        raise StepFailed("no \"Export DC File\" save dialog came (boxes: %s)" % ", ".join(boxes))
    walk.screenshot("vesqor-export-dc-save.png")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(path) or None, 60, "no data collector file was written to " + path)
    # The export ends: any message is answered and named, the Export dialog closed if it stayed.
    for title in walk.answer_windows(visible() + [chooser, export, link]):
        walk.note("after the save dialog the export showed: " + title)
    walk.screenshot("vesqor-export-dc-written.png")
    for left in walk.windows("^Export$"):
        walk.note("the Export dialog stayed open after the export")
        walk.key(left, "Escape")
        walk.gone(left, 20, "the Export dialog (Cancel)")
    if collector_files() != ["meadow.dc"]:
        raise StepFailed("the field folder holds %s after the export, not meadow.dc" % collector_files())
    data = open(path, "rb").read()
    lines = data.decode("latin-1").splitlines()
    walk.note("data collector file %s: %d lines, %d bytes" % (path, len(lines), len(data)))
    for line in lines:
        walk.note("    " + line.rstrip())
    bad = [line for line in lines if not re.match(r"^[0-9A-F]{2}[A-Z]{2}", line)]
    if not lines or bad:
        raise StepFailed("the data collector file has lines that are no records: %s" % bad[:3])
    kinds = [line[:2] for line in lines]
    if kinds[0] != "00":
        raise StepFailed("the data collector file does not begin with its header: %s" % lines[0])
    # The job and the alignment are named after the road; the start record holds its start point.
    for kind, what in (("10", "job record"), ("28", "alignment name record")):
        if not any(k == kind and line[4:].startswith("Meadow Lane") for k, line in zip(kinds, lines)):
            raise StepFailed("no %s names the road: %s" % (what, [line for line in lines if line[:2] == kind]))
    if not any(k == "84" and "3000.000000" in line and "6000.000000" in line for k, line in zip(kinds, lines)):
        raise StepFailed("no start record holds the start point E 3000, N 6000: %s" %
                         [line for line in lines if line[:2] == "84"])
    straights = [line for line in lines if line[:2] == "31"]
    walk.note("straight records: %s" % straights)
    # Each real is cut to its 16 characters, so a bearing computed a hair under 45 reads 44.999...
    def straight(line):
        try:
            return abs(float(line[4:20]) - 45) < 1e-9 and abs(float(line[20:36]) - 300) < 1e-9
        except ValueError:
            return False
    if not any(straight(line) for line in straights):
        raise StepFailed("no straight record holds the bearing 45 and the length 300: %s" % straights)
    close_the_road_link(walk, link)


# A road of the terrain model "Meadow" (of the step before) in a TDF file: a straight of 300 m on
# the bearing 45 from E 3100, N 6000, a profile of two VPIs and one template along the whole road.
MEADOW_SPUR_TDF = """CLINE FILE V1.00
METRES
DEGREES
START CHAINAGE,0.0000
HORIZ
RN,Meadow Spur
N,MAIN
PT,3100.000000,6000.000000,
R.,300.000000,45.00000000,

VERT
N,MAIN
,,0.0000,101.0000,,,
,,300.0000,104.0000,,,

TEMPLATE
N,SPUR
O,0,0
D,3.5,-0.07,Y,N,EDGE

SECTION
0.000,SPUR,SPUR
"""


def tdf_blocks(text):
    """The blocks of a TDF file (HORIZ, VERT, TEMPLATE, SECTION, ...) as lists of their lines."""
    blocks, name = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line in ("HORIZ", "SUBS", "VERT", "TEMPLATE", "SECTION", "SUPER"):
            name = line
            blocks[name] = []
        elif name and line:
            blocks[name].append(line)
    return blocks


def numbers(line):
    return [float(v) for v in line.split(",")[1:] if v.strip() and re.fullmatch(r"-?[0-9.]+", v.strip())]


def export_a_road_with_templates_and_natural_sections_to_a_tdf_file(walk):
    """In the road link, File > Import reads a TDF file of the road "Meadow Spur" (a template along
    the whole road) over the terrain model "Meadow"; Road > Options takes "Meadow" as the road's
    surface (its third field, the name typed, Enter) and File > Save Road computes
    the road's natural cross-sections. Road > Reports then offers Volumes (templates assigned, a
    natural surface defined). File > Export, the "TDF file" entry and OK ask for the file ("Export
    TDF File"); the file written there is read back: its alignment starts at E 3100, N 6000 with a
    straight of 300 on the bearing 45, its profile holds the two VPIs, its template SPUR the
    template's line and its sections assign SPUR from station 0. Alt+F4 with No to a question.
    The pictures: the Road Options, the Reports menu and the save dialog."""
    source = os.path.join(walk.work, "meadow_spur.tdf")
    with open(source, "w", newline="\r\n") as f:
        f.write(MEADOW_SPUR_TDF)
    link = start_the_road_link(walk)
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    folders = [f for f in folders if os.path.isfile(os.path.join(f, "STATDAT.INI"))]
    if not folders:
        raise StepFailed("the project has no road data folder")
    folder = folders[0]

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def section_files():
        return {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)
                if name.upper().startswith("NATXS")}

    walk.key(link, "alt+f")
    walk.press("i")
    dialog = walk.window("^Import$", 20)
    walk.click(dialog, *ROAD_IMPORT_TDF_FILE)
    seen = visible()
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, source)
    for title in walk.answer_windows(seen + [link, dialog], None, until=lambda: dialog not in visible()):
        walk.note("the TDF import showed: " + title)
    # The display of the road made tells when it has no natural cross-sections (it may come last).
    try:
        walk.until(lambda: next(iter(walk.new_windows(seen + [link, dialog, walk.main])), None), 10, "no further message")
        for title in walk.answer_windows(seen + [link, dialog], None):
            walk.note("the TDF import showed: " + title)
    except StepFailed:
        pass
    before_files = section_files()

    # Road > Options: the Surfaces page's primary surface.
    walk.key(link, "alt+r")
    walk.press("o")
    options = walk.window("^Road Options$", 20)
    # The surface list is the third field: three Tabs reach it (the first enters the start station).
    for _ in range(3):
        walk.key(options, "Tab")
    walk.type(options, "Meadow")
    walk.screenshot("vesqor-tdf-surfaces.png")
    before = visible()
    walk.key(options, "Return")
    for title in walk.answer_windows(before + [options, link], None, until=lambda: options not in visible()):
        walk.note("the road options showed: " + title)
    before = visible()
    walk.key(link, "alt+f")
    walk.press("s")
    for title in walk.answer_windows(before + [link], None):
        walk.note("saving the road showed: " + title)
    after_files = section_files()
    grown = {n: size for n, size in after_files.items() if size > before_files.get(n, 0)}
    walk.note("natural section files before: %s, after: %s" % (before_files, after_files))
    if not grown:
        raise StepFailed("saving the road with its surface wrote no natural cross-sections: %s" % after_files)

    # Road > Reports: Volumes is offered now.
    walk.key(link, "alt+r")
    walk.press("r")
    walk.screenshot("vesqor-tdf-reports-menu.png")
    walk.press("Escape")
    walk.press("Escape")
    walk.settle()

    out = os.path.join(walk.work, "exported")
    os.makedirs(out, exist_ok=True)
    target = os.path.join(out, "spur.tdf")
    walk.key(link, "alt+f")
    walk.press("x")
    # Export and Exit share their letter: the first is chosen, Enter opens it.
    if not walk.windows("^Export$"):
        walk.press("Return")
    export = walk.window("^Export$", 20)
    walk.screenshot("vesqor-tdf-export-dialog.png")
    walk.click(export, *ROAD_EXPORT_TDF_FILE)
    before = visible()
    walk.click(export, *ROAD_EXPORT_OK)
    boxes = []
    chooser = None
    deadline = walk.deadline(90)
    while not deadline.over() and chooser is None:
        walk.settle()
        shown = [i for i in walk.new_windows(before + [link]) if i != export]
        if not shown:
            deadline.pause()
            continue
        title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
        if title == "Export TDF File":
            chooser = shown[0]
            break
        boxes.append(title)
        walk.screenshot("vesqor-tdf-export-message-%d.png" % len(boxes))
        if len(boxes) > 4:
            raise StepFailed("more messages than expected before the TDF save dialog: %s" % ", ".join(boxes))
        no_or_ok(walk, shown[0], "the message \"%s\"" % title)
        before.append(shown[0])
    walk.note("before the save dialog the TDF export showed: %s" % ", ".join(boxes))
    if chooser is None:
        raise StepFailed("no \"Export TDF File\" save dialog came (windows: %s)" % ", ".join(boxes))
    walk.screenshot("vesqor-tdf-export-save.png")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, target)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(target) or None, 60, "no TDF file was written to " + target)
    for title in walk.answer_windows(visible() + [chooser, export, link]):
        walk.note("after the save dialog the TDF export showed: " + title)
    for left in walk.windows("^Export$"):
        walk.key(left, "Escape")
        walk.gone(left, 20, "the Export dialog (Cancel)")

    text = open(target, encoding="latin-1").read()
    walk.note("the exported TDF file:")
    for line in text.splitlines():
        walk.note("    " + line.rstrip())
    got, want = tdf_blocks(text), tdf_blocks(MEADOW_SPUR_TDF)
    horiz = got.get("HORIZ", [])
    if "RN,Meadow Spur" not in horiz:
        raise StepFailed("the exported file does not name the road: %s" % horiz)
    starts = [numbers(l) for l in horiz if l.startswith("PT,")]
    straights = [numbers(l) for l in horiz if l.startswith("R.,")]
    if len(starts) != 1 or any(abs(a - b) > 0.001 for a, b in zip(starts[0], (3100, 6000))):
        raise StepFailed("the exported alignment does not start at E 3100, N 6000: %s" % starts)
    if len(straights) != 1 or abs(straights[0][0] - 300) > 0.001 or abs(straights[0][1] - 45) > 1e-6:
        raise StepFailed("the exported alignment is not one straight of 300 on 45: %s" % straights)
    vips = [numbers(l)[:2] for l in got.get("VERT", []) if l.startswith(",,")]
    if [[round(v, 3) for v in p] for p in vips] != [[0.0, 101.0], [300.0, 104.0]]:
        raise StepFailed("the exported profile is not the two VPIs of the source: %s" % vips)
    lines = got.get("TEMPLATE", [])
    if "N,SPUR" not in lines or not any(l.startswith("D,3.500,-0.070,Y,N,EDGE") for l in lines):
        raise StepFailed("the exported template is not the source's SPUR: %s" % lines)
    sections = got.get("SECTION", [])
    if not sections or not sections[0].startswith("0.000,SPUR,SPUR"):
        raise StepFailed("the exported sections do not assign SPUR from station 0: %s (source %s)"
                         % (sections, want.get("SECTION")))
    close_the_road_link(walk, link)


def road_data_folders(walk):
    """The project's road data folders: those holding the road link's settings file."""
    return [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs
            if os.path.isfile(os.path.join(root, d, "STATDAT.INI"))]


def folder_held(folder):
    """Whether another process holds the exclusive lock on the folder (the try is let go at once)."""
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        return True
    finally:
        os.close(fd)
    return False


def the_road_data_folder_is_held_while_the_road_link_is_open(walk):
    """While the road link has the project open, the project's road data folder is held by the
    road link's exclusive lock on it, so a second copy would be asked whether to try again: a try
    to take the lock from here is refused. Closing the road link lets it go. The picture:
    vesqor-road-data-held.png."""
    before = [f for f in road_data_folders(walk) if folder_held(f)]
    if before:
        raise StepFailed("road data folders held before the road link starts: %s" % ", ".join(before))
    link = start_the_road_link(walk)
    held = walk.until(lambda: [f for f in road_data_folders(walk) if folder_held(f)], 20,
                      "no road data folder of the project is held while the road link is open")
    walk.note("held by the road link: " + ", ".join(held))
    walk.screenshot("vesqor-road-data-held.png")
    shown = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    deadline = walk.deadline(10)
    while not deadline.over() and link in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        asked = [i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                 if i not in shown and walk.run(["xdotool", "getwindowname", i]).strip()]
        if asked:
            walk.note("closing the road link asked: " + walk.run(["xdotool", "getwindowname", asked[0]]).strip())
            walk.key(asked[0], "n")
            walk.gone(asked[0], 10, "the question on closing the road link (No)")
            break
        deadline.pause()
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    walk.until(lambda: not any(folder_held(f) for f in held), 20,
               "the road data folder is still held after the road link closed")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


STEPS = FROM_FIELD_FILES + [
    ("close a saved road in the road link and see its line work in the plan",
     close_a_saved_road_and_see_its_line_work_in_the_plan),
    ("export a new road without natural cross-sections to a data collector file in the road link",
     export_a_new_road_to_a_data_collector_file),
    ("import a road from a TDF file in the road link", import_a_road_from_a_tdf_file),
    ("compute a new road's natural cross-sections from a terrain model in the road link",
     compute_a_new_roads_natural_sections_from_a_terrain_model),
    ("export a road with natural cross-sections to a data collector file in the road link",
     export_a_road_with_natural_sections_to_a_data_collector_file),
    ("export a road with templates and natural cross-sections to a TDF file in the road link",
     export_a_road_with_templates_and_natural_sections_to_a_tdf_file),
    ("the road data folder is held while the road link has the project open",
     the_road_data_folder_is_held_while_the_road_link_is_open),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
