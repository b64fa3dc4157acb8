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

Then a narrow book of another shape in a new project in international feet: set-ups joined by slope
distances and zenith angles alone (station 1 backsighting the mark 9000 along a keyed azimuth and
turning the angle to 2, station 2 turning the angle from 1 to 9000; 3 and 4 each measuring only
the station before), side shots of angles alone, 02TP and 08TP coordinate records. With 1 and 2
held the run stops, and its one message (read as a screen reader reads it) names 3 and 4 as the
stations whose bearing the observations do not fix, with what fixes it, and no motion of the whole
network. With the four stations held the report's Coordinate Changes give 9000's change of north
and east as the run moved it, the relative precision between held stations no ratio, the
histogram the standardised residuals of the observations table, every table its unit (ft); its
degrees of freedom and reference factor those of a numpy least squares of the book. Last, the
import's coordinate rows: every 02 and 08 record of the book one grid coordinate row of its point
under the file's source.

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
    """Survey > Adjust > Point Constraints: stations 1 and 2 held one by one, each by a click on
    its name in the grid sorted by name and the horizontal position and elevation boxes; OK. The
    Point rows of 1 and 2 hold both (and no other point anything), and keep their coordinates."""
    before = {name: (n, e, z) for name, n, e, z in walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point")}
    dialog = run.open_adjust_dialog(walk, "c", "Point Constraints", 30)
    walk.idle()
    walk.layouts[CONSTRAINTS] = dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui"))[CONSTRAINTS]
    width, height, controls = walk.layouts[CONSTRAINTS]
    x, y, w, h = controls[CONSTRAINTS_GRID]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    walk.screenshot("constraints-opened.png")
    hold_each_by_name(walk, dialog, (x * sx, y * sy), (sx, sy), controls, ["1", "2"], "constraints")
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
    """Survey > Adjust > Adjust Network again: the engine's reports, a box each (its note that
    points have no start position, each side shot by name), the results written under one
    adjustment source: grid rows of stations 3 and 4 and of no other point."""
    # Where the stations stand before the run, on the project's datum (degrees and metres).
    walk.start = {name: tuple(float(v) for v in (lat, lon, h, n, e, z)) for name, lat, lon, h, n, e, z in walk.sql(
        "SELECT Name, Latitude, Longitude, EllipsoidHeight, Northing, Easting, Elevation FROM Point WHERE Name IN "
        "('1', '2', '3', '4')")}
    answered = run.run_the_adjustment(walk)
    walk.screenshot("adjusted.png")
    sources = adjustment_sources(walk)
    walk.note("adjustment with 1 and 2 held: %d message boxes, adjustment sources %s" % (answered, sources))
    # The engine's reports, a box each: its note that points have no start position, then each
    # side shot by name.
    left_out = side_shots(walk.setups)
    if answered < 1 + len(left_out):
        raise StepFailed("the run showed %d message boxes; the %d side shots left out are told one by one"
                         % (answered, len(left_out)))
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
    run.answer_rebuild_boxes(walk)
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


def least_squares(start, free, observations, heights, residuals=None):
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
    if residuals is not None:
        residuals.extend((o[0], o[1], float(v[i] / o[3])) for i, o in enumerate(observations))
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


# ---- a book of set-ups joined by distances and zenith angles alone --------------------------------

import feet_project as fp  # noqa: E402  (the project's stored points in metres; window texts)
import own_shapes as shapes  # noqa: E402  (a new project in international feet)

SWING_BOOK = os.path.join(DATA, "swing_book.sdr")
SWING_PROJECT = "Swing Book"
FOOT = 0.3048
# Message boxes bear the program's name; their texts are read over the accessibility bus.
READ_BOX = fp.READ_WINDOW.replace('("dialog", "frame", "window")', 'sys.argv[3].split(",")')
# The adjustment style's a-priori error of an azimuth (its observation defaults).
AZIMUTH_ERROR = 0.01 * SECOND


def box_texts(walk, title):
    r = subprocess.run(["/usr/bin/python3", "-c", READ_BOX, walk.env["DBUS_SESSION_BUS_ADDRESS"], title,
                        "alert message,alert,dialog"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed("the box could not be read over the accessibility bus: " + r.stderr.strip()[-300:])
    return r.stdout.splitlines()


def undetermined(texts):
    """The points the boxes name as where the network is not determined (the engine's report of a
    station its observations leave free)."""
    return [plain(m.group(1)) for t in texts for m in re.finditer(r"not determined at the point (\S+?):", t)]


def plain(name):
    """A point name as the walk compares it: a number without its leading zeros."""
    name = name.strip()
    return str(int(name)) if name.isdigit() else name


def read_swing_book():
    """The narrow book as its records give it: the set-ups (station, instrument and target
    height, backsight, shots: target, slope distance or None, zenith angle and circle in degrees),
    the keyed azimuths (from, to, degrees), and per point its 02 and 08 coordinate records."""
    setups, azimuths, records = [], [], {}
    target_height = 0.0

    def field(line, at, width):
        return line[at:at + width].strip()

    for line in open(SWING_BOOK, encoding="cp1252"):
        code = line[:4]
        if code[:2] in ("02", "08"):
            name = plain(field(line, 4, 4))
            records.setdefault(name, []).append((code, float(field(line, 8, 10)), float(field(line, 18, 10)),
                                                 float(field(line, 28, 10))))
        if code == "02TP":
            setups.append({"station": plain(field(line, 4, 4)), "hi": float(field(line, 38, 10)), "shots": []})
        elif code == "03NM":
            target_height = float(field(line, 4, 10))
        elif code == "07NM":
            setups[-1]["backsight"] = plain(field(line, 8, 4))
            setups[-1]["ht"] = target_height
        elif code == "11KI":
            azimuths.append((plain(field(line, 4, 4)), plain(field(line, 8, 4)), float(field(line, 12, 10))))
        elif code == "09F1":
            slope = field(line, 12, 10)
            setups[-1]["shots"].append((plain(field(line, 8, 4)), float(slope) if slope else None,
                                        float(field(line, 22, 10)), float(field(line, 32, 10))))
    return setups, azimuths, records


def a_screen_reader_bus(walk):
    """A session bus of the walk's own for a screen reader, before the program starts: the swing
    book's message is read from its box as assistive technology reads it."""
    walklib.a_session_bus_for_a_screen_reader(walk)


def a_feet_project_for_the_swing_book(walk):
    """File > New Project "Swing Book", its Units page set to international feet."""
    shapes.a_project_in_international_feet(walk, SWING_PROJECT)


def import_the_swing_book(walk):
    """Import > Data Collector Files > the swing book, then Survey > Recompute: each station stands
    where one of its coordinate records (02TP, 08TP) puts it (in metres, the database's units), and
    each side shot is in the project."""
    import_field_file(walk, SWING_BOOK)
    walk.menu(walk.main, SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    setups, azimuths, records = read_swing_book()
    walk.swing = (setups, azimuths, records)
    stations = stations_of(setups)

    def positioned():
        points = fp.stored_points(walk)
        return points if all(name in points for name in stations) else None

    points = walk.until(positioned, 60, "the recompute did not position the swing book's stations: %s" %
                        walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point"))
    walk.swing_names = {key: value[3] for key, value in points.items()}
    # The coordinate rows as the import left them, counted at the walk's last step.
    walk.swing_sources = walk.sql("SELECT ExternalFileReferenceID, Type, Url FROM SourceReference")
    walk.swing_rows = walk.sql("SELECT p.Name, c.HorizSourceRefID, s.Type, s.Url FROM NECoordinate c JOIN Point p ON "
                               "p.PointID = c.PointID LEFT JOIN SourceReference s ON "
                               "s.ExternalFileReferenceID = c.HorizSourceRefID")
    for name in stations:
        keyed = [r[1:] for r in records[name]]
        got = points[name][1]
        walk.note("station %s stands at %s m; its coordinate records give %s" % (name, got, keyed))
        if not any(max(abs(a - b) for a, b in zip(got, want)) <= 0.002 for want in keyed):
            raise StepFailed("station %s is at %s m after the recompute; its coordinate records give %s" % (name, got, keyed))
    names = {plain(r[0]) for r in walk.sql("SELECT Name FROM Point")}
    missing = [name for name in side_shots(setups) if name not in names]
    if missing:
        raise StepFailed("the side shots %s are not in the project" % missing)
    walk.screenshot("swing-book-imported.png")


def hold_rows(walk, rows, names, picture):
    """Survey > Adjust > Point Constraints: the points of rows (their names) held one by one by
    their rows in the grid sorted by name; OK. The points of names hold both afterwards."""
    dialog = run.open_adjust_dialog(walk, "c", "Point Constraints", 30)
    walk.idle()
    walk.layouts[CONSTRAINTS] = dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui"))[CONSTRAINTS]
    width, height, controls = walk.layouts[CONSTRAINTS]
    x, y, w, h = controls[CONSTRAINTS_GRID]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    hold_each_by_name(walk, dialog, (x * sx, y * sy), (sx, sy), controls, rows, picture)
    walk.screenshot(picture + "-held.png")
    walk.click_control(dialog, CONSTRAINTS, 1)  # OK
    walk.gone(dialog, 20, "Point Constraints")
    walk.answer_messages(3)
    held = sorted(plain(r[0]) for r in walk.sql("SELECT Name FROM Point WHERE NetworkFlowOut <> 0 AND FlowOut2 <> 0"))
    walk.note("held after OK: %s" % held)
    if held != sorted(names):
        raise StepFailed("clicking rows %s held %s; the walk meant %s" % (rows, held, sorted(names)))


def hold_each_by_name(walk, dialog, at, scale, controls, names, picture):
    """Each point named held in the Point Constraints grid: the grid sorted by name (a click on
    its corner header; the next click sorts the other way round) the way that brings the point's
    row nearer the top, as the grid sorts names (as text, whatever the case); that row's name
    clicked alone; the horizontal position and elevation boxes clicked."""
    every = [plain(n) for n in sorted((r[0] for r in walk.sql("SELECT Name FROM Point")), key=run.grid_key)]
    (gx, gy), (sx, sy) = at, scale
    ascending = None
    offset = 12
    for name in names:
        up = every.index(name) + 1
        down = len(every) - up + 1
        want = up <= down
        # The first click sorts by name upwards; each further click turns the order round. (The
        # clicks land apart, so that two are no double click.)
        clicks = (1 if want else 2) if ascending is None else (0 if ascending == want else 1)
        for _ in range(clicks):
            walk.click(dialog, gx + offset, gy + GRID_ROW / 2)
            walk.idle()
            offset = 72 - offset
        ascending = want
        walk.click(dialog, gx + 12, gy + ((up if want else down) + 0.5) * GRID_ROW)
        walk.idle()
        walk.screenshot("%s-row-%s.png" % (picture, name))
        for box in (HORIZONTAL_BOX, ELEVATION_BOX):
            bx, by, bw, bh = controls[box]
            walk.click(dialog, (bx + 5) * sx, (by + bh / 2) * sy)
            walk.idle()


def read_and_answer_the_boxes(walk, seconds=60):
    """Each message box the last input brings up read (as a screen reader reads it) and answered
    with Enter; their texts in order."""
    texts = []
    walk.until(lambda: walk.message_boxes() or None, seconds, "the run showed no message")
    while True:
        boxes = walk.message_boxes()
        if not boxes:
            walk.settle()
            if not walk.message_boxes():
                return texts
            continue
        walk.idle()
        texts.append(" ".join(t for t in box_texts(walk, walk.MESSAGE) if t not in (walk.MESSAGE, "OK", "Yes", "No")))
        walk.note("message box: %s" % texts[-1])
        picture = walk.screenshot("swing-box-%02d.png" % len(texts))
        walk.messages.append(picture)
        walk.key(boxes[0], "Return")
        walk.gone(boxes[0], 10, "message box")


def the_swing_with_nothing_held(walk):
    """Survey > Adjust on the Local Datum, then Adjust Network with nothing held: the run holds a
    station for the datum and stops; its boxes name 3 or 4 (no other) as undetermined, and of
    the whole network at most its orientation (the default parameter group estimates the keyed
    azimuth's rotation), never its scale or tilt, nor a distance to add: the book has distances."""
    run.adjust_on_the_local_datum(walk)
    before = len(adjustment_sources(walk))
    run.adjust_menu(walk, "a")
    texts = read_and_answer_the_boxes(walk)
    walk.swing_free_message = " ".join(texts)
    walk.note("with nothing held the run said: %s" % texts)
    message = walk.swing_free_message
    named = undetermined(texts)
    if not {"3", "4"} & set(named) or set(named) - {"3", "4"}:
        raise StepFailed("with nothing held the boxes do not name 3 or 4 (and no other) as undetermined: %s" % texts)
    for wrong in ("scale", "tilt", "add a distance", "horizontal axis"):
        if wrong in message.lower():
            raise StepFailed("with nothing held the message names a wrong cause (%r): %s" % (wrong, message))
    if len(adjustment_sources(walk)) != before:
        raise StepFailed("a run that stopped wrote adjusted coordinates")


def swing_hold_one_and_two(walk):
    hold_rows(walk, ["1", "2"], ["1", "2"], "swing-constraints-1-2")


def the_swing_names_the_stations_undetermined_in_bearing(walk):
    """Survey > Adjust > Adjust Network with 1 and 2 held: the run stops; its boxes, read as a
    screen reader reads them, name 3 and 4, each in its own box, as the points where the network
    is not determined; none names a motion of the whole network (no tilt, no scale, no "nothing
    fixes"); nothing is written."""
    before = len(adjustment_sources(walk))
    run.adjust_menu(walk, "a")
    texts = read_and_answer_the_boxes(walk)
    message = " ".join(texts)
    walk.swing_message = message
    walk.note("the run's boxes with 1 and 2 held: %s" % texts)
    named = undetermined(texts)
    if sorted(set(named)) != ["3", "4"]:
        raise StepFailed("the boxes do not name 3 and 4 as the points where the network is not determined: %s" % texts)
    for wrong in ("nothing fixes", "tilt", "scale", "add a distance"):
        if wrong in message.lower():
            raise StepFailed("the message names a wrong cause (%r): %s" % (wrong, message))
    if len(adjustment_sources(walk)) != before:
        raise StepFailed("a run that stopped wrote adjusted coordinates")


def swing_hold_three_and_four(walk):
    hold_rows(walk, ["3", "4"], ["1", "2", "3", "4"], "swing-constraints-3-4")


class Tables(html.parser.HTMLParser):
    """The report's tables, each under the heading before it: (heading, rows of cell texts)."""

    def __init__(self):
        super().__init__()
        self.tables, self.heading, self.row, self.cell, self.in_heading = [], "", None, None, False
        self.text = []

    def handle_starttag(self, tag, attrs):
        if tag in ("h2", "h3", "h4"):
            self.in_heading, self.heading = True, ""
        elif tag == "table":
            self.tables.append((self.heading, []))
        elif tag == "tr":
            self.row = []
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("h2", "h3", "h4"):
            self.in_heading = False
        elif tag in ("td", "th") and self.cell is not None and self.row is not None:
            self.row.append(re.sub(r"\s+", " ", self.cell).strip())
            self.cell = None
        elif tag == "tr" and self.row is not None and self.tables:
            self.tables[-1][1].append(self.row)
            self.row = None

    def handle_data(self, data):
        self.text.append(data)
        if self.in_heading:
            self.heading += data
        if self.cell is not None:
            self.cell += data

    def named(self, heading):
        return [rows for h, rows in self.tables if h.strip().startswith(heading)]


def the_swing_adjusted_with_the_stations_held(walk):
    """Survey > Adjust > Adjust Network with the four stations held: the run adjusts, writing 9000
    (the mark its keyed azimuth and two sights fix) under the adjustment's source."""
    walk.swing_start = {plain(name): tuple(float(v) for v in (lat, lon, h, n, e, z)) for name, lat, lon, h, n, e, z in
                        walk.sql("SELECT Name, Latitude, Longitude, EllipsoidHeight, Northing, Easting, Elevation FROM "
                                 "Point WHERE Latitude IS NOT NULL AND Latitude < 1e300")}
    answered = run.run_the_adjustment(walk)
    walk.screenshot("swing-adjusted.png")
    sources = adjustment_sources(walk)
    walk.note("the swing book adjusted with its stations held: %d message boxes, adjustment sources %s" % (answered, sources))
    if not sources:
        raise StepFailed("the run with the four stations held wrote nothing")
    rows = walk.sql("SELECT p.Name, c.Northing, c.Easting, c.Elevation FROM NECoordinate c JOIN Point p ON "
                    "p.PointID = c.PointID WHERE c.HorizSourceRefID = %s OR c.ElevationSourceRefID = %s"
                    % (sources[-1], sources[-1]))
    walk.swing_adjusted = {plain(r[0]): tuple(float(v) for v in r[1:]) for r in rows}
    walk.note("adjusted (database units): %s" % walk.swing_adjusted)
    if sorted(walk.swing_adjusted) != ["9000"]:
        raise StepFailed("the run wrote adjusted coordinates of %s; the free point is 9000" % sorted(walk.swing_adjusted))


def number(text):
    m = re.search(r"-?\d+(?:\.\d+)?", text.replace(",", ""))
    return float(m.group(0)) if m else None


def the_swing_report(walk):
    """Survey > Adjust > Adjustment Report of the run: Coordinate Changes give 9000's change of
    north and east (not "-") as the run moved it, in feet; the relative precision between two held
    stations is no ratio ("-", never "1:0") and every pair with 9000 a ratio; the observations table
    has no row of a side shot left out; the histogram's bars stand in the bins of the observations'
    standardised residuals (the observations used and checked), not one bar of the left-out ones at
    0; the units (ft) are named; degrees of freedom and reference factor read."""
    run.remove_the_report(walk)
    run.adjust_menu(walk, "r")
    run.answer_rebuild_boxes(walk)
    walk.idle()
    walk.screenshot("swing-report.png")
    folder = run.report_folder(walk)
    walk.until(lambda: all(os.path.exists(os.path.join(folder, p)) for p in run.REPORT_PAGES), 30,
               "the adjustment report's pages")
    for window in walk.windows("Adjustment Report"):
        walk.key(window, "Escape")
    page = open(os.path.join(folder, "AdjustmentReport.html"), encoding="utf-8", errors="replace").read()
    unfilled = re.findall(r"\[\$[^\]]*\]", page)
    if unfilled:
        raise StepFailed("the report leaves fields unfilled: %s" % unfilled[:5])
    tables = Tables()
    tables.feed(page)
    text = re.sub(r"\s+", " ", " ".join(tables.text))
    wrong = []
    # The units.
    units = re.search(r"Coordinates are in (\S+), distances in (\S+) and heights in (\S+)\.", text)
    walk.note("the report's units: %s" % (units.group(0) if units else None))
    if not units or units.groups() != ("ft", "ft", "ft"):
        wrong.append("the report does not name its units as feet: %s" % (units.group(0) if units else "nothing"))
    # Coordinate Changes against the run: the adjusted minus the start position, in feet.
    changes = tables.named("Coordinate Changes")
    rows = {plain(r[0]): r for t in changes for r in t[1:]}
    walk.note("Coordinate Changes: %s (header %s)" % (rows, changes[0][0] if changes else None))
    if changes and "(ft)" not in changes[0][0][1]:
        wrong.append("the Coordinate Changes header names no unit: %s" % changes[0][0])
    start, adjusted = walk.swing_start.get("9000"), walk.swing_adjusted.get("9000")
    if "9000" not in rows or start is None or adjusted is None:
        wrong.append("Coordinate Changes has no row of 9000: %s" % rows)
    else:
        points = fp.database_units(walk)
        factor = fp.UNIT_FACTORS.get(int(points.get("Coord units", 0) or 0), 1.0)
        for k, label in ((1, "north"), (2, "east")):
            shown = number(rows["9000"][k])
            moved = (adjusted[k - 1] - start[3 + k - 1]) * factor / FOOT
            walk.note("9000's change of %s: the report %s ft, the run moved it %.4f ft" % (label, rows["9000"][k], moved))
            if shown is None or abs(shown - moved) > 0.0015:
                wrong.append("Coordinate Changes gives 9000's change of %s as %r; the run moved it %.4f ft"
                             % (label, rows["9000"][k], moved))
    # Relative precision: no ratio between two held stations, a ratio for every pair with 9000.
    stations = set(stations_of(walk.swing[0]))
    covariance = [r for t in tables.named("Covariant Terms") for r in t[1:] if len(r) >= 6 and r[0] and r[1]]
    walk.note("relative precision rows: %s" % [(r[0], r[1], r[5]) for r in covariance])
    if not covariance:
        wrong.append("the report has no relative precision rows")
    for r in covariance:
        a, b, ratio = plain(r[0]), plain(r[1]), r[5]
        if a in stations and b in stations:
            if ratio != "-":
                wrong.append("the precision between the held stations %s and %s reads %r" % (a, b, ratio))
        elif not re.fullmatch(r"1:[1-9]\d*", ratio):
            wrong.append("the precision between %s and %s reads %r, not a ratio" % (a, b, ratio))
    # The observations table: no row of a side shot of angles alone (each was left out with its
    # point).
    setups = walk.swing[0]
    shots = {name for name in side_shots(setups)
             if all(shot[1] is None for s in setups for shot in s["shots"] if shot[0] == name)}
    residuals, listed = [], []
    for t in tables.named("Observations"):
        target = None
        for r in t[1:]:
            if len(r) >= 10 and r[1]:
                target = plain(r[3])
                listed.append(target)
            if len(r) >= 10 and target is not None:
                value = number(r[9]) if r[9] else None
                if value is not None and r[6] not in ("", "-"):
                    residuals.append(value)
    walk.note("observation rows' targets: %s; standardised residuals: %s" % (listed, residuals))
    if shots & set(listed):
        wrong.append("the observations table lists the left-out side shots %s" % sorted(shots & set(listed)))
    walk.swing_residuals = residuals
    # The histogram's top panel against the standardised residuals the table gives.
    image = os.path.join(folder, "Histogram.jpg")
    bars = histogram_bins(image)
    walk.note("histogram bars in bins %s" % bars)
    wanted = sorted({residual_bin(r) for r in residuals if r != 0})
    if not bars or (wanted and not set(wanted) <= set(bars)) or (bars == [24] and wanted != [24]):
        wrong.append("the histogram's bars stand in bins %s; the standardised residuals %s fall in %s"
                     % (bars, residuals, wanted))
    freedom = re.search(r"Degrees of freedom:? ([0-9.]+)", text)
    factor = re.search(r"Reference factor:? ([0-9.]+)", text)
    walk.swing_freedom = float(freedom.group(1)) if freedom else None
    walk.swing_factor = float(factor.group(1)) if factor else None
    walk.note("the report: %s degrees of freedom, reference factor %s" % (walk.swing_freedom, walk.swing_factor))
    fp.wt.chromium(walk, os.path.join(folder, "AdjustmentReport.html"), "swing-report-page.png", (1000, 1400))
    if wrong:
        raise StepFailed("; ".join(wrong))


def residual_bin(standardised):
    """The histogram's bin of a standardised residual: 49 bins of a quarter from -6."""
    scaled = (standardised + 6) * 4 + 0.5
    return 0 if scaled < 0 else 48 if scaled >= 49 else int(scaled)


def histogram_bins(path):
    """The bins of the histogram image's top panel that hold a bar (blue pixels)."""
    size = subprocess.run(["identify", "-format", "%w %h", path], stdout=subprocess.PIPE, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    panel = (height - 10) // 3
    out = subprocess.run(["convert", path, "-crop", "%dx%d+0+0" % (width, panel - 2), "txt:-"], stdout=subprocess.PIPE,
                         text=True).stdout
    columns = set()
    for line in out.splitlines():
        m = re.match(r"(\d+),(\d+): \(\s*(\d+),\s*(\d+),\s*(\d+)", line)
        if m:
            x, r, g, b = int(m.group(1)), int(m.group(3)), int(m.group(4)), int(m.group(5))
            if b - r > 60 and b - g > 60:
                columns.add(x)
    return sorted({min(48, int(x * 49 / width)) for x in columns})


def swing_observations(walk):
    """The swing book's observations between the points kept, as the adjustment takes them, with
    the keyed azimuth as the project stores it."""
    setups, azimuths, _ = walk.swing
    kept = set(stations_of(setups)) | {"9000"}
    observations = book_observations(setups, kept)
    stored = walk.sql("SELECT a.Azimuth, f.Name, t.Name FROM Azimuth a JOIN Point f ON f.PointID = a.FromPointID "
                      "JOIN Point t ON t.PointID = a.ToPointID")
    for frm, to, keyed in azimuths:
        value = [float(v) for v, f, t in stored if plain(f) == frm and plain(t) == to]
        if not value:
            raise StepFailed("the keyed azimuth %s-%s is not in the project: %s" % (frm, to, stored))
        # The project keeps it in degrees; a value that is not the keyed one within a second would
        # be another convention, told here rather than guessed.
        if abs((value[0] - keyed + 180) % 360 - 180) > 1 / 3600:
            raise StepFailed("the project keeps the keyed azimuth %s-%s as %s; the book keys %s degrees" %
                             (frm, to, value[0], keyed))
        observations.append(("azimuth", (frm, to), math.radians(value[0]), AZIMUTH_ERROR))
    return kept, observations


def the_swing_against_numpy(walk):
    """The swing book adjusted here with numpy (the stations held, 9000 free, the side shots left
    out): degrees of freedom and reference factor are the report's; 9000 stands within 0.2 mm of
    where this least squares puts it."""
    setups = walk.swing[0]
    kept, observations = swing_observations(walk)
    heights = {}
    for s in setups:
        heights.setdefault(s["station"], [s["hi"], s["ht"]])[0] = s["hi"]
        for target, _, _, _ in s["shots"]:
            if target in kept:
                heights.setdefault(target, [0.0, s["ht"]])[1] = s["ht"]
    units = fp.database_units(walk)
    to_metres = fp.UNIT_FACTORS.get(int(units.get("Coord units", 0) or 0), 1.0)
    height_to_metres = fp.UNIT_FACTORS.get(int(units.get("Height units", 0) or 0), 1.0)
    walk.note("database units %s; the stations' heights as kept: %s" % (
        units, {n: walk.swing_start[n][2:6:3] for n in sorted(kept)}))
    # Latitude and longitude in degrees, the ellipsoidal height in the database's height units.
    start = {name: (walk.swing_start[name][0], walk.swing_start[name][1], walk.swing_start[name][2] * height_to_metres)
             for name in sorted(kept)}
    free = ["9000"]
    # The default terrestrial parameter group estimates an azimuth rotation, which only azimuths
    # observe: with the one keyed azimuth it is one more unknown, which takes up that azimuth
    # whole (its residual nothing). So the azimuth counts among the observations and the rotation
    # among the unknowns, and the other observations alone give the weighted squares.
    azimuths = [o for o in observations if o[0] == "azimuth"]
    others = [o for o in observations if o[0] != "azimuth"]
    normalised = []
    shift, squares, count = least_squares(start, free, others, heights, normalised)
    walk.note("numpy's residuals over their a-priori errors: %s" % ["%s %s %.2f" % r for r in normalised])
    count += len(azimuths)
    unknowns = 3 * len(free) + (1 if azimuths else 0)
    freedom = count - unknowns
    factor = math.sqrt(squares / freedom)
    walk.swing_numpy = (count, unknowns, freedom, factor)
    walk.note("numpy on the swing book: %d observations between the points kept (%s), %d unknowns (9000 and the "
              "group's azimuth rotation), %d degrees of freedom, reference factor %.3f; the report: %s degrees of "
              "freedom, reference factor %s"
              % (count, ", ".join(sorted({o[0] for o in observations})), unknowns, freedom, factor,
                 walk.swing_freedom, walk.swing_factor))
    if walk.swing_freedom is None or abs(walk.swing_freedom - freedom) > 1e-9:
        raise StepFailed("the report gives %s degrees of freedom; numpy's %d" % (walk.swing_freedom, freedom))
    if walk.swing_factor is None or abs(walk.swing_factor - factor) > 0.01:
        raise StepFailed("the report's reference factor is %s, numpy's %.3f" % (walk.swing_factor, factor))
    n0, e0, z0 = walk.swing_start["9000"][3:]
    want = (n0 * to_metres + shift["9000"][0], e0 * to_metres + shift["9000"][1], z0 * height_to_metres + shift["9000"][2])
    n1, e1, z1 = walk.swing_adjusted["9000"]
    got = (n1 * to_metres, e1 * to_metres, z1 * height_to_metres)
    across = math.hypot(got[0] - want[0], got[1] - want[1])
    up = abs(got[2] - want[2])
    walk.note("9000 adjusted to %s m; numpy puts it at %s m (%.4f m apart across, %.4f m in height)"
              % (got, want, across, up))
    # Its height within a millimetre: numpy carries each zenith angle along its distance as a plain
    # height difference, the run on the curved earth, a few tenths of a millimetre apart over the
    # 212 m sight to 9000 (a tenth of the sight's height error).
    if across > 0.0002 or up > 0.001:
        raise StepFailed("the run put 9000 at %s m; numpy's least squares at %s m" % (got, want))


def the_coordinate_rows_of_the_swing_book(walk):
    """The import's grid coordinate rows (as the import left them, before any point was held)
    against the book's records: every 02 and 08 record of a point is one grid coordinate row of
    that point under the file's source (an 08 after a 02 kept beside it); counted per point and
    per source."""
    _, _, records = walk.swing
    sources, rows = walk.swing_sources, walk.swing_rows
    book = [s for s in sources if s[2] and os.path.basename(SWING_BOOK) in s[2]]
    walk.note("sources after the import: %s" % sources)
    per_source = {}
    for name, source, kind, url in rows:
        key = "%s (type %s%s)" % (source, kind, ", " + os.path.basename(url) if url else "")
        per_source.setdefault(key, {}).setdefault(plain(name), 0)
        per_source[key][plain(name)] += 1
    walk.note("coordinate rows per source: %s" % per_source)
    want = {name: len(r) for name, r in records.items()}
    walk.note("the book's 02 and 08 records per point: %s" % want)
    if len(book) != 1:
        raise StepFailed("the project has %d sources naming the book (%s); one is its import" % (len(book), sources))
    ids = {str(book[0][0])}
    got = {}
    for name, source, _, _ in rows:
        if str(source) in ids:
            got[plain(name)] = got.get(plain(name), 0) + 1
    if got != want:
        raise StepFailed("under the file's source the import wrote coordinate rows %s; the book's 02 and 08 records "
                         "are %s" % (got, want))


STEPS = [
    ("a session bus for a screen reader", a_screen_reader_bus),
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
    ("a new project in international feet for the swing book", a_feet_project_for_the_swing_book),
    ("import the swing book and recompute", import_the_swing_book),
    ("the swing book with nothing held", the_swing_with_nothing_held),
    ("hold its stations 1 and 2", swing_hold_one_and_two),
    ("the run names the stations undetermined in bearing", the_swing_names_the_stations_undetermined_in_bearing),
    ("hold its stations 3 and 4 too", swing_hold_three_and_four),
    ("adjust the swing book with its stations held", the_swing_adjusted_with_the_stations_held),
    ("the swing book's adjustment report", the_swing_report),
    ("the swing book against numpy's least squares", the_swing_against_numpy),
    ("the swing book's coordinate rows per source", the_coordinate_rows_of_the_swing_book),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
