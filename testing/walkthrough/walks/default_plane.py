#!/usr/bin/python3
"""The default plane of a new project placed by its first positioned point: the GEONET RINEX pair
imported first (the question asked, its station the plane's origin), grid values near the false
origin as PROJ computes them, the plan north up, a data collector job of grid coordinates landing
on them, and the baseline report's azimuths against GeographicLib's inverse; then the program
ended and started again, the project opened from the recent list and closed keeping what its Units
page chose.

    /usr/bin/python3 default_plane.py --program <build>/desktop/brannock --out <folder>
"""
import configparser
import csv
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import gnss  # noqa: E402  (its processing and report steps)

PLANE_PROJECT = "Default Plane"
PROPERTY_SHEET_UNITS_TAB = (257, 24)   # the Units tab, from the sheet's upper left corner
UNITS_DEGREES_FORMAT = (300, 216)      # the Units page's Degrees format value, from there too
GEONET = os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss")


def new_project_for_the_default_plane(walk):
    """A new project on the shipped template: its default plane has no origin yet. On its property
    sheet's Units page the degrees are set to be shown to the second."""
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("New Project")
    walk.type(dialog, PLANE_PROJECT)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "New Project")
    walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", PLANE_PROJECT)
    walk.until(lambda: os.path.exists(walk.database()), 20, "no project database in " + walk.project)
    walk.until(lambda: "Is Default Projection=1" in plane_settings(walk), 20,
               "the new project's settings name no default projection")
    # The project's properties come up: on their Units page the degrees are shown to the second,
    # so that the reports' azimuths can be read to a second of arc.
    sheet = walk.window("Project Properties", 30)
    walk.idle()
    walk.click(sheet, *PROPERTY_SHEET_UNITS_TAB)
    walk.idle()
    walk.click(sheet, *UNITS_DEGREES_FORMAT)
    # A double click on the row opens its list of formats, on the one shown (DDD°MM'); Down takes
    # the next (DDD°MM'SS") and Enter ends the edit of the row, not the sheet.
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    walk.idle()
    walk.screenshot("default-plane-units-editing.png")
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.idle()
    if not walk.windows("Project Properties"):
        raise StepFailed("Enter in the edited row closed the property sheet")
    walk.screenshot("default-plane-units.png")
    close_the_property_sheet(walk)
    walk.until(lambda: "Degrees Format=3" in plane_settings(walk), 20,
               "the Units page did not store degrees, minutes and seconds")
    if walk.sql("SELECT COUNT(*) FROM Point") != [["0"]]:
        raise StepFailed("the new project holds points")


def plane_settings(walk):
    try:
        return open(os.path.join(walk.project, "qvx_v160.ini"), encoding="latin-1").read()
    except OSError:
        return ""


def import_geonet_station(walk, station, shot):
    """File > Import of one GEONET RINEX observation file with its navigation file beside it; the
    message boxes that come are answered with their default button (Yes) and kept as pictures.
    Answers the pictures of the boxes."""
    folder = os.path.join(walk.work, "plane-" + station)
    os.makedirs(folder, exist_ok=True)
    for suffix in ("o", "n"):
        shutil.copyfile(os.path.join(GEONET, station + "0920.05" + suffix), os.path.join(folder, station + "0920.05" + suffix))
    walk.layouts[gnss.NAV_MATCHING] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[gnss.NAV_MATCHING]
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(7))
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, os.path.join(folder, station + "0920.05o"))
    shown = walk.until(lambda: (walk.windows("Match Navigation Files") or walk.windows("Review Raw Data") or [None])[0],
                       60, "neither the navigation file matching nor the raw data review came up")
    if walk.windows("Match Navigation Files"):
        walk.click_control(shown, gnss.NAV_MATCHING, 1)
        walk.gone(shown, 20, "the navigation file matching dialog")
    review = walk.window("Review Raw Data", 60)
    walk.idle()
    walk.screenshot("review-%s.png" % station)
    walk.click_control(review, REVIEW, 1)
    walk.gone(review, 20, "the raw data review")
    before = len(walk.messages)
    deadline = walk.deadline(90)
    while walk.windows("Import") and not deadline.over():
        boxes = walk.windows("Corvane Fenwold")
        boxes = [b for b in boxes if b != walk.main]
        if boxes:
            picture = walk.screenshot("%s-%02d.png" % (shot, len(walk.messages) - before + 1))
            walk.messages.append(picture)
            walk.note("message box answered with its default button: " + picture)
            walk.key(boxes[0], "Return")
            walk.gone(boxes[0], 10, "message box")
            deadline.seen()
        deadline.pause()
    walk.until(lambda: not walk.windows("Import"), 5, "the Import dialog stayed open after the RINEX import")
    walk.until(lambda: walk.sql("SELECT o.PointObservationID FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                                "WHERE p.Name = '%s'" % station) or None, 30, "the station %s has no occupation" % station)
    return walk.messages[before:]


def header_position(station):
    """The RINEX header's approximate position of a GEONET station: latitude, longitude (degrees)
    and height, as GeographicLib's CartConvert gives them."""
    for line in open(os.path.join(GEONET, station + "0920.05o"), encoding="latin-1"):
        if "APPROX POSITION XYZ" in line:
            xyz = line.split()[:3]
            out = subprocess.run(["CartConvert", "-r", "-p", "9"], input=" ".join(xyz) + "\n", stdout=subprocess.PIPE,
                                 text=True, check=True).stdout.split()
            return float(out[0]), float(out[1]), float(out[2])
    raise StepFailed("no header position in the RINEX file of " + station)


def the_rinex_pair_places_the_default_plane(walk):
    """The GEONET pair imported first, 0759 then 3040: the first file asks whether its station is to
    be the plane's origin (Yes, kept as a picture); 3040 follows with the pair processed and saved
    as the gnss walk does it. The plane's origin is 0759's antenna position: the project is no
    longer on the default projection, and the grid values of both stations, read from the
    database, lie within a few kilometres of the false origin and agree with PROJ's transverse
    Mercator at 0759 to the millimetre."""
    first = import_geonet_station(walk, "0759", "default-plane-question")
    if not first:
        raise StepFailed("importing 0759 into a plane without an origin asked nothing")
    walk.until(lambda: "Is Default Projection=0" in plane_settings(walk), 20,
               "the project still says it is on the default projection")
    # 3040 next, with the pair processed and saved (the gnss walk's step, which imports it).
    gnss.process_the_gps_baselines(walk)
    lat0, lon0, _ = header_position("0759")

    def grids():
        rows = walk.sql("SELECT Name, Northing, Easting, Latitude, Longitude FROM Point WHERE Name IN ('0759', '3040') "
                        "AND Northing IS NOT NULL AND Easting IS NOT NULL ORDER BY Name")
        return rows if len(rows) == 2 else None

    rows = walk.until(grids, 60, "the stations have no grid values: %s" %
                      walk.sql("SELECT Name, Northing, Easting FROM Point"))
    walk.note("the stations on the plane: %s" % rows)
    for name, north, east, lat, lon in rows:
        north, east = float(north), float(east)
        if abs(north) > 5000 or abs(east) > 5000:
            raise StepFailed("%s lies at N %.3f E %.3f, not near the plane's false origin" % (name, north, east))
        out = subprocess.run(["cs2cs", "-f", "%.4f", "+proj=longlat", "+datum=WGS84", "+to", "+proj=tmerc",
                              "+lat_0=%.12f" % lat0, "+lon_0=%.12f" % lon0, "+k=1", "+x_0=0", "+y_0=0", "+datum=WGS84"],
                             input="%s %s\n" % (lon, lat), stdout=subprocess.PIPE, text=True, check=True).stdout.split()
        if abs(float(out[0]) - east) > 0.002 or abs(float(out[1]) - north) > 0.002:
            raise StepFailed("%s at N %.4f E %.4f; PROJ puts its stored position at N %s E %s" %
                             (name, north, east, out[1], out[0]))
    origin = [r for r in rows if r[0] == "0759"][0]
    if abs(float(origin[1])) > 1.0 or abs(float(origin[2])) > 1.0:
        raise StepFailed("0759, the plane's origin, lies at N %s E %s" % (origin[1], origin[2]))


def plan_dark_pixels(walk, shot):
    """The dark pixels of the plan in the workspace: (x, y) screen positions."""
    width, height, raw = walk.pixels(shot)
    left, top, right, bottom = plan_area(width, height, raw, mdi_box(walk))
    found = []
    for y in range(top + 2, bottom - 2):
        row = y * width * 3
        for x in range(left + 2, right - 2):
            i = row + x * 3
            if raw[i] + raw[i + 1] + raw[i + 2] < 300:
                found.append((x, y))
    return found, (left, top, right, bottom)


def the_plan_shows_north_up(walk):
    """The plan drawn north up: 3040 lies south and east of 0759 (its northing smaller, its easting
    larger), so in the plan's picture the highest drawn pixels are those of 0759, left of the
    lowest, those of 3040."""
    rows = {r[0]: (float(r[1]), float(r[2])) for r in
            walk.sql("SELECT Name, Northing, Easting FROM Point WHERE Name IN ('0759', '3040')")}
    if not (rows["3040"][0] < rows["0759"][0] and rows["3040"][1] > rows["0759"][1]):
        raise StepFailed("3040 is not south-east of 0759 on the plane: %s" % rows)
    walk.idle()
    shot = walk.screenshot("default-plane-plan.png")
    dark, area = plan_dark_pixels(walk, shot)
    if len(dark) < 10:
        raise StepFailed("the plan %s shows nothing (%s)" % (area, shot))
    top_y = min(y for _, y in dark)
    bottom_y = max(y for _, y in dark)
    upper = [x for x, y in dark if y <= top_y + 6]
    lower = [x for x, y in dark if y >= bottom_y - 6]
    walk.note("plan %s: %d dark pixels, the highest at y %d (x %d..%d), the lowest at y %d (x %d..%d)" %
              (area, len(dark), top_y, min(upper), max(upper), bottom_y, min(lower), max(lower)))
    if bottom_y - top_y < 20:
        raise StepFailed("the two stations are not drawn apart in the plan (%s)" % shot)
    if not min(upper) < min(lower):
        raise StepFailed("the plan is not north up: its highest point is not the western one (%s)" % shot)


def the_sdr_job_lands_where_its_coordinates_say(walk):
    """A data collector job of grid coordinates imported after the pair: every point lands on the
    northing and easting the file gives (read by the independent totalopenstation parser), not at
    0/0 and not moved by the plane's new origin."""
    job = os.path.join(walk.work, "plane-job.sdr")
    shutil.copyfile(os.path.join(DATA, "sdr33_job.sdr"), job)
    csv_path = os.path.join(walk.work, "plane-job.csv")
    subprocess.run(["totalopenstation-cli-parser", "-i", job, "-f", "sokkia_sdr33", "-t", "csv", "-o", csv_path,
                    "--overwrite"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=True)
    expected = {}
    for row in csv.DictReader(open(csv_path)):
        expected[int(row["pid"])] = (float(row["y"]), float(row["x"]), float(row["z"]))
    if len(expected) < 5:
        raise StepFailed("totalopenstation read %d points of the job" % len(expected))
    import_field_file(walk, job)

    def landed():
        rows = walk.sql("SELECT Name, Northing, Easting FROM Point WHERE Name NOT IN ('0759', '3040') "
                        "AND Northing IS NOT NULL AND Easting IS NOT NULL")
        named = {}
        for name, north, east in rows:
            if name.strip().isdigit():
                named[int(name)] = (float(north), float(east))
        return named if set(expected) <= set(named) else None

    named = walk.until(landed, 60, "the job's points did not reach the project: %s" %
                       walk.sql("SELECT Name, Northing, Easting FROM Point"))
    worst = max(max(abs(named[p][0] - expected[p][0]), abs(named[p][1] - expected[p][1])) for p in expected)
    walk.note("the job's %d points lie on their file coordinates within %.4f m" % (len(expected), worst))
    if worst > 0.001:
        raise StepFailed("the job's points are up to %.4f m off the file's coordinates: %s" %
                         (worst, {p: (named[p], expected[p]) for p in expected}))
    walk.idle()
    walk.screenshot("default-plane-job.png")


def the_baseline_reports_azimuths_agree_with_the_inverse(walk):
    """The saved GEONET baseline reported (the gnss walk's step): the report's geodetic azimuth is
    GeographicLib's inverse of the two stations' stored positions within a second of arc."""
    gnss.report_the_selected_baseline(walk)
    reports = os.path.join(walk.project, "Reports", "7")
    bodies = [f for f in os.listdir(reports) if f.endswith(".html") and f != "Summary.html"
              and not f.startswith(("Contents", "Frame"))]
    text = open(os.path.join(reports, bodies[0]), encoding="utf-8", errors="replace").read()
    cells = {}
    for label in ("Geodetic azimuth", "From Name", "To Name"):
        m = re.search(r"<th>%s</th><td>([^<]*)</td>" % label, text)
        cells[label] = m.group(1).strip() if m else None
    names = re.findall(r"<tr><th>(?:From|To)</th><td>([^<]*)</td>", text)
    walk.note("baseline report: %s, ends %s" % (cells, names))
    if not cells["Geodetic azimuth"] or len(names) != 2:
        raise StepFailed("the report gives no labelled azimuths or ends: %s %s" % (cells, names))
    azimuth = degrees(cells["Geodetic azimuth"])
    ends = {r[0]: (r[1], r[2]) for r in walk.sql("SELECT Name, Latitude, Longitude FROM Point WHERE Name IN ('0759', '3040')")}
    a, b = ends[names[0].strip()], ends[names[1].strip()]
    out = subprocess.run(["GeodSolve", "-i", "-p", "9"], input="%s %s %s %s\n" % (a[0], a[1], b[0], b[1]),
                         stdout=subprocess.PIPE, text=True, check=True).stdout.split()
    inverse = float(out[0]) % 360.0
    walk.note("the report's geodetic azimuth %.6f deg, GeodSolve's of the stored positions %.6f deg" % (azimuth, inverse))
    if abs(azimuth - inverse) * 3600 > 1.0:
        raise StepFailed("the report's geodetic azimuth %s is %.2f\" off GeodSolve's %.6f deg" %
                         (cells["Geodetic azimuth"], (azimuth - inverse) * 3600, inverse))


def end_the_program_and_start_it_again(walk):
    """File > Exit with the project open (closing it writes its settings), a question on the way
    answered with its default button, then the program started again, as the next day's work
    starts it: a new process, which knows nothing of what the last one showed."""
    walk.key(walk.main, "alt+f")
    # The last key ends the program: it is sent without waiting for the program to answer.
    subprocess.run(["xdotool", "key", "x"], env=walk.env, check=True, timeout=30)
    walk.until_ended(60, "the program did not end after File > Exit", "default-plane-exit-question.png")
    walk.units_before_exit = units_section(walk)
    if walk.units_before_exit.get("Degrees Format") != "3" or len(walk.units_before_exit) < 33:
        raise StepFailed("the closed project does not keep its display settings: %s" % walk.units_before_exit)
    walk.anchors = []
    walk.app = subprocess.Popen([walk.program], env=walk.env, cwd=walk.home, stdout=subprocess.DEVNULL,
                                stderr=open(walk.stderr_path, "a"))
    walk.main = walk.window("Corvane Fenwold", 60)
    walk.anchor(walk.main)
    close_the_tip(walk)


def open_project_title():
    """The main window's title while the project is open (its Survey window, which fills the
    workspace, adds its own name)."""
    return re.escape(PLANE_PROJECT) + r" - Corvane Fenwold( - \[Survey\])?"


def the_recent_project_opens_again(walk):
    """The File menu's first recent project opens the project once more."""
    walk.key(walk.main, "alt+f")
    walk.screenshot("default-plane-recent-projects.png")
    walk.key(walk.main, "1")
    title = open_project_title()
    walk.answer_messages(60, until=lambda: walk.windows(title))
    walk.window(title, 60)
    walk.idle()
    walk.screenshot("default-plane-reopened.png")


def units_section(walk):
    """The project's "Units" section as its settings file holds it: key to value."""
    parser = configparser.RawConfigParser(strict=False)
    parser.optionxform = str
    parser.read_string(plane_settings(walk))
    return dict(parser.items("Units")) if parser.has_section("Units") else {}


def closing_the_reopened_project_keeps_its_units(walk):
    """File > Close Project: what the reopened project wrote back is what it had been closed with
    before the program ended (degrees to the second among them); a program that showed its own
    defaults instead writes those over the user's choices."""
    walk.key(walk.main, "alt+f")
    walk.key(walk.main, "c")
    title = open_project_title()
    walk.answer_messages(60, until=lambda: not walk.windows(title))
    walk.until(lambda: not walk.windows(title) or None, 60, "the project stayed open after File > Close Project")
    walk.idle()
    after = units_section(walk)
    walk.note("the Units section after the second close: %s" % after)
    changed = {k: (v, after.get(k)) for k, v in walk.units_before_exit.items() if after.get(k) != v}
    if changed or after.get("Degrees Format") != "3":
        raise StepFailed("closing the reopened project changed its display settings (before, after): %s" % changed)


def degrees(text):
    """An angle shown as degrees, minutes and seconds, in degrees."""
    numbers = [float(v) for v in re.findall(r"[0-9.]+", text)]
    return numbers[0] + (numbers[1] / 60 if len(numbers) > 1 else 0) + (numbers[2] / 3600 if len(numbers) > 2 else 0)


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project for the default plane", new_project_for_the_default_plane),
    ("the RINEX pair first places the default plane", the_rinex_pair_places_the_default_plane),
    ("the plan shows north up", the_plan_shows_north_up),
    ("the SDR job lands where its coordinates say", the_sdr_job_lands_where_its_coordinates_say),
    ("the baseline report's geodetic azimuth agrees with the inverse", the_baseline_reports_azimuths_agree_with_the_inverse),
    ("File > Exit, and the program started again", end_the_program_and_start_it_again),
    ("the recent project list opens the project again", the_recent_project_opens_again),
    ("closing it again keeps what its Units page chose", closing_the_reopened_project_keeps_its_units),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
