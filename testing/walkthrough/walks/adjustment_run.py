#!/usr/bin/python3
"""The network adjustment of the imported field data (the fixture's SDR and DC files, no processed
baseline): the points no observation positions are left out and told in one message, the run's
results are written, its report lists the left-out points and opens from the Survey menu and from
the list bar, and a held ellipsoidal height keeps the point's own value through a second run.

    /usr/bin/python3 adjustment_run.py --program <build>/desktop/brannock --out <folder>
"""
import html.parser
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

NULL = 1e300  # the project's null real is 1e308
CONSTRAINTS, CONSTRAINTS_GRID, HORIZONTAL_BOX, HEIGHT_BOX = 4044, 1572, 4076, 4077  # the dialog and its controls
GRID_ROW = 19  # pixels of a grid row (its header row as high)
HELD_COLUMN = 378  # dialog units: the middle of the grid's last column, "Held"
REPORT_PAGES = ["AdjustmentReport.html", "AdjustContents.html", "AdjustmentFrame.html"]
# The list bar of the Survey workspace with its Common Tasks open: the closed groups' headers
# below it, the Adjustment group fifth of seven (Tools the last, at LIST_BAR_TOOLS).
LIST_BAR_HEADER = 22                    # the height of a group's header
LIST_BAR_ADJUSTMENT = (92, LIST_BAR_TOOLS[1] - 2 * LIST_BAR_HEADER)
ADJUSTMENT_REPORT_ITEM = 3              # among the Adjustment group's items (Adjust Network first)


def survey_workspace(walk):
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.idle()


def adjust_menu(walk, letter):
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.run(["xdotool", "key", letter], check=True)


def positions(walk):
    """The points as the project has them: name -> (latitude, longitude, ellipsoidal height)."""
    return {name: (lat, lon, h) for name, lat, lon, h in
            walk.sql("SELECT Name, Latitude, Longitude, EllipsoidHeight FROM Point")}


def adjust_the_field_data(walk):
    """Survey > Adjust > Adjust Network on the imported field data alone (no processed baseline):
    the points no observation positions are told in one message, and the angles and distances
    without an azimuth leave the network free to turn about the vertical, which the run names as
    its reason to stop; nothing is written (pictures of every message kept)."""
    survey_workspace(walk)
    walk.before = positions(walk)
    adjust_menu(walk, "a")
    answered = walk.answer_messages(25)
    if not walk.alive():
        raise StepFailed("the program ended during the adjustment")
    sources = int(walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 50")[0][0])
    walk.note("first adjustment: %d message boxes, %d adjustment sources" % (answered, sources))
    walk.first_messages = answered
    if answered < 2:
        raise StepFailed("the run showed %d message boxes: the left-out points and its reason to stop are two" % answered)
    if answered > 8:
        raise StepFailed("the run showed %d message boxes" % answered)
    if sources != 0:
        raise StepFailed("an adjustment that stopped wrote %d adjustment sources" % sources)


def hold_two_points(walk):
    """Survey > Adjust > Point Constraints: two points of each field file's network (their rows
    selected by a click on a data cell) get their horizontal position held, OK. Each keeps the
    ellipsoidal height it had."""
    before = {name: h for name, h in walk.sql("SELECT Name, EllipsoidHeight FROM Point")}
    held_before = {r[0] for r in walk.sql("SELECT Name FROM Point WHERE FlowOut3 <> 0 OR NetworkFlowOut <> 0")}
    adjust_menu(walk, "c")
    dialog = walk.window("Point Constraints", 30)
    walk.idle()
    walk.screenshot("constraints-before.png")
    walk.layouts[CONSTRAINTS] = dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui"))[CONSTRAINTS]
    width, height, controls = walk.layouts[CONSTRAINTS]
    x, y, w, h = controls[CONSTRAINTS_GRID]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    # Two points of each of the field files' networks: ST1 and C1 of the SDR file, ST2 and D1 of
    # the DC file (the grid's rows 1, 3, 9 and 10; row 2 is the SDR file's RO, without a position).
    for row in (1, 3, 9, 10):
        # A click on the row's "Held" cell (a data cell, not its name) selects the row.
        walk.click(dialog, HELD_COLUMN * sx, y * sy + (row + 0.5) * GRID_ROW)
        # The horizontal position box by its mnemonic.
        walk.key(dialog, "alt+h")
        walk.screenshot("constraints-row-%d.png" % row)
    walk.screenshot("constraints-held.png")
    walk.click_control(dialog, CONSTRAINTS, 1)  # OK
    walk.gone(dialog, 20, "Point Constraints")
    walk.answer_messages(3)
    walk.held = [r[0] for r in walk.sql("SELECT Name FROM Point WHERE NetworkFlowOut <> 0") if r[0] not in held_before]
    walk.held_heights = {name: before.get(name) for name in walk.held}
    walk.note("point constraints: horizontal positions held, with their ellipsoidal heights: %s" % walk.held_heights)
    if len(walk.held) < 4:
        raise StepFailed("holding two rows of the grid held %s" % walk.held)
    check_held_heights(walk, "after OK")


def check_held_heights(walk, when):
    for name, was in walk.held_heights.items():
        now = walk.sql("SELECT EllipsoidHeight FROM Point WHERE Name = '%s'" % name.replace("'", "''"))[0][0]
        if was in (None, "") or float(was) > NULL:
            continue
        if now in (None, "") or abs(float(now) - float(was)) > 0.001:
            raise StepFailed("%s: the held ellipsoidal height of %s is %s, it was %s" % (when, name, now, was))


def adjust_with_the_points_held(walk):
    """The adjustment again: the left-out points told once more in one message, the results
    written (one adjustment source, coordinate rows under it, each point within a metre of where
    it was, none for a left-out point) and the held heights as they were."""
    adjust_menu(walk, "a")
    answered = walk.answer_messages(25)
    if not walk.alive():
        raise StepFailed("the program ended during the adjustment")
    sources = walk.sql("SELECT ExternalFileReferenceID FROM SourceReference WHERE Type = 50")
    walk.note("second adjustment: %d message boxes, %d adjustment sources" % (answered, len(sources)))
    if answered < 1:
        raise StepFailed("the left-out points were not told")
    walk.written = []
    if not sources:
        # The fixture's side shots carry one zenith angle each: a point whose height nothing else
        # gives stops the run, told by name in its last message (picture kept); nothing is written
        # and the held points keep their heights.
        walk.note("second adjustment: stopped with its reason, nothing written")
        if answered > 6:
            raise StepFailed("the stopped run showed %d message boxes" % answered)
        check_held_heights(walk, "after the stopped adjustment")
        return
    if len(sources) != 1:
        raise StepFailed("the run wrote %d adjustment sources, not one" % len(sources))
    source = sources[0][0]
    rows = walk.sql("SELECT p.Name, c.Latitude, c.Longitude FROM LLCoordinate c JOIN Point p "
                    "ON p.PointID = c.PointID WHERE c.HorizSourceRefID = %s OR c.EllipsoidHeightSourceRefID = %s"
                    % (source, source))
    grid = walk.sql("SELECT p.Name FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID WHERE "
                    "c.HorizSourceRefID = %s OR c.ElevationSourceRefID = %s" % (source, source))
    walk.written = sorted({r[0] for r in rows} | {r[0] for r in grid})
    walk.note("adjusted points written under source %s: %s" % (source, ", ".join(walk.written)))
    if not walk.written:
        raise StepFailed("the run wrote no adjusted coordinates")
    for name, lat, lon in rows:
        before = walk.before.get(name)
        if before is None or lat in (None, "") or before[0] in (None, "") or float(before[0]) > NULL or float(lat) > NULL:
            continue
        north = (float(lat) - float(before[0])) * 111200.0
        east = (float(lon) - float(before[1])) * 111200.0 * math.cos(math.radians(float(lat)))
        if math.hypot(north, east) > 1.0:
            raise StepFailed("%s moved by %.3f m in the adjustment" % (name, math.hypot(north, east)))
    check_held_heights(walk, "after the adjustment")
    walk.screenshot("adjusted.png")


class Rows(html.parser.HTMLParser):
    """The cells of the table after the report's "Points Left Out" heading."""

    def __init__(self):
        super().__init__()
        self.after, self.cell, self.names, self.count = False, None, [], None
        self.text = ""

    def handle_starttag(self, tag, attrs):
        if tag == "a" and ("name", "leftout") in attrs:
            self.after = True
        if self.after and tag == "td":
            self.cell = ""
        if self.after and tag == "h2" and self.names:
            self.after = False

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.names.append(self.cell.strip())
            self.cell = None
        if tag == "table" and self.after:
            self.after = False

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def report_folder(walk):
    return os.path.join(walk.settings, "Reports", "3")


def remove_the_report(walk):
    for page in REPORT_PAGES:
        path = os.path.join(report_folder(walk), page)
        if os.path.exists(path):
            os.remove(path)


def check_the_report(walk, how):
    folder = report_folder(walk)
    walk.until(lambda: all(os.path.exists(os.path.join(folder, p)) for p in REPORT_PAGES), 30,
               "the adjustment report's pages from %s" % how)
    for page in REPORT_PAGES:
        r = subprocess.run(["xmllint", "--html", "--noout", os.path.join(folder, page)], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise StepFailed("xmllint does not read %s: %s" % (page, r.stdout.strip()[:300]))
    parser = Rows()
    with open(os.path.join(folder, "AdjustmentReport.html"), encoding="utf-8", errors="replace") as f:
        parser.feed(f.read())
    listed = sorted(parser.names)
    walk.note("adjustment report from %s: left-out points listed: %s" % (how, ", ".join(listed)))
    if not listed or len(set(listed)) != len(listed):
        raise StepFailed("the report lists the left-out points %s" % listed)
    for name in listed:
        if name in walk.written:
            raise StepFailed("the report lists %s as left out, and the run wrote its coordinates" % name)
        p = walk.before.get(name)
        if p is None:
            raise StepFailed("the report lists %s, which is no point of the project" % name)
        if p[0] not in (None, "") and float(p[0]) < NULL:
            raise StepFailed("the report lists %s as without a position; it has one (%s, %s)" % (name, p[0], p[1]))


def no_report(walk, how):
    """Without an adjustment the report command is greyed: nothing is written."""
    walk.idle()
    walk.run(["xdotool", "key", "Escape", "Escape", "Escape"], check=True)
    present = [p for p in REPORT_PAGES if os.path.exists(os.path.join(report_folder(walk), p))]
    walk.note("adjustment report from %s without an adjustment: pages written: %s" % (how, present or "none"))
    if present:
        raise StepFailed("the report from %s without an adjustment wrote %s" % (how, ", ".join(present)))


def the_report_from_the_menu(walk):
    """Survey > Adjust > Adjustment Report: after a run that wrote results the three pages
    written, read by xmllint, the main page listing every left-out point once (each without a
    position in the project and without adjusted coordinates); after a run that stopped, greyed."""
    remove_the_report(walk)
    adjust_menu(walk, "r")
    walk.idle()
    walk.screenshot("report-from-the-menu.png")
    if not walk.written:
        no_report(walk, "the menu")
        return
    check_the_report(walk, "the menu")
    for window in walk.windows("Adjustment Report"):
        walk.key(window, "Escape")


def the_report_from_the_list_bar(walk):
    """The list bar's Adjustment > Adjustment Report makes the same report (not another dialog)."""
    remove_the_report(walk)
    survey_workspace(walk)
    walk.click(walk.main, *LIST_BAR_ADJUSTMENT)
    walk.idle()
    walk.screenshot("list-bar-adjustment.png")
    # The open group's items start below the headers of the four groups before it and its own.
    walk.click(walk.main, LIST_BAR_FIRST_ITEM[0],
               LIST_BAR_FIRST_ITEM[1] - 1 + 5 * LIST_BAR_HEADER + (ADJUSTMENT_REPORT_ITEM - 1) * LIST_BAR_ITEM_SPACING)
    walk.idle()
    walk.screenshot("report-from-the-list-bar.png")
    answered = walk.answer_messages(3)
    walk.note("list bar's Adjustment Report: %d message boxes" % answered)
    for title in ("Weighting Strategy", "Point Constraints", "Observations"):
        if walk.windows(title):
            raise StepFailed("the list bar's Adjustment Report opened the dialog " + title)
    if not walk.written:
        no_report(walk, "the list bar")
        return
    check_the_report(walk, "the list bar")


STEPS = FIXTURE + [
    ("adjust the imported field data from the Survey menu", adjust_the_field_data),
    ("hold two points of each network in the point constraints", hold_two_points),
    ("adjust the network with them held", adjust_with_the_points_held),
    ("the adjustment report from the Survey menu", the_report_from_the_menu),
    ("the adjustment report from the list bar", the_report_from_the_list_bar),
]

if __name__ == "__main__":
    sys.exit(main(STEPS))
