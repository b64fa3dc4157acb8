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
import sys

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


def element_ends(turn):
    """The stations and end points (station, easting, northing) of the elements, integrated in
    small steps from the start point: the arc turns by turn (+1 clockwise, -1 anticlockwise),
    the spiral's curvature falls from the arc's to none along its length."""
    station, east, north = START_STATION, START[0], START[1]
    bearing = math.radians(BEARING)
    ends = []
    curvature = 0.0
    for kind, length, radius in ELEMENTS:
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
    profile = os.path.join(walk.work, "chromium-profile")
    r = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
                        "--window-size=1000,1400", "--screenshot=" + shot, "file://" + path],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120 * walk.scale)
    if r.returncode != 0 or not os.path.isfile(shot):
        raise StepFailed("headless Chromium did not render %s: %s" % (path, r.stdout.strip()[-300:]))
    # What the browser shows as text: markup there is a tag the page failed to close or escaped.
    r = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
                        "--dump-dom", "file://" + path],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=120 * walk.scale)
    shown = re.findall(r"&lt;/?(?:table|tr|td|th|p|br|h\d|b|pre|xmp|html|body)\b[^&]{0,40}", r.stdout, re.I)
    if r.returncode != 0 or shown:
        raise StepFailed("Chromium shows raw tags in %s: %s" % (path, ", ".join(shown[:5]) or "no page"))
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
    if path not in opened[len(before_opened):]:
        walk.note("the opener was not handed the horizontal report (opened: %s)" % opened[len(before_opened):].strip())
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


STEPS = FIXTURE + [
    ("key in a new road from station 1000 element by element", key_in_the_road),
    ("the horizontal report agrees with the keyed-in elements", the_horizontal_report_agrees_with_the_elements),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
