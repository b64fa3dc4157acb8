#!/usr/bin/python3
"""Line work from coded points as the surveyor measured them: a new project asks for its feature
codes to be processed on import (the property sheet's Feature Codes page), a comma-delimited file
of coded points of our own (a fence of four posts, a kerb of four points measured along a bend, a
tree) is imported, and the shipped library makes the fence's lines in order, the kerb's curves
with their bearings, the tree's description and its selection set at once. The CAD plan draws
each curve leaving and reaching its points along the bearings the project stores (the plan's own
account of the points it strokes, found drawn on the screen), and the DXF export in version 2000
(read with ezdxf) writes the fence's three lines end to end and the kerb as one spline-fit
polyline whose curve leaves and reaches every kerb point along its stored bearing, its frame after
its curve, so that no chord is drawn over the curve (GDAL reads the curve-fit vertices alone); the
status line names the version the export writes. The GIS shapefile export writes the fence's lines
and the kerb's curves (read with ogrinfo), each curve along the DXF's curve-fit vertices. A data collector job keying a second fence then
makes its three lines once, and a second comma-delimited file of 80 new points, two of the first
file's named again in lower case and a name beyond ASCII adds each new point once where the file
puts it, none for the names again, and the plan draws a mark at every new point's place.

    /usr/bin/python3 line_work.py --program <build>/desktop/brannock --out <folder>
"""
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import plan_mouse  # noqa: E402  (the plan's own account of what it drew)

# The coded points (name, north, east, elevation, code): a fence of four posts, a kerb of four
# points measured along a bend, a tree.
CODED = [
    ("F1", 5000.0, 1000.0, 10.0, "FENCE"),
    ("F2", 5010.0, 1000.0, 10.1, "FENCE"),
    ("F3", 5020.0, 1004.0, 10.2, "FENCE"),
    ("F4", 5028.0, 1012.0, 10.3, "FENCE"),
    ("K1", 5000.0, 1030.0, 10.0, "KERB"),
    ("K2", 5003.0, 1045.0, 10.0, "KERB"),
    ("K3", 5001.0, 1060.0, 10.0, "KERB"),
    ("K4", 4990.0, 1072.0, 10.0, "KERB"),
    ("T1", 5015.0, 1025.0, 11.0, "TREE"),
]
KERB = ["K1", "K2", "K3", "K4"]
FENCE = ["F1", "F2", "F3", "F4"]
SHEET_TABS = (50, 28)          # the property sheet's first tab, from the sheet's upper left corner
FEATURE_CODES_TAB = 3          # the Feature Codes page among the tabs (the arrow key moves there)
COMMA_DELIMITED = 0            # the comma-delimited points filter's row on the Import dialog's Survey tab
LIST_BAR_SCROLL_DOWN = (167, 294)  # the open Common Tasks group's scroll arrow: one item a click
EXPORT = 2022                  # the Export dialog's template
DRAWING_SETTINGS = 1539       # the drawing export's settings
TANGENT_TOLERANCE = 0.1        # degrees


def bearing(de, dn):
    return math.degrees(math.atan2(de, dn)) % 360


def off(a, b):
    """How far apart two bearings are, in degrees."""
    return abs((a - b + 180) % 360 - 180)


def cubic_ends(points):
    """The directions (de, dn) at both ends of one cubic piece sampled at equal steps: the
    four-point differences, exact for a cubic."""
    def diff(p0, p1, p2, p3):
        return tuple(-11 * a + 18 * b - 9 * c + 2 * d for a, b, c, d in zip(p0, p1, p2, p3))
    start = diff(*points[:4])
    end = tuple(-v for v in diff(*points[::-1][:4]))
    return start, end


def stored_curves(walk):
    """The kerb's curves as the project stores them: (from, to, start bearing, end bearing)."""
    return [(r[0], r[1], float(r[2]), float(r[3])) for r in walk.sql(
        "SELECT a.Name, b.Name, c.StartBearing, c.EndBearing FROM Curve c JOIN Point a ON a.PointID = c.StartPointID "
        "JOIN Point b ON b.PointID = c.EndPointID ORDER BY c.[Curve ID]")]


def tick_processing_on_import(walk):
    """The property sheet New Project opens: its Feature Codes page, "Process feature codes on
    import" ticked with the shipped library, OK; the project's settings keep it."""
    sheet = walk.window("Project Properties", 30)
    walk.click(sheet, *SHEET_TABS)
    walk.press(*["Right"] * FEATURE_CODES_TAB)
    walk.key(sheet, "alt+p")
    walk.screenshot("feature-codes-page.png")
    close_the_property_sheet(walk)
    ini = os.path.join(walk.project, "qvx_v160.ini")
    kept = walk.until(lambda: re.search(r"^Feature Code On Import=(\d+)", open(ini, encoding="latin-1").read(), re.M),
                      10, "the project's settings do not keep processing on import")
    walk.note("the project's settings: Feature Code On Import=%s" % kept.group(1))
    if kept.group(1) != "1":
        raise StepFailed("the project keeps Feature Code On Import=%s after it was ticked" % kept.group(1))


def import_the_coded_points(walk):
    """File > Import of the comma-delimited file: its points, and at once their line work: the
    fence's three lines in the order of its posts, the kerb's three curves whose bearings are the
    chords' of their neighbours (atan2(dE, dN)), the tree's description and its selection set."""
    path = os.path.join(walk.work, "coded points.csv")
    with open(path, "w", newline="") as f:
        for name, north, east, elevation, code in CODED:
            f.write("%s,%.3f,%.3f,%.3f,%s\r\n" % (name, north, east, elevation, code))
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, COMMA_DELIMITED)
    walk.screenshot("coded-points-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))
    walk.idle()
    at = {r[0]: (float(r[1]), float(r[2])) for r in walk.sql("SELECT Name, Easting, Northing FROM Point")}
    if sorted(at) != sorted(p[0] for p in CODED):
        raise StepFailed("the import gave the points %s" % sorted(at))
    lines = walk.until(lambda: walk.sql("SELECT a.Name, b.Name FROM Line l JOIN Point a ON a.PointID = l.StartPointID "
                                        "JOIN Point b ON b.PointID = l.EndPointID ORDER BY l.[Line ID]") or None,
                       30, "the import made no line work")
    walk.note("fence lines: %s" % lines)
    if lines != [list(p) for p in zip(FENCE, FENCE[1:])]:
        raise StepFailed("the fence's lines are %s, not F1-F2, F2-F3, F3-F4" % lines)
    curves = stored_curves(walk)
    walk.note("kerb curves (from, to, stored start and end bearing): %s" % curves)
    if [c[:2] for c in curves] != [tuple(p) for p in zip(KERB, KERB[1:])]:
        raise StepFailed("the kerb's curves are %s" % curves)
    # The first curve leaves along its chord; each later point's tangent runs parallel to the
    # chord across it (from the point before to the point after); each curve ends where the next
    # one starts.
    e = lambda n: at[n][0]  # noqa: E731
    n = lambda p: at[p][1]  # noqa: E731
    want = [bearing(e("K2") - e("K1"), n("K2") - n("K1")), bearing(e("K3") - e("K1"), n("K3") - n("K1")),
            bearing(e("K4") - e("K2"), n("K4") - n("K2"))]
    for i, c in enumerate(curves):
        if off(c[2], want[i]) > 1e-6:
            raise StepFailed("the curve %s-%s starts on bearing %.6f, not the chord's %.6f" % (c[0], c[1], c[2], want[i]))
        if i + 1 < len(curves) and off(c[3], curves[i + 1][2]) > 1e-6:
            raise StepFailed("the curve %s-%s ends on %.6f, the next starts on %.6f" % (c[0], c[1], c[3], curves[i + 1][2]))
    tree = walk.sql("SELECT Description FROM Point WHERE Name = 'T1'")
    trees = walk.sql("SELECT p.Name FROM [Selection Set Data] d JOIN [Selection Set Name] s ON "
                     "s.[Selection set name ID] = d.[Selection set name ID] JOIN Point p ON p.PointID = d.[Record ID] "
                     "WHERE s.[Selection set name] = 'Trees' AND d.[Table name] = 'Point'")
    walk.note("the tree: description %s, the set Trees %s" % (tree, trees))
    if tree != [["Tree"]] or trees != [["T1"]]:
        raise StepFailed("the tree's description is %s and the set Trees holds %s" % (tree, trees))
    walk.curves = curves
    walk.at = at


def the_plan_draws_each_curve_along_its_bearings(walk):
    """The CAD workspace's plan: its own account of each curve it strokes lies on drawn pixels of
    the screen, and the curve leaves and reaches each kerb point on the bearing the project
    stores, within 0.1 degree."""
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.idle()

    def drawn():
        state = plan_mouse.plan_state(walk)
        if not state:
            return None
        lines = plan_mouse.read_lines(max((os.path.join(plan_mouse.state_folder(walk), f) for f in
                                           os.listdir(plan_mouse.state_folder(walk)) if re.fullmatch(r"plan-\d+\.txt", f)),
                                          key=os.path.getmtime)) or []
        pieces = [[float(v) for v in line.split()[4:]] for line in lines if line.startswith("curve ")]
        return (state, pieces) if len(pieces) == 3 else None

    state, pieces = walk.until(drawn, 30, "the plan gives no account of three curves")
    shot = walk.screenshot("line-work-plan.png")
    width, _, raw = walk.pixels(shot)
    origin = plan_mouse.plan_origin(walk, state)
    missed = 0
    total = 0
    tangents = []
    for piece, curve in zip(pieces, walk.curves):
        points = list(zip(piece[0::2], piece[1::2]))
        if len(points) != 17:
            raise StepFailed("the plan strokes the curve %s-%s through %d points" % (curve[0], curve[1], len(points)))
        # Every stroked point away from the end marks lies on a drawn pixel (or next to one).
        for east, north in points[2:-2]:
            x, y = plan_mouse.to_screen(state, origin, east, north)
            total += 1
            near = [raw[(int(round(y)) + dy) * width * 3 + (int(round(x)) + dx) * 3] for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
            if min(near) > 160:
                missed += 1
        start, end = cubic_ends(points)
        tangents.append((curve[0], bearing(*start), curve[2]))
        tangents.append((curve[1], bearing(*end), curve[3]))
    walk.note("plan: %d of %d stroked curve points not on a drawn pixel" % (missed, total))
    if missed > total // 10:
        raise StepFailed("%d of %d points the plan says it stroked are not drawn on the screen (%s)" % (missed, total, shot))
    walk.note("plan tangents (point, drawn, stored): %s" % ", ".join("%s %.3f/%.3f" % t for t in tangents))
    worst = max(off(d, s) for _, d, s in tangents)
    if worst > TANGENT_TOLERANCE:
        raise StepFailed("the plan draws a curve %.3f degrees off its stored bearing: %s" % (worst, tangents))


def open_export_on(walk, tab):
    main = walk.main
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(main, *LIST_BAR_SCROLL_DOWN)
    walk.click(main, LIST_BAR_FIRST_ITEM[0], LIST_BAR_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    dialog = walk.window("Export")
    width, height, _ = walk.layouts[EXPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    return dialog


DXF_CHECK = r"""
import ezdxf, json, re, sys
doc = ezdxf.readfile(sys.argv[1])
audit = doc.audit()
out = {"version": re.search(r"\$ACADVER\s+1\s+(AC\d+)", open(sys.argv[1], encoding="latin-1").read()).group(1),
       "errors": len(audit.errors), "lines": [], "polylines": []}
for e in doc.modelspace():
    if e.dxftype() == "LINE":
        out["lines"].append([list(e.dxf.start)[:2], list(e.dxf.end)[:2]])
    elif e.dxftype() == "POLYLINE":
        out["polylines"].append({"flags": e.dxf.flags, "smooth": e.dxf.smooth_type,
                                 "vertices": [[v.dxf.location[0], v.dxf.location[1], v.dxf.flags] for v in e.vertices]})
print(json.dumps(out))
"""

# The drawing as GDAL's reader takes it: each feature's geometry type and points.
OGR_CHECK = r"""
import json, sys
from osgeo import ogr
source = ogr.Open(sys.argv[1])
layer = source.GetLayer(0)
print(json.dumps([[f.GetGeometryRef().GetGeometryName(), [list(p)[:2] for p in f.GetGeometryRef().GetPoints() or []]]
                  for f in layer]))
"""


def export_the_line_work_as_dxf(walk):
    """File > Export of the drawing in version 2000 (chosen in its settings; the status bar names
    the version chosen): ezdxf reads an AC1015 file without audit errors, the fence as three LINEs
    joined end to end in the order of its posts, and the kerb as one spline-fit polyline whose
    curve-fit vertices run from K1 to K4 through K2 and K3 with the frame's control points after
    them; the curve leaves and reaches each kerb point on its stored bearing within 0.1 degree."""
    dialog = open_export_on(walk, OTHER_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "DXF")
    walk.click_control(dialog, EXPORT, 1270)
    settings = walk.window("DWG/DXF Export", 20)
    walk.layouts[DRAWING_SETTINGS] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[
        DRAWING_SETTINGS]
    # The version list after the format list, where the dialog opens; its last entry is version 2000.
    walk.key(settings, "Tab")
    walk.press("End")
    walk.screenshot("dxf-version-2000.png")
    walk.click_control(settings, DRAWING_SETTINGS, 1)
    walk.gone(settings, 10, "DWG/DXF Export (OK)")
    # The status line names the version the export now writes, at once.
    shown = walk.until(lambda: (lambda s: s if s and s.get("message") == "Version 2000, Ascii DXF" else None)(
        plan_mouse.status_bar(walk)), 10, "the status line does not name version 2000: %s" % plan_mouse.status_bar(walk))
    walk.note("the status line after the settings: %r (%s)" % (shown["message"], walk.screenshot("dxf-export-status.png")))
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    path = os.path.join(walk.work, "line work.dxf")
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(path) or None, 60, "no drawing was written to " + path)
    walk.until(lambda: not walk.windows("Export"), 30, "the Export dialog stayed open after the export")
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)
    got = json.loads(walk.run(["/usr/bin/python3", "-c", DXF_CHECK, path], check=True))
    walk.note("drawing %s: version %s, %d audit errors, %d lines, %d polylines" %
              (path, got["version"], got["errors"], len(got["lines"]), len(got["polylines"])))
    if got["version"] != "AC1015" or got["errors"]:
        raise StepFailed("the drawing is %s with %d audit errors, not AC1015 without" % (got["version"], got["errors"]))
    at = walk.at
    close = lambda p, name: abs(p[0] - at[name][0]) < 1e-3 and abs(p[1] - at[name][1]) < 1e-3  # noqa: E731
    lines = got["lines"]
    if len(lines) != 3 or not all(close(l[0], a) and close(l[1], b) for l, a, b in zip(lines, FENCE, FENCE[1:])):
        raise StepFailed("the fence is drawn as %s" % lines)
    if len(got["polylines"]) != 1:
        raise StepFailed("the kerb is drawn as %d polylines" % len(got["polylines"]))
    kerb = got["polylines"][0]
    flags = [v[2] & 24 for v in kerb["vertices"]]
    fit = [v[:2] for v in kerb["vertices"] if v[2] & 8]
    frame = [v[:2] for v in kerb["vertices"] if v[2] & 16]
    walk.note("kerb polyline: flags %d, smooth type %d, %d curve-fit vertices, then %d frame vertices" %
              (kerb["flags"], kerb["smooth"], len(fit), len(frame)))
    if flags != sorted(flags) or len(fit) != 25 or len(frame) != 4 or not all(close(p, k) for p, k in zip(frame, KERB)):
        raise StepFailed("the kerb's polyline holds the vertex flags %s" % flags)
    # No chord: the curve-fit vertices pass the kerb points in order and never jump back.
    for i, k in enumerate(KERB):
        if not close(fit[8 * i], k):
            raise StepFailed("the curve-fit vertex %d is %s, not %s" % (8 * i, fit[8 * i], k))
    steps = [math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(fit, fit[1:])]
    if max(steps) > 3.0:
        raise StepFailed("the curve jumps %.3f m between two of its vertices" % max(steps))
    tangents = []
    for i, curve in enumerate(walk.curves):
        start, end = cubic_ends(fit[8 * i: 8 * i + 9])
        tangents.append((curve[0], bearing(*start), curve[2]))
        tangents.append((curve[1], bearing(*end), curve[3]))
    walk.note("DXF tangents (point, drawn, stored): %s" % ", ".join("%s %.3f/%.3f" % t for t in tangents))
    # A reader that draws the curve-fit vertices and not the frame: the kerb is one line through
    # them, without a chord.
    features = json.loads(walk.run(["/usr/bin/python3", "-c", OGR_CHECK, path], check=True))
    walk.note("GDAL reads: %s" % [(kind, len(points)) for kind, points in features])
    kerbs = [points for kind, points in features if kind == "LINESTRING" and len(points) > 2]
    if len(kerbs) != 1 or len(kerbs[0]) != len(fit) or not all(
            math.hypot(a[0] - b[0], a[1] - b[1]) < 1e-3 for a, b in zip(kerbs[0], fit)):
        raise StepFailed("GDAL reads the kerb as %s, not the %d curve-fit vertices" % (kerbs, len(fit)))
    worst = max(off(d, s) for _, d, s in tangents)
    if worst > TANGENT_TOLERANCE:
        raise StepFailed("the drawing's curve is %.3f degrees off its stored bearing: %s" % (worst, tangents))
    walk.kerb_fit = fit


def export_the_line_work_as_gis_shapefiles(walk):
    """File > Export of the line work as GIS shapefiles (the tab after Other, "GIS shapefile", its
    options as they come): GDAL (ogrinfo) reads Lines.shp as the fence's three lines between its
    posts and the kerb's three curves, each a line of nine vertices from its first kerb point to
    its second along the same curve-fit vertices as the DXF export's, leaving and reaching every
    kerb point on its stored bearing; each feature names its two points."""
    dialog = open_export_on(walk, OTHER_TAB)
    walk.key(dialog, "Right")
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "GIS s")
    walk.screenshot("gis-line-work-filter.png")
    walk.click_control(dialog, EXPORT, 1270)
    options = walk.window("GIS Export Options", 20)
    walk.key(options, "Return")
    walk.gone(options, 10, "GIS Export Options (OK)")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    folder = os.path.join(walk.work, "gis")
    os.makedirs(folder, exist_ok=True)
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, os.path.join(folder, "line work.dbf"))
    walk.key(chooser, "Return")
    shp = os.path.join(folder, "Lines.shp")
    walk.until(lambda: not walk.windows("Export") or None, 60, "the Export dialog stayed open after the GIS export")
    walk.until(lambda: os.path.exists(shp) or None, 10, "no Lines shapefile was written to " + folder)
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)
    info = walk.run(["ogrinfo", "-ro", "-al", shp])
    count = re.search(r"^Feature Count: (\d+)", info, re.M)
    features = []
    for block in re.split(r"\nOGRFeature\(Lines\):\d+\n", info)[1:]:
        ends = (re.search(r"From_Point \(String\) = (\S*)", block), re.search(r"To_Point \(String\) = (\S*)", block))
        shape = re.search(r"LINESTRING Z? ?\(([^)]*)\)", block)
        vertices = [[float(v) for v in p.split()[:2]] for p in shape.group(1).split(",")] if shape else []
        features.append((ends[0].group(1) if ends[0] else None, ends[1].group(1) if ends[1] else None, vertices))
    walk.note("ogrinfo reads %s: %s features: %s" % (shp, count.group(1) if count else "?",
                                                    [(a, b, len(v)) for a, b, v in features]))
    at = walk.at
    close = lambda p, name: abs(p[0] - at[name][0]) < 1e-3 and abs(p[1] - at[name][1]) < 1e-3  # noqa: E731
    fence = [(a, b, v) for a, b, v in features if a in FENCE]
    kerb = [(a, b, v) for a, b, v in features if a in KERB]
    if [(a, b) for a, b, _ in fence] != list(zip(FENCE, FENCE[1:])) or not all(
            len(v) == 2 and close(v[0], a) and close(v[1], b) for a, b, v in fence):
        raise StepFailed("the shapefile holds the fence as %s" % fence)
    if [(a, b) for a, b, _ in kerb] != list(zip(KERB, KERB[1:])) or len(features) != 6:
        raise StepFailed("the shapefile holds the kerb as %s (the curves are left out?)" % [(a, b, len(v)) for a, b, v in kerb])
    tangents = []
    for i, ((a, b, vertices), curve) in enumerate(zip(kerb, walk.curves)):
        dxf = walk.kerb_fit[8 * i: 8 * i + 9]
        if len(vertices) != 9 or not close(vertices[0], a) or not close(vertices[-1], b) or not all(
                math.hypot(p[0] - q[0], p[1] - q[1]) < 2e-3 for p, q in zip(vertices, dxf)):
            raise StepFailed("the curve %s-%s is the line %s, not the DXF's curve-fit vertices %s" % (a, b, vertices, dxf))
        start, end = cubic_ends(vertices)
        tangents.append((curve[0], bearing(*start), curve[2]))
        tangents.append((curve[1], bearing(*end), curve[3]))
    walk.note("shapefile tangents (point, drawn, stored): %s" % ", ".join("%s %.3f/%.3f" % t for t in tangents))
    worst = max(off(d, s) for _, d, s in tangents)
    if worst > TANGENT_TOLERANCE:
        raise StepFailed("the shapefile's curve is %.3f degrees off its stored bearing: %s" % (worst, tangents))


# A second fence, keyed in a data collector job.
JOB_FENCE = [("G1", 4990.0, 1000.0, 10.0), ("G2", 4990.0, 1010.0, 10.0), ("G3", 4985.0, 1020.0, 10.0),
             ("G4", 4980.0, 1030.0, 10.0)]


def import_a_data_collector_job_of_coded_points(walk):
    """File > Import of a data collector job keying a second fence's four posts: its three lines
    made once, in the order of its posts (the import offers its records to the processing once)."""
    lines = lambda: walk.sql("SELECT a.Name, b.Name FROM Line l JOIN Point a ON a.PointID = l.StartPointID "  # noqa: E731
                             "JOIN Point b ON b.PointID = l.EndPointID ORDER BY l.[Line ID]")
    before = lines()
    path = os.path.join(walk.work, "second fence.sdr")
    with open(path, "w", newline="") as f:
        f.write("00NMSDR33 V04-04.28 0001Second fence    111111\r\n10NMSECONDFENCE     111111\r\n")
        for name, north, east, elevation in JOB_FENCE:
            f.write("08KI%-16s%16.4f%16.4f%16.4f%-16s\r\n" % (name, north, east, elevation, "FENCE"))
    # The dialog opens on the tab the export used last: the Survey tab's data collector filter.
    dialog = open_import_on(walk, SURVEY_TAB, DATA_COLLECTOR_FILES, scroll_up=0)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))
    walk.idle()
    made = walk.until(lambda: (lambda now: now[len(before):] if len(now) > len(before) else None)(lines()), 30,
                      "the job's import made no line work")
    walk.idle()
    made = lines()[len(before):]
    walk.note("the job's fence lines: %s" % made)
    names = [p[0] for p in JOB_FENCE]
    if made != [list(p) for p in zip(names, names[1:])]:
        raise StepFailed("the job's import made the lines %s, not G1-G2, G2-G3, G3-G4 once each" % made)


# A second comma-delimited file, without codes: 80 new points on a grid east of the work, two
# points of the first file named again in lower case, and a name of letters beyond ASCII.
MORE_POINTS = [("W%d" % (i + 1), 5100.0 + 2.5 * (i // 10), 1200.0 + 1.25 * (i % 10), 12.0 + 0.01 * i) for i in range(80)]
NAMED_AGAIN = [("f1", 5000.0, 1000.0, 10.0), ("k2", 5003.0, 1045.0, 10.0)]
BEYOND_ASCII = ("Brücke", 5090.0, 1190.0, 11.5)


def import_more_points_some_named_again_in_another_case(walk):
    """File > Import of a second comma-delimited file: each new point once at the file's
    coordinates, over a statement's worth of rows; the points it names again in lower case are
    the points already there (the project's names ignore the case of ASCII letters), so no point
    row is added for them and no line work either; the plan draws every new name."""
    before = {r[0]: r[1] for r in walk.sql("SELECT Name, PointID FROM Point")}
    lines_before = walk.sql("SELECT COUNT(*) FROM Line")
    path = os.path.join(walk.work, "more points.csv")
    rows = MORE_POINTS[:40] + NAMED_AGAIN + [BEYOND_ASCII] + MORE_POINTS[40:]
    # In the DOS code page 437, as the format has it.
    with open(path, "w", newline="", encoding="cp437") as f:
        for name, north, east, elevation in rows:
            f.write("%s,%.3f,%.3f,%.3f,\r\n" % (name, north, east, elevation))
    dialog = open_import_on(walk, SURVEY_TAB, COMMA_DELIMITED, scroll_up=0)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))
    walk.idle()
    new = MORE_POINTS + [BEYOND_ASCII]
    after = walk.until(lambda: (lambda r: r if len(r) >= len(before) + len(new) else None)(
        {r[0]: r[1] for r in walk.sql("SELECT Name, PointID FROM Point")}), 30, "the second file's points are not all in the project")
    added = sorted(set(after) - set(before))
    walk.note("points %d before, %d after; the names again: %s" % (len(before), len(after),
              [(n, after.get(n.upper())) for n, *_ in NAMED_AGAIN]))
    if added != sorted(p[0] for p in new):
        raise StepFailed("the second file added the points %s" % added)
    for name, *_ in NAMED_AGAIN:
        if name in after or after.get(name.upper()) != before.get(name.upper()):
            raise StepFailed("the point %s named again as %s became another point" % (name.upper(), name))
    at = {r[0]: [float(v) for v in r[1:]] for r in walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point")}
    for name, north, east, elevation in new:
        got = at.get(name)
        if not got or max(abs(got[0] - north), abs(got[1] - east), abs(got[2] - elevation)) > 0.0005:
            raise StepFailed("the point %s is at %s, the file gives %s" % (name, got, (north, east, elevation)))
    if walk.sql("SELECT COUNT(*) FROM Line") != lines_before:
        raise StepFailed("the points without codes made line work")
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.idle()
    # The wheel turned back over the plan until its extent holds every point of the project; then
    # a mark is drawn at each new point's place.
    everything = plan_mouse.points(walk)
    inside = lambda s: all(s["extent"][0] < p[3] < s["extent"][2] and s["extent"][1] < p[2] < s["extent"][3]  # noqa: E731
                           for p in everything)
    state = walk.until(lambda: plan_mouse.plan_state(walk), 10, "no plan state")
    origin = plan_mouse.plan_origin(walk, state)
    w, h = state["size"]
    plan_mouse.move(walk, origin[0] + w / 2, origin[1] + h / 2)
    for _ in range(6):
        if inside(state):
            break
        width = state["extent"][2] - state["extent"][0]
        walk.run(["xdotool", "click", "5"], check=True)
        state = walk.until(lambda: (lambda s: s if s and s["extent"][2] - s["extent"][0] > width * 1.1 else None)(
            plan_mouse.plan_state(walk)), 10, "a notch of the wheel back did not zoom the plan out")
    if not inside(state):
        raise StepFailed("six notches of the wheel back leave points outside the plan's extent %s" % (state["extent"],))
    walk.idle()
    state = plan_mouse.plan_state(walk)
    shot = walk.screenshot("more-points-plan.png")
    unmarked = []
    for name, north, east, _ in new:
        x, y = plan_mouse.to_screen(state, origin, east, north)
        if plan_mouse.dark_pixels(walk, shot, (int(x) - 2, int(y) - 2, int(x) + 3, int(y) + 3)) == 0:
            unmarked.append(name)
    walk.note("the plan's extent %s; new points with no mark at their place: %s" % (state["extent"], unmarked))
    if unmarked:
        raise StepFailed("the plan draws no mark at the new points %s (%s)" % (unmarked, shot))


STEPS = [
    ("ask the program for an account of its views", plan_mouse.ask_for_the_views_state),
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("tick Process feature codes on import on the property sheet's Feature Codes page", tick_processing_on_import),
    ("import a comma-delimited file of coded points: its line work made at once", import_the_coded_points),
    ("the CAD plan draws each curve along its stored bearings", the_plan_draws_each_curve_along_its_bearings),
    ("export the drawing in version 2000 and read it with ezdxf", export_the_line_work_as_dxf),
    ("export the line work as GIS shapefiles and read them with ogrinfo", export_the_line_work_as_gis_shapefiles),
    ("import a data collector job of coded points: its line work made once", import_a_data_collector_job_of_coded_points),
    ("import more points, some named again in another case: each point once, where the file puts it",
     import_more_points_some_named_again_in_another_case),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
