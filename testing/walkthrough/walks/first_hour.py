#!/usr/bin/python3
"""A surveyor's first hour: a project made from the shipped template, its property sheet, the field
files of the first days imported and recomputed, the plan, a hostile file, and the imports of the
other makers' and kinds of field files; a second copy of the program, refused the open project, keeps
it in its recent list.

    /usr/bin/python3 first_hour.py --program <build>/desktop/brannock --out <folder>
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


PROPERTY_SHEET_FEATURE_TAB = (340, 26)  # the Feature Codes tab, from the sheet's top left
TOOLBAR_UNDO, TOOLBAR_REDO = (141, 37), (165, 37)  # the Standard toolbar's Undo and Redo, in the main window
CHILD_CLOSE = (12, 11)  # the maximised project window's close button: from the main window's right, from its top


def the_project_window_stays_while_its_properties_are_open(walk):
    """While the project's property sheet is open beside the program, the close button of the
    project's window leaves that window and the project open, and the sheet stays."""
    sheet = walk.window("Project Properties", 30)
    title = walk.run(["xdotool", "getwindowname", walk.main]).strip()
    if "[Survey]" not in title:
        raise StepFailed("the main window does not show the project's window: %r" % title)
    width, _ = walk.size(walk.main)
    walk.click(walk.main, width - CHILD_CLOSE[0], CHILD_CLOSE[1])
    # The sheet belongs to the main window: the click on it leaves the sheet in front.
    walk.stays_above(sheet, walk.main, "the property sheet", "project-window-kept.png")
    now = walk.run(["xdotool", "getwindowname", walk.main]).strip()
    if now != title:
        raise StepFailed("the project's window closed while its properties were open: %r, not %r" % (now, title))
    if sheet not in walk.windows("Project Properties"):
        raise StepFailed("the property sheet went when the project's window was to close")
    walk.note("after the close button: %r; active window %s, the sheet %s" % (now, walk.active(), sheet))


def choose_a_library_on_the_feature_page(walk):
    """The project properties' Feature Codes page: with "Process feature codes
    on import" ticked its Browse opens the feature code library chooser; Escape closes it and the
    box is unticked again, so the project keeps its settings."""
    sheet = walk.window("Project Properties", 30)
    walk.click(sheet, *PROPERTY_SHEET_FEATURE_TAB)
    walk.key(sheet, "alt+p")
    # The box enables Browse when the page takes its state up in the program's idle time (under
    # a modal window a timer's, 100 ms after the last): until then Alt+B goes to the library's
    # field. The program is let come to rest first; Browse is pressed again until the chooser is up.
    walk.idle()
    chooser = None
    for attempt in range(5):
        if attempt:
            walk.retried("Alt+B on the Feature Codes page again (attempt %d)" % (attempt + 1))
        walk.key(sheet, "alt+b")
        try:
            chooser = walk.window("Choose a Feature Code Library", 2 if attempt < 4 else 10)
            break
        except StepFailed:
            if attempt == 4:
                raise
    walk.screenshot("feature-page-library-chooser.png")
    walk.key(chooser, "Escape")
    walk.gone(chooser, 10, "the library chooser (Escape)")
    walk.key(sheet, "alt+p")
    walk.screenshot("feature-page.png")


def undo_and_redo_the_recompute(walk):
    """The toolbar's Undo takes the recompute of the DC file's points back (their coordinates empty
    again in the database), the pointer resting on Redo shows a tool tip of what it would redo, and
    Redo puts them back to the very digits the recompute stored."""
    names = ",".join("'%s'" % n for n in expected_points("second_day"))
    # Every bit of the stored reals, and how many of the points have a northing.
    query = ("SELECT Name, printf('%%.17g %%.17g %%.17g', Northing, Easting, Elevation) FROM Point "
             "WHERE Name IN (%s) ORDER BY Name" % names)
    placed = "SELECT COUNT(*) FROM Point WHERE Name IN (%s) AND Northing IS NOT NULL" % names
    stored = walk.sql(query)
    if int(walk.sql(placed)[0][0]) != len(stored) or not stored:
        raise StepFailed("the recompute's points are not stored before the undo: %s" % stored)
    walk.click(walk.main, *TOOLBAR_UNDO)
    walk.until(lambda: int(walk.sql(placed)[0][0]) == 0 or None, 30,
               "Undo did not take the recompute back: %s" % walk.sql(query))
    undone = walk.screenshot("recompute-undone.png")
    # The pointer resting on Redo shows what would be redone in the button's tool tip.
    walk.run(["xdotool", "mousemove", "--window", walk.main, str(TOOLBAR_REDO[0]), str(TOOLBAR_REDO[1])], check=True)
    # The tip's window on the screen is the program's sign that the pointer has rested.
    walk.tool_tip(30, "tool tip over Redo")
    tip = walk.screenshot("redo-tooltip.png")
    # The tip below the pointer: "Redo" alone would be about 40 pixels wide, the step's name makes
    # it wider (the screenshot shows its text).
    geometry = dict(line.split("=", 1) for line in
                    walk.run(["xdotool", "getwindowgeometry", "--shell", walk.main]).split() if "=" in line)
    left, top = int(geometry["X"]) + TOOLBAR_REDO[0] - 20, int(geometry["Y"]) + TOOLBAR_REDO[1] + 8
    width, height, before = walk.pixels(undone)
    _, _, after = walk.pixels(tip)
    xs = [x for y in range(top, min(top + 40, height)) for x in range(max(0, left), min(left + 320, width))
          if before[3 * (y * width + x):3 * (y * width + x) + 3] != after[3 * (y * width + x):3 * (y * width + x) + 3]]
    if not xs or max(xs) - min(xs) < 70:
        raise StepFailed("no tool tip naming the step came up below Redo (%d pixels changed)" % len(xs))
    walk.note("the tool tip below Redo is %d pixels wide" % (max(xs) - min(xs) + 1))
    walk.click(walk.main, *TOOLBAR_REDO)
    walk.until(lambda: walk.sql(query) == stored or None, 30,
               "Redo did not put the recompute back as it was: %s, not %s" % (walk.sql(query), stored))
    walk.note("undo and redo of the recompute: %s" % stored)
    walk.screenshot("recompute-redone.png")


def recompute_again_and_nothing_moves(walk):
    """A second Survey > Recompute, with nothing changed since, writes its report anew and leaves
    every point's stored coordinates, heights and qualities as they were, to the last bit."""
    query = ("SELECT Name, printf('%.17g %.17g %.17g %.17g %.17g %.17g', Northing, Easting, Elevation, "
             "Latitude, Longitude, EllipsoidHeight), HorizontalQuality, ElevationQuality, "
             "EllipsoidHeightQuality FROM Point ORDER BY PointID")
    stored = walk.sql(query)
    report = os.path.join(walk.project, "Reports", "4", "Recompute.html")
    if not stored or not os.path.exists(report):
        raise StepFailed("no recomputed points or no recompute report before the second recompute")
    written = os.stat(report).st_mtime_ns
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    walk.until(lambda: os.stat(report).st_mtime_ns != written or None, 60,
               "the second recompute wrote no report")
    walk.answer_messages()
    again = walk.sql(query)
    if again != stored:
        moved = [(a, b) for a, b in zip(stored, again) if a != b]
        raise StepFailed("the second recompute moved points: %s" % moved[:5])
    walk.note("second recompute: %d points as they were" % len(again))
    walk.screenshot("recompute-again.png")


def the_plan_shows_the_points(walk):
    # The list bar is on the left; the plan lies in the rest of the window.
    box = mdi_box(walk)
    shot = walk.screenshot("plan.png")
    drawn, (left, top, right, bottom) = plan_pixels(walk, shot, box)
    if right - left < 50 or bottom - top < 50:
        raise StepFailed("no plan view on the screen (%s)" % shot)
    walk.note("plan area %s: %d drawn pixels" % ((left, top, right, bottom), drawn))
    if drawn < 40:
        raise StepFailed("the plan (%d x %d pixels at %d,%d) shows no points: %d drawn pixels (%s)" %
                         (right - left, bottom - top, left, top, drawn, shot))


def a_hostile_file_fails_and_the_program_goes_on(walk):
    # A job whose calibration names a geoid model this machine lacks.
    before = walk.sql("SELECT COUNT(*) FROM Point")[0][0]
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, os.path.join(SOURCE, "survey", "dcimport", "tests", "data", "ov1070.sdr"))
    # Its questions and the report of the failed import, until the Import dialog is back alone:
    # a message box is answered with Enter, any other dialog (the choice of a datum transformation
    # this machine lacks) cancelled with Escape. The report comes when the import has ended.
    answered = 0
    deadline = walk.deadline(90)
    while True:
        walk.settle()
        others = [w for w in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                  if w != walk.main and w not in walk.windows("Import")]
        titled = [(w, walk.run(["xdotool", "getwindowname", w]).strip()) for w in others]
        # The Import dialog itself may be found by the first search and not yet by the second.
        titled = [(w, t) for w, t in titled if t != "Import"]
        if titled:
            window, title = titled[0]
            picture = walk.screenshot("hostile-%02d.png" % (answered + 1))
            walk.note("hostile import: window \"%s\" (%s)" % (title, picture))
            walk.key(window, "Return" if title == "Corvane Fenwold" else "Escape")
            walk.gone(window, 10, "\"%s\"" % title)
            answered += 1
            continue
        # The program is back at its event loop with the Import dialog alone: the import has ended.
        if answered and walk.windows("Import"):
            break
        if deadline.over():
            raise StepFailed("the Import dialog did not come back after the failed import (%s)" % deadline.why())
        deadline.pause()
    if not answered:
        raise StepFailed("the failed import showed no message")
    walk.key(walk.windows("Import")[0], "Escape")
    walk.until(lambda: not walk.windows("Import"), 10, "the Import dialog did not close on Escape")
    after = walk.sql("SELECT COUNT(*) FROM Point")[0][0]
    if after != before:
        raise StepFailed("the failed import changed the project: %s points, %s before" % (after, before))
    # Still answering: the list bar opens the Import dialog again.
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    again = walk.window("Import", 20)
    walk.key(again, "Escape")
    walk.gone(again, 10, "Import (Escape)")


def m5_row():
    """The M5 job filter's row in the Import dialog: after the data collector filter (row 1 of the
    survey library's filter table), the rows of that table that come before it (2 to 13)."""
    rows = set()
    for folder, _, files in os.walk(os.path.join(SOURCE, "survey")):
        if os.sep + "tests" in folder:
            continue
        for name in files:
            if name.endswith(".cpp"):
                text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
                rows.update(int(k) for k in re.findall(r"importRow\[(\d+)\]\s*=", text))
                for loop in re.findall(r"for \(int row : \{([\d, ]+)\}\)\s*\n\s*seams\.importRow", text):
                    rows.update(int(k) for k in loop.split(","))
    return DATA_COLLECTOR_FILES + 1 + len([k for k in rows if 2 <= k < 14 and k not in OTHER_TAB_ROWS])


def import_an_m5_job(walk):
    # A K500 job: control points, a free station on two of them, shots on both faces, through a
    # prism beside the point, by distance and height, by coordinate differences, and a known
    # station. The job and what it must give are written by the M5 tests' script.
    jobs = os.path.join(walk.out, "m5")
    walk.run(["/usr/bin/python3", os.path.join(SOURCE, "survey", "m5", "tests", "make_m5_jobs.py"), jobs], check=True)
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, m5_row())
    walk.screenshot("m5-import-filter.png")
    # The filter's options: the M5 page and the duplicate point page; cancelled.
    walk.click_control(dialog, IMPORT, 1270)
    sheet = walk.window("Import Options", 20)
    walk.screenshot("m5-import-options.png")
    # The layout of the point identification, with its preview line.
    walk.key(sheet, "alt+l")
    layout = walk.window("Point Layout", 20)
    walk.screenshot("m5-point-layout.png")
    walk.key(layout, "Escape")
    walk.gone(layout, 10, "Point Layout (Escape)")
    walk.key(sheet, "Escape")
    walk.gone(sheet, 10, "Import Options (Escape)")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, os.path.join(jobs, "k500_stations.m5"))
    # The job's warnings may come after the program has been idle a moment (the plan redraws
    # between): boxes are answered until the Import dialog has gone.
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the M5 import")
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    walk.answer_messages()
    expected = [line.split() for line in open(os.path.join(jobs, "k500_stations.expected"))]
    stations = walk.sql("SELECT COUNT(*) FROM [Terrestrial Setup] WHERE BacksightPointID <> 0 AND PointID IN "
                        "(SELECT PointID FROM Point WHERE Name IN ('STN1', 'CP3'))")[0][0]
    if int(stations) != 2:
        raise StepFailed("%s station set-ups of the M5 job, not 2" % stations)
    for row in expected:
        if row[0] not in ("point", "truth"):
            continue
        name, want = row[1], tuple(float(v) for v in row[2:5])
        rows = walk.until(lambda: walk.sql("SELECT Northing, Easting, Elevation FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL AND Elevation IS NOT NULL" % name), 60,
                          "the M5 point %s has no position" % name)
        got = tuple(float(v) for v in rows[0])
        worst = max(abs(a - b) for a, b in zip(got, want))
        walk.note("M5 %s %s: %s, job %s, %.4f m apart" % (row[0], name, got, want, worst))
        if worst > 0.001:
            raise StepFailed("the M5 %s %s is at %s, the job gives %s" % (row[0], name, got, want))
NMEA_FILES = 1          # the NMEA filter's row on that tab (after the geographic comma-delimited one)


def import_an_nmea_log(walk):
    """File > Import of a receiver's NMEA log: three GGA fixes near the points the jobs brought,
    an RMC line passed over and a GGA line with a wrong checksum reported; each fix becomes a
    point named by its time of day with a WGS-84 coordinate."""
    rows = walk.sql("SELECT Latitude, Longitude FROM Point WHERE Name = 'D1' AND Latitude IS NOT NULL")
    lat, lon = (float(rows[0][0]), float(rows[0][1])) if rows else (35.6663, 139.7922)

    def sentence(body):
        total = 0
        for c in body:
            total ^= ord(c)
        return "$%s*%02X" % (body, total)

    def angle(value, width, hemispheres):
        degrees = int(abs(value))
        return "%0*d%010.7f,%s" % (width, degrees, (abs(value) - degrees) * 60.0, hemispheres[value < 0])

    fixes = {"101500": (lat + 0.0003, lon + 0.0001), "101501": (lat + 0.0003, lon + 0.0003),
             "101502": (lat + 0.0001, lon + 0.0004)}
    lines = []
    for i, (name, (la, lo)) in enumerate(sorted(fixes.items())):
        lines.append(sentence("GPGGA,%s.%d0,%s,%s,4,12,0.8,%.3f,M,36.478,M,1.0,0000" %
                              (name, 5 * (i % 2), angle(la, 2, "NS"), angle(lo, 3, "EW"), 40.0 + i)))
        if i == 0:
            lines.append(sentence("GPRMC,%s.00,A,%s,%s,0.0,0.0,191226,,," % (name, angle(la, 2, "NS"), angle(lo, 3, "EW"))))
    lines.append("$GPGGA,101503.00,%s,%s,4,12,0.8,43.000,M,36.478,M,1.0,0000*00" % (angle(lat, 2, "NS"), angle(lon, 3, "EW")))
    path = os.path.join(walk.work, "receiver.nmea")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    main = walk.main
    # Back to the Survey workspace (the View menu's first item; its mnemonic is also the status
    # bar's), whose list bar starts with Import.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    # The earlier steps left its Common Tasks scrolled down: its scroll arrow back to Import.
    for _ in range(4):
        walk.click(main, *LIST_BAR_SCROLL_UP)
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    width, height, _ = walk.layouts[IMPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, OTHER_TAB[0] * pw / width, OTHER_TAB[1] * ph / height)
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, NMEA_FILES)
    walk.screenshot("nmea-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the NMEA import")
    got = walk.until(lambda: walk.sql("SELECT p.Name, c.Latitude, c.Longitude, c.EllipsoidHeight FROM Point p "
                                      "JOIN LLCoordinate c ON c.PointID = p.PointID WHERE p.Name LIKE '1015%' "
                                      "ORDER BY p.Name") or None, 30, "no point of the NMEA log in the project")
    walk.note("NMEA points: %s" % got)
    if [r[0] for r in got] != sorted(fixes):
        raise StepFailed("the NMEA log gave the points %s" % [r[0] for r in got])
    for i, (name, la, lo, h) in enumerate(got):
        want = fixes[name]
        if abs(float(la) - want[0]) > 1e-8 or abs(float(lo) - want[1]) > 1e-8 or abs(float(h) - (76.478 + i)) > 1e-6:
            raise StepFailed("the NMEA point %s is at %s %s %s, the log gives %s" % (name, la, lo, h, want))
    walk.screenshot("nmea-imported.png")


def map_row():
    """The map interface file filter's row in the Import dialog: row 16 of the survey library's
    filter table, after the data collector filter and the rows of that table before it."""
    return survey_filter_row(16)


def import_a_map_interface_file(walk):
    # A mapping package's map: three points on their layer, two lines and a text, in the
    # project's own system (no coordinate system block, so no question is asked).
    path = os.path.join(walk.out, "yard.dat")
    def k(keyword, value=""):
        return (keyword.ljust(16) + value if value else keyword) + "\r\n"
    points = [("MAP1", 1000.0, 2000.0, 50.0), ("MAP2", 1010.0, 2000.0, 50.5), ("MAP3", 1010.0, 2010.0, 51.0)]
    text = "SDRmap INTERFACE FILE VERSION 2.1\r\n" + k("UNITS", "Metres")
    for name, east, north, height in points:
        text += k("POINTREC") + k("NAME", name) + k("COORDS (XYZ)", "%.3f,%.3f,%.3f" % (east, north, height)) + \
            k("CODE", "FENCE") + k("LAYER", "Yard") + k("END")
    for a, b in (("MAP1", "MAP2"), ("MAP2", "MAP3")):
        text += k("LINEREC") + k("FROM - TO", a + ", " + b) + k("LAYER", "Yard") + k("END")
    text += k("TEXTREC") + k("COORDS (X,Y)", "1005.0,2005.0") + k("TEXT", "Yard") + k("ROTATION", "0") + k("END")
    with open(path, "w", newline="") as f:
        f.write(text)
    lines = int(walk.sql("SELECT COUNT(*) FROM Line")[0][0])
    dialog = open_import_on(walk, SURVEY_TAB, map_row())
    walk.screenshot("map-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the map import")
    for name, east, north, _ in points:
        rows = walk.until(lambda: walk.sql("SELECT Easting, Northing FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL" % name), 60,
                          "the map point %s has no position" % name)
        got = tuple(float(v) for v in rows[0])
        worst = max(abs(got[0] - east), abs(got[1] - north))
        walk.note("map point %s: %s, map %s, %.4f m apart" % (name, got, (east, north), worst))
        if worst > 0.001:
            raise StepFailed("the map point %s is at %s, the map gives %s" % (name, got, (east, north)))
    added = int(walk.sql("SELECT COUNT(*) FROM Line")[0][0]) - lines
    if added != 2:
        raise StepFailed("the map import added %d lines, not 2" % added)
    if walk.sql("SELECT COUNT(*) FROM Text WHERE TextExpression = 'Yard'") != [["1"]]:
        raise StepFailed("the map's text is not in the project")
    if walk.sql("SELECT COUNT(*) FROM Layer WHERE Name = 'Yard'") != [["1"]]:
        raise StepFailed("the map's layer is not in the project")
    walk.screenshot("map-imported.png")


def datasheet_row():
    """The datasheet filter's row in the Import dialog: row 5 of the survey library's filter table,
    after the data collector filter and the rows of that table before it on the Survey tab."""
    return survey_filter_row(5)


def import_an_ngs_datasheet(walk):
    # The datasheet of the import's tests: three stations, one of them with a malformed position
    # line. The project's datum is not NAD 83, so the import asks first (answered Yes).
    sheet = os.path.join(SOURCE, "survey", "imports", "tests", "data", "datasheet", "stations.dat")
    dialog = open_import_on(walk, SURVEY_TAB, datasheet_row())
    walk.screenshot("datasheet-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, sheet)
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the datasheet import")
    rows = walk.until(lambda: walk.sql("SELECT p.Name, l.Latitude, l.Longitude FROM Point p JOIN LLCoordinate l "
                                       "ON l.PointID = p.PointID WHERE p.Description = 'AB1234'"), 30,
                      "the datasheet station AB1234 is not in the project")
    name, latitude, longitude = rows[0][0], float(rows[0][1]), float(rows[0][2])
    walk.note("datasheet station AB1234: %s at %.9f %.9f" % (name, latitude, longitude))
    if name != "A(1)".replace("(", "_").replace(")", "_") or abs(latitude - 40.086762686) > 1e-8 \
            or abs(longitude + 8.209602192) > 1e-8:
        raise StepFailed("the datasheet station AB1234 is %s at %s %s" % (name, latitude, longitude))
    walk.screenshot("datasheet-imported.png")


def result_file_row():
    """The result file filter's row in the Import dialog: row 6 of the survey library's filter
    table, after the data collector filter and the rows of that table before it on the Survey tab."""
    return survey_filter_row(6)


def import_a_baseline_result_file(walk):
    # The static result file of the import's tests: one baseline between BASE1 and ROVER1.
    path = os.path.join(SOURCE, "survey", "imports", "tests", "data", "ssf", "baseline.ssf")
    vectors = int(walk.sql("SELECT COUNT(*) FROM Vector")[0][0])
    dialog = open_import_on(walk, SURVEY_TAB, result_file_row())
    walk.screenshot("ssf-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the result file import")
    rows = walk.until(lambda: walk.sql("SELECT v.DeltaX, v.DeltaY, v.DeltaZ FROM Vector v JOIN [Point Obs Pair] p "
                                       "ON p.PointObsPairID = v.PointObsPairID JOIN [Point Obs] o "
                                       "ON o.PointObservationID = p.PtObsID1 JOIN Point b ON b.PointID = o.PointID "
                                       "WHERE b.Name = 'BASE1'"), 30,
                      "the baseline from BASE1 is not in the project")
    got = tuple(float(v) for v in rows[0])
    walk.note("result file vector from BASE1: %s; vectors %d before" % (got, vectors))
    want = (792.46, -442.526, 86.579)
    if max(abs(a - b) for a, b in zip(got, want)) > 1e-6:
        raise StepFailed("the baseline from BASE1 is %s, the file gives %s" % (got, want))
    if int(walk.sql("SELECT COUNT(*) FROM Vector")[0][0]) != vectors + 1:
        raise StepFailed("the result file import did not add one vector")
    walk.screenshot("ssf-imported.png")


LEVEL_REVIEW, LEVEL_FILTER = 7510, 7511   # the level import's review and its run filter
LEVEL_FILTER_BUTTON = 7594


def level_row():
    """The digital level file filter's row in the Import dialog: row 8 of the survey library's
    filter table, after the data collector filter and the rows of that table before it."""
    return survey_filter_row(8)


def import_a_level_file(walk):
    # A Leica digital level file of two runs: LV1 (known 100 m) over the turning point LVT to LV2
    # with an intermediate sight LVI, then LVC to lv2 (the point LV2 again, in other letter case).
    def w(head, data, sign="+"):
        return head + sign + data.rjust(8, "0") + " "
    lines = [w("410001", "?......1"), w("110001", "00000LV1") + w("83..10", "00100000"),
             w("110001", "00000LV1") + w("32...0", "00020000") + w("331..0", "00001500"),
             w("110001", "00000LVI") + w("32...0", "00010000") + w("333..0", "00001100"),
             w("110001", "00000LVT") + w("32...0", "00020000") + w("332..0", "00000500"),
             w("110001", "00000LVT") + w("32...0", "00015000") + w("331..0", "00001200"),
             w("110001", "00000LV2") + w("32...0", "00015000") + w("332..0", "00001000"),
             w("110001", "00000LVC") + w("32...0", "00010000") + w("331..0", "00002000"),
             w("110001", "00000lv2") + w("32...0", "00010000") + w("332..0", "00001000")]
    path = os.path.join(walk.out, "line.gsi")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    runs = int(walk.sql("SELECT COUNT(*) FROM [Level Run]")[0][0])
    survey = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))
    walk.layouts[LEVEL_REVIEW] = survey[LEVEL_REVIEW]
    walk.layouts[LEVEL_FILTER] = survey[LEVEL_FILTER]
    dialog = open_import_on(walk, SURVEY_TAB, level_row(), scroll_up=0)
    walk.screenshot("level-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    review = walk.window(r"Import Level File \(line\.gsi\)", 30)
    walk.screenshot("level-import-review.png")
    # The run filter over the two runs; cancelled, so that every row stays ticked.
    walk.click_control(review, LEVEL_REVIEW, LEVEL_FILTER_BUTTON)
    run_filter = walk.window("Level Run Filter", 20)
    walk.screenshot("level-run-filter.png")
    walk.key(run_filter, "Escape")
    walk.gone(run_filter, 10, "Level Run Filter (Escape)")
    walk.click_control(review, LEVEL_REVIEW, 1)
    walk.gone(review, 20, "the level import review")
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the level import")
    rows = walk.sql("SELECT f.Name, t.Name, round(r.DeltaElevation, 4), r.NumberOfTurns FROM [Level Run] r "
                    "JOIN Point f ON f.PointID = r.FromPointID JOIN Point t ON t.PointID = r.ToPointID "
                    "WHERE f.Name LIKE 'LV%' ORDER BY r.LevelRunID")
    walk.note("level runs: %s" % rows)
    want = [["LV1", "LVI", "0.4", "1"], ["LV1", "LVT", "1.0", "1"], ["LVT", "LV2", "0.2", "1"],
            ["LVC", "LV2", "1.0", "1"]]
    if rows != want:
        raise StepFailed("the level runs are %s, not %s" % (rows, want))
    added = int(walk.sql("SELECT COUNT(*) FROM [Level Run]")[0][0]) - runs
    if added != 4:
        raise StepFailed("the level import added %d level runs, not 4" % added)
    height = walk.sql("SELECT Elevation FROM Point WHERE Name = 'LV1'")
    if not height or abs(float(height[0][0]) - 100.0) > 1e-9:
        raise StepFailed("the benchmark LV1 has the elevation %s, not 100" % height)


def gsi_line(name, words):
    """A GSI-16 measurement line: the point number word, then 23-character data words given as
    (index, unit digit, data)."""
    text = "*110001+" + name.rjust(16, "0") + " "
    for index, unit, data in words:
        sign = "-" if data.startswith("-") else "+"
        text += "%02d..0%s%s%s " % (index, unit, sign, data.lstrip("-").rjust(16, "0"))
    return text + "\r\n"


def import_another_makers_field_file(walk):
    """The field file importer installed as scripts/run installs it, then Import of a Leica GSI-16
    job through "Other makers' data collector files": the converter recognises the file the
    desktop's open dialog picked, and the job reaches the project as a data collector file would:
    the station, its observations and the coordinates the job held."""
    build = os.path.dirname(os.path.dirname(walk.program))
    walk.run([os.path.join(build, "desktop", "converter_install"), "--import", os.path.join(build, "libtessaly.so")],
             check=True)
    path = os.path.join(walk.work, "leica.gsi")
    with open(path, "w", newline="") as job:
        job.write(gsi_line("G901", [(84, "0", "1000000"), (85, "0", "2000000"), (86, "0", "100000"), (88, "0", "1500")]))
        job.write(gsi_line("G902", [(21, "3", "0"), (22, "3", "9000000"), (31, "0", "100000"), (87, "0", "1600")]))
        job.write(gsi_line("G903", [(21, "3", "9000000"), (22, "3", "9000000"), (31, "0", "50000"), (87, "0", "1600")]))
        job.write(gsi_line("G904", [(81, "0", "1010000"), (82, "0", "2010000"), (83, "0", "101000")]))
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    dialog = open_import_on(walk, SURVEY_TAB, 0, scroll_up=max(4, COMMON_TASKS_EXPORT - 3))
    # The list finds the entry by its first letters, wherever the desktop's filters put it.
    walk.run(["xdotool", "type", "--delay", "40", "Other makers"], check=True)
    walk.screenshot("field-file-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    # The desktop's open dialog offers the converter's entry; the converter then detects the format.
    walk.window("Open", 30)
    walk.screenshot("field-file-open-dialog.png")
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the field file import")
    want = {"G901": (2000.0, 1000.0, 100.0), "G904": (2010.0, 1010.0, 101.0)}
    for name, position in sorted(want.items()):
        rows = walk.until(lambda: walk.sql("SELECT Northing, Easting, Elevation FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL" % name), 60,
                          "the field file's point %s is not in the project" % name)
        got = tuple(float(v) for v in rows[0])
        walk.note("field file point %s: %s" % (name, got))
        if max(abs(a - b) for a, b in zip(got, position)) > 0.0005:
            raise StepFailed("the field file's point %s is at %s, not %s" % (name, got, position))
    observations = walk.sql("SELECT COUNT(*) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] s ON "
                            "s.TerrestrialSetupID = o.TerrestrialSetupID WHERE s.PointID IN "
                            "(SELECT PointID FROM Point WHERE Name = 'G901')")[0][0]
    walk.note("observations from the station G901: %s" % observations)
    if int(observations) < 2:
        raise StepFailed("the station G901 has %s observations in the project, not the job's 2" % observations)
    walk.screenshot("field-file-imported.png")


def recent_projects(walk):
    """The recent project list as the program keeps it in the user's settings: File1, File2 ..."""
    try:
        with open(os.path.join(walk.settings, "user.hive"), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return []
    entries, inside = {}, False
    for line in lines:
        if line.startswith("key "):
            inside = line.endswith('"Recent File List"')
        elif inside:
            m = re.match(r'value "File(\d+)" sz "(.*)"$', line.strip())
            if m:
                entries[int(m.group(1))] = m.group(2).replace('\\\\', '\\')
    return [entries[n] for n in sorted(entries)]


def a_busy_project_stays_in_the_recent_list(walk):
    """A second copy of the program, started while this one has the project open, is asked for
    the project from its File menu's recent list: it cannot open it (another program uses it) and
    says so, but the project stays first in the recent list, for it is busy, not gone. File > Exit
    ends the second copy; this one keeps the project open."""
    if recent_projects(walk)[:1] != [walk.project]:
        raise StepFailed("the recent list %s does not begin with the open project %s" % (recent_projects(walk), walk.project))
    with open(os.path.join(walk.out, "second-copy.stderr"), "w") as err:
        second = subprocess.Popen([walk.program], env=walk.env, cwd=walk.home, stdout=subprocess.DEVNULL, stderr=err)

    def shown(name):
        if second.poll() is not None:
            raise StepFailed("the second copy ended (status %s)" % second.returncode)
        ids = walk.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(second.pid), "--name", name]).split()
        return ids[-1] if ids else None

    anchored = []
    try:
        tip = walk.until(lambda: shown("^Tip of the Day$"), 60, "the second copy showed no Tip of the Day")
        main = shown("^Corvane Fenwold$")
        if not main:
            raise StepFailed("the second copy shows no main window")
        walk.anchor(main)
        anchored.append(main)
        walk.key(tip, "Escape")
        walk.gone(tip, 10, "the second copy's Tip of the Day")
        walk.key(main, "alt+f")
        walk.screenshot("first-hour-second-copy-recent.png")
        walk.key(main, "1")

        def refusal():
            boxes = [w for w in walk.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(second.pid),
                                          "--name", "."]).split() if w != main]
            return boxes[0] if boxes else None
        box = walk.until(refusal, 60, "the second copy opened the busy project without a word")
        walk.screenshot("first-hour-busy-project-refused.png")
        walk.key(box, "Return")
        walk.gone(box, 20, "the second copy's message")
        walk.idle()
        listed = walk.until(lambda: recent_projects(walk) or None, 10, "the recent list is empty")
        walk.note("the recent list after the refused open: %s" % listed)
        if listed[:1] != [walk.project]:
            raise StepFailed("the busy project left the recent list: %s" % listed)
        # The second copy shows no project, and its File menu still offers this one.
        walk.key(main, "alt+f")
        walk.screenshot("first-hour-second-copy-recent-kept.png")
        walk.key(main, "Escape")
        walk.key(main, "alt+f")
        subprocess.run(["xdotool", "key", "x"], env=walk.env, check=True, timeout=30)
        walk.until_ended(60, "the second copy did not end on File > Exit", process=second, key=None)
    finally:
        for window in anchored:
            if window in walk.anchors:
                walk.anchors.remove(window)
        if second.poll() is None:
            second.terminate()
            second.wait(10)
    if walk.app.poll() is not None or not walk.windows(re.escape(PROJECT) + r" - Corvane Fenwold( - \[Survey\])?"):
        raise StepFailed("this copy of the program no longer shows the project")


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("choose a feature code library on the property sheet's feature page", choose_a_library_on_the_feature_page),
    ("the project's window stays open while its properties are", the_project_window_stays_while_its_properties_are_open),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import the SDR file", import_the_sdr_file),
    ("import the DC file", import_the_dc_file),
    ("undo and redo the recompute from the toolbar", undo_and_redo_the_recompute),
    ("recompute again and every point stays where it is", recompute_again_and_nothing_moves),
    ("the plan shows the points", the_plan_shows_the_points),
    ("a hostile field file fails and the program goes on", a_hostile_file_fails_and_the_program_goes_on),
    ("import an M5 job", import_an_m5_job),
    ("import an NMEA log", import_an_nmea_log),
    ("import a map interface file", import_a_map_interface_file),
    ("import an NGS datasheet", import_an_ngs_datasheet),
    ("import a baseline result file", import_a_baseline_result_file),
    ("import a digital level file and review its runs", import_a_level_file),
    ("import another maker's field file", import_another_makers_field_file),
    ("a project another copy has open stays in that copy's recent list", a_busy_project_stays_in_the_recent_list),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
