#!/usr/bin/python3
"""A traverse book of angles and a few distances adjusted: a new project, the book of four set-ups
imported (station 1 keyed at 0/0/0, the others keyed in the book; five shots between stations with
slope distance and zenith angle, one of circle and zenith angle only, and side shots of circle and
zenith angle only, three of them to marks keyed from an older plan). With nothing held the run
stops on what fixes its orientation and writes nothing. Then, on the local datum, stations 1 and 2
are held in the Point Constraints dialog by clicking their rows (position and elevation), and the
run leaves out every side shot (none has a distance: the observations do not fix it) and adjusts
the traverse: stations 3 and 4 written under the adjustment's source and nothing else, the report
opened with every field filled, its degrees of freedom the observations between the points kept
less three unknowns a free station, each side shot listed with its reason, and 3 and 4 where an
independent least squares of the book's observations (numpy, on the ellipsoid) puts them.

    /usr/bin/python3 field_book.py --program <build>/desktop/brannock --out <folder>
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
import adjustment_run as run  # noqa: E402

BOOK = os.path.join(DATA, "field_book.sdr")
CONSTRAINTS, CONSTRAINTS_GRID = run.CONSTRAINTS, run.CONSTRAINTS_GRID
HORIZONTAL_BOX, ELEVATION_BOX = 4076, 4078
GRID_ROW = run.GRID_ROW
NULL = run.NULL


def read_book():
    """The book as its records give it: the set-ups (station, instrument height, target height,
    backsight, shots: target, slope distance or None, zenith angle and circle in degrees) and the
    coordinates keyed in it (02 station records and 08 keyed marks)."""
    setups, keyed = [], {}
    target_height = 0.0
    for line in open(BOOK, encoding="cp1252"):
        code = line[:4]
        if code == "02NM":
            name = line[4:20].strip()
            keyed[name] = (float(line[20:36]), float(line[36:52]), float(line[52:68]))
            setups.append({"station": name, "hi": float(line[68:84]), "shots": []})
        elif code == "03NM":
            target_height = float(line[4:20])
        elif code == "07NM":
            setups[-1]["backsight"] = line[20:36].strip()
            setups[-1]["ht"] = target_height
        elif code == "08KI":
            keyed[line[4:20].strip()] = (float(line[20:36]), float(line[36:52]), float(line[52:68]))
        elif code == "09F1":
            slope = line[36:52].strip()
            setups[-1]["shots"].append((line[20:36].strip(), float(slope) if slope else None, float(line[52:68]),
                                        float(line[68:84])))
    return setups, keyed


def stations_of(setups):
    return [s["station"] for s in setups]


def side_shots(setups):
    stations = set(stations_of(setups))
    return sorted({shot[0] for s in setups for shot in s["shots"] if shot[0] not in stations})


def new_project_for_the_book(walk):
    new_project(walk)
    close_the_property_sheet(walk)


def import_the_book(walk):
    """Import > Data Collector Files > the book, then Survey > Recompute: the stations stand where
    the book keys them and the keyed marks where their records put them; the other side shots,
    shot without a distance, have no position."""
    import_field_file(walk, BOOK)
    walk.menu(walk.main, SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    setups, keyed = read_book()
    walk.setups, walk.keyed = setups, keyed

    def positioned():
        rows = walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point")
        found = {r[0]: r[1:] for r in rows}
        if not all(name in found and found[name][0] not in (None, "") for name in keyed):
            return None
        return found

    found = walk.until(positioned, 60, "the recompute did not position the book's keyed points: %s" %
                       walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point"))
    for name, want in keyed.items():
        got = tuple(float(v) for v in found[name])
        if max(abs(a - b) for a, b in zip(got, want)) > 0.001:
            raise StepFailed("point %s is at %s after the recompute; the book keys it at %s" % (name, got, want))
    unplaced = [name for name in side_shots(setups) if name not in keyed]
    for name in unplaced:
        if name not in found:
            raise StepFailed("the side shot %s is not in the project" % name)
        if found[name][0] not in (None, "") and float(found[name][0]) < NULL:
            raise StepFailed("the side shot %s, shot without a distance, got the position %s" % (name, found[name]))
    walk.note("the book imported: %d points, the keyed %s on their coordinates, %d side shots without a position"
              % (len(found), ", ".join(sorted(keyed)), len(unplaced)))
    walk.screenshot("book-imported.png")


def adjustment_sources(walk):
    return [r[0] for r in walk.sql("SELECT ExternalFileReferenceID FROM SourceReference WHERE Type = 50")]


def adjust_with_nothing_held(walk):
    """Survey > Adjust > Adjust Network with nothing held: angles and distances without an azimuth
    leave the traverse free to turn about the vertical, and the run stops with its message (after
    the question whether a point gives the project's plane its origin); nothing is written."""
    run.survey_workspace(walk)
    run.adjust_menu(walk, "a")
    answered = walk.answer_messages(25)
    walk.idle()
    answered += walk.answer_messages(5)
    if not walk.alive():
        raise StepFailed("the program ended during the adjustment")
    walk.note("adjustment with nothing held: %d message boxes" % answered)
    if answered < 1:
        raise StepFailed("the run that stopped said nothing")
    if adjustment_sources(walk):
        raise StepFailed("a run that stopped wrote adjusted coordinates")


def hold_stations_one_and_two(walk):
    """Survey > Adjust > Point Constraints: the grid sorted by name (its corner header), the name of
    station 1 clicked and, with Ctrl, that of station 2; both rows show selected; the horizontal
    position and elevation boxes clicked; OK. The Point rows of 1 and 2 hold both (and no other
    point anything), and keep their coordinates."""
    before = {name: (n, e, z) for name, n, e, z in walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point")}
    run.adjust_menu(walk, "c")
    dialog = walk.window("Point Constraints", 30)
    walk.idle()
    walk.layouts[CONSTRAINTS] = dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui"))[CONSTRAINTS]
    width, height, controls = walk.layouts[CONSTRAINTS]
    x, y, w, h = controls[CONSTRAINTS_GRID]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    walk.screenshot("constraints-opened.png")
    walk.click(dialog, x * sx + 12, y * sy + GRID_ROW / 2)
    walk.idle()
    walk.screenshot("constraints-by-name.png")
    # The names are the rows' headers: 1 and 2 the first two rows once sorted by name.
    name_x = x * sx + 12
    walk.click(dialog, name_x, y * sy + 1.5 * GRID_ROW)
    walk.idle()
    walk.run(["xdotool", "mousemove", "--window", dialog, str(int(name_x)), str(int(y * sy + 2.5 * GRID_ROW)),
              "keydown", "ctrl", "click", "1", "keyup", "ctrl"], check=True)
    walk.idle()
    walk.screenshot("constraints-two-rows.png")
    for box in (HORIZONTAL_BOX, ELEVATION_BOX):
        bx, by, bw, bh = controls[box]
        walk.click(dialog, (bx + 5) * sx, (by + bh / 2) * sy)
        walk.idle()
    walk.screenshot("constraints-held.png")
    # The wheel turned well past the grid's end: the last row ends at the grid's foot, nothing
    # below it (the picture kept).
    walk.run(["xdotool", "mousemove", "--window", dialog, str(int((x + w / 2) * sx)), str(int((y + h / 2) * sy)),
              "click", "--repeat", "12", "5"], check=True)
    walk.idle()
    walk.screenshot("constraints-scrolled-to-the-end.png")
    walk.click_control(dialog, CONSTRAINTS, 1)  # OK
    walk.gone(dialog, 20, "Point Constraints")
    walk.answer_messages(3)
    held = sorted(r[0] for r in walk.sql("SELECT Name FROM Point WHERE NetworkFlowOut <> 0 AND FlowOut2 <> 0"))
    anything = sorted(r[0] for r in walk.sql("SELECT Name FROM Point WHERE NetworkFlowOut <> 0 OR FlowOut2 <> 0 "
                                             "OR FlowOut3 <> 0"))
    walk.note("held after OK: %s (anything held: %s)" % (held, anything))
    if held != ["1", "2"] or anything != ["1", "2"]:
        raise StepFailed("clicking the rows of 1 and 2 held %s (anything: %s)" % (held, anything))
    for name in ("1", "2"):
        now = walk.sql("SELECT Northing, Easting, Elevation FROM Point WHERE Name = '%s'" % name)[0]
        if max(abs(float(a) - float(b)) for a, b in zip(now, before[name])) > 0.0005:
            raise StepFailed("holding %s moved it from %s to %s" % (name, before[name], now))


def adjust_with_the_stations_held(walk):
    """Survey > Adjust > Adjust Network again: one message (the side shots left out), the results
    written under one adjustment source: grid rows of stations 3 and 4 and of no other point."""
    # Where the stations stand before the run, on the project's datum (degrees and metres).
    walk.start = {name: tuple(float(v) for v in (lat, lon, h, n, e, z)) for name, lat, lon, h, n, e, z in walk.sql(
        "SELECT Name, Latitude, Longitude, EllipsoidHeight, Northing, Easting, Elevation FROM Point WHERE Name IN "
        "('1', '2', '3', '4')")}
    answered = run.run_the_adjustment(walk)
    walk.screenshot("adjusted.png")
    sources = adjustment_sources(walk)
    walk.note("adjustment with 1 and 2 held: %d message boxes, adjustment sources %s" % (answered, sources))
    if answered != 1:
        raise StepFailed("the run showed %d message boxes; its left-out points and notes are one message" % answered)
    if len(sources) != 1:
        raise StepFailed("the run wrote %d adjustment sources, not one" % len(sources))
    rows = walk.sql("SELECT p.Name, c.Northing, c.Easting, c.Elevation FROM NECoordinate c JOIN Point p ON "
                    "p.PointID = c.PointID WHERE c.HorizSourceRefID = %s OR c.ElevationSourceRefID = %s"
                    % (sources[0], sources[0]))
    walk.adjusted = {r[0]: tuple(float(v) for v in r[1:]) for r in rows}
    walk.note("adjusted: %s" % walk.adjusted)
    if sorted(walk.adjusted) != ["3", "4"]:
        raise StepFailed("the run wrote adjusted coordinates of %s; the free stations are 3 and 4" % sorted(walk.adjusted))
    walk.written = sorted(walk.adjusted)


class Report(html.parser.HTMLParser):
    """The report's text, and the rows of its left-out table (name, reason)."""

    def __init__(self):
        super().__init__()
        self.text, self.rows, self.row, self.cell, self.left_out = [], [], None, None, False

    def handle_starttag(self, tag, attrs):
        if tag == "a" and ("name", "leftout") in attrs:
            self.left_out = True
        if self.left_out and tag == "tr":
            self.row = []
        if self.left_out and tag == "td":
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.row.append(self.cell.strip())
            self.cell = None
        if tag == "tr" and self.row:
            self.rows.append(self.row)
            self.row = None
        if tag == "table" and self.left_out:
            self.left_out = False

    def handle_data(self, data):
        self.text.append(data)
        if self.cell is not None:
            self.cell += data


def the_report(walk):
    """Survey > Adjust > Adjustment Report: the pages written, read by xmllint, no field left
    unfilled; each side shot listed once among the points left out, with its reason, and the
    summary counting the four stations (two held) as the points adjusted; the statistics'
    degrees of freedom and reference factor read from it."""
    run.remove_the_report(walk)
    run.adjust_menu(walk, "r")
    walk.idle()
    walk.screenshot("report.png")
    folder = run.report_folder(walk)
    walk.until(lambda: all(os.path.exists(os.path.join(folder, p)) for p in run.REPORT_PAGES), 30,
               "the adjustment report's pages")
    for page in run.REPORT_PAGES:
        path = os.path.join(folder, page)
        r = subprocess.run(["xmllint", "--html", "--noout", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True)
        if r.returncode != 0:
            raise StepFailed("xmllint does not read %s: %s" % (page, r.stdout.strip()[:300]))
        unfilled = re.findall(r"\[\$[^\]]*\]", open(path, encoding="utf-8", errors="replace").read())
        if unfilled:
            raise StepFailed("%s leaves fields unfilled: %s" % (page, unfilled[:5]))
    for window in walk.windows("Adjustment Report"):
        walk.key(window, "Escape")
    report = Report()
    report.feed(open(os.path.join(folder, "AdjustmentReport.html"), encoding="utf-8", errors="replace").read())
    text = re.sub(r"\s+", " ", " ".join(report.text))
    walk.report_text = text
    listed = {row[0]: (row[1] if len(row) > 1 else "") for row in report.rows}
    walk.note("points left out: %s" % listed)
    shots = side_shots(walk.setups)
    if sorted(listed) != shots:
        raise StepFailed("the report lists %s as left out; the side shots are %s" % (sorted(listed), shots))
    for name, reason in listed.items():
        if not reason:
            raise StepFailed("the report gives no reason why %s was left out" % name)
    walk.left_out = listed
    # The coordinate summary counts the points that took part: the four stations, two of them held.
    counted = re.search(r"Adjusted points (\d+) Fixed points (\d+)", text)
    walk.note("the report's summary: %s" % (counted.group(0) if counted else None))
    if not counted or (int(counted.group(1)), int(counted.group(2))) != (len(stations_of(walk.setups)), 2):
        raise StepFailed("the report counts %s; the run adjusted the %d stations, 2 of them held" %
                         (counted.group(0) if counted else "no points", len(stations_of(walk.setups))))
    freedom = re.search(r"Degrees of freedom:? ([0-9.]+)", text)
    factor = re.search(r"(?:Reference factor|Variance factor|Standard error of unit weight):? ([0-9.]+)", text)
    walk.note("report statistics: %s; %s" % (freedom.group(0) if freedom else None, factor.group(0) if factor else None))
    walk.report_freedom = float(freedom.group(1)) if freedom else None
    walk.report_factor = float(factor.group(1)) if factor else None
    if walk.report_freedom is None or walk.report_factor is None:
        raise StepFailed("the report gives no degrees of freedom or reference factor: %s" % text[:2000])


# ---- an independent least squares of the book --------------------------------------------------

WGS84_A, WGS84_F = 6378137.0, 1 / 298.257223563
SECOND = math.pi / 180 / 3600
# The adjustment style's a-priori errors (its observation defaults): 5" a horizontal angle,
# 3 mm + 2 ppm a slope distance, 10" a zenith angle carried along its distance as a height difference.
ANGLE_ERROR, DISTANCE_ERROR, DISTANCE_PPM, ZENITH_ERROR = 5 * SECOND, 0.003, 2.0, 10 * SECOND


def earth_centred(lat, lon, h):
    e2 = WGS84_F * (2 - WGS84_F)
    phi, lam = math.radians(lat), math.radians(lon)
    n = WGS84_A / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    return [(n + h) * math.cos(phi) * math.cos(lam), (n + h) * math.cos(phi) * math.sin(lam),
            (n * (1 - e2) + h) * math.sin(phi)]


def local_axes(lat, lon):
    """North, east and up of the ellipsoid's normal at a place."""
    phi, lam = math.radians(lat), math.radians(lon)
    north = [-math.sin(phi) * math.cos(lam), -math.sin(phi) * math.sin(lam), math.cos(phi)]
    east = [-math.sin(lam), math.cos(lam), 0.0]
    up = [math.cos(phi) * math.cos(lam), math.cos(phi) * math.sin(lam), math.sin(phi)]
    return north, east, up


def book_observations(setups, kept):
    """The observations between the points kept, as the adjustment takes them from the book: from
    each set-up the horizontal angle from its backsight to every other point, the slope distance,
    and the zenith angle carried along the distance as a height difference of the marks (with the
    instrument and target heights); a shot without a distance gives its angle alone."""
    observations = []
    for s in setups:
        station, backsight, hi, ht = s["station"], s["backsight"], s["hi"], s["ht"]
        for target, slope, zenith, circle in s["shots"]:
            if target not in kept:
                continue
            if target != backsight:
                observations.append(("angle", (backsight, station, target), math.radians(circle), ANGLE_ERROR))
            if slope is not None:
                z = math.radians(zenith)
                observations.append(("distance", (station, target), slope,
                                     math.hypot(DISTANCE_ERROR, DISTANCE_PPM * 1e-6 * slope)))
                observations.append(("height", (station, target), slope * math.cos(z) + hi - ht,
                                     ZENITH_ERROR * slope * abs(math.sin(z))))
    return observations


def least_squares(start, free, observations, heights):
    """Gauss-Newton on the ellipsoid: each free station's north, east and up from its start
    position; the held stations stay. Answers the shifts (metres north, east, up of each free
    station), the weighted squares and the number of observations."""
    import numpy as np

    axes = {name: [np.array(a) for a in local_axes(lat, lon)] for name, (lat, lon, h) in start.items()}
    base = {name: np.array(earth_centred(lat, lon, h)) for name, (lat, lon, h) in start.items()}
    shift = {name: np.zeros(3) for name in free}

    def position(name, x):
        p = base[name].copy()
        if name in free:
            i = free.index(name)
            n, e, u = axes[name]
            p = p + x[3 * i] * n + x[3 * i + 1] * e + x[3 * i + 2] * u
        return p

    def above(name, x, height):
        return position(name, x) + height * axes[name][2]

    def direction(frm, to):
        n, e, _ = axes[frm]
        return math.atan2(float(np.dot(to, e)), float(np.dot(to, n)))

    def model(kind, ends, x):
        if kind == "azimuth":
            # A geodetic azimuth between the marks.
            station, target = ends
            return direction(station, position(target, x) - position(station, x)) % (2 * math.pi)
        if kind == "angle":
            back, station, target = ends
            p = above(station, x, heights[station][0])
            a = direction(station, above(target, x, heights[target][1]) - p) - \
                direction(station, above(back, x, heights[back][1]) - p)
            return a % (2 * math.pi)
        if kind == "distance":
            station, target = ends
            return float(np.linalg.norm(above(target, x, heights[target][1]) - above(station, x, heights[station][0])))
        station, target = ends
        # Elevations follow the heights (the separation held): the difference of the marks' heights.
        return float(np.dot(position(target, x) - base[target], axes[target][2]) + start[target][2] -
                     np.dot(position(station, x) - base[station], axes[station][2]) - start[station][2])

    x = np.zeros(3 * len(free))
    weights = np.array([1 / o[3] ** 2 for o in observations])
    for _ in range(10):
        f = np.array([model(k, e, x) for k, e, _, _ in observations])
        misclosure = np.array([o[2] for o in observations]) - f
        for i, o in enumerate(observations):
            if o[0] in ("angle", "azimuth"):
                misclosure[i] = (misclosure[i] + math.pi) % (2 * math.pi) - math.pi
        # The design by central differences (an angle's difference taken across its wrap).
        a = np.zeros((len(observations), len(x)))
        for j in range(len(x)):
            dx = np.zeros(len(x))
            dx[j] = 1e-4
            up = np.array([model(k, e, x + dx) for k, e, _, _ in observations])
            down = np.array([model(k, e, x - dx) for k, e, _, _ in observations])
            difference = up - down
            for i, o in enumerate(observations):
                if o[0] in ("angle", "azimuth"):
                    difference[i] = (difference[i] + math.pi) % (2 * math.pi) - math.pi
            a[:, j] = difference / 2e-4
        n = a.T @ (weights[:, None] * a)
        step = np.linalg.solve(n, a.T @ (weights * misclosure))
        x = x + step
        if np.abs(step).max() < 1e-7:
            break
    f = np.array([model(k, e, x) for k, e, _, _ in observations])
    v = np.array([o[2] for o in observations]) - f
    for i, o in enumerate(observations):
        if o[0] in ("angle", "azimuth"):
            v[i] = (v[i] + math.pi) % (2 * math.pi) - math.pi
    for name in free:
        i = free.index(name)
        shift[name] = x[3 * i:3 * i + 3]
    return shift, float(np.sum(weights * v * v)), len(observations)


def check_against_numpy(walk):
    """The book's observations between the points kept adjusted here with numpy (stations 1 and 2
    held, 3 and 4 free, the side shots left out): the degrees of freedom are the report's, and
    equal the observations less three unknowns a free station; the reference factor is the
    report's; stations 3 and 4 stand within 0.2 mm of where this least squares moves them."""
    setups = walk.setups
    kept = set(stations_of(setups))
    observations = book_observations(setups, kept)
    heights = {}
    for s in setups:
        heights.setdefault(s["station"], [s["hi"], s["ht"]])[0] = s["hi"]
        for target, _, _, _ in s["shots"]:
            if target in kept:
                heights.setdefault(target, [0.0, s["ht"]])[1] = s["ht"]
    start = {name: walk.start[name][:3] for name in sorted(kept)}
    free = ["3", "4"]
    shift, squares, count = least_squares(start, free, observations, heights)
    freedom = count - 3 * len(free)
    factor = math.sqrt(squares / freedom)
    walk.note("numpy: %d observations between the points kept, %d unknowns, %d degrees of freedom, reference "
              "factor %.3f (variance factor %.3f); the report: %s degrees of freedom, reference factor %s"
              % (count, 3 * len(free), freedom, factor, factor * factor, walk.report_freedom, walk.report_factor))
    if abs(walk.report_freedom - freedom) > 1e-9:
        raise StepFailed("the report gives %s degrees of freedom; %d observations between the points kept less %d "
                         "unknowns are %d" % (walk.report_freedom, count, 3 * len(free), freedom))
    if abs(walk.report_factor - factor) > 0.01:
        raise StepFailed("the report's reference factor is %s, numpy's %.3f" % (walk.report_factor, factor))
    for name in free:
        n0, e0, z0 = walk.start[name][3:]
        want = (n0 + shift[name][0], e0 + shift[name][1], z0 + shift[name][2])
        got = walk.adjusted[name]
        apart = max(abs(a - b) for a, b in zip(got, want))
        walk.note("%s adjusted to %s; numpy puts it at %s (%.4f m apart)" % (name, got, want, apart))
        if apart > 0.0002:
            raise StepFailed("the run put %s at %s; numpy's least squares at %s" % (name, got, want))


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project_for_the_book),
    ("import the field book and recompute", import_the_book),
    ("adjust with nothing held", adjust_with_nothing_held),
    ("adjust on the local datum", run.adjust_on_the_local_datum),
    ("hold stations 1 and 2 by clicking their rows", hold_stations_one_and_two),
    ("adjust the traverse with them held", adjust_with_the_stations_held),
    ("the adjustment report", the_report),
    ("the adjusted traverse against numpy's least squares", check_against_numpy),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
