#!/usr/bin/python3
"""The network adjustment of the imported field data (the fixture's SDR and DC files): the points no
observation positions are left out and told in one message; on WGS-84 with nothing held the run
stops with its reason. The surveyor then adjusts on the local datum with control held in each
set-up (its station and one foresight, position and elevation): the run's results are written and
agree with the field observations, its report lists the left-out points and opens from the Survey
menu and from the list bar, and the held points keep their values. Then the GEONET pair 0759-3040
is processed and saved into the same project (the baselines walk's steps), 0759's position and
ellipsoidal height are held, and the whole network is adjusted: one message, results written,
3040 where 0759 and the saved vector put it, the report of that run from the menu and the list
bar, and 0759 keeping its held values.

    /usr/bin/python3 adjustment_run.py --program <build>/desktop/brannock --out <folder>
"""
import html.parser
import math
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import gnss  # noqa: E402

NULL = 1e300  # the project's null real is 1e308
CONSTRAINTS, CONSTRAINTS_GRID, HORIZONTAL_BOX, HEIGHT_BOX = 4044, 1572, 4076, 4077  # the dialog and its controls
GRID_ROW = 19  # pixels of a grid row (its header row as high)
HELD_COLUMN = 378  # dialog units: the middle of the grid's last column, "Held"
REPORT_PAGES = ["AdjustmentReport.html", "AdjustContents.html", "AdjustmentFrame.html"]
# The list bar of the Survey workspace with its Common Tasks open: the closed groups' headers
# below it, the Adjustment group fifth of seven (Tools the last, at LIST_BAR_TOOLS).
LIST_BAR_HEADER = 22                    # the height of a group's header
LIST_BAR_ADJUSTMENT = (92, LIST_BAR_TOOLS[1] - 2 * LIST_BAR_HEADER)
# The Adjustment group's items: Point Constraints, Observations, Weighting Strategy, Adjust Network
# and Adjustment Report. Three and a half fit above the Export header: two clicks on the group's
# down arrow (just above that header, at its right) bring the report to the third place.
ADJUSTMENT_REPORT_SHOWN_AT = 3
LIST_BAR_DOWN_ARROW = (167, LIST_BAR_TOOLS[1] - LIST_BAR_HEADER - 23)


def survey_workspace(walk):
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.idle()


def adjust_menu(walk, letter):
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.run(["xdotool", "key", letter], check=True)


def answer_rebuild_boxes(walk, seconds=10):
    """The engine's reports of the network's rebuild that a command of the Adjust menu makes (a
    box each: a point without a start position, named) answered; their number."""
    answered = walk.answer_messages(seconds)
    if answered:
        walk.note("the network's rebuild told %d engine reports" % answered)
    return answered


def open_adjust_dialog(walk, letter, title, seconds=30):
    """A dialog of the Adjust menu opened, each box the network's rebuild shows before it or over
    it (the engine's reports) answered on the way; the dialog's window."""
    adjust_menu(walk, letter)
    answered = [0]

    def shown():
        boxes = walk.message_boxes()
        if boxes:
            answered[0] += 1
            walk.screenshot("rebuild-box-%02d.png" % answered[0])
            walk.key(boxes[0], "Return")
            walk.gone(boxes[0], 10, "message box")
            return None
        return (walk.windows(title) or [None])[0]

    dialog = walk.until(shown, seconds, "no window titled \"%s\" appeared" % title)
    answered[0] += walk.answer_messages(5)
    if answered[0]:
        walk.note("the network's rebuild for \"%s\" told %d engine reports" % (title, answered[0]))
    return dialog


def positions(walk):
    """The points as the project has them: name -> (latitude, longitude, ellipsoidal height)."""
    return {name: (lat, lon, h) for name, lat, lon, h in
            walk.sql("SELECT Name, Latitude, Longitude, EllipsoidHeight FROM Point")}


def adjust_the_field_data(walk):
    """Survey > Adjust > Adjust Network on the imported field data alone (no processed baseline):
    the angles and distances without an azimuth leave the network free to turn about the vertical;
    the run stops with one message that tells the points no observation positions, what nothing
    fixes and what fixes it (a second held point or an azimuth); nothing is written (its picture
    kept)."""
    survey_workspace(walk)
    walk.before = positions(walk)
    adjust_menu(walk, "a")
    answered = walk.answer_messages(25)
    if not walk.alive():
        raise StepFailed("the program ended during the adjustment")
    sources = int(walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 50")[0][0])
    walk.note("first adjustment: %d message boxes, %d adjustment sources" % (answered, sources))
    walk.first_messages = answered
    # The engine's reports, a box each as it makes them: the points without a start position and
    # the reason the run stops.
    if answered < 1:
        raise StepFailed("the run that stopped said nothing")
    if sources != 0:
        raise StepFailed("an adjustment that stopped wrote %d adjustment sources" % sources)


def adjust_on_the_local_datum(walk):
    """Survey > Adjust > Adjust on the Local Datum: a network of angles and distances is adjusted
    on the project's own datum (no question about grid control held on WGS-84 follows)."""
    adjust_menu(walk, "l")
    if walk.answer_messages(5):
        raise StepFailed("choosing the local datum brought up a message")


def hold_two_points(walk):
    """Survey > Adjust > Point Constraints: two points of each field file's network (their rows
    selected by a click on their names), the set-up's station and one foresight, get their
    horizontal position and elevation held, OK. Each keeps the coordinates and the ellipsoidal
    height it had (on this network of angles and distances no observation gives an ellipsoidal
    height: its box stays greyed)."""
    before = {name: (h, n, e, z) for name, h, n, e, z in
              walk.sql("SELECT Name, EllipsoidHeight, Northing, Easting, Elevation FROM Point")}
    held_before = {r[0] for r in walk.sql("SELECT Name FROM Point WHERE FlowOut3 <> 0 OR NetworkFlowOut <> 0")}
    dialog = open_adjust_dialog(walk, "c", "Point Constraints", 30)
    walk.idle()
    walk.screenshot("constraints-before.png")
    walk.layouts[CONSTRAINTS] = dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui"))[CONSTRAINTS]
    width, height, controls = walk.layouts[CONSTRAINTS]
    x, y, w, h = controls[CONSTRAINTS_GRID]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    # The corner of the headers sorts the rows by name (as text, whatever the case), a second
    # click the other way round: C1 of the SDR file is then the first row, and after the second
    # click the stations ST2 and ST1 and D1 of the DC file are among the first, their rows known
    # from the network's names.
    names = sorted((r[0] for r in walk.sql("SELECT Name FROM Point WHERE PointID IN (SELECT PointID FROM "
                                          "[Terrestrial Setup] UNION SELECT BacksightPointID FROM [Terrestrial Setup])")),
                   key=grid_key)
    walk.note("the grid's rows by name: %s" % ", ".join(names))
    # (The second click lands apart from the first, so that the two are no double click.)
    for offset, order, held in ((12, names, ("C1",)), (60, names[::-1], ("ST1", "ST2", "D1"))):
        walk.click(dialog, x * sx + offset, y * sy + GRID_ROW / 2)
        walk.idle()
        for row in [order.index(name) + 1 for name in held]:
            # A click on the row's name selects the row.
            walk.click(dialog, x * sx + 12, y * sy + (row + 0.5) * GRID_ROW)
            walk.idle()
            # The horizontal position and elevation boxes by their mnemonics.
            walk.key(dialog, "alt+h")
            walk.idle()
            walk.key(dialog, "alt+e")
            walk.idle()
            walk.screenshot("constraints-row-%s.png" % order[row - 1])
    walk.screenshot("constraints-held.png")
    walk.click_control(dialog, CONSTRAINTS, 1)  # OK
    walk.gone(dialog, 20, "Point Constraints")
    walk.answer_messages(3)
    walk.held = [r[0] for r in walk.sql("SELECT Name FROM Point WHERE NetworkFlowOut <> 0 AND FlowOut2 <> 0")
                 if r[0] not in held_before]
    walk.held_heights = {name: before.get(name) for name in walk.held}
    walk.note("point constraints: positions and elevations held, with their ellipsoidal heights, north, east "
              "and elevation: %s" % walk.held_heights)
    if sorted(walk.held) != ["C1", "D1", "ST1", "ST2"]:
        raise StepFailed("holding four rows of the grid held %s" % walk.held)
    check_held_heights(walk, "after OK")


def grid_key(name):
    """A name as the Point Constraints grid sorts it: as text, without regard to case."""
    return name.lower()


def check_held_heights(walk, when):
    """Each held point's ellipsoidal height, position and elevation as they were."""
    for name, was in walk.held_heights.items():
        now = walk.sql("SELECT EllipsoidHeight, Northing, Easting, Elevation FROM Point WHERE Name = '%s'"
                       % name.replace("'", "''"))[0]
        for what, a, b in zip(("ellipsoidal height", "north", "east", "elevation"), was, now):
            if a in (None, "") or float(a) > NULL:
                continue
            if b in (None, "") or abs(float(b) - float(a)) > 0.001:
                raise StepFailed("%s: the held %s of %s is %s, it was %s" % (when, what, name, b, a))


def observed_points():
    """The side shots' positions from the field files' own records, by plane trigonometry as the
    data collector computes them: each set-up's station, its backsight azimuth and the horizontal
    circle, slope distance and zenith angle of each shot, with the instrument and target heights."""
    points = {}
    for job in ("first_hour.sdr", "second_day.dc"):
        station, azimuth, circle, hi, ht = None, 0.0, 0.0, 0.0, 0.0
        for line in open(os.path.join(DATA, job)):
            words = line.split()
            if line.startswith("02NM"):
                station = (float(words[1]), float(words[2]), float(words[3]))
                hi = float(words[4].rstrip("STN"))
            elif line.startswith("03NM"):
                ht = float(line[4:])
            elif line.startswith("07NM"):
                azimuth, circle = float(words[2]), float(words[3])
            elif line.startswith("09F1"):
                slope, zenith, hz = float(words[2]), math.radians(float(words[3])), float(words[4].rstrip("OBS"))
                direction = math.radians(azimuth + hz - circle)
                horizontal = slope * math.sin(zenith)
                points[words[1]] = (station[0] + horizontal * math.cos(direction),
                                    station[1] + horizontal * math.sin(direction),
                                    station[2] + slope * math.cos(zenith) + hi - ht)
    return points


def run_the_adjustment(walk):
    """Survey > Adjust > Adjust Network on a network whose run has something to tell (the points
    left out, the datum the engine held): the run's one message comes once its results are in the
    project, so the project is read only after that message has come and been answered (the
    program answers the walk's pings during the recompute inside the run, before its results are
    stored). The number of message boxes answered."""
    before = len(walk.messages)
    adjust_menu(walk, "a")
    answered = walk.answer_messages(25, until=lambda: len(walk.messages) > before)
    if not walk.alive():
        raise StepFailed("the program ended during the adjustment")
    walk.until(lambda: not walk.windows("Recompute"), 60, "the recompute after the adjustment")
    return answered + walk.answer_messages(10)


def adjust_with_the_points_held(walk):
    """The adjustment again: the left-out points told once more in one message and the results
    written once the recompute after it ends: one adjustment source, a grid row under it for each
    side shot that is not held and for nothing else, each within 2 mm of where the field
    observations put it, and the held points as they were."""
    answered = run_the_adjustment(walk)
    sources = walk.sql("SELECT ExternalFileReferenceID FROM SourceReference WHERE Type = 50")
    walk.note("second adjustment: %d message boxes, %d adjustment sources" % (answered, len(sources)))
    walk.screenshot("adjusted.png")
    if answered < 1:
        raise StepFailed("the left-out points were not told")
    if len(sources) != 1:
        raise StepFailed("the run wrote %d adjustment sources, not one" % len(sources))
    source = sources[0][0]
    rows = walk.sql("SELECT p.Name, c.Northing, c.Easting, c.Elevation FROM NECoordinate c JOIN Point p "
                    "ON p.PointID = c.PointID WHERE c.HorizSourceRefID = %s OR c.ElevationSourceRefID = %s"
                    % (source, source))
    walk.written = sorted(r[0] for r in rows)
    walk.note("adjusted points written under source %s: %s" % (source, ", ".join(walk.written)))
    observed = observed_points()
    shots = sorted(name for name in observed if name not in walk.held)
    if walk.written != shots:
        raise StepFailed("the run wrote adjusted coordinates of %s; the side shots not held are %s" % (walk.written, shots))
    for name, north, east, elevation in rows:
        want = observed[name]
        worst = max(abs(float(a) - b) for a, b in zip((north, east, elevation), want))
        walk.note("%s adjusted to %s, %.4f m from the field observations" % (name, (north, east, elevation), worst))
        if worst > 0.002:
            raise StepFailed("%s was adjusted to %s; the field observations put it at %s" % (name, (north, east, elevation), want))
    check_held_heights(walk, "after the adjustment")


class Rows(html.parser.HTMLParser):
    """The rows of the table after the report's "Points Left Out" heading: the names (each row's
    first cell) and the reasons (its second)."""

    def __init__(self):
        super().__init__()
        self.after, self.cell, self.names, self.count = False, None, [], None
        self.reasons, self.column = [], 0
        self.text = ""

    def handle_starttag(self, tag, attrs):
        if tag == "a" and ("name", "leftout") in attrs:
            self.after = True
        if self.after and tag == "tr":
            self.column = 0
        if self.after and tag == "td":
            self.cell = ""
        if self.after and tag == "h2" and self.names:
            self.after = False

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            (self.names if self.column == 0 else self.reasons).append(self.cell.strip())
            self.column += 1
            self.cell = None
        if tag == "table" and self.after:
            self.after = False

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def report_folder(walk):
    return os.path.join(walk.project, "Reports", "3")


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
    for page in REPORT_PAGES:
        with open(os.path.join(folder, page), encoding="utf-8", errors="replace") as f:
            unfilled = re.findall(r"\[\$[^\]]*\]", f.read())
        if unfilled:
            raise StepFailed("%s from %s leaves fields unfilled: %s" % (page, how, unfilled[:5]))
    parser = Rows()
    with open(os.path.join(folder, "AdjustmentReport.html"), encoding="utf-8", errors="replace") as f:
        main_page = f.read()
    parser.feed(main_page)
    # The header names the datum the run adjusted on (the project's own, adjusted on the local datum).
    datum = re.search(r"<p>Datum: ([^<]*)</p>", main_page)
    walk.note("adjustment report from %s: datum %r" % (how, datum.group(1) if datum else None))
    if not datum or not datum.group(1).strip():
        raise StepFailed("the adjustment report from %s names no datum under its title" % how)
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


def the_report_from_the_menu(walk):
    """Survey > Adjust > Adjustment Report: the three pages written, read by xmllint, the main page
    listing every left-out point once (each without a position in the project and without
    adjusted coordinates)."""
    remove_the_report(walk)
    adjust_menu(walk, "r")
    answer_rebuild_boxes(walk)
    walk.idle()
    walk.screenshot("report-from-the-menu.png")
    check_the_report(walk, "the menu")
    for window in walk.windows("Adjustment Report"):
        walk.key(window, "Escape")


def the_report_from_the_list_bar(walk):
    """The list bar's Adjustment > Adjustment Report makes the same report (not another dialog)."""
    remove_the_report(walk)
    survey_workspace(walk)
    walk.click(walk.main, *LIST_BAR_ADJUSTMENT)
    walk.idle()
    for _ in range(2):
        walk.click(walk.main, *LIST_BAR_DOWN_ARROW)
        walk.idle()
    walk.screenshot("list-bar-adjustment.png")
    # The open group's items start below the headers of the four groups before it and its own.
    walk.click(walk.main, LIST_BAR_FIRST_ITEM[0],
               LIST_BAR_FIRST_ITEM[1] - 1 + 5 * LIST_BAR_HEADER + (ADJUSTMENT_REPORT_SHOWN_AT - 1) * LIST_BAR_ITEM_SPACING)
    walk.idle()
    walk.screenshot("report-from-the-list-bar.png")
    answered = walk.answer_messages(3)
    walk.note("list bar's Adjustment Report: %d message boxes" % answered)
    for title in ("Weighting Strategy", "Point Constraints", "Observations"):
        if walk.windows(title):
            raise StepFailed("the list bar's Adjustment Report opened the dialog " + title)
    check_the_report(walk, "the list bar")


def point_row(walk, name):
    rows = walk.sql("SELECT Latitude, Longitude, EllipsoidHeight, Northing, Easting, Elevation, FlowOut3, NetworkFlowOut "
                    "FROM Point WHERE Name = '%s'" % name)
    if not rows:
        raise StepFailed("the project has no point %s" % name)
    return [None if v in (None, "") else float(v) for v in rows[0]]


def import_the_first_gps_station(walk):
    """The list bar's Common Tasks opened again (its header, the first; the report steps left the
    Adjustment group open), then the RINEX import of the baselines walk."""
    walk.click(walk.main, LIST_BAR_FIRST_ITEM[0], LIST_BAR_FIRST_ITEM[1] - LIST_BAR_HEADER - 10)
    walk.idle()
    walk.screenshot("list-bar-common-tasks.png")
    gnss.import_rinex_with_a_navigation_file_elsewhere(walk)


def hold_the_gps_station(walk):
    """Survey > Adjust > Point Constraints with the GEONET pair in the project: the grid sorted by
    name (a click on its corner header) brings 0759 to the first row; its horizontal position and
    ellipsoidal height held (the boxes clicked), OK. 0759 keeps its latitude, longitude and
    ellipsoidal height (the ellipsoidal height the point had, not 0)."""
    walk.gps_before = {name: point_row(walk, name) for name in ("0759", "3040")}
    walk.note("before the constraints: 0759 %s, 3040 %s" % (walk.gps_before["0759"], walk.gps_before["3040"]))
    if walk.gps_before["0759"][2] is None or walk.gps_before["0759"][2] > NULL:
        raise StepFailed("0759 has no ellipsoidal height to hold: %s" % walk.gps_before["0759"])
    dialog = open_adjust_dialog(walk, "c", "Point Constraints", 30)
    walk.idle()
    width, height, controls = walk.layouts[CONSTRAINTS]
    x, y, w, h = controls[CONSTRAINTS_GRID]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    # The corner of the headers sorts by the names: "0759" first, "3040" second.
    walk.click(dialog, x * sx + 12, y * sy + GRID_ROW / 2)
    walk.idle()
    walk.screenshot("constraints-by-name.png")
    walk.click(dialog, HELD_COLUMN * sx, y * sy + 1.5 * GRID_ROW)
    walk.idle()
    # The boxes clicked on their squares (a box answers a click on its square or its text).
    for box in (HORIZONTAL_BOX, HEIGHT_BOX):
        bx, by, bw, bh = controls[box]
        walk.click(dialog, (bx + 5) * sx, (by + bh / 2) * sy)
        walk.idle()
    walk.screenshot("constraints-gps-held.png")
    walk.click_control(dialog, CONSTRAINTS, 1)  # OK
    walk.gone(dialog, 20, "Point Constraints")
    walk.answer_messages(3)
    now = point_row(walk, "0759")
    walk.note("0759 after the constraints: %s" % now)
    if not now[6] or not now[7]:
        raise StepFailed("0759's horizontal position and ellipsoidal height are not held (flags %s, %s)" % (now[7], now[6]))
    check_gps_station(walk, "after OK")


def check_gps_station(walk, when):
    was, now = walk.gps_before["0759"], point_row(walk, "0759")
    for what, i, tolerance in (("latitude", 0, 1e-9), ("longitude", 1, 1e-9), ("ellipsoidal height", 2, 0.0005)):
        if now[i] is None or abs(now[i] - was[i]) > tolerance:
            raise StepFailed("%s: 0759's held %s is %s, it was %s" % (when, what, now[i], was[i]))


WGS84_A, WGS84_F = 6378137.0, 1 / 298.257223563


def earth_centred(lat, lon, h):
    e2 = WGS84_F * (2 - WGS84_F)
    phi, lam = math.radians(lat), math.radians(lon)
    n = WGS84_A / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    return ((n + h) * math.cos(phi) * math.cos(lam), (n + h) * math.cos(phi) * math.sin(lam),
            (n * (1 - e2) + h) * math.sin(phi))


def geodetic(x, y, z):
    e2 = WGS84_F * (2 - WGS84_F)
    lon = math.atan2(y, x)
    p = math.hypot(x, y)
    lat = math.atan2(z, p * (1 - e2))
    for _ in range(10):
        n = WGS84_A / math.sqrt(1 - e2 * math.sin(lat) ** 2)
        h = p / math.cos(lat) - n
        lat = math.atan2(z, p * (1 - e2 * n / (n + h)))
    n = WGS84_A / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return math.degrees(lat), math.degrees(lon), p / math.cos(lat) - n


def baseline_end(walk):
    """Where 0759's held position and the saved vector put 3040 (the vector's sign taken from the
    end it runs to: the other sign lands 6.7 km away)."""
    d = [float(v) for v in walk.sql("SELECT DeltaX, DeltaY, DeltaZ FROM Vector")[0]]
    held = earth_centred(*walk.gps_before["0759"][:3])
    near = earth_centred(*walk.gps_before["3040"][:3])
    ends = [[held[i] + sign * d[i] for i in range(3)] for sign in (1, -1)]
    return geodetic(*min(ends, key=lambda e: math.dist(e, near)))


def adjust_with_the_baseline(walk):
    """Survey > Adjust > Adjust Network with the baseline in the network: the engine's reports,
    a box each (its note that points have no start position, the point RO by name, and for each
    of the two default parameter groups the parameters the observations cannot determine), the
    run's results written under one adjustment source, and 0759's held
    ellipsoidal height, latitude and longitude as they were. 3040, the baseline's free end, is
    among the points written as adjusted, and stands where 0759 and the saved vector put it
    (sqlite3 against WGS-84 computed here)."""
    walk.before = {name: (lat, lon) for name, lat, lon, _ in walk.sql(
        "SELECT Name, Latitude, Longitude, EllipsoidHeight FROM Point")}
    answered = run_the_adjustment(walk)
    walk.screenshot("adjusted-with-the-baseline.png")
    if answered != 4:
        raise StepFailed("the adjustment with the baseline showed %d message boxes, not the engine's 4 reports" % answered)
    sources = walk.sql("SELECT ExternalFileReferenceID FROM SourceReference WHERE Type = 50")
    if len(sources) != 1:
        raise StepFailed("the run wrote %d adjustment sources, not one" % len(sources))
    source = sources[0][0]
    grid = walk.sql("SELECT p.Name FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID "
                    "WHERE c.HorizSourceRefID = %s OR c.ElevationSourceRefID = %s" % (source, source))
    geo = walk.sql("SELECT p.Name FROM LLCoordinate c JOIN Point p ON p.PointID = c.PointID "
                   "WHERE c.HorizSourceRefID = %s OR c.EllipsoidHeightSourceRefID = %s" % (source, source))
    walk.written = sorted({r[0] for r in grid + geo})
    walk.note("adjustment with the baseline: %d message box; adjusted points written: %s" %
              (answered, ", ".join(walk.written)))
    if not walk.written:
        raise StepFailed("the adjustment with the baseline wrote no adjusted coordinates")
    want = baseline_end(walk)
    now = point_row(walk, "3040")
    off = (math.radians(now[0] - want[0]) * WGS84_A, math.radians(now[1] - want[1]) * WGS84_A *
           math.cos(math.radians(want[0])), now[2] - want[2])
    walk.note("3040: 0759 and the vector put it at %.9f %.9f %.4f; the project has %.9f %.9f %.4f "
              "(%.3f m north, %.3f m east, %.3f m up of it)" % (*want, *now[:3], *off))
    if "3040" not in walk.written:
        raise StepFailed("the run wrote no adjusted coordinates of 3040, the baseline's free end (written: %s)" %
                         ", ".join(walk.written))
    if max(abs(o) for o in off) > 0.005:
        raise StepFailed("the run put 3040 %.3f/%.3f/%.3f m off where 0759 and the vector put it" % off)
    check_gps_station(walk, "after the adjustment")


def the_baseline_report_from_the_menu(walk):
    the_report_from_the_menu(walk)
    check_gps_station(walk, "after the report")


def the_baseline_report_from_the_list_bar(walk):
    the_report_from_the_list_bar(walk)
    check_gps_station(walk, "after the report")


STEPS = FROM_FIELD_FILES + [
    ("adjust the imported field data from the Survey menu", adjust_the_field_data),
    ("adjust on the local datum", adjust_on_the_local_datum),
    ("hold two points of each network in the point constraints", hold_two_points),
    ("adjust the network with them held", adjust_with_the_points_held),
    ("the adjustment report from the Survey menu", the_report_from_the_menu),
    ("the adjustment report from the list bar", the_report_from_the_list_bar),
    ("import the GEONET pair's first station", import_the_first_gps_station),
    ("process the GEONET baseline and save it", gnss.process_the_gps_baselines),
    ("hold 0759's position and ellipsoidal height", hold_the_gps_station),
    ("adjust the network with the baseline", adjust_with_the_baseline),
    ("the report of that run from the Survey menu", the_baseline_report_from_the_menu),
    ("the report of that run from the list bar", the_baseline_report_from_the_list_bar),
]

if __name__ == "__main__":
    sys.exit(main(STEPS))
