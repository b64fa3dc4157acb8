#!/usr/bin/python3
"""The exports: a BRV job imported and exported again, the feature code library to the data
collector and its codes as an SDR33 file, the plan as DXF, the points to the terrain model link, as GIS shapefiles and the plan
as a map interface file.

    /usr/bin/python3 exports.py --program <build>/desktop/brannock --out <folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


def kestrum_row():
    """The Kestrum filter's row in the Import dialog: row 13 of the survey library's filter table,
    after the data collector filter and the rows of that table before it (2 to 12)."""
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
    return DATA_COLLECTOR_FILES + 1 + len([k for k in rows if 2 <= k < 13 and k not in OTHER_TAB_ROWS])


def import_a_brv_job(walk):
    # A BRV job of a Kestrum total station: a station on a known point with one reference object,
    # both faces to two points, a coded point and a station of the height-difference program. The
    # job and what it must give are written by the BRV tests' script.
    jobs = os.path.join(walk.out, "brv")
    walk.run(["/usr/bin/python3", os.path.join(SOURCE, "survey", "jobs", "tests", "make_brv_jobs.py"), jobs],
             check=True)
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, kestrum_row())
    walk.screenshot("brv-import-filter.png")
    # The filter's options: the Kestrum page and the duplicate point page; cancelled.
    walk.click_control(dialog, IMPORT, 1270)
    sheet = walk.window("Import Options", 20)
    walk.screenshot("brv-import-options.png")
    walk.key(sheet, "Escape")
    walk.gone(sheet, 10, "Import Options (Escape)")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, os.path.join(jobs, "stations.brv"))
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the BRV import")
    expected = [line.split() for line in open(os.path.join(jobs, "stations.expected"))]
    for row in expected:
        if row[0] != "point":
            continue
        name, want = row[1], (float(row[2]), float(row[3]))
        rows = walk.until(lambda: walk.sql("SELECT Northing, Easting FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL" % name), 60,
                          "the BRV point %s has no position" % name)
        got = tuple(float(v) for v in rows[0])
        worst = max(abs(a - b) for a, b in zip(got, want))
        walk.note("BRV point %s: %s, job %s, %.4f m apart" % (name, got, want, worst))
        if worst > 0.001:
            raise StepFailed("the BRV point %s is at %s, the job gives %s" % (name, got, want))
    stations = walk.sql("SELECT COUNT(*) FROM [Terrestrial Setup] WHERE BacksightPointID <> 0 AND PointID IN "
                        "(SELECT PointID FROM Point WHERE Name IN ('S1', 'S2'))")[0][0]
    if int(stations) != 2:
        raise StepFailed("%s station set-ups of the BRV job, not 2" % stations)
    shots = walk.sql("SELECT COUNT(*) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] s ON "
                     "s.TerrestrialSetupID = o.TerrestrialSetupID WHERE s.PointID IN "
                     "(SELECT PointID FROM Point WHERE Name IN ('S1', 'S2'))")[0][0]
    if int(shots) != 5:
        raise StepFailed("%s observations of the BRV job, not 5" % shots)


def open_export_on(walk, tab):
    """Opens Export from the list bar's Common Tasks (scrolled until Export is the third of the
    three items it shows whole) and changes to the tab (its place in dialog units)."""
    main = walk.main
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(main, *LIST_BAR_SCROLL_DOWN)
    walk.click(main, LIST_BAR_FIRST_ITEM[0], LIST_BAR_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    dialog = walk.window("Export")
    width, height, _ = walk.layouts[EXPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    return dialog


def export_the_points_as_a_brv_job(walk):
    """File > Export of every point into a Kestrum BRV job: the list bar's Export task, the "Kestrum
    BRV Job" entry of the Survey tab (the Quenby GPS export's options looked at on the way), its
    options and a file chosen in the save dialog. Each point of the BRV
    job just imported must come back with its name and its position to the millimetre, and the
    file must read whole as items "code=value" in lines ending CR LF."""
    main = walk.main
    dialog = open_export_on(walk, SURVEY_TAB)
    # On the way: the Quenby GPS export's options, looked at and cancelled.
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "M5 G")
    walk.click_control(dialog, EXPORT, 1270)
    quenby = walk.window("Quenby GPS Export Options", 20)
    walk.screenshot("quenby-export-options.png")
    walk.key(quenby, "Escape")
    walk.gone(quenby, 10, "Quenby GPS Export Options (Escape)")
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "Kestrum")
    walk.screenshot("brv-export-filter.png")
    # The filter's options: only the length unit can be chosen; confirmed as they come.
    walk.click_control(dialog, EXPORT, 1270)
    options = walk.window("Kestrum Export Options", 20)
    walk.screenshot("brv-export-options.png")
    walk.key(options, "Return")
    walk.gone(options, 10, "Kestrum Export Options (OK)")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    path = os.path.join(walk.work, "points.brv")
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(path) or None, 60, "no BRV job was written to " + path)
    walk.until(lambda: not walk.windows("Export"), 30, "the Export dialog stayed open after the BRV export")
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(main, *LIST_BAR_SCROLL_UP)
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    if lines[-1] != b"" or any(b"\n" in line or b"=" not in line for line in lines[:-1]):
        raise StepFailed("the BRV job %s is not made of CR LF lines of code=value items" % path)
    written, name = {}, None
    for line in lines[:-1]:
        code, value = line.decode("latin-1").split("=", 1)
        if code == "5":
            name = value
            written[name] = {}
        elif name is not None:
            written[name][code] = value
    jobs = os.path.join(walk.out, "brv")
    for row in (line.split() for line in open(os.path.join(jobs, "stations.expected"))):
        if row[0] != "point":
            continue
        got = written.get(row[1], {})
        want = walk.sql("SELECT printf('%%.3f', Northing), printf('%%.3f', Easting) FROM Point WHERE Name = '%s' "
                        "AND Northing IS NOT NULL" % row[1])
        walk.note("BRV export of %s: 37=%s 38=%s, project %s" % (row[1], got.get("37"), got.get("38"), want))
        if not want or [got.get("37"), got.get("38")] != list(want[0]):
            raise StepFailed("the BRV job gives %s for %s, the project %s" % (got, row[1], want))
    walk.note("BRV job %s: %d points, %d bytes" % (path, len(written), len(data)))


LIST_BAR_SCROLL_DOWN = (167, 294)  # the open Common Tasks group's scroll arrow: one item a click
EXPORT = 2022                      # the Export dialog's template


def export_the_plan_as_dxf(walk):
    """File > Export of the plan as a drawing: the list bar's Export task, the
    "DXF Drawing" entry of the Other tab, its settings dialog (confirmed as it comes: ASCII DXF,
    version 13), and a file chosen in the save dialog. The drawing must read strictly in ezdxf,
    pass its audit and hold one insertion per point of the project that has coordinates."""
    dialog = open_export_on(walk, OTHER_TAB)
    # The entry is found by its name, wherever the tab's other entries put it.
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "DXF")
    walk.screenshot("dxf-export-filter.png")
    walk.click_control(dialog, EXPORT, 1270)
    settings = walk.window("DWG/DXF Export", 20)
    walk.screenshot("dxf-export-settings.png")
    walk.key(settings, "Return")
    walk.gone(settings, 10, "DWG/DXF Export (OK)")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    path = os.path.join(walk.work, "plan.dxf")
    chooser = walk.window("Save As", 20)
    walk.screenshot("dxf-export-save.png")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(path) or None, 60, "no drawing was written to " + path)
    walk.note("the drawing is written")
    walk.until(lambda: not walk.windows("Export"), 30, "the Export dialog stayed open after the export")
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Northing IS NOT NULL AND Easting IS NOT NULL "
                          "AND Northing < 1e300 AND Easting < 1e300")[0][0])
    # The version as the file states it (ezdxf reads a version 13 drawing as a version 2000 one).
    check = ("import ezdxf, re, sys\n"
             "doc = ezdxf.readfile(sys.argv[1])\n"
             "a = doc.audit()\n"
             "v = re.search(r'\\$ACADVER\\s+1\\s+(AC\\d+)', open(sys.argv[1], encoding='latin-1').read()).group(1)\n"
             "print(len(a.errors), len(a.fixes), len(doc.modelspace().query('INSERT')), v)\n")
    out = walk.run(["/usr/bin/python3", "-c", check, path]).split()
    walk.note("exported drawing %s: audit errors, fixes, insertions, version %s; %d points" % (path, out, points))
    if out != ["0", "0", str(points), "AC1012"]:
        raise StepFailed("the drawing gives %s (audit errors, fixes, insertions, version), not 0 0 %d AC1012"
                         % (out, points))


def send_the_points_to_the_terrain_model_link(walk):
    """CAD > Terrain Model Link: a new surface "Ground" of every point with north, east and
    elevation (nothing is selected), of which the link builds a terrain model in the exchange
    folder (its surface file names it and counts the points and triangles); then CAD >
    Terrain Model List shows it, chosen as the surface used last, and is cancelled; so is CAD > Road
    Points Export."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "k"], check=True)
    dialog = walk.window("New Terrain Surface")
    walk.type(dialog, "Ground")
    walk.screenshot("terrain-new-surface.png")
    walk.key(dialog, "Return")
    walk.until_answered(lambda: not walk.windows("New Terrain Surface"), 60, "the new surface dialog stayed open")
    folder = os.path.join(walk.project, "Vantrel - Halvic")
    surface = os.path.join(folder, "SPARM001")
    walk.until(lambda: os.path.exists(os.path.join(folder, "DSTRI001")) or None, 30,
               "the link built no terrain model in " + folder)
    import configparser
    parameters = configparser.ConfigParser(strict=False)
    parameters.optionxform = str
    parameters.read(surface)
    record = dict(parameters["Link"]) if parameters.has_section("Link") else {}
    name = parameters.get("Header", "SurfaceName", fallback=None)
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Northing < 1e300 AND Easting < 1e300 AND "
                          "Elevation < 1e300")[0][0])
    walk.note("terrain surface %s (%s): %s; the project has %d points with north, east and elevation"
              % (surface, name, record, points))
    if name != "Ground" or int(record.get("Points", "-1")) != points or int(record.get("Triangles", "0")) < 1:
        raise StepFailed("the link read %s points and made %s triangles for %s, the project has %d points"
                         % (record.get("Points"), record.get("Triangles"), name, points))
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "s"], check=True)
    opened = walk.window("Open Terrain Surface")
    walk.screenshot("terrain-open-surface.png")
    walk.key(opened, "Escape")
    walk.gone(opened, 10, "Open Terrain Surface (Escape)")
    # CAD > Road Points Export (its mnemonic is shared with Apply Annotation Template, so the key
    # moves to it the second time); cancelled, so the road link program is not started.
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "p", "p", "Return"], check=True)
    road = walk.window("Road Points Export")
    walk.screenshot("road-points-export.png")
    walk.key(road, "Escape")
    walk.gone(road, 10, "Road Points Export (Escape)")


def export_the_points_as_gis_shapefiles(walk):
    """File > Export of the points as GIS shapefiles: the list bar's Export task, the tab after
    Other (reached with the arrow key), the "GIS shapefile" entry, its options (file format 0
    fixed; confirmed as they come) and a file chosen in the save dialog. The project has no
    feature attribute tables, so every point with coordinates is one "PntPosn" feature; GDAL must
    read them all without a complaint."""
    dialog = open_export_on(walk, OTHER_TAB)
    walk.key(dialog, "Right")
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "GIS s")
    walk.screenshot("gis-export-filter.png")
    walk.click_control(dialog, EXPORT, 1270)
    options = walk.window("GIS Export Options", 20)
    walk.screenshot("gis-export-options.png")
    walk.key(options, "Return")
    walk.gone(options, 10, "GIS Export Options (OK)")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    folder = os.path.join(walk.work, "gis")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "points.dbf")
    chooser = walk.window("Save As", 20)
    walk.screenshot("gis-export-save.png")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    shp = os.path.join(folder, "PntPosn.shp")
    walk.until(lambda: not walk.windows("Export") or None, 60, "the Export dialog stayed open after the GIS export")
    walk.until(lambda: os.path.exists(shp) or None, 10, "no shapefile was written to " + folder)
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Northing IS NOT NULL AND Easting IS NOT NULL "
                          "AND Northing < 1e300 AND Easting < 1e300")[0][0])
    result = subprocess.run(["ogr2ogr", "-f", "GeoJSON", "/vsistdout/", shp], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    features = result.stdout.count('"type": "Feature"')
    walk.note("exported shapefile %s: %d features, %d points, GDAL said %r" % (shp, features, points, result.stderr))
    if result.returncode != 0 or result.stderr.strip() or features != points:
        raise StepFailed("the shapefile gives %d features (GDAL: %r), not %d" % (features, result.stderr, points))


def export_the_feature_code_library_to_the_data_collector(walk):
    """File > Export of a feature code library to the data collector: the list bar's Export task,
    the "Feature and Attribute Library (FCX)" entry of the Survey tab, its options (the data
    collector version dialog, closed with Escape), then OK and a file named in the project's Export
    folder: the feature code library chooser opens and its OK takes the library it offers. The feature file is written in the project's Export
    folder and sent to the field device; no device is connected, so the upload fails and a
    message box tells why (answered). The local file is gone after the failed upload too."""
    dialog = open_export_on(walk, SURVEY_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "Feature and")
    walk.screenshot("feature-library-export-filter.png")
    walk.click_control(dialog, EXPORT, 1270)
    versions = walk.window("Data Collector Version", 20)
    walk.screenshot("feature-library-export-version.png")
    walk.key(versions, "Escape")
    walk.gone(versions, 10, "Data Collector Version (Escape)")
    walk.click_control(dialog, EXPORT, 1)
    folder = os.path.join(walk.project, "Export")
    save = walk.window("Save As", 20)
    walk.screenshot("feature-library-export-save.png")
    walk.key(save, "ctrl+a")
    walk.type(save, os.path.join(folder, "library.fcx"))
    walk.key(save, "Return")
    chooser = walk.window("Feature Code Library", 20)
    walk.screenshot("feature-library-export-chooser.png")
    walk.key(chooser, "Return")
    walk.gone(chooser, 10, "the library chooser (OK)")
    answered = walk.answer_messages()
    if answered == 0:
        raise StepFailed("no message told why the feature file could not be sent")
    if walk.windows("Export"):
        walk.key(walk.windows("Export")[0], "Escape")
    walk.until(lambda: not walk.windows("Export") or None, 20, "the Export dialog stayed open")
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)
    left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    walk.note("feature library export: %d message boxes answered, Export folder holds %s" % (answered, left))
    if any(name.upper().endswith((".FCX", ".DDF", ".TXT")) for name in left):
        raise StepFailed("the feature file stayed in %s after the failed upload: %s" % (folder, left))
def export_the_sdr33_feature_code_list(walk):
    """File > Export of the codes of a feature code library as an SDR33 file: the list bar's Export
    task, the "SDR33 Feature Code List" entry of the Survey tab, OK, a file named in the project's
    Export folder and the library the feature code library chooser offers (its OK). The export
    asks the CAD subsystem through the main window for the library and its codes; the file must
    be written, open with the SDR33 header and hold a feature code note for each code, and no
    message may say that feature code libraries are not available."""
    dialog = open_export_on(walk, SURVEY_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "SDR33 Feature")
    walk.screenshot("sdr33-code-list-filter.png")
    walk.click_control(dialog, EXPORT, 1)
    folder = os.path.join(walk.project, "Export")
    path = os.path.join(folder, "codes.sdr")
    handled = set()
    while len(handled) < 2:
        kind, window = walk.until(
            lambda: ("save", walk.windows("Save As")[0]) if "save" not in handled and walk.windows("Save As") else
            ("chooser", walk.windows("Feature Code Library")[0])
            if "chooser" not in handled and walk.windows("Feature Code Library") else
            ("message", walk.message_boxes()[0]) if walk.message_boxes() else None,
            30, "neither the save dialog nor the feature code library chooser opened")
        if kind == "message":
            picture = walk.screenshot("sdr33-code-list-message.png")
            raise StepFailed("the SDR33 feature code list export showed a message instead of exporting: %s" % picture)
        handled.add(kind)
        if kind == "save":
            walk.screenshot("sdr33-code-list-save.png")
            walk.key(window, "ctrl+a")
            walk.type(window, path)
            walk.key(window, "Return")
        else:
            walk.screenshot("sdr33-code-list-chooser.png")
            walk.key(window, "Return")
        walk.gone(window, 10, "the %s dialog (OK)" % kind)
    answered = walk.answer_messages(until=lambda: os.path.exists(path))
    if walk.windows("Export"):
        walk.key(walk.windows("Export")[0], "Escape")
    walk.until(lambda: not walk.windows("Export") or None, 20, "the Export dialog stayed open")
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)
    data = open(path, "rb").read() if os.path.exists(path) else b""
    codes = data.count(b"13FC")
    walk.note("SDR33 feature code list %s: %d bytes, %d feature code notes, %d message boxes answered, first line %r"
              % (path, len(data), codes, answered, data.split(b"\r\n")[0][:40]))
    if answered:
        raise StepFailed("the SDR33 feature code list export answered with %d message boxes" % answered)
    if not data.startswith(b"00NMSDR33") or codes == 0:
        raise StepFailed("the SDR33 feature code list %s is not an SDR33 file of feature codes: %r" % (path, data[:80]))


LIST_BAR_COMMON_TASKS = (92, 72)  # the Common Tasks group's header, in the main window


def export_the_plan_as_a_map_interface_file(walk):
    """File > Export of the plan for the map product: the list bar's Export task, the "Map
    Interface File" entry of the Other tab, all records, and a file chosen in the save dialog. The
    file must end its lines in CR LF, open with the header and the project's coordinate system
    record, and hold one point record for every point of the project."""
    # Back in the Survey workspace (the View menu's first item), its list bar's Common Tasks open
    # again (the Tools step leaves Tools open) and scrolled back to the top.
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.click(walk.main, *LIST_BAR_COMMON_TASKS)
    for _ in range(4):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)
    dialog = open_export_on(walk, OTHER_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "Map")
    walk.screenshot("map-interface-export-filter.png")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    path = os.path.join(walk.work, "plan-map.dat")
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    answered = 0
    deadline = walk.deadline(30)
    while not deadline.over() and not os.path.exists(path):
        answered += walk.answer_messages()
    if not os.path.exists(path):
        raise StepFailed("no map interface file was written to %s (%d messages answered)" % (path, answered))
    walk.until(lambda: not walk.windows("Export"), 30, "the Export dialog stayed open after the export")
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    points = int(walk.sql("SELECT COUNT(*) FROM Point")[0][0])
    # The project's points, not the generated ones ("=-1", ...) an arc without a centre point gets.
    records = sum(1 for i, line in enumerate(lines[:-1])
                  if line == b"POINTREC" and not lines[i + 1][16:].startswith(b"="))
    bare = data.replace(b"\r\n", b"").count(b"\n")
    walk.note("map interface file %s: %d lines, %d point records for %d points, first lines %s"
              % (path, len(lines), records, points, lines[:5]))
    if bare or not lines[0].startswith(b"VELDRAN INTERFACE FILE VERSION 1.0") or b"PROJECTION REC" not in lines:
        raise StepFailed("the map interface file does not open with its header and coordinate system record "
                         "in CR LF lines: %s" % lines[:6])
    if records != points:
        raise StepFailed("the map interface file holds %d point records for %d points" % (records, points))


STEPS = FROM_FIELD_FILES + [
    ("import a BRV job", import_a_brv_job),
    ("export the points as a BRV job", export_the_points_as_a_brv_job),
    ("export the feature code library to the data collector", export_the_feature_code_library_to_the_data_collector),
    ("export the codes of a feature code library as an SDR33 file", export_the_sdr33_feature_code_list),
    ("export the plan as a DXF drawing", export_the_plan_as_dxf),
    ("send the points to the terrain model link from the CAD menu", send_the_points_to_the_terrain_model_link),
    ("export the points as GIS shapefiles", export_the_points_as_gis_shapefiles),
    ("export the plan as a map interface file", export_the_plan_as_a_map_interface_file),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
