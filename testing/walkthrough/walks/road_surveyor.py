#!/usr/bin/python3
"""The road link as a road surveyor uses it: a new road from station 1000 keyed in element by
element (a straight, an arc of radius 200 m, a spiral out of it and a straight), its horizontal
report read back and checked against an independent integration of those elements, the report
files shown in a real browser, Close Road and the desktop's Close Project with the road link
running.

    /usr/bin/python3 road_surveyor.py --program <build>/desktop/brannock --out <folder>
"""
import html
import math
import os
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


ROAD = "Surveyor Road"
START_STATION = 1000.0
START = (1000.0, 2000.0)          # easting, northing of the road's start point
BEARING = 45.0                    # of the first straight, degrees
# The elements after the start point, as keyed in: (type, length, radius).
ELEMENTS = [("Line", 100.0, None), ("Arc", 100.0, 200.0), ("Spiral", 60.0, None), ("Line", 80.0, None)]
# The element grid's rows in the Horizontal dialog: 98 + 20 * row; Insert below it.
INSERT_ELEMENT = (66, 344)
HORIZONTAL_REPORT = (615, 106)    # the Horizontal dialog's Report button
ELEMENTS_TAB = (427, 72)          # the Horizontal dialog's Elements tab
VERTICAL_REPORT = (555, 106)      # the Vertical Profile dialog's Report button
PROPERTIES_BUTTON = (307, 31)     # the road link's Properties tool button
SELECT_BUTTON = (380, 31)         # the road link's view tools: Select, Zoom In and Previous
ZOOM_IN_BUTTON = (465, 31)
ZOOM_PREVIOUS_BUTTON = (649, 31)


def element_ends(turn, elements=ELEMENTS, samples=None):
    """The stations and end points (station, easting, northing) of the elements, integrated in
    small steps from the start point: the arc turns by turn (+1 clockwise, -1 anticlockwise),
    the spiral's curvature falls from the arc's to none along its length."""
    station, east, north = START_STATION, START[0], START[1]
    bearing = math.radians(BEARING)
    ends = []
    curvature = 0.0
    for kind, length, radius in elements:
        steps = 20000
        h = length / steps
        for i in range(steps):
            if kind == "Line":
                k = 0.0
            elif kind == "Arc":
                k = turn / radius
                curvature = k
            else:
                k = curvature * (1 - (i + 0.5) / steps)
            mid = bearing + k * h / 2
            east += h * math.sin(mid)
            north += h * math.cos(mid)
            bearing += k * h
            if samples is not None and i % 200 == 199:
                samples.append((station + (i + 1) * h, east, north))
        station += length
        ends.append((station, east, north))
    return ends


def numbers_in(text):
    return [float(x) for x in re.findall(r"-?\d+(?:\.\d+)?", text.replace(",", ""))]


def report_text(path):
    """The text of an HTML report: tags taken out, entities read, blanks joined."""
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    return raw, re.sub(r"\s+", " ", html.unescape(re.sub(r"<[^>]+>", " ", raw)))


def rendered_in_chromium(walk, path, picture):
    """The file rendered by headless Chromium into the picture; the picture is not blank."""
    shot = os.path.join(walk.out, picture)
    dom = chromium(walk, path, picture)
    if not dom:
        raise StepFailed("headless Chromium did not render %s (the log says why)" % path)
    # What the browser shows as text: markup there is a tag the page failed to close or escaped.
    shown = re.findall(r"&lt;/?(?:table|tr|td|th|p|br|h\d|b|pre|xmp|html|body)\b[^&]{0,40}", dom, re.I)
    if shown:
        raise StepFailed("Chromium shows raw tags in %s: %s" % (path, ", ".join(shown[:5])))
    width, height, raw = walk.pixels(shot)
    dark = sum(1 for i in range(0, len(raw), 3 * 7) if raw[i] + raw[i + 1] + raw[i + 2] < 300)
    walk.note("%s rendered by Chromium into %s: %d dark samples" % (os.path.basename(path), picture, dark))
    if dark < 50:
        raise StepFailed("Chromium's rendering of %s shows no text (%s)" % (path, picture))


def found_files(walk, suffix):
    return sorted((os.path.join(folder, name) for folder, _, names in os.walk(walk.work) for name in names
                   if name.endswith(suffix)), key=os.path.getmtime)


def element_cell(col, row):
    return (ELEMENT_COLUMNS[col], 98 + 20 * row)


def key_in_the_road(walk):
    """In the road link, File > New Road named with its start station 1000; Road > Horizontal on
    its element page: the start point, then each element inserted below the last, its type
    chosen in the row's type list, its length and radius typed (the first straight's bearing
    too); Apply solves the elements. The dialog is left open."""
    link = start_the_road_link(walk)
    walk.link = link
    walk.key(link, "alt+f")
    walk.press("w")
    dialog = walk.window("New  Road", 20)
    walk.type(dialog, ROAD)
    walk.key(dialog, "Tab")
    walk.key(dialog, "ctrl+a")
    walk.type(dialog, "%g" % START_STATION)
    walk.screenshot("surveyor-new-road.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the New Road dialog (OK)")
    walk.key(link, "alt+r")
    walk.press("h")
    horizontal = walk.window("^Horizontal$", 20)
    for (col, row), text in (((1, 1), "%g" % START[0]), ((2, 1), "%g" % START[1])):
        walk.click(horizontal, *element_cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *element_cell(0, 1))
    for n, (kind, length, radius) in enumerate(ELEMENTS):
        row = n + 2
        walk.click(horizontal, *INSERT_ELEMENT)
        if kind != "Line":
            # The row's type list: its first letter picks the type.
            walk.click(horizontal, *element_cell(0, row))
            walk.press(kind[0].lower())
            walk.press("Return")
        if n == 0:
            walk.click(horizontal, *element_cell(3, row))
            walk.type(horizontal, "%g" % BEARING)
        if radius is not None:
            walk.click(horizontal, *element_cell(4, row))
            walk.type(horizontal, "%g" % radius)
        walk.click(horizontal, *element_cell(5, row))
        walk.type(horizontal, "%g" % length)
        walk.click(horizontal, *element_cell(0, row))
    walk.screenshot("surveyor-elements-typed.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(horizontal, "alt+y")
    titles = walk.answer_windows(before, "surveyor-apply-message.png")
    if titles:
        raise StepFailed("Apply of the keyed-in elements showed: " + ", ".join(titles))
    walk.screenshot("surveyor-elements-applied.png")
    walk.horizontal = horizontal


def the_horizontal_report_agrees_with_the_elements(walk):
    """Report in the Horizontal dialog writes "<road>_Horizontal.htm" and hands it to the
    desktop's opener; its element end stations run from 10+00.000 and its end coordinates agree
    with an independent integration of the keyed-in elements within 1 mm."""
    before_opened = open(walk.opened_path).read() if os.path.exists(walk.opened_path) else ""
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.click(walk.horizontal, *HORIZONTAL_REPORT)
    titles = walk.answer_windows(before, "surveyor-report-message.png")
    if titles:
        walk.note("the horizontal report showed: " + ", ".join(titles))
    reports = found_files(walk, ROAD + "_Horizontal.htm")
    if not reports:
        raise StepFailed("Report wrote no \"%s_Horizontal.htm\"" % ROAD)
    path = reports[-1]
    walk.horizontal_report = path
    opened = open(walk.opened_path).read() if os.path.exists(walk.opened_path) else ""
    handed = [urllib.parse.unquote(line.strip()) for line in opened[len(before_opened):].splitlines()]
    if not any(line.endswith(path) for line in handed):
        raise StepFailed("the opener was not handed the horizontal report (opened: %s)" % ", ".join(handed))
    raw, text = report_text(path)
    walk.note("horizontal report: " + text[:3000])
    # A row per element start (the start point, each arc and spiral) and one for the end of the
    # last straight: its type, easting, northing, the values of its type and its station.
    rows = re.findall(r"\b(Point|Arc|Spiral|Line) (-?\d+\.\d+) (-?\d+\.\d+) (.*?)(-?\d+\.\d+) (?=Point |Arc |Spiral |Line |Back )",
                      text)
    if len(rows) < 3:
        raise StepFailed("the horizontal report lists %d element rows: %s" % (len(rows), text[:400]))
    if rows[0][0] != "Point" or abs(float(rows[0][4]) - START_STATION) > 0.0005:
        raise StepFailed("the horizontal report starts at station %s, the road at %.3f" % (rows[0][4], START_STATION))
    best = None
    for turn in (1, -1):
        points = [(START_STATION,) + START] + element_ends(turn)
        worst = 0.0
        for kind, east, north, _, station in rows:
            at = [p for p in points if abs(p[0] - float(station)) < 0.0005]
            if not at:
                raise StepFailed("the horizontal report's %s row lies at station %s, at no element's end" % (kind, station))
            worst = max(worst, abs(float(east) - at[0][1]), abs(float(north) - at[0][2]))
        if best is None or worst < best[0]:
            best = (worst, turn, points)
    worst, turn, points = best
    walk.note("the keyed-in elements' ends (%s): %s" % ("turning right" if turn > 0 else "turning left",
                                                       "; ".join("%.3f %.4f %.4f" % p for p in points)))
    if worst > 0.001:
        raise StepFailed("the horizontal report's coordinates differ from the keyed-in elements by %.4f m (%s)"
                         % (worst, "; ".join("%.3f %.4f %.4f" % p for p in points)))
    if abs(float(rows[-1][4]) - points[-1][0]) > 0.0005:
        raise StepFailed("the horizontal report ends at station %s, the elements at %.3f" % (rows[-1][4], points[-1][0]))
    rendered_in_chromium(walk, path, "surveyor-horizontal-report.png")


def road_data_folder(walk):
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    folders = [f for f in folders if os.path.isfile(os.path.join(f, "STATDAT.INI"))]
    if not folders:
        raise StepFailed("the project has no road data folder")
    return folders[0]


def visible(walk):
    return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()


def present(walk):
    """Every window with a title, shown or not: what an input's answers are told apart from (the
    desktop's main window, hidden while the road link is in front, is not one of them when it
    comes back)."""
    return walk.run(["xdotool", "search", "--name", "."]).split()


def close_the_road_without_sections(walk, picture, what):
    """File > Close Road of a road without natural cross-sections: no question, one message (road
    condition 21, "The road has no natural cross-sections."), taken away with Escape, which would
    cancel a question instead and leave the road open."""
    link = walk.link
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("l")
    titles = walk.answer_windows(before, picture, keys=("Escape",))
    if titles != ["Vesqor"]:
        raise StepFailed(what + " showed: " + (", ".join(titles) or "no message"))
    if not re.fullmatch(r"Corvane Vantrel - .*", walk.run(["xdotool", "getwindowname", link]).strip()):
        raise StepFailed(what + " left the road open: " + walk.run(["xdotool", "getwindowname", link]))


def save_and_close_the_keyed_in_road(walk):
    """Close leaves the Horizontal dialog (its warning about the changed alignment answered);
    File > Save Road writes the road's definition with nothing to answer; File > Close Road then
    closes it without a question, telling with one message that the road has no natural
    cross-sections (road condition 21)."""
    link = walk.link
    before = present(walk)
    walk.key(walk.horizontal, "alt+c")
    titles = walk.answer_windows(before, "surveyor-horizontal-close-warning.png",
                                 until=lambda: walk.horizontal not in visible(walk))
    walk.gone(walk.horizontal, 20, "the Horizontal dialog (Close)")
    if titles:
        walk.note("closing the Horizontal dialog showed: " + ", ".join(titles))
    folder = road_data_folder(walk)
    defined = sorted(n for n in os.listdir(folder) if re.fullmatch(r"RDEF\d{3}", n))
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("s")
    titles = walk.answer_windows(before, "surveyor-save-message.png")
    if titles:
        raise StepFailed("Save Road showed: " + ", ".join(titles))
    saved = sorted(n for n in os.listdir(folder) if re.fullmatch(r"RDEF\d{3}", n))
    if not saved:
        raise StepFailed("Save Road wrote no road definition in " + folder)
    walk.note("the saved road's files: " + ", ".join(saved) + (" (before: %s)" % ", ".join(defined)))
    close_the_road_without_sections(walk, "surveyor-close-road-message.png", "Close Road of the saved road")
    walk.screenshot("surveyor-road-closed.png")


# The road link's Import dialog: the fifth entry of its Road page (TDF file) and OK.
ROAD_IMPORT_TDF_FILE, ROAD_IMPORT_OK = (80, 115), (371, 42)
# The Templates window's Report and Cancel.
TEMPLATES_REPORT = (466, 163)
TDF_ROAD = "Surveyor Template"


def stays_above_the_link(walk, window, what, picture):
    """The window stands above the road link's main window after a click on the link's plan, and
    shows on the screen."""
    walk.stays_above(window, walk.link, "after a click on the plan " + what, picture)


# A place inside the road link's plan window, away from the road.
PLAN_EMPTY_SPOT = (500, 420)


def import_a_road_with_a_template(walk):
    """File > Import, the Road page's TDF file and OK: the chosen file (the keyed-in road again,
    with a profile and a template of a 3.5 m lane assigned from the start) becomes a new road,
    opened; the messages of its opening are answered."""
    link = walk.link
    path = os.path.join(walk.work, "surveyor.tdf")
    lines = ["CLINE FILE V1.00", "METRES", "DEGREES", "START CHAINAGE,%.4f" % START_STATION, "HORIZ",
             "RN," + TDF_ROAD, "N,MAIN", "PT,%.6f,%.6f," % START, "R.,%.6f,%.8f," % (ELEMENTS[0][1], BEARING),
             "CC,%.6f,%.6f," % (ELEMENTS[1][1], ELEMENTS[1][2]), "CL,%.6f,%.6f," % (ELEMENTS[2][1], math.sqrt(ELEMENTS[2][1] * ELEMENTS[1][2])),
             "R.,%.6f,<CALCUL>," % ELEMENTS[3][1], "", "VERT", "N,MAIN", ",,1000.0000,50.0000,,,",
             ",,1150.0000,53.0000,,,,80,", ",,1340.0000,51.0000,,,", "", "TEMPLATE", "N,LANE", "O,0,0",
             "G,3.5,-0.025,Y,N,EDGE", "", "SECTION", "%.3f,LANE,LANE" % START_STATION, ""]
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines))
    folder = road_data_folder(walk)
    defined = sorted(n for n in os.listdir(folder) if re.fullmatch(r"RDEF\d{3}", n))
    walk.key(link, "alt+f")
    walk.press("i")
    dialog = walk.window("^Import$", 20)
    # A click on the plan behind the modal dialog leaves the dialog in front.
    walk.click(link, *PLAN_EMPTY_SPOT)
    stays_above_the_link(walk, dialog, "the Import dialog", "surveyor-import-after-plan-click.png")
    walk.click(dialog, *ROAD_IMPORT_TDF_FILE)
    seen = present(walk)
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, path)
    walk.gone(dialog, 60, "the Import dialog after the TDF import")
    titles = walk.answer_windows(seen + [dialog], "surveyor-import-message.png")
    # The display of the road made tells when it has no natural cross-sections (it may come last).
    try:
        walk.until(lambda: next(iter(walk.new_windows(seen + [dialog, walk.main])), None), 10, "no further message")
        titles += walk.answer_windows(seen + [dialog], "surveyor-import-display-message.png")
    except StepFailed:
        pass
    if titles:
        walk.note("the TDF import showed: " + ", ".join(titles))
    made = [n for n in sorted(os.listdir(folder)) if re.fullmatch(r"RDEF\d{3}", n) and n not in defined]
    if not made:
        raise StepFailed("the TDF import wrote no road definition in " + folder)
    walk.screenshot("surveyor-imported-road.png")
    # View > Zoom Extents (Ctrl+E): the whole road inside the plan window, filling it on one axis.
    walk.key(link, "ctrl+e")
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    width, height, raw = walk.pixels(walk.screenshot("surveyor-zoom-extents.png"))
    left, top, right, bottom = plan_area(width, height, raw, (max(lx, 0), max(ly + 50, 0), lx + lw - 2, ly + lh - 30), 0)
    red = [(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)
           if raw[(y * width + x) * 3] > 150 and raw[(y * width + x) * 3 + 1] < 90 and raw[(y * width + x) * 3 + 2] < 90]
    if not red:
        raise StepFailed("Zoom Extents shows no road in the plan %s" % ((left, top, right, bottom),))
    xs, ys = [p[0] for p in red], [p[1] for p in red]
    walk.note("Zoom Extents: the road at x %d..%d, y %d..%d in the plan %s" % (min(xs), max(xs), min(ys), max(ys),
                                                                              (left, top, right, bottom)))
    if min(xs) <= left + 2 or max(xs) >= right - 2 or min(ys) <= top + 2 or max(ys) >= bottom - 2:
        raise StepFailed("after Zoom Extents the road reaches the plan's edge (x %d..%d, y %d..%d in %s)"
                         % (min(xs), max(xs), min(ys), max(ys), (left, top, right, bottom)))
    if max(xs) - min(xs) < (right - left) * 0.6 and max(ys) - min(ys) < (bottom - top) * 0.6:
        raise StepFailed("after Zoom Extents the road fills less than 60 %% of the plan on both axes")


def red_in_plan(walk, picture):
    """The box of the red road drawn in the road link's plan (screen pixels) and the plan's area."""
    link = walk.link
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    width, height, raw = walk.pixels(walk.screenshot(picture))
    area = plan_area(width, height, raw, (max(lx, 0), max(ly + 50, 0), lx + lw - 2, ly + lh - 30), 0)
    left, top, right, bottom = area
    red = [(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)
           if raw[(y * width + x) * 3] > 150 and raw[(y * width + x) * 3 + 1] < 90 and raw[(y * width + x) * 3 + 2] < 90]
    if not red:
        raise StepFailed("no road drawn in the plan %s (%s)" % (area, picture))
    xs, ys = [p[0] for p in red], [p[1] for p in red]
    return (min(xs), min(ys), max(xs), max(ys)), area, (lx, ly)


def zoom_previous_goes_back_to_the_view_before_a_zoom(walk):
    """View > Zoom Extents shows the whole road; the Zoom In tool's click on the road's middle
    doubles its size on the screen; the Previous tool button shows the road as Zoom Extents did.
    The Select tool button takes the select tool back for the steps after it."""
    link = walk.link
    walk.key(link, "ctrl+e")
    extents, area, (lx, ly) = red_in_plan(walk, "surveyor-zoom-previous-extents.png")
    walk.click(link, *ZOOM_IN_BUTTON)
    walk.click(link, (extents[0] + extents[2]) // 2 - lx, (extents[1] + extents[3]) // 2 - ly)
    zoomed, _, _ = red_in_plan(walk, "surveyor-zoom-previous-zoomed-in.png")
    size = lambda box: (box[2] - box[0], box[3] - box[1])
    walk.note("Zoom Extents: the road in %s; zoomed in: %s; the plan %s" % (extents, zoomed, area))
    clipped = zoomed[0] <= area[0] + 2 or zoomed[2] >= area[2] - 2 or zoomed[1] <= area[1] + 2 or zoomed[3] >= area[3] - 2
    if not clipped and max(size(zoomed)) < 1.6 * max(size(extents)):
        raise StepFailed("the Zoom In click did not enlarge the road (%s, then %s)" % (extents, zoomed))
    walk.click(link, *ZOOM_PREVIOUS_BUTTON)
    back, _, _ = red_in_plan(walk, "surveyor-zoom-previous-back.png")
    walk.note("Zoom Previous: the road in %s" % (back,))
    if any(abs(a - b) > 2 for a, b in zip(back, extents)):
        raise StepFailed("Zoom Previous did not bring back the view of Zoom Extents (%s, then %s)" % (extents, back))
    walk.click(link, *SELECT_BUTTON)
    walk.idle()


def templates_report(walk, picture):
    """Road > Templates, Report: the report's file (read back) and its text; Cancel."""
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("t")
    templates = walk.window("^Templates$", 20)
    walk.screenshot(picture)
    before = present(walk)
    stamp = time.time()
    walk.click(templates, *TEMPLATES_REPORT)
    titles = walk.answer_windows(before)
    if titles:
        raise StepFailed("the Templates window's Report showed: " + ", ".join(titles))
    reports = [p for p in found_files(walk, " Templates.htm") if os.path.getmtime(p) >= stamp - 1]
    if not reports:
        raise StepFailed("the Templates window's Report wrote no \"%s Templates.htm\"" % TDF_ROAD)
    walk.key(templates, "alt+c")
    walk.gone(templates, 20, "the Templates window (Cancel)")
    raw, text = report_text(reports[-1])
    walk.note("templates report: " + text[:1500])
    return reports[-1], text


def the_assignment_is_kept_when_the_road_is_lengthened(walk):
    """The imported road's Templates report names LANE on both sides from station 1000; in Road >
    Horizontal the last straight is lengthened by 40 m and applied; the Templates report written
    again still names LANE from 1000 (the assignment was not removed), and both reports render in
    headless Chromium without raw tags."""
    path, text = templates_report(walk, "surveyor-templates.png")
    if not re.search(r"1000\.000\b.*LANE.*LANE", text):
        raise StepFailed("the Templates report names no LANE from station 1000: " + text[:400])
    rendered_in_chromium(walk, path, "surveyor-templates-report.png")
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("h")
    horizontal = walk.window("^Horizontal$", 20)
    walk.click(horizontal, *ELEMENTS_TAB)
    walk.screenshot("surveyor-imported-elements.png")
    last = len(ELEMENTS) + 1
    walk.click(horizontal, *element_cell(5, last))
    walk.key(horizontal, "ctrl+a")
    walk.type(horizontal, "%g" % (ELEMENTS[-1][1] + 40))
    walk.click(horizontal, *element_cell(0, last))
    before = present(walk)
    walk.key(horizontal, "alt+y")
    titles = walk.answer_windows(before, "surveyor-lengthened-message.png")
    walk.screenshot("surveyor-lengthened.png")
    if titles:
        walk.note("applying the longer straight showed: " + ", ".join(titles))
    # The horizontal report of the longer road ends 40 m further.
    stamp = time.time()
    before = present(walk)
    walk.click(horizontal, *HORIZONTAL_REPORT)
    walk.answer_windows(before)
    reports = [p for p in found_files(walk, "_Horizontal.htm") if os.path.getmtime(p) >= stamp - 1]
    if not reports:
        raise StepFailed("Report of the lengthened road wrote no horizontal report")
    stations = re.findall(r"(-?\d+\.\d+) (?=Back )", report_text(reports[-1])[1])
    end = START_STATION + sum(e[1] for e in ELEMENTS) + 40
    if not stations or abs(float(stations[-1]) - end) > 0.0005:
        raise StepFailed("the lengthened road's horizontal report ends at %s, not at %.3f" % (stations, end))
    before = present(walk)
    walk.key(horizontal, "alt+c")
    titles = walk.answer_windows(before, "surveyor-lengthened-close.png", until=lambda: horizontal not in visible(walk))
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    if titles:
        walk.note("closing the Horizontal dialog showed: " + ", ".join(titles))
    path, text = templates_report(walk, "surveyor-templates-after.png")
    if not re.search(r"1000\.000\b.*LANE.*LANE", text):
        raise StepFailed("after the road was lengthened the Templates report names no LANE from 1000: " + text[:400])
    rendered_in_chromium(walk, path, "surveyor-templates-report-after.png")


def the_vertical_and_road_reports_of_the_imported_road(walk):
    """Road > Vertical on the imported road: its Report writes "<road>_Vertical.htm" with the
    three VPIs of the file at their stations and elevations, numbered from VPI 1, and the
    parabola of 80 m either side of the middle one with its ends on the grade lines; Road >
    Reports > Road writes "<road>-Alignment.htm"; both render in headless Chromium without raw
    tags."""
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("v")
    vertical = walk.window("^Vertical Profile$", 20)
    walk.screenshot("surveyor-vertical.png")
    stamp = time.time()
    before = present(walk)
    walk.click(vertical, *VERTICAL_REPORT)
    walk.answer_windows(before)
    reports = [p for p in found_files(walk, "_Vertical.htm") if os.path.getmtime(p) >= stamp - 1]
    if not reports:
        raise StepFailed("the Vertical Profile dialog's Report wrote no \"<road>_Vertical.htm\"")
    raw, text = report_text(reports[-1])
    walk.note("vertical report: " + text[:2000])
    for station, elevation in ((1000, 50), (1150, 53), (1340, 51)):
        if not re.search(r"VPI point %d\.00\d? %d\.000\b" % (station, elevation), text):
            raise StepFailed("the vertical report has no VPI at %d with elevation %d: %s" % (station, elevation, text[:600]))
    if "VPI 1" not in text or "VIP" in text:
        raise StepFailed("the vertical report does not number its VPIs from VPI 1: " + text[:600])
    # The parabola of 80 m either side of the middle VPI: its ends on the grade lines, 2 % up to
    # it and 2 m down over the 190 m after it.
    g_out = (51 - 53) / 190.0
    for what, station, elevation in (("Curve start", 1070, 53 - 0.02 * 80), ("Curve end", 1230, 53 + g_out * 80)):
        m = re.search(r"%s (\d+\.\d+) (-?\d+\.\d+)" % what, text)
        if not m or abs(float(m.group(1)) - station) > 0.006 or abs(float(m.group(2)) - elevation) > 0.0006:
            raise StepFailed("the vertical report's %s is %s, not %.2f at %.3f: %s"
                             % (what.lower(), m.groups() if m else None, station, elevation, text[:800]))
    rendered_in_chromium(walk, reports[-1], "surveyor-vertical-report.png")
    walk.key(vertical, "alt+c")
    walk.answer_windows(present(walk), until=lambda: vertical not in visible(walk))
    stamp = time.time()
    before = present(walk)
    walk.key(link, "alt+r")
    walk.press("r")
    walk.press("r")
    walk.answer_windows(before)
    reports = [p for p in found_files(walk, "-Alignment.htm") if os.path.getmtime(p) >= stamp - 1]
    if not reports:
        raise StepFailed("Road > Reports > Road wrote no \"<road>-Alignment.htm\"")
    raw, text = report_text(reports[-1])
    walk.note("road report: " + text[:1500])
    stations = [float(x) for x in re.findall(r"\b(1\d{3}\.\d{3})\b", text)]
    if not stations or abs(min(stations) - START_STATION) > 0.0005:
        raise StepFailed("the road report's stations do not start at %.3f: %s" % (START_STATION, text[:600]))
    rendered_in_chromium(walk, reports[-1], "surveyor-road-report.png")


# The imported road after its last straight was lengthened by 40 m.
LENGTHENED = ELEMENTS[:-1] + [(ELEMENTS[-1][0], ELEMENTS[-1][1] + 40, None)]

READ_WINDOW = r"""
import dbus, re, sys
bus = dbus.bus.BusConnection(sys.argv[1])
a11y = dbus.bus.BusConnection(str(bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")))
ACC = "org.a11y.atspi.Accessible"
def walk(name, path, depth, inside):
    o = a11y.get_object(name, path)
    try:
        text = str(o.Get(ACC, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        role = str(o.GetRoleName(dbus_interface=ACC))
        children = o.GetChildren(dbus_interface=ACC)
    except dbus.DBusException as e:
        print("%s %s: %s" % (name, path, e), file=sys.stderr)
        return
    inside = inside or (role not in ("cell", "table cell") and re.search(sys.argv[2], text) is not None)
    if inside and role in ("cell", "table cell"):
        print(text.replace("\n", " "))
    if len(sys.argv) > 3:
        print("%s%s: %s" % ("  " * depth, role, text), file=sys.stderr)
    if depth < 14:
        for child_name, child_path in children:
            walk(str(child_name), str(child_path), depth + 1, inside)
walk("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", 0, False)
"""


def grid_cells(walk, title):
    """The texts of the grid cells of the window titled so, as a screen reader reads them, in
    rows and columns order."""
    r = subprocess.run(["/usr/bin/python3", "-c", READ_WINDOW, walk.env["DBUS_SESSION_BUS_ADDRESS"], title],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed("the road link's windows could not be read over the accessibility bus: " + r.stderr.strip()[-300:])
    return r.stdout.split("\n")[:-1]


def road_on_screen(walk, picture):
    """View > Zoom Extents; the lengthened road's samples (station, easting, northing) on the
    screen as (station, x, y) in the link's window, fitted to the red road drawn in the plan: the
    turn of the arc whose drawing the red pixels follow."""
    link = walk.link
    walk.key(link, "ctrl+e")
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    width, height, raw = walk.pixels(walk.screenshot(picture))
    left, top, right, bottom = plan_area(width, height, raw, (max(lx, 0), max(ly + 50, 0), lx + lw - 2, ly + lh - 30), 0)
    red = {(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)
           if raw[(y * width + x) * 3] > 150 and raw[(y * width + x) * 3 + 1] < 90 and raw[(y * width + x) * 3 + 2] < 90}
    if not red:
        raise StepFailed("Zoom Extents shows no road in the plan %s" % ((left, top, right, bottom),))
    best = None
    for turn in (1, -1):
        samples = [(START_STATION,) + START]
        element_ends(turn, LENGTHENED, samples)
        es, ns = [p[1] for p in samples], [p[2] for p in samples]
        # The plan's scale is one on both axes: the red extent's larger side gives it.
        xs, ys = [p[0] for p in red], [p[1] for p in red]
        scale = max((max(xs) - min(xs)) / (max(es) - min(es)), (max(ys) - min(ys)) / (max(ns) - min(ns)))
        cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
        ce, cn = (max(es) + min(es)) / 2, (max(ns) + min(ns)) / 2
        shown = [(st, cx + (e - ce) * scale, cy - (n - cn) * scale) for st, e, n in samples]
        on = sum(1 for _, x, y in shown
                 if any((int(round(x)) + dx, int(round(y)) + dy) in red for dx in range(-2, 3) for dy in range(-2, 3)))
        if best is None or on / len(shown) > best[0]:
            best = (on / len(shown), turn, [(st, x - lx, y - ly) for st, x, y in shown])
    share, turn, shown = best
    walk.plan_turn = turn
    walk.note("the road drawn in the plan: %.0f %% of its samples on red pixels (%s)"
              % (100 * share, "turning right" if turn > 0 else "turning left"))
    if share < 0.8:
        raise StepFailed("the road drawn in the plan does not follow its elements (%.0f %% of the samples)" % (100 * share))
    return shown


def at_station(points, station):
    return min(points, key=lambda p: abs(p[0] - station))


def a_click_on_the_arc_shows_its_radius_and_length(walk):
    """View > Properties (Alt+Enter) in the road link, then a click on the middle of the imported
    road's arc in the plan: the property window lists the arc with its radius and length as
    keyed in (200 m, 100 m)."""
    link = walk.link
    shown = road_on_screen(walk, "surveyor-browse-plan.png")
    walk.click(link, *PROPERTIES_BUTTON)
    props = walk.window("^Properties", 20)
    info = walk.run(["xwininfo", "-id", props])
    geometry = [int(re.search(r"%s:\s+(-?\d+)" % k, info).group(1))
                for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    walk.note("the property window at %d, %d, %d x %d" % tuple(geometry))
    arc_start = START_STATION + ELEMENTS[0][1]
    checks = ((arc_start + ELEMENTS[1][1] / 2, "arc", {"radius": ELEMENTS[1][2], "length": ELEMENTS[1][1]}),)
    for station, what, wanted in checks:
        _, x, y = at_station(shown, station)
        walk.click(link, x, y)
        walk.until(lambda: walk.run(["xdotool", "getwindowname", props]).strip() == "Properties", 20,
                   "the property window lists nothing after the click on the road's %s" % what)
        cells = grid_cells(walk, "^Properties")
        if not cells:
            r = subprocess.run(["/usr/bin/python3", "-c", READ_WINDOW, walk.env["DBUS_SESSION_BUS_ADDRESS"], "^Properties", "dump"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
            walk.note("the accessibility tree: " + r.stderr[-6000:])
            raise StepFailed("the property window's rows could not be read")
        shot = walk.screenshot("surveyor-browse-%s.png" % what)
        # The property window is in front: a click on the plan does not bury it behind the link.
        width, height, raw = walk.pixels(shot)
        x0, y0, w0, h0 = geometry
        area = [(x, y) for y in range(max(y0, 0), min(y0 + h0, height), 3) for x in range(max(x0, 0), min(x0 + w0, width), 3)]
        light = sum(1 for x, y in area if min(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) > 225)
        if not area or light < 0.4 * len(area):
            raise StepFailed("after the click on the plan the property window does not show (%d of %d samples light, %s)"
                             % (light, len(area), shot))
        rows = [(cells[i].strip().lower(), cells[i + 1].strip()) for i in range(0, len(cells) - 1, 2)]
        walk.note("a click on the %s at station %.1f lists: %s" % (what, station, "; ".join("%s = %s" % r for r in rows)))
        for name, value in wanted.items():
            got = [v for n, v in rows if n == name]
            if not got or not numbers_in(got[0]) or abs(numbers_in(got[0])[0] - value) > 0.001:
                raise StepFailed("a click on the road's %s lists its %s as %s, not %.3f (rows: %s)"
                                 % (what, name, got, value, rows))
    walk.key(props, "Escape")
    walk.key(props, "alt+F4")
    walk.gone(props, 20, "the property window")


def a_pick_in_the_plan_fills_the_horizontal_fields(walk):
    """Road > Horizontal on its element page, the start point's easting cell chosen, then a
    click in the plan on the road's end point: the start row's easting and northing become the
    end point's coordinates; Close without applying keeps the road as it was."""
    link = walk.link
    shown = road_on_screen(walk, "surveyor-pick-plan.png")
    walk.key(link, "alt+r")
    walk.press("h")
    horizontal = walk.window("^Horizontal$", 20)
    walk.click(horizontal, *ELEMENTS_TAB)
    walk.click(horizontal, *element_cell(1, 1))
    walk.screenshot("surveyor-pick-before.png")
    samples = [(START_STATION,) + START]
    element_ends(walk.plan_turn, LENGTHENED, samples)
    end = samples[-1]
    _, x, y = shown[-1]
    walk.click(link, x, y)
    stays_above_the_link(walk, horizontal, "the Horizontal dialog", "surveyor-pick-filled.png")
    cells = walk.until(lambda: grid_cells(walk, "^Horizontal$") or None, 20, "the element grid could not be read")
    walk.note("the element grid after the pick: " + " | ".join(cells[:24]))
    # The grid's columns: type, easting, northing, bearing, radius, length, deflection, station
    # (a header row first).
    columns = 8
    start_row = cells[columns:2 * columns] if len(cells) >= 2 * columns else []
    got = [numbers_in(c) for c in start_row[1:3]]
    if len(got) != 2 or not all(got) or abs(got[0][0] - end[1]) > 0.5 or abs(got[1][0] - end[2]) > 0.5:
        raise StepFailed("after a pick on the road's end (%.3f %.3f) the start row reads %s"
                         % (end[1], end[2], start_row))
    before = present(walk)
    walk.key(horizontal, "alt+c")
    titles = []
    others = list(before) + [walk.main]
    deadline = walk.deadline(40)
    # The question whether to keep the changes is answered No; the message of the road's display
    # that follows (no natural cross-sections) with OK.
    while horizontal in visible(walk) or walk.new_windows(others):
        shown = walk.new_windows(others)
        if not shown:
            if deadline.over():
                raise StepFailed("the Horizontal dialog did not close (answered: %s)" % ", ".join(titles))
            deadline.pause()
            continue
        title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
        if not titles:
            walk.screenshot("surveyor-pick-close.png")
        titles.append(title)
        walk.key(shown[0], "n")
        try:
            walk.gone(shown[0], 3, "the window \"%s\" (No)" % title)
        except StepFailed:
            walk.key(shown[0], "Return")
            walk.gone(shown[0], 10, "the window \"%s\"" % title)
        others.append(shown[0])
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    if titles:
        walk.note("closing the Horizontal dialog after the pick showed: " + ", ".join(titles))


def layer_indicator_marks(walk, picture):
    """The red pixels of the layer indicator (status bar panel 4, right of the 485, 0, 165 and 150
    pixel panels) in a screenshot: its picture crosses out its top sheet while layers are hidden."""
    link = walk.link
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    width, height, raw = walk.pixels(walk.screenshot(picture))
    red = 0
    for y in range(max(ly + lh - 24, 0), min(ly + lh, height)):
        for x in range(max(lx + 800, 0), min(lx + lw, width)):
            r, g, b = raw[(y * width + x) * 3:(y * width + x) * 3 + 3]
            if r > 150 and g < 80 and b < 80:
                red += 1
    return red


# The Layers dialog's All, None and OK buttons.
LAYERS_ALL, LAYERS_NONE, LAYERS_OK = (251, 22), (251, 52), (251, 247)


def layers_dialog(walk, button, what):
    """View > Layers in the road link, a button, then OK."""
    link = walk.link
    walk.key(link, "alt+v")
    walk.screenshot("surveyor-layers-view-menu.png")
    walk.press("l")
    dialog = walk.window("^Layers$", 20)
    walk.screenshot("surveyor-layers-dialog-%s.png" % what.lower())
    walk.click(dialog, *button)
    walk.click(dialog, *LAYERS_OK)
    walk.gone(dialog, 20, "the Layers dialog (OK after %s)" % what)


def the_layer_indicator_shows_hidden_layers(walk):
    """View > Layers, None and OK hides the plan's layers: the status bar's layer indicator
    crosses out its top sheet; View > Layers, All and OK shows them again and the mark goes."""
    before = layer_indicator_marks(walk, "surveyor-layers-all-shown.png")
    if before:
        raise StepFailed("with every layer shown the layer indicator is marked (%d red pixels)" % before)
    layers_dialog(walk, LAYERS_NONE, "None")
    hidden = walk.until(lambda: layer_indicator_marks(walk, "surveyor-layers-hidden.png") or None, 20,
                        "the layer indicator shows no hidden layers after None")
    layers_dialog(walk, LAYERS_ALL, "All")
    after = layer_indicator_marks(walk, "surveyor-layers-shown-again.png")
    if after:
        raise StepFailed("with the layers shown again the layer indicator stays marked (%d red pixels)" % after)
    walk.note("the layer indicator: %d red pixels with the layers hidden, none with them shown" % hidden)


def the_help_topics_open_the_road_links_help(walk):
    """Help > Help Topics in the road link hands its contents page to the desktop's opener; the
    page exists, and it and every page it links to render in headless Chromium without raw tags."""
    link = walk.link
    before_opened = open(walk.opened_path).read() if os.path.exists(walk.opened_path) else ""
    before = present(walk)
    walk.key(link, "alt+h")
    walk.press("h")
    titles = walk.answer_windows(before, "surveyor-help-message.png")
    if titles:
        raise StepFailed("Help Topics showed: " + ", ".join(titles))
    opened = open(walk.opened_path).read() if os.path.exists(walk.opened_path) else ""
    handed = [urllib.parse.unquote(line.strip()) for line in opened[len(before_opened):].splitlines() if line.strip()]
    pages = [h[len("file://"):] if h.startswith("file://") else h for h in handed]
    if not pages or not pages[-1].endswith("index.html") or not os.path.isfile(pages[-1]):
        raise StepFailed("Help Topics handed the opener no help page that exists: %s" % handed)
    walk.note("Help Topics opened " + pages[-1])
    rendered_in_chromium(walk, pages[-1], "surveyor-help.png")
    with open(pages[-1], encoding="utf-8") as f:
        links = sorted(set(re.findall(r'href="([^"#]+)"', f.read())))
    for target in links:
        path = os.path.join(os.path.dirname(pages[-1]), target)
        if not os.path.isfile(path):
            raise StepFailed("the help contents link to %s, which is not there" % target)
        rendered_in_chromium(walk, path, "surveyor-help-%s.png" % os.path.splitext(target)[0])


def the_saved_road_opens_from_the_file_menus_recent_roads(walk):
    """The road saved and closed heads the File menu's recent roads of the road link started from
    the desktop: File, then 1 opens it, its display telling that the road has no natural
    cross-sections (Road > Horizontal opens on an open road only, and shows its elements; its
    closing makes the display again, with that message); Close Road closes it again without a
    question (with the same message)."""
    link = walk.link
    walk.key(link, "alt+f")
    walk.screenshot("surveyor-recent-road-menu.png")
    before = present(walk)
    walk.press("1")
    # The road's display in the plan: it has no natural cross-sections (road condition 21).
    walk.until(lambda: next(iter(walk.new_windows(before + [walk.main])), None), 20,
               "no message of the recent road's display")
    opened = walk.answer_windows(before, "surveyor-recent-road-display-message.png")
    if opened != ["Vesqor"]:
        raise StepFailed("opening the recent road showed: " + ", ".join(opened))
    walk.key(link, "alt+r")
    walk.press("h")
    try:
        horizontal = walk.window("^Horizontal$", 30)
    except StepFailed:
        raise StepFailed("File, 1 (the recent road %s) opened no road: Road > Horizontal did not open" % ROAD)
    walk.screenshot("surveyor-recent-road-opened.png")
    before = present(walk)
    walk.key(horizontal, "alt+c")
    titles = walk.answer_windows(before, "surveyor-recent-horizontal-close.png",
                                 until=lambda: horizontal not in visible(walk))
    if titles != ["Vesqor"]:
        raise StepFailed("closing the Horizontal dialog of the recent road showed: " + ", ".join(titles))
    close_the_road_without_sections(walk, "surveyor-recent-road-close-message.png",
                                    "Close Road of the recent road only viewed")


def the_road_opened_and_only_viewed_closes_without_a_question(walk):
    """The saved road opened again (File > Open Road, Enter) and only
    looked at (Road > Horizontal opened and closed): File > Close Road closes it without asking
    whether to save changes (nothing was changed; its road values are out of date, as the road
    has no natural cross-sections, which the one message at closing tells)."""
    link = walk.link
    walk.key(link, "alt+f")
    walk.press("p")
    dialog = walk.window("^Open Road$", 20)
    before = present(walk)
    walk.key(dialog, "Return")
    walk.until(lambda: next(iter(walk.new_windows(before + [dialog, walk.main])), None), 20,
               "no message of the opened road's display")
    opened = walk.answer_windows(before + [dialog])
    if opened != ["Vesqor"]:
        raise StepFailed("opening the road showed: " + ", ".join(opened))
    walk.gone(dialog, 20, "the Open Road dialog (Enter)")
    # Road > Horizontal opens on an open road only; looked at and closed.
    walk.key(link, "alt+r")
    walk.press("h")
    horizontal = walk.window("^Horizontal$", 30)
    walk.screenshot("surveyor-road-reopened.png")
    before = present(walk)
    walk.key(horizontal, "alt+c")
    titles = walk.answer_windows(before, "surveyor-viewed-horizontal-close.png",
                                 until=lambda: horizontal not in visible(walk))
    if titles != ["Vesqor"]:
        raise StepFailed("closing the Horizontal dialog of the road only viewed showed: " + ", ".join(titles))
    close_the_road_without_sections(walk, "surveyor-viewed-road-close-message.png", "Close Road of the road only viewed")
    walk.screenshot("surveyor-viewed-road-closed.png")


def link_geometry(walk):
    info = walk.run(["xwininfo", "-id", walk.link])
    return [int(re.search(r"%s:\s+(-?\d+)" % k, info).group(1))
            for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]


def maximised_the_road_link_fills_the_screen(walk):
    """The road link maximised with its title bar's button: its window area (the grey behind the
    plan window) and its status bar follow the window to the screen's bottom right; the button
    again gives the window its size back."""
    x, y, w, h = link_geometry(walk)
    walk.run(["xdotool", "mousemove", str(x + w - 25), str(max(y - 10, 1)), "click", "1"])
    walk.until(lambda: link_geometry(walk)[2] > w + 100 or None, 20, "the road link did not maximise")
    mx, my, mw, mh = link_geometry(walk)
    width, height, raw = walk.pixels(walk.screenshot("surveyor-maximised.png"))
    # The window area's grey near the bottom right corner, above the status bar.
    px, py = min(mx + mw - 30, width - 1), min(my + mh - 50, height - 1)
    r, g, b = raw[(py * width + px) * 3:(py * width + px) * 3 + 3]
    walk.note("maximised: %d x %d; at %d, %d the colour %d %d %d" % (mw, mh, px, py, r, g, b))
    if not (120 <= r <= 190 and abs(r - g) < 10 and abs(r - b) < 10):
        raise StepFailed("maximised, the road link's window area does not reach its corner (colour %d %d %d at %d, %d; %s)"
                         % (r, g, b, px, py, "surveyor-maximised.png"))
    walk.run(["xdotool", "mousemove", str(mx + mw - 25), str(max(my - 10, 1)), "click", "1"])
    walk.until(lambda: link_geometry(walk)[2] < mw - 100 or None, 20, "the road link did not take its size back")
    walk.screenshot("surveyor-restored.png")


def the_desktop_closes_its_project_with_the_road_link_running(walk):
    """With the road link open on the desktop's project (its road closed, No to saving it), the
    desktop's File > Close Project closes the project: its title loses the project's name."""
    link = walk.link
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("l")
    walk.answer_windows(before, "surveyor-close-imported-road.png", keys=("n",))
    main = walk.main
    walk.key(main, "alt+f")
    walk.press("c")
    before = present(walk)
    titles = walk.answer_windows(before, "surveyor-close-project-message.png",
                                 until=lambda: not walk.run(["xdotool", "getwindowname", main]).startswith(PROJECT))
    walk.screenshot("surveyor-project-closed.png")
    title = walk.run(["xdotool", "getwindowname", main]).strip()
    if title.startswith(PROJECT):
        raise StepFailed("the desktop kept its project open with the road link running (%s; answered %s)"
                         % (title, ", ".join(titles)))
    walk.note("the desktop after Close Project: %s (answered: %s)" % (title, ", ".join(titles)))


STEPS = [("a session bus for a screen reader", a_session_bus_for_a_screen_reader)] + FROM_FIELD_FILES + [
    ("key in a new road from station 1000 element by element", key_in_the_road),
    ("the horizontal report agrees with the keyed-in elements", the_horizontal_report_agrees_with_the_elements),
    ("save the keyed-in road and close it with its one message", save_and_close_the_keyed_in_road),
    ("the saved road opens from the File menu's recent roads", the_saved_road_opens_from_the_file_menus_recent_roads),
    ("the road opened again and only viewed closes without a question", the_road_opened_and_only_viewed_closes_without_a_question),
    ("import a road with a template from a TDF file", import_a_road_with_a_template),
    ("Zoom Previous goes back to the view before a zoom", zoom_previous_goes_back_to_the_view_before_a_zoom),
    ("the template assignment is kept when the road is lengthened", the_assignment_is_kept_when_the_road_is_lengthened),
    ("the vertical and road reports of the imported road", the_vertical_and_road_reports_of_the_imported_road),
    ("a click on the arc in the plan shows its radius and length", a_click_on_the_arc_shows_its_radius_and_length),
    ("a pick in the plan fills the Horizontal dialog's fields", a_pick_in_the_plan_fills_the_horizontal_fields),
    ("the layer indicator shows hidden layers", the_layer_indicator_shows_hidden_layers),
    ("Help Topics open the road link's help", the_help_topics_open_the_road_links_help),
    ("the road link maximised fills the screen", maximised_the_road_link_fills_the_screen),
    ("the desktop closes its project with the road link running", the_desktop_closes_its_project_with_the_road_link_running),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
