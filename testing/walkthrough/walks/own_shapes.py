#!/usr/bin/python3
"""The surveyor's everyday path on data of shapes the other walks do not hold, each value checked
against a computation of the walk's own. A project whose coordinates are large (N 5 000 000,
E 500 000) gets a comma-delimited file of a centre point and a point in each quadrant, across north
either way and due east: Tools > Inverse by typed names gives each pair the grid azimuth
atan2(dE, dN) and the grid distance of the file's coordinates (read as a screen reader reads the
dialog). A project in international feet gets a comma-delimited file whose values are in feet: the
database keeps them in the units its settings name, which are the file's feet in metres, and the
List Window shows the file's feet once converted.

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

INTERNATIONAL_FOOT = 0.3048             # metres
COMMA_DELIMITED = 0                     # the comma-delimited points filter's row on the Import dialog's Survey tab
HEIGHT_ROW = fp.HEIGHT_ROW
FILE_MENU = fp.FILE_MENU

# The centre and, around it, a point on each bearing (degrees) at its own distance (metres): every
# quadrant, across north either way, and due east (dN = 0; from there back to the centre 270).
CENTRE = ("C", 5000000.0, 500000.0, 100.0)
AROUND = [("Q30", 30.0, 123.456), ("Q150", 150.0, 87.654), ("Q210", 210.0, 234.567), ("Q330", 330.0, 56.789),
          ("N3599", 359.9, 345.678), ("N01", 0.1, 345.678), ("E90", 90.0, 98.765)]
PAIRS = [("C", name) for name, _, _ in AROUND] + [("E90", "C"), ("N3599", "N01")]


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


def degrees_shown(text):
    """Degrees of an azimuth shown as d°m', d°m.mmm' or d°m's.s"."""
    m = re.search(r"(\d+)°(\d+(?:\.\d+)?)'(?:(\d+(?:\.\d+)?)\")?", text)
    if not m:
        return None
    return int(m.group(1)) + float(m.group(2)) / 60 + (float(m.group(3)) / 3600 if m.group(3) else 0)


def off(a, b):
    """How far apart two bearings are, in degrees (359.9999 and 0 are close)."""
    return abs((a - b + 180) % 360 - 180)


def inverse_in_every_quadrant(walk):
    """Tools > Inverse, for each pair the two names typed and Compute: the dialog (read as a screen
    reader reads it) shows the grid azimuth atan2(dE, dN) of the file's coordinates within a second
    of arc (30, 150, 210, 330, 359.9 and 0.1 degrees, 90 and 270 where dN = 0, 0.2 across north)
    and their grid distance within a millimetre."""
    names = {n: v[3] for n, v in stored(walk).items()}
    walk.menu(walk.main, fp.TOOLS_MENU, "i")
    dialog = walk.window("^Inverse$", 20)
    walk.idle()
    wrong = []
    for frm, to in PAIRS:
        (n1, e1, _), (n2, e2, _) = walk.file_points[frm][:3], walk.file_points[to][:3]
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
        walk.note("%s to %s: want %.6f degrees, %.4f m; the dialog reads %s" % (frm, to, bearing, distance, texts))
        if not any(off(a, bearing) < 1.0 / 3600 for a in shown):
            wrong.append("%s-%s shows no grid azimuth of %.6f degrees (its azimuths %s)" % (
                frm, to, bearing, ["%.6f" % a for a in shown]))
        if not any(abs(x - distance) <= 0.001 for x in lengths):
            wrong.append("%s-%s shows no distance of %.4f m" % (frm, to, distance))
        walk.screenshot("own-inverse-%s-%s.png" % (frm, to))
    walk.click_control(dialog, fp.INVERSE, fp.INVERSE_CLOSE)
    walk.gone(dialog, 10, "Inverse (Close)")
    if wrong:
        raise StepFailed("; ".join(wrong))


# A comma-delimited file in international feet (name, north, east, elevation in feet), spread
# east-west so that the plan still shows them all once the List Window takes its lower part.
FEET_POINTS = [("1", 16404199.475, 1640419.948, 328.084), ("2", 16404230.125, 1640731.250, 330.500),
               ("3", 16404170.375, 1640105.625, 325.250)]


def a_project_in_international_feet(walk):
    """File > New Project, and on the property sheet it opens the Units page: coordinate, height and
    distance units chosen from their lists (International feet, the first of each list as it is
    sorted); OK stores them."""
    walk.menu(walk.main, FILE_MENU, "n")
    dialog = walk.window("New Project")
    walk.type(dialog, "International Feet")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "New Project")
    walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", "International Feet")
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
    ("File > Exit", wt.exit_the_program),
]

if __name__ == "__main__":
    sys.exit(wt.main(STEPS))
