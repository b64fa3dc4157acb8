#!/usr/bin/python3
"""The surveyor's everyday path on data of shapes the other walks do not hold, each value checked
against a computation of the walk's own. A project whose coordinates are large (N 5 000 000,
E 500 000) gets a comma-delimited file of a centre point and a point in each quadrant, across north
either way, due north and due east: Tools > Inverse by typed names gives each pair the grid azimuth
atan2(dE, dN) and the grid distance of the file's coordinates (read as a screen reader reads the
dialog), and its report a row a pair. A project in international feet gets a comma-delimited file
whose values are in feet: the database keeps them in the units its settings name, which are the
file's feet in metres, the List Window shows the file's feet once converted, the
comma-delimited export writes them back, and Inverse gives the azimuths and distances of the feet. A closed traverse loop of five stations (angles, slope
distances and zenith angles both ways round, each station keyed a few centimetres off) imported and
recomputed, a geodetic azimuth of 1 to 2 keyed in Survey > Insert Azimuth, station 1 held in Point
Constraints and the loop adjusted on the local datum (one message: the azimuth rotation left out):
the report's degrees of freedom and reference factor and the adjusted stations 2 to 5 equal to a
numpy least squares of the book's observations and the azimuth on the ellipsoid, its grid
coordinates the ones stored; then the same in a project in international feet, the report listing
the stations in feet.

    /usr/bin/python3 testing/walkthrough/walks/own_shapes.py \\
        --program build-test/desktop/brannock --out /tmp/own_shapes
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib as wt  # noqa: E402
from walklib import StepFailed  # noqa: E402
import plan_mouse as pm  # noqa: E402  (the views' state files, the plan's place on the screen)
import everyday_controls as ec  # noqa: E402  (the Units page's rows and their lists)
import feet_project as fp  # noqa: E402  (the Inverse dialog, a window read as a screen reader reads it)
import export_peers as ep  # noqa: E402  (the Export dialog)
import field_book as fb  # noqa: E402  (an SDR33 book read, its least squares on the ellipsoid)
import adjustment_run as run  # noqa: E402  (the Adjust menu, Point Constraints, the report's pages)

INTERNATIONAL_FOOT = 0.3048             # metres
COMMA_DELIMITED = 0                     # the comma-delimited points filter's row on the Import dialog's Survey tab
HEIGHT_ROW = fp.HEIGHT_ROW
FILE_MENU = fp.FILE_MENU

# The centre and, around it, a point on each bearing (degrees) at its own distance (metres): every
# quadrant, across north either way, and due east (dN = 0; from there back to the centre 270).
CENTRE = ("C", 5000000.0, 500000.0, 100.0)
AROUND = [("Q30", 30.0, 123.456), ("Q150", 150.0, 87.654), ("Q210", 210.0, 234.567), ("Q330", 330.0, 56.789),
          ("N3599", 359.9, 345.678), ("N01", 0.1, 345.678), ("E90", 90.0, 98.765),
          # a hair west of north (359.99983 degrees once the file rounds it) and due north
          ("W0", 359.9999, 345.678), ("N0", 0.0, 210.0)]
PAIRS = [("C", name) for name, _, _ in AROUND] + [("E90", "C"), ("N3599", "N01"), ("N0", "C")]


def around_points():
    """The file's points (name, north, east, elevation), each rounded to the millimetre as the
    file writes it."""
    _, n0, e0, z0 = CENTRE
    out = [CENTRE]
    for i, (name, bearing, distance) in enumerate(AROUND):
        a = math.radians(bearing)
        out.append((name, round(n0 + distance * math.cos(a), 3), round(e0 + distance * math.sin(a), 3),
                    round(z0 + 0.5 * (i + 1), 3)))
    return out


def write_points(path, points):
    with open(path, "w", newline="") as f:
        for name, north, east, elevation in points:
            f.write("%s,%.3f,%.3f,%.3f,\r\n" % (name, north, east, elevation))


def import_comma_delimited(walk, path):
    """File > Import (the list bar's first item) of a comma-delimited points file."""
    walk.click(walk.main, *wt.LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, wt.IMPORT, wt.IMPORT_FILTER_LIST, COMMA_DELIMITED)
    walk.click_control(dialog, wt.IMPORT, 1)
    wt.choose_file(walk, path)
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))
    walk.idle()


def stored(walk):
    """The points as the database holds them: name -> (north, east, elevation, stored name)."""
    out = {}
    for name, north, east, elevation in walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point "
                                                 "WHERE Northing IS NOT NULL AND Easting IS NOT NULL"):
        out[name.strip()] = (float(north), float(east), float(elevation) if elevation not in (None, "") else None, name)
    return out


def a_project_with_large_coordinates(walk):
    """A new project (metres) and a comma-delimited file of the centre at N 5 000 000, E 500 000 and
    the points around it imported: each lands on the file's northing and easting."""
    wt.new_project(walk)
    wt.close_the_property_sheet(walk)
    points = around_points()
    path = os.path.join(walk.work, "around.csv")
    write_points(path, points)
    import_comma_delimited(walk, path)
    got = walk.until(lambda: (lambda s: s if all(p[0] in s for p in points) else None)(stored(walk)), 60,
                     "the file's points did not reach the project: %s" % walk.sql("SELECT Name, Northing, Easting FROM Point"))
    for name, north, east, elevation in points:
        n, e, z, _ = got[name]
        if abs(n - north) > 0.0005 or abs(e - east) > 0.0005:
            raise StepFailed("%s is stored at N %.4f E %.4f; the file gives N %.3f E %.3f" % (name, n, e, north, east))
    walk.file_points = {p[0]: p[1:] for p in points}
    walk.screenshot("own-large-imported.png")


AZIMUTH_SHOWN = re.compile(r"(\d+)°(\d+(?:\.\d+)?)'(?:(\d+(?:\.\d+)?)\")?")


def degrees_shown(text):
    """Degrees of an azimuth shown as d°m', d°m.mmm' or d°m's.s"."""
    m = AZIMUTH_SHOWN.search(text)
    if not m:
        return None
    return int(m.group(1)) + float(m.group(2)) / 60 + (float(m.group(3)) / 3600 if m.group(3) else 0)


def badly_written(text):
    """An azimuth written out of its ranges: 360 degrees or more, 60 minutes or seconds or more."""
    m = AZIMUTH_SHOWN.search(text)
    if m and (int(m.group(1)) >= 360 or float(m.group(2)) >= 60 or (m.group(3) and float(m.group(3)) >= 60)):
        return m.group(0)
    return None


def off(a, b):
    """How far apart two bearings are, in degrees (359.9999 and 0 are close)."""
    return abs((a - b + 180) % 360 - 180)


def inverse_in_every_quadrant(walk):
    """Tools > Inverse, for each pair the two names typed and Compute: the dialog (read as a screen
    reader reads it) shows the grid azimuth atan2(dE, dN) of the file's coordinates within a second
    of arc (30, 150, 210, 330, 359.9 and 0.1 degrees, 90 and 270 where dN = 0, 0.2 across north, a
    hair west of north and due north and south), never 360 degrees or 60 minutes, and their grid
    distance within a millimetre; each stored, OK writes the inverse report with a row a pair, its
    azimuth the same to the minute it writes and its distance to the millimetre."""
    inverse_of_pairs(walk, walk.file_points, PAIRS)


def inverse_of_pairs(walk, points, pairs):
    """Tools > Inverse of each pair by typed names, Compute and Store, then OK and Close: the
    dialog's and the report's grid azimuths and distances against those of the points' coordinates
    (in the units the project shows)."""
    names = {n: v[3] for n, v in stored(walk).items()}
    walk.menu(walk.main, fp.TOOLS_MENU, "i")
    dialog = walk.window("^Inverse$", 20)
    walk.idle()
    wrong = []
    for frm, to in pairs:
        (n1, e1, _), (n2, e2, _) = points[frm][:3], points[to][:3]
        bearing = math.degrees(math.atan2(e2 - e1, n2 - n1)) % 360
        distance = math.hypot(e2 - e1, n2 - n1)
        for control, name in ((fp.INVERSE_FROM, frm), (fp.INVERSE_TO, to)):
            walk.click_control(dialog, fp.INVERSE, control)
            walk.key(dialog, "ctrl+a")
            walk.type(dialog, names[name])
        walk.click_control(dialog, fp.INVERSE, fp.INVERSE_COMPUTE)
        walk.idle()
        texts = fp.window_texts(walk, "Inverse")
        shown = [degrees_shown(t) for t in texts if degrees_shown(t) is not None]
        lengths = [float(x) for t in texts for x in re.findall(r"-?\d+\.\d+", t.replace(",", ""))]
        walk.note("%s to %s: want %.6f degrees, %.4f; the dialog reads %s" % (frm, to, bearing, distance, texts))
        if not any(off(a, bearing) < 1.0 / 3600 for a in shown):
            wrong.append("%s-%s shows no grid azimuth of %.6f degrees (its azimuths %s)" % (
                frm, to, bearing, ["%.6f" % a for a in shown]))
        if not any(abs(x - distance) <= 0.001 for x in lengths):
            wrong.append("%s-%s shows no distance of %.4f" % (frm, to, distance))
        for t in texts:
            if badly_written(t):
                wrong.append("%s-%s shows the azimuth %r" % (frm, to, t))
        walk.screenshot("own-inverse-%s-%s.png" % (frm, to))
        walk.click_control(dialog, fp.INVERSE, fp.INVERSE_STORE)
        walk.idle()
    # OK writes the stored results as the inverse report: a row a pair, its grid azimuth (to the
    # minute the report writes) and its grid distance.
    walk.click_control(dialog, fp.INVERSE, fp.INVERSE_OK)
    walk.idle()
    folder = os.path.join(walk.project, "Reports")
    found = walk.until(lambda: [os.path.join(d, "Inverse.html") for d, _, fs in os.walk(folder) if "Inverse.html" in fs] or None,
                       20, "OK wrote no inverse report into " + folder)
    page = open(found[0], encoding="utf-8", errors="replace").read().replace("&deg;", "°")
    rows = re.findall(r"<tr><td>([^<]*)</td><td>([^<]*)</td><td[^>]*>([^<]*)</td><td[^>]*>([^<]*)</td>", page)
    walk.note("the inverse report's rows: %s" % rows)
    written = {(a.strip(), b.strip()): (azimuth, length) for a, b, azimuth, length in rows}
    for frm, to in pairs:
        (n1, e1, _), (n2, e2, _) = points[frm][:3], points[to][:3]
        bearing = math.degrees(math.atan2(e2 - e1, n2 - n1)) % 360
        distance = math.hypot(e2 - e1, n2 - n1)
        if (frm, to) not in written:
            wrong.append("the inverse report has no row of %s to %s" % (frm, to))
            continue
        azimuth, length = written[(frm, to)]
        a = degrees_shown(azimuth)
        if a is None or off(a, bearing) > 0.5 / 60 + 1e-9 or badly_written(azimuth):
            wrong.append("the report gives %s-%s the azimuth %r, atan2 %.6f degrees" % (frm, to, azimuth, bearing))
        if not re.fullmatch(r"-?\d+\.\d+", length.strip()) or abs(float(length) - distance) > 0.0005:
            wrong.append("the report gives %s-%s the distance %r, not %.4f" % (frm, to, length, distance))
    walk.click_control(dialog, fp.INVERSE, fp.INVERSE_CLOSE)
    walk.gone(dialog, 10, "Inverse (Close)")
    if wrong:
        raise StepFailed("; ".join(wrong))


# A comma-delimited file in international feet (name, north, east, elevation in feet), spread
# east-west so that the plan still shows them all once the List Window takes its lower part.
FEET_POINTS = [("1", 16404199.475, 1640419.948, 328.084), ("2", 16404230.125, 1640731.250, 330.500),
               ("3", 16404170.375, 1640105.625, 325.250)]


def a_project_in_international_feet(walk, name="International Feet"):
    """File > New Project, and on the property sheet it opens the Units page: coordinate, height and
    distance units chosen from their lists (International feet, the first of each list as it is
    sorted); OK stores them."""
    walk.menu(walk.main, FILE_MENU, "n")
    dialog = walk.window("New Project")
    walk.type(dialog, name)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "New Project")
    walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", name)
    walk.until(lambda: os.path.exists(walk.database()), 20, "no project database in " + walk.project)
    sheet = walk.window("Project Properties", 30)
    walk.idle()
    walk.click(sheet, *ec.PROPERTY_SHEET_UNITS_TAB)
    walk.idle()
    walk.click(sheet, *ec.UNITS_DEGREES_FORMAT)
    walk.idle()
    # From the Degrees format row up to each units row; each list is sorted by name: International
    # feet the first entry of the coordinates' and heights' (Home), the second of the distances'
    # (after Chains).
    for up, downs, shot in ((ec.DEGREES_ROW - ec.DISTANCE_ROW, 1, "distance"), (ec.DISTANCE_ROW - HEIGHT_ROW, 0, "height"),
                            (HEIGHT_ROW - ec.COORDINATE_ROW, 0, "coordinate")):
        for _ in range(up):
            walk.run(["xdotool", "key", "Up"], check=True)
        walk.run(["xdotool", "key", "alt+Down"], check=True)
        walk.idle()
        walk.run(["xdotool", "key", "Home"] + ["Down"] * downs, check=True)
        walk.idle()
        walk.screenshot("own-feet-units-%s.png" % shot)
        walk.run(["xdotool", "key", "Return"], check=True)
        walk.idle()
    walk.screenshot("own-feet-units-chosen.png")
    wt.close_the_property_sheet(walk)
    walk.until(lambda: (lambda u: all(u.get(k) == "1" for k in ("Distance", "Height", "Coordinate")) or None)(
        ec.units_section(walk)), 20, "the Units page did not store international feet: %s" % ec.units_section(walk))
    walk.plan_origin = None


def the_feet_file_kept_in_metres(walk):
    """The comma-delimited file in feet imported: the database holds each point in the units its
    settings name, which are the file's feet times 0.3048 (metres), not the feet as they came."""
    path = os.path.join(walk.work, "feet points.csv")
    write_points(path, FEET_POINTS)
    import_comma_delimited(walk, path)
    points = walk.until(lambda: (lambda p: p if all(n in p for n, *_ in FEET_POINTS) else None)(fp.stored_points(walk)),
                        60, "the feet file's points did not reach the project: %s" % walk.sql("SELECT * FROM Point"))
    walk.note("database units: %s" % fp.database_units(walk))
    for name, north, east, elevation in FEET_POINTS:
        stored_values, metres, _pid, _ = points[name]
        want = (north * INTERNATIONAL_FOOT, east * INTERNATIONAL_FOOT, elevation * INTERNATIONAL_FOOT)
        walk.note("point %s stored %s, in metres %s; the file's feet are %s m" % (name, stored_values, metres, want))
        if max(abs(a - b) for a, b in zip(metres, want)) > 0.0005:
            raise StepFailed("point %s is stored at %s (%s m); the file's feet are %s m" % (name, stored_values, metres, want))
    walk.screenshot("own-feet-imported.png")


def the_list_window_shows_the_files_feet(walk):
    """Each point clicked in the plan: the List Window gives its northing and easting in the
    file's feet within 0.001 ft (not converted twice, not left in metres)."""
    pm.plan_origin(walk, walk.until(lambda: pm.plan_state(walk), 20, "no plan state"))
    walk.click(walk.main, *wt.VIEW_MENU)
    walk.run(["xdotool", "key", "w"], check=True)
    walk.idle()
    try:
        for name, north, east, _z in FEET_POINTS:
            fp.click_point(walk, name)
            rows = walk.until(lambda: (lambda r: r if r and len(r) == 2 and r[1][1].strip() else None)(pm.list_window(walk)),
                              10, "the List Window does not list %s alone: %s" % (name, pm.list_window(walk)))
            row = dict(zip(rows[0], rows[1]))
            walk.note("List Window for %s: %s" % (name, row))
            for caption, value in (("Northing", north), ("Easting", east)):
                shown = fp.feet_of(row.get(caption, ""))
                if not shown or abs(shown[0] - value) > 0.001:
                    raise StepFailed("the List Window shows %s %r for %s, the file's %.3f ft" % (
                        caption, row.get(caption), name, value))
            walk.screenshot("own-feet-list-window-%s.png" % name)
    finally:
        # A click on the plan's upper part, away from the points (1 lies in the middle).
        state = walk.until(lambda: pm.plan_state(walk), 20, "no plan state")
        origin = pm.plan_origin(walk, state)
        w, h = state["size"]
        pm.move(walk, origin[0] + 0.3 * w, origin[1] + 0.15 * h)
        walk.run(["xdotool", "click", "1"], check=True)
        walk.until(lambda: (lambda s: s and not s["selected"])(pm.plan_state(walk)), 10,
                   "a click on the plan away from the points left a selection: %s" % pm.plan_state(walk))
        walk.click(walk.main, *wt.VIEW_MENU)
        walk.run(["xdotool", "key", "w"], check=True)
        walk.idle()


def the_comma_delimited_export_gives_the_files_feet(walk):
    """The points exported as a comma-delimited file (nothing selected, all records): each line the
    name and the northing, easting and elevation of the imported file, in its feet within 0.001 ft."""
    dialog = ep.open_export_on(walk, wt.SURVEY_TAB)
    walk.screenshot("own-feet-export-tab.png")
    ep.choose_entry(walk, dialog, "Comma Delimited")
    walk.screenshot("own-feet-export-entry.png")
    path = os.path.join(walk.work, "feet points out.csv")
    ep.save_as(walk, dialog, path)
    walk.until(lambda: os.path.exists(path) or None, 30, "no file was written to " + path)
    lines = open(path, encoding="latin-1").read().splitlines()
    walk.note("the comma-delimited export: %s" % lines)
    written = {}
    for line in lines:
        fields = [f.strip() for f in line.split(",")]
        if len(fields) >= 4:
            written[fields[0]] = fields[1:4]
    for name, north, east, elevation in FEET_POINTS:
        if name not in written:
            raise StepFailed("the comma-delimited export has no line of %s: %s" % (name, lines))
        try:
            values = [float(v) for v in written[name]]
        except ValueError:
            raise StepFailed("the comma-delimited export writes %s as %s" % (name, written[name]))
        if max(abs(a - b) for a, b in zip(values, (north, east, elevation))) > 0.001:
            raise StepFailed("the comma-delimited export writes %s as %s; the imported file's feet are %s" % (
                name, written[name], (north, east, elevation)))


def inverse_in_feet(walk):
    """Tools > Inverse by typed names in the feet project: the grid azimuths atan2(dE, dN) of the
    file's feet and their distances in international feet (within 0.001 ft), in the dialog and
    its report."""
    inverse_of_pairs(walk, {name: (n, e, z) for name, n, e, z in FEET_POINTS}, [("1", "2"), ("1", "3"), ("3", "2")])


# ---- a closed traverse loop --------------------------------------------------------------------

# Five stations of a loop (north, east, elevation), 1 to 2 on a geodetic azimuth of 60 degrees. The
# book keys 1 where it stands and the others a few centimetres off, as a sketch gives them; each
# set-up backsights the station before it and foresights the next (1 backsights 5), measuring
# slope distance, zenith angle and circle, with small errors of its own.
LOOP = {"1": (1000.0, 2000.0, 50.0), "2": (1000.0 + 75.0, 2000.0 + 150.0 * math.sin(math.radians(60)), 51.2),
        "3": (1030.0, 2250.0, 52.0), "4": (900.0, 2230.0, 51.0), "5": (880.0, 2080.0, 50.5)}
KEYED_OFF = {"1": (0.0, 0.0, 0.0), "2": (0.021, -0.013, 0.004), "3": (-0.017, 0.024, -0.006),
             "4": (0.012, 0.019, 0.003), "5": (-0.022, -0.011, 0.005)}
LOOP_HI = {"1": 1.520, "2": 1.480, "3": 1.550, "4": 1.500, "5": 1.530}
LOOP_HT = 1.600
AZIMUTH_FROM, AZIMUTH_TO, AZIMUTH_DEGREES = "1", "2", 60.0
# Errors of each shot (set-up, target): distance (m), zenith angle and circle (seconds).
LOOP_ERRORS = {("1", "5"): (0.002, 3.0, 0.0), ("1", "2"): (-0.001, -2.0, 4.0), ("2", "1"): (0.001, 2.0, 0.0),
               ("2", "3"): (0.003, -3.0, -5.0), ("3", "2"): (-0.002, 4.0, 0.0), ("3", "4"): (0.001, 1.0, 6.0),
               ("4", "3"): (0.002, -2.0, 0.0), ("4", "5"): (-0.003, 3.0, -3.0), ("5", "4"): (0.000, -1.0, 0.0),
               ("5", "1"): (0.002, 2.0, 5.0)}
INSERT_AZIMUTH = 9005
AZIMUTH_FROM_EDIT, AZIMUTH_TO_EDIT, AZIMUTH_EDIT, AZIMUTH_TYPE, AZIMUTH_INSERT, AZIMUTH_CLOSE = 9022, 1559, 9023, 7627, 9028, 3


def loop_book():
    """The loop's book as a total station writes it (SDR33 records of 16 characters)."""
    def real(v):
        return "%16.4f" % v

    def angle(v):
        return "%16.10f" % v

    def ident(name):
        return name.ljust(16)

    def azimuth(a, b):
        (n1, e1, _), (n2, e2, _) = LOOP[a], LOOP[b]
        return math.degrees(math.atan2(e2 - e1, n2 - n1)) % 360.0

    names = sorted(LOOP)
    lines = ["00NMSDR33 V04-04.28 0001Loop book       111111", "10NMLOOP           111111",
             "01NM2SET5                 1EDM                  221           0.000           0.000             0.0"]
    for i, station in enumerate(names):
        back, fore = names[i - 1], names[(i + 1) % len(names)]
        n, e, z = LOOP[station]
        dn, de, dz = KEYED_OFF[station]
        hi = LOOP_HI[station]
        lines.append("02NM" + ident(station) + real(n + dn) + real(e + de) + real(z + dz) + real(hi) + "STN".ljust(16))
        lines.append("03NM" + real(LOOP_HT))
        orientation = azimuth(station, back)
        lines.append("07NM" + ident(station) + ident(back) + angle(orientation) + angle(0.0))
        for target in (back, fore):
            dd, dzen, dh = LOOP_ERRORS[(station, target)]
            n2, e2, z2 = LOOP[target]
            horizontal = math.hypot(n2 - n, e2 - e)
            up = (z2 + LOOP_HT) - (z + hi)
            slope = math.hypot(horizontal, up) + dd
            zenith = math.degrees(math.atan2(horizontal, up)) + dzen / 3600.0
            circle = (azimuth(station, target) - orientation + dh / 3600.0) % 360.0
            lines.append("09F1" + ident(station) + ident(target) + real(slope) + angle(zenith) + angle(circle) +
                         ("BS" if target == back else "OBS").ljust(16))
    return "\r\n".join(lines) + "\r\n"


def a_traverse_loop_imported(walk):
    """File > New Project and the loop's book imported (Data Collector Files) and recomputed: the
    five stations where the book keys them."""
    walk.menu(walk.main, FILE_MENU, "n")
    dialog = walk.window("New Project")
    walk.type(dialog, "Traverse Loop")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "New Project")
    walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", "Traverse Loop")
    walk.until(lambda: os.path.exists(walk.database()), 20, "no project database in " + walk.project)
    wt.close_the_property_sheet(walk)
    walk.plan_origin = None
    import_the_loop(walk)


def in_metres(walk):
    """Metres of the units the database keeps coordinates and heights in (its settings)."""
    units = fp.database_units(walk)
    return (fp.UNIT_FACTORS[int(units.get("Coord units", 0) or 0)], fp.UNIT_FACTORS[int(units.get("Height units", 0) or 0)])


def import_the_loop(walk):
    """The loop's book imported into the open project and recomputed: the stations where the book
    keys them (in metres by the database's units)."""
    walk.book = os.path.join(walk.work, "loop book.sdr")
    with open(walk.book, "w", newline="") as f:
        f.write(loop_book())
    wt.import_field_file(walk, walk.book)
    walk.menu(walk.main, wt.SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    got = walk.until(lambda: (lambda s: s if all(n in s for n in LOOP) else None)(stored(walk)), 60,
                     "the recompute did not position the loop's stations: %s" % walk.sql("SELECT Name, Northing FROM Point"))
    c, h = in_metres(walk)
    for name, (n, e, z) in LOOP.items():
        want = tuple(round(a + b, 4) for a, b in zip((n, e, z), KEYED_OFF[name]))
        there = (got[name][0] * c, got[name][1] * c, got[name][2] * h)
        if max(abs(a - b) for a, b in zip(there, want)) > 0.001:
            raise StepFailed("station %s stands at %s after the recompute; the book keys %s" % (name, got[name][:3], want))
    walk.screenshot("own-loop-imported.png")


def the_azimuth_keyed_in(walk):
    """Survey > Insert Azimuth: type Geodetic, from 1 to 2, 60 degrees typed, Insert, Close: the
    project holds one azimuth of 1 to 2, geodetic, 60 degrees."""
    walk.key(walk.main, "alt+s")
    walk.press("a")
    dialog = walk.window("^Insert Azimuth$", 20)
    walk.idle()
    walk.layouts[INSERT_AZIMUTH] = wt.dialog_layouts(os.path.join(wt.SOURCE, "resources", "mossel", "Mossel.ui"))[INSERT_AZIMUTH]
    for control, text in ((AZIMUTH_FROM_EDIT, AZIMUTH_FROM), (AZIMUTH_TO_EDIT, AZIMUTH_TO)):
        walk.click_control(dialog, INSERT_AZIMUTH, control)
        walk.key(dialog, "ctrl+a")
        walk.type(dialog, text)
    walk.press("Tab")
    walk.idle()
    walk.note("with 1 and 2 typed, Insert Azimuth reads: %s" % fp.window_texts(walk, "Insert Azimuth"))
    walk.screenshot("own-azimuth-points.png")
    # The type list dropped by a click, its second entry (Geodetic) taken with Down and Enter; then
    # the azimuth typed over the one the two points give.
    # (The list's box is its dropped height: the click goes to its closed field's middle.)
    width, height, controls = walk.layouts[INSERT_AZIMUTH]
    x, y, w, _h = controls[AZIMUTH_TYPE]
    pw, ph = walk.size(dialog)
    walk.click(dialog, (x + w / 2) * pw / width, (y + 6) * ph / height)
    walk.idle()
    walk.screenshot("own-azimuth-type-list.png")
    walk.press("Down")
    walk.press("Return")
    walk.idle()
    walk.screenshot("own-azimuth-type.png")
    walk.click_control(dialog, INSERT_AZIMUTH, AZIMUTH_EDIT)
    walk.key(dialog, "ctrl+a")
    walk.type(dialog, "%g" % AZIMUTH_DEGREES)
    walk.press("Tab")
    walk.idle()
    texts = fp.window_texts(walk, "Insert Azimuth")
    walk.note("Insert Azimuth reads: %s" % texts)
    walk.screenshot("own-azimuth-typed.png")
    walk.click_control(dialog, INSERT_AZIMUTH, AZIMUTH_INSERT)
    walk.answer_messages(5)
    walk.idle()
    rows = walk.until(lambda: walk.sql("SELECT a.Name, b.Name, z.Azimuth, z.AzimuthType FROM Azimuth z JOIN Point a ON "
                                       "a.PointID = z.FromPointID JOIN Point b ON b.PointID = z.ToPointID") or None,
                      20, "Insert wrote no azimuth")
    walk.click_control(dialog, INSERT_AZIMUTH, AZIMUTH_CLOSE)
    walk.gone(dialog, 10, "Insert Azimuth (Close)")
    units = walk.sql("SELECT Value FROM [Database Setting] WHERE Name = 'Angle units'")
    walk.note("the azimuths kept: %s (database angle units %s)" % (rows, units))
    if len(rows) != 1 or (rows[0][0].strip(), rows[0][1].strip()) != (AZIMUTH_FROM, AZIMUTH_TO):
        raise StepFailed("the project holds the azimuths %s, not one of 1 to 2" % rows)
    value = float(rows[0][2])
    if not (abs(value - AZIMUTH_DEGREES) < 1e-6 or abs(value - math.radians(AZIMUTH_DEGREES)) < 1e-8):
        raise StepFailed("the azimuth of 1 to 2 is kept as %s, not %g degrees" % (value, AZIMUTH_DEGREES))
    if int(rows[0][3]) != 0:
        raise StepFailed("the azimuth of 1 to 2 is kept of type %s, not geodetic" % rows[0][3])


def hold_station_one(walk):
    """Survey > Adjust > Point Constraints: the grid sorted by name, the row of 1 clicked, its
    horizontal position and elevation held, OK: 1 holds both and no other point anything."""
    dialog = run.open_adjust_dialog(walk, "c", "Point Constraints", 30)
    walk.idle()
    walk.layouts[run.CONSTRAINTS] = wt.dialog_layouts(os.path.join(wt.SOURCE, "resources", "tarkel", "Tarkel.ui"))[run.CONSTRAINTS]
    width, height, controls = walk.layouts[run.CONSTRAINTS]
    x, y, w, h = controls[run.CONSTRAINTS_GRID]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    walk.click(dialog, x * sx + 12, y * sy + run.GRID_ROW / 2)
    walk.idle()
    walk.click(dialog, x * sx + 12, y * sy + 1.5 * run.GRID_ROW)
    walk.idle()
    for box in (fb.HORIZONTAL_BOX, fb.ELEVATION_BOX):
        bx, by, bw, bh = controls[box]
        walk.click(dialog, (bx + 5) * sx, (by + bh / 2) * sy)
        walk.idle()
    walk.screenshot("own-loop-constraints.png")
    walk.click_control(dialog, run.CONSTRAINTS, 1)
    walk.gone(dialog, 20, "Point Constraints")
    walk.answer_messages(3)
    held = sorted(r[0] for r in walk.sql("SELECT Name FROM Point WHERE NetworkFlowOut <> 0 AND FlowOut2 <> 0"))
    anything = sorted(r[0] for r in walk.sql("SELECT Name FROM Point WHERE NetworkFlowOut <> 0 OR FlowOut2 <> 0 "
                                             "OR FlowOut3 <> 0"))
    walk.note("held: %s (anything held: %s)" % (held, anything))
    if held != ["1"] or anything != ["1"]:
        raise StepFailed("clicking the row of 1 held %s (anything: %s)" % (held, anything))


def the_loop_adjusted(walk):
    """Survey > Adjust > Adjust on the Local Datum, then Adjust Network: one message (the rotation of
    the one azimuth cannot be determined and is left out), one adjustment source with grid rows of
    stations 2 to 5 and of nothing else."""
    run.adjust_on_the_local_datum(walk)
    c, h = in_metres(walk)
    walk.start = {name: (float(lat), float(lon), float(eh) * h, float(n) * c, float(e) * c, float(z) * h)
                  for name, lat, lon, eh, n, e, z in walk.sql(
                      "SELECT Name, Latitude, Longitude, EllipsoidHeight, Northing, Easting, Elevation FROM Point")}
    answered = run.run_the_adjustment(walk)
    walk.screenshot("own-loop-adjusted.png")
    if answered != 1:
        raise StepFailed("the run showed %d message boxes; the one azimuth's rotation left out is one" % answered)
    sources = fb.adjustment_sources(walk)
    walk.note("the loop adjusted: %d message boxes, adjustment sources %s" % (answered, sources))
    if len(sources) != 1:
        raise StepFailed("the run wrote %d adjustment sources, not one" % len(sources))
    rows = walk.sql("SELECT p.Name, c.Northing, c.Easting, c.Elevation FROM NECoordinate c JOIN Point p ON "
                    "p.PointID = c.PointID WHERE c.HorizSourceRefID = %s OR c.ElevationSourceRefID = %s"
                    % (sources[0], sources[0]))
    walk.adjusted = {r[0]: (float(r[1]) * c, float(r[2]) * c, float(r[3]) * h) for r in rows}
    walk.note("adjusted (metres): %s" % walk.adjusted)
    if sorted(walk.adjusted) != ["2", "3", "4", "5"]:
        raise StepFailed("the run wrote adjusted coordinates of %s; the free stations are 2 to 5" % sorted(walk.adjusted))


def the_loop_against_numpy(walk):
    """Survey > Adjust > Adjustment Report (every field filled): its degrees of freedom and
    reference factor, and the adjusted stations 2 to 5, equal to a numpy least squares of the
    book's observations and the azimuth on the ellipsoid (1 held) within 0.01 and 0.2 mm."""
    run.remove_the_report(walk)
    run.adjust_menu(walk, "r")
    run.answer_rebuild_boxes(walk)
    walk.idle()
    folder = run.report_folder(walk)
    walk.until(lambda: all(os.path.exists(os.path.join(folder, p)) for p in run.REPORT_PAGES), 30,
               "the adjustment report's pages")
    for window in walk.windows("Adjustment Report"):
        walk.key(window, "Escape")
    page = open(os.path.join(folder, "AdjustmentReport.html"), encoding="utf-8", errors="replace").read()
    unfilled = re.findall(r"\[\$[^\]]*\]", page)
    if unfilled:
        raise StepFailed("the report leaves fields unfilled: %s" % unfilled[:5])
    report = fb.Report()
    report.feed(page)
    text = re.sub(r"\s+", " ", " ".join(report.text))
    freedom = re.search(r"Degrees of freedom:? ([0-9.]+)", text)
    factor = re.search(r"(?:Reference factor|Variance factor|Standard error of unit weight):? ([0-9.]+)", text)
    walk.note("the report: %s; %s" % (freedom and freedom.group(0), factor and factor.group(0)))
    if not freedom or not factor:
        raise StepFailed("the report gives no degrees of freedom or reference factor: %s" % text[:2000])
    # The report's grid coordinates of each station: the adjusted ones in the units the project
    # shows, to the 0.001 it writes.
    c, h = in_metres(walk)
    listed = re.search(r"Grid Coordinates Point Northing (?:\([^)]*\) )?Easting (?:\([^)]*\) )?Elevation .*? Fixed (.*?) "
                       r"Geodetic Coordinates", text)
    rows = re.findall(r"(\d+) (-?\d+\.\d+) (-?\d+\.\d+) (-?\d+\.\d+)", listed.group(1) if listed else "")
    walk.note("the report's grid coordinates: %s" % rows)
    report_grid = {r[0]: tuple(float(v) for v in r[1:]) for r in rows}
    fb.BOOK = walk.book
    setups, _keyed = fb.read_book()
    kept = set(LOOP)
    observations = fb.book_observations(setups, kept)
    observations.append(("azimuth", (AZIMUTH_FROM, AZIMUTH_TO), math.radians(AZIMUTH_DEGREES), fb.ANGLE_ERROR))
    heights = {name: [LOOP_HI[name], LOOP_HT] for name in LOOP}
    start = {name: walk.start[name][:3] for name in sorted(kept)}
    free = ["2", "3", "4", "5"]
    shift, squares, count = fb.least_squares(start, free, observations, heights)
    dof = count - 3 * len(free)
    reference = math.sqrt(squares / dof)
    walk.note("numpy: %d observations, %d unknowns, %d degrees of freedom, reference factor %.4f" % (
        count, 3 * len(free), dof, reference))
    wrong = []
    if abs(float(freedom.group(1)) - dof) > 1e-9:
        wrong.append("the report gives %s degrees of freedom, numpy %d" % (freedom.group(1), dof))
    if abs(float(factor.group(1)) - reference) > 0.01:
        wrong.append("the report's reference factor is %s, numpy's %.4f" % (factor.group(1), reference))
    for name in free:
        n0, e0, z0 = walk.start[name][3:]
        want = (n0 + shift[name][0], e0 + shift[name][1], z0 + shift[name][2])
        got = walk.adjusted[name]
        apart = max(abs(a - b) for a, b in zip(got, want))
        walk.note("%s adjusted to %s; numpy puts it at %s (%.4f m apart); the truth %s" % (name, got, want, apart, LOOP[name]))
        if apart > 0.0002:
            wrong.append("the run put %s at %s, numpy at %s" % (name, got, want))
        shown = (got[0] / c, got[1] / c, got[2] / h)
        if name not in report_grid or max(abs(a - b) for a, b in zip(report_grid[name], shown)) > 0.0006:
            wrong.append("the report lists %s at %s, adjusted to %s in the project's units" % (
                name, report_grid.get(name), tuple(round(v, 4) for v in shown)))
    if wrong:
        raise StepFailed("; ".join(wrong))


def a_project_in_feet_for_the_loop(walk):
    """Another new project in international feet (File > New Project, its Units page)."""
    a_project_in_international_feet(walk, "Loop In Feet")


STEPS = [
    ("ask the program for its views' state", pm.ask_for_the_views_state),
    ("a session bus for a screen reader", wt.a_session_bus_for_a_screen_reader),
    ("start the program", wt.start),
    ("close the tip of the day", wt.close_the_tip),
    ("a project with large coordinates from a comma-delimited file", a_project_with_large_coordinates),
    ("Tools > Inverse by typed names in every quadrant and across north", inverse_in_every_quadrant),
    ("a new project in international feet", a_project_in_international_feet),
    ("a comma-delimited file in feet kept in metres", the_feet_file_kept_in_metres),
    ("the List Window shows the file's feet once", the_list_window_shows_the_files_feet),
    ("the comma-delimited export gives the file's feet", the_comma_delimited_export_gives_the_files_feet),
    ("Tools > Inverse in international feet", inverse_in_feet),
    ("a closed traverse loop imported and recomputed", a_traverse_loop_imported),
    ("Survey > Insert Azimuth of 1 to 2", the_azimuth_keyed_in),
    ("station 1 held in Point Constraints", hold_station_one),
    ("the loop adjusted on the local datum", the_loop_adjusted),
    ("the adjusted loop against numpy's least squares", the_loop_against_numpy),
    ("a new project in international feet for the loop", a_project_in_feet_for_the_loop),
    ("the loop imported into it and recomputed", import_the_loop),
    ("Survey > Insert Azimuth of 1 to 2 in feet", the_azimuth_keyed_in),
    ("station 1 held in the feet project", hold_station_one),
    ("the loop adjusted in the feet project", the_loop_adjusted),
    ("the loop in feet against numpy's least squares", the_loop_against_numpy),
    ("File > Exit", wt.exit_the_program),
]

if __name__ == "__main__":
    sys.exit(wt.main(STEPS))
