#!/usr/bin/python3
"""Line work of shapes of our own, far south-west of the project's origin: a new project takes a
feature code library of our own (typed on the property sheet's Feature Codes page) and processes
codes on import; a comma-delimited file of coded points is imported: a building of five corners
closed by the code on its last corner, a pond of smooth curves closed the same way, a fence
measured as two separate runs (the second started
again with its code), a wall whose arc runs through three points, with names that hold non-ASCII
letters. The project's lines and its arc are checked against the points (the arc's centre and
radius against the circle through its three points, computed here); the DXF export read by ezdxf
and the GIS shapefiles and MapInfo files read by GDAL give the same geometry and the names, their letters intact;
so does the map interface file, whose arc turns clockwise about the circle's centre. The SDR and DC exports,
read back into new projects, bring every point back with its name, code and coordinates.

    /usr/bin/python3 own_lines.py --program <build>/desktop/brannock --out <folder>
"""
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
from line_work import bearing, cubic_ends, off  # noqa: E402

# Far south and west of the origin: every coordinate negative and in the millions.
N0, E0 = -2345600.0, -687400.0
# (name, north, east, elevation, code)
CODED = [
    ("Gebäude-1", N0 + 0.000, E0 + 0.000, 101.0, "BLDG"),
    ("Gebäude-2", N0 + 0.000, E0 + 12.500, 101.0, "BLDG"),
    ("Gebäude-3", N0 + 8.000, E0 + 14.250, 101.0, "BLDG"),
    ("Gebäude-4", N0 + 15.750, E0 + 6.000, 101.0, "BLDG"),
    ("Gebäude-5", N0 + 9.000, E0 - 3.500, 101.0, "BLDG CL"),
    ("Zaun-1", N0 - 20.000, E0 + 0.000, 100.0, "FENCE"),
    ("Zaun-2", N0 - 20.000, E0 + 25.000, 100.1, "FENCE"),
    ("Zaun-3", N0 - 30.000, E0 + 40.000, 100.2, "FENCE"),
    ("Zaun-4", N0 - 40.000, E0 + 0.000, 100.0, "FENCE ST"),
    ("Zaun-5", N0 - 40.000, E0 + 20.000, 100.1, "FENCE"),
    ("Zaun-6", N0 - 45.000, E0 + 35.000, 100.2, "FENCE"),
    ("Teich-1", N0 - 60.000, E0 + 0.000, 99.0, "POND"),
    ("Teich-2", N0 - 60.000, E0 + 20.000, 99.0, "POND"),
    ("Teich-3", N0 - 75.000, E0 + 22.000, 99.0, "POND"),
    ("Teich-4", N0 - 78.000, E0 + 3.000, 99.0, "POND CL"),
    ("Bäume-1", N0 + 30.000, E0 + 0.000, 102.0, "WALL AS"),
    ("Bäume-2", N0 + 38.000, E0 + 14.000, 102.0, "WALL"),
    ("Bäume-3", N0 + 34.000, E0 + 30.000, 102.0, "WALL AE"),
]
BUILDING = [p[0] for p in CODED[:5]]
FENCES = [[p[0] for p in CODED[5:8]], [p[0] for p in CODED[8:11]]]
POND = [p[0] for p in CODED[11:15]]
ARC = [p[0] for p in CODED[15:18]]
# The lines the library must make: the building's sides and its closing side, each fence's runs.
WANT_LINES = sorted([(a, b) for a, b in zip(BUILDING, BUILDING[1:])] + [(BUILDING[-1], BUILDING[0])] +
                    [(a, b) for run in FENCES for a, b in zip(run, run[1:])])
# What a GIS export holds as line features besides: the pond's closed ring of curves and the arc
# from its start to its end, each along the vertices the plan draws it through.
WANT_GIS_LINES = sorted(WANT_LINES + [(a, b) for a, b in zip(POND, POND[1:] + POND[:1])] + [(ARC[0], ARC[-1])])

# The library: the building, the fence and the wall join their points; the second codes of a
# point (closing, starting again, the arc's ends) act on the line of its first.
LIBRARY = """; feature codes of our own
version fc srclib c
description Own shapes
table Point
match FeatureCode
procedure BLDG
description Building
begin
Join
Lines
end
procedure FENCE
description Fence
begin
Join
Lines
end
procedure POND
description Pond: a smooth closed figure
begin
Join
Curves
end
procedure WALL
description Curved wall
begin
Join
end
subproc CL
begin
Close
modifies any
end
subproc ST
begin
Start
modifies any
end
subproc AS
begin
ArcStart
modifies any
end
subproc AE
begin
ArcEnd
modifies any
end
"""

SHEET_TABS = (50, 28)          # the property sheet's first tab, from the sheet's upper left corner
FEATURE_CODES_TAB = 3          # the Feature Codes page among the tabs (the arrow key moves there)
COMMA_DELIMITED = 0            # the comma-delimited points filter's row on the Import dialog's Survey tab
LIST_BAR_SCROLL_DOWN = (167, 294)  # the open Common Tasks group's scroll arrow: one item a click
EXPORT = 2022                  # the Export dialog's template
MM = 0.001


def circle_through(a, b, c):
    """The centre (east, north) and radius of the circle through three points (east, north)."""
    (ax, ay), (bx, by), (cx, cy) = [(p[0] - a[0], p[1] - a[1]) for p in (a, b, c)]
    d = 2 * (bx * cy - by * cx)
    ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d
    uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d
    return (a[0] + ux, a[1] + uy), math.hypot(ux, uy)


def place(name):
    p = next(p for p in CODED if p[0] == name)
    return p[2], p[1]  # east, north


def near(a, b, tolerance=MM):
    return math.hypot(a[0] - b[0], a[1] - b[1]) <= tolerance


def take_our_library_on_import(walk):
    """The property sheet New Project opens: its Feature Codes page, "Process feature codes on
    import" ticked, our library's path typed in the library box it gives the keyboard, OK; the
    project's settings keep both."""
    library = os.path.join(walk.work, "own shapes.fcl")
    with open(library, "w", newline="") as f:
        f.write(LIBRARY.replace("\n", "\r\n"))
    sheet = walk.window("Project Properties", 30)
    walk.click(sheet, *SHEET_TABS)
    walk.press(*["Right"] * FEATURE_CODES_TAB)
    walk.key(sheet, "alt+p")
    walk.key(sheet, "Home")
    walk.key(sheet, "shift+End")
    walk.type(sheet, library)
    walk.screenshot("own-library.png")
    close_the_property_sheet(walk)
    ini = os.path.join(walk.project, "qvx_v160.ini")
    text = lambda: open(ini, encoding="latin-1").read()  # noqa: E731
    walk.until(lambda: re.search(r"^Feature Code On Import=1", text(), re.M), 10,
               "the project's settings do not keep processing on import")
    kept = re.search(r"^Feature Code Library=(.*)$", text(), re.M)
    walk.note("the project's library: %s" % (kept.group(1) if kept else None))
    if not kept or kept.group(1).strip() != library:
        raise StepFailed("the project keeps the library %r, not %r" % (kept and kept.group(1), library))


def lines_of(walk):
    return sorted(tuple(r) for r in walk.sql(
        "SELECT a.Name, b.Name FROM Line l JOIN Point a ON a.PointID = l.StartPointID "
        "JOIN Point b ON b.PointID = l.EndPointID"))


def import_the_coded_points(walk):
    """File > Import of the comma-delimited file (in the DOS code page 437, as the format has it): every point at its coordinates within
    1 mm under its name; the building's five sides with the closing one, each fence's two lines
    and none between the fences, one arc from the wall's first point to its last whose centre and
    radius are those of the circle through its three points (1 mm)."""
    path = os.path.join(walk.work, "own shapes.csv")
    with open(path, "w", newline="", encoding="cp437") as f:
        for name, north, east, elevation, code in CODED:
            f.write("%s,%.3f,%.3f,%.3f,%s\r\n" % (name, north, east, elevation, code))
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, COMMA_DELIMITED)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))
    walk.idle()
    at = {r[0]: (float(r[1]), float(r[2])) for r in walk.sql("SELECT Name, Easting, Northing FROM Point")}
    walk.note("points: %s" % at)
    if sorted(at) != sorted(p[0] for p in CODED):
        raise StepFailed("the import gave the points %s" % sorted(at))
    misplaced = [n for n in at if not near(at[n], place(n))]
    if misplaced:
        raise StepFailed("points off their coordinates: %s" % [(n, at[n], place(n)) for n in misplaced])
    lines = walk.until(lambda: lines_of(walk) or None, 30, "the import made no line work")
    walk.note("lines: %s" % lines)
    if lines != WANT_LINES:
        raise StepFailed("the lines are %s,\nnot %s" % (lines, WANT_LINES))
    curves = [(r[0], r[1], float(r[2]), float(r[3])) for r in walk.sql(
        "SELECT a.Name, b.Name, c.StartBearing, c.EndBearing FROM Curve c JOIN Point a ON a.PointID = c.StartPointID "
        "JOIN Point b ON b.PointID = c.EndPointID ORDER BY c.[Curve ID]")]
    walk.note("curves: %s" % curves)
    ring = POND + POND[:1]
    if [c[:2] for c in curves] != list(zip(ring, ring[1:])):
        raise StepFailed("the pond's curves are %s, not a ring %s" % (curves, ring))
    # Smooth all round: each curve leaves a point on the bearing the one before reaches it, the
    # first one too, from the closing one.
    for before, after in zip(curves, curves[1:] + curves[:1]):
        if off(before[3], after[2]) > 1e-6:
            raise StepFailed("the pond's curve %s-%s ends on %.6f, the next starts on %.6f"
                             % (before[0], before[1], before[3], after[2]))
    walk.pond = curves
    arcs = walk.sql("SELECT a.Name, b.Name, c.Easting, c.Northing, c.CentrePointID, c.fArcFlag FROM Arc c "
                    "JOIN Point a ON a.PointID = c.StartPointID JOIN Point b ON b.PointID = c.EndPointID")
    walk.note("arcs: %s" % arcs)
    centre, radius = circle_through(*[place(n) for n in ARC])
    if len(arcs) != 1 or {arcs[0][0], arcs[0][1]} != {ARC[0], ARC[-1]}:
        raise StepFailed("the wall gives the arcs %s, not one from %s to %s" % (arcs, ARC[0], ARC[-1]))
    got = (float(arcs[0][2]), float(arcs[0][3]))
    walk.note("the arc's centre %s, the circle's %s (radius %.4f)" % (got, centre, radius))
    if not near(got, centre):
        raise StepFailed("the arc's centre is %s, the circle through its points has %s" % (got, centre))
    walk.arc_centre, walk.arc_radius = centre, radius


def open_export_on(walk, tab):
    main = walk.main
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(main, *LIST_BAR_SCROLL_DOWN)
    walk.click(main, LIST_BAR_FIRST_ITEM[0], LIST_BAR_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    dialog = walk.window("Export")
    walk.idle()
    width, height, _ = walk.layouts[EXPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    return dialog


def save_as(walk, dialog, path):
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until_answered(lambda: not walk.windows("Export"), 60, "the Export dialog stayed open after writing " + path,
                        boxes=3)
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)


DXF_CHECK = r"""
import ezdxf, json, sys
from ezdxf import recover
doc, auditor = recover.readfile(sys.argv[1])
out = {"errors": len(auditor.errors), "lines": [], "arcs": [], "names": [], "polylines": []}
for e in doc.modelspace():
    t = e.dxftype()
    if t == "LINE":
        out["lines"].append([list(e.dxf.start)[:2], list(e.dxf.end)[:2]])
    elif t == "ARC":
        out["arcs"].append({"centre": list(e.dxf.center)[:2], "radius": e.dxf.radius,
                            "start": e.dxf.start_angle, "end": e.dxf.end_angle})
    elif t == "POLYLINE":
        out["polylines"].append({"flags": e.dxf.flags, "vertices": [[v.dxf.location[0], v.dxf.location[1], v.dxf.flags]
                                                                    for v in e.vertices]})
    elif t == "LWPOLYLINE":
        out["polylines"].append({"flags": e.dxf.flags, "vertices": [list(p)[:2] + [0] for p in e.get_points("xy")]})
    elif t == "INSERT":
        for a in e.attribs:
            if a.dxf.tag == "POINT_NAME":
                out["names"].append([a.dxf.text, list(e.dxf.insert)[:2]])
print(json.dumps(out))
"""


def export_the_drawing_as_dxf(walk):
    """File > Export of the drawing as DXF with its settings as they come, read by ezdxf: no audit
    error; every point an insertion at its coordinates (1 mm) named as imported, non-ASCII letters
    intact; the building's five sides a closed ring of lines between its corners, the two fences
    two chains with no line between them; the wall one arc whose centre and radius are the
    circle's through its three points (1 mm), running from its first point through its second to
    its third."""
    dialog = open_export_on(walk, OTHER_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "DXF")
    walk.click_control(dialog, EXPORT, 1270)
    settings = walk.window("DWG/DXF Export", 20)
    walk.key(settings, "Return")
    walk.gone(settings, 10, "DWG/DXF Export (OK)")
    path = os.path.join(walk.work, "own shapes.dxf")
    save_as(walk, dialog, path)
    walk.until(lambda: os.path.exists(path) or None, 30, "no drawing was written to " + path)
    got = json.loads(walk.run(["/usr/bin/python3", "-c", DXF_CHECK, path], check=True))
    walk.note("drawing %s: %s" % (path, got))
    if got["errors"]:
        raise StepFailed("ezdxf finds %d errors in %s" % (got["errors"], path))
    names = {n: tuple(p) for n, p in got["names"]}
    wrong = [(n, names.get(n), place(n)) for n in (p[0] for p in CODED) if n not in names or not near(names[n], place(n))]
    if wrong:
        raise StepFailed("points missing or misplaced in the drawing (name, drawn, imported): %s; its names %s"
                         % (wrong, sorted(names)))
    # Each drawn line (and polyline side) by the names of the points at its ends.
    by_place = lambda p: next((n for n in (c[0] for c in CODED) if near(p, place(n))), None)  # noqa: E731
    segments = [(by_place(a), by_place(b)) for a, b in got["lines"]]
    drawn = sorted(tuple(s) if (tuple(s) in WANT_LINES or None in s) else (s[1], s[0]) for s in segments)
    walk.note("drawn sides: %s" % drawn)
    if drawn != WANT_LINES:
        raise StepFailed("the drawing's lines join %s,\nnot %s" % (drawn, WANT_LINES))
    # The pond: one spline-fit polyline, its frame the pond's corners and back to the first, its
    # curve-fit vertices (eight steps a curve) through them in order and back to the first, leaving
    # and reaching each corner on the bearing the project stores (0.1 degree), so it closes smooth.
    if len(got["polylines"]) != 1:
        raise StepFailed("the drawing holds %d polylines, not the pond's one" % len(got["polylines"]))
    vertices = got["polylines"][0]["vertices"]
    fit = [v[:2] for v in vertices if v[2] & 8]
    frame = [by_place(v[:2]) for v in vertices if v[2] & 16]
    ring = POND + POND[:1]
    walk.note("the pond's polyline: flags %d, frame %s, %d curve-fit vertices" % (got["polylines"][0]["flags"], frame, len(fit)))
    if frame != ring or len(fit) != 8 * len(POND) + 1 or not all(near(fit[8 * i], place(n)) for i, n in enumerate(ring)):
        raise StepFailed("the pond's polyline has the frame %s and %d curve-fit vertices, not a ring through %s"
                         % (frame, len(fit), ring))
    tangents = []
    for i, curve in enumerate(walk.pond):
        start, end = cubic_ends(fit[8 * i: 8 * i + 9])
        tangents += [(curve[0], bearing(*start), curve[2]), (curve[1], bearing(*end), curve[3])]
    walk.note("the pond's tangents (point, drawn, stored): %s" % ", ".join("%s %.3f/%.3f" % t for t in tangents))
    worst = max(off(d, stored) for _, d, stored in tangents)
    if worst > 0.1:
        raise StepFailed("the drawn pond is %.3f degrees off its stored bearings: %s" % (worst, tangents))
    if len(got["arcs"]) != 1:
        raise StepFailed("the drawing holds %d arcs, not the wall's one" % len(got["arcs"]))
    arc = got["arcs"][0]
    if not near(arc["centre"], walk.arc_centre) or abs(arc["radius"] - walk.arc_radius) > MM:
        raise StepFailed("the drawn arc has centre %s radius %.4f, the circle %s radius %.4f"
                         % (arc["centre"], arc["radius"], walk.arc_centre, walk.arc_radius))
    # Counter-clockwise from its start angle to its end angle: the three points in order along it.
    angle = lambda n: math.degrees(math.atan2(place(n)[1] - arc["centre"][1], place(n)[0] - arc["centre"][0]))  # noqa: E731
    sweep = lambda a: (a - arc["start"]) % 360  # noqa: E731
    ends = sorted([sweep(angle(ARC[0])), sweep(angle(ARC[2]))])
    span = (arc["end"] - arc["start"]) % 360
    walk.note("arc angles %.4f to %.4f; the points at %s" % (arc["start"], arc["end"], [sweep(angle(n)) for n in ARC]))
    if ends[0] > 1e-3 and 360 - ends[0] > 1e-3 or abs(ends[1] - span) > 1e-3 or not 0 < sweep(angle(ARC[1])) < span:
        raise StepFailed("the drawn arc from %.4f to %.4f degrees does not run from %s through %s to %s"
                         % (arc["start"], arc["end"], ARC[0], ARC[1], ARC[2]))


OGR_CHECK = r"""
import json, sys, os
from osgeo import ogr
out = {}
for name in sorted(os.listdir(sys.argv[1])):
    if not name.lower().endswith("." + sys.argv[2]):
        continue
    source = ogr.Open(os.path.join(sys.argv[1], name))
    layer = source.GetLayer(0)
    rows = []
    for f in layer:
        g = f.GetGeometryRef()
        rows.append({"geometry": g.GetGeometryName() if g else None,
                     "points": [list(p)[:2] for p in (g.GetPoints() or [])] if g else [],
                     "fields": {layer.GetLayerDefn().GetFieldDefn(i).GetName(): f.GetField(i)
                                for i in range(f.GetFieldCount())}})
    out[name] = rows
print(json.dumps(out))
"""


def export_gis_files(walk):
    """File > Export of GIS shapefiles and of MapInfo files with their options as they come, read
    by GDAL: every point a feature at its coordinates (1 mm) whose name field holds the name with
    its non-ASCII letters; every line, the pond's curves and the arc a line string from the point
    its start names to the point its end names (a curve through the vertices the plan draws it
    through)."""
    for entry, folder, extension in (("GIS s", "gis-shp", "shp"), ("GIS M", "gis-mif", "mif")):
        dialog = open_export_on(walk, OTHER_TAB)
        walk.key(dialog, "Right")
        walk.idle()
        walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
        walk.type(dialog, entry)
        folder = os.path.join(walk.work, folder)
        os.makedirs(folder, exist_ok=True)
        save_as(walk, dialog, os.path.join(folder, "own shapes." + ("dbf" if extension == "shp" else "mif")))
        walk.note("the %s export wrote %s" % (entry, sorted(os.listdir(folder))))
        got = json.loads(walk.run(["/usr/bin/python3", "-c", OGR_CHECK, folder, extension], check=True))
        walk.note("GDAL reads: %s" % got)
        rows = {k.split(".")[0]: v for k, v in got.items()}
        points = {}
        for r in rows.get("PntPosn", []):
            name = r["fields"].get("Point_Name")
            if r["geometry"] != "POINT":
                raise StepFailed("a point of the %s files reads %s" % (extension, r))
            points[name] = r["points"][0]
        wrong = [(n, points.get(n), place(n)) for n in (p[0] for p in CODED) if n not in points or not near(points[n], place(n))]
        if wrong:
            raise StepFailed("points missing or misplaced in the %s files (name, there, imported): %s; their names %s"
                             % (extension, wrong, sorted(map(str, points))))
        lines = []
        for r in rows.get("Lines", []):
            a, b = r["fields"].get("From_Point"), r["fields"].get("To_Point")
            # A curve leaves along the vertices the plan draws it through: its ends are its points.
            if r["geometry"] != "LINESTRING" or len(r["points"]) < 2 or a not in points or b not in points or \
                    not near(r["points"][0], place(a)) or not near(r["points"][-1], place(b)):
                raise StepFailed("a line of the %s files reads %s" % (extension, r))
            lines.append((a, b))
        walk.note("the %s files' lines: %s" % (extension, sorted(lines)))
        if sorted(lines) != WANT_GIS_LINES:
            raise StepFailed("the %s files' lines are %s,\nnot %s" % (extension, sorted(lines), WANT_GIS_LINES))


def records_of(text):
    """The map interface file's records: (kind, {label: [values]}) in order."""
    records, current = [], None
    for line in text.split("\r\n"):
        if line in ("POINTREC", "LINEREC", "CURVEREC", "ARCREC", "TEXTREC"):
            current = (line, {})
            records.append(current)
        elif line == "END":
            current = None
        elif current is not None:
            current[1].setdefault(line[:16].strip(), []).append(line[16:])
    return records


def export_a_map_interface_file(walk):
    """File > Export of the plan as a map interface file (in the DOS code page): a point record
    per point under its name, letters intact, at its coordinates (1 mm); a line record per line
    of the building and the fences between their points; the wall's arc from its first point to
    its last about a centre point at the circle's centre (1 mm), with the circle's radius and
    turning clockwise, as it runs from the first point through the second to the third."""
    dialog = open_export_on(walk, OTHER_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "Map")
    path = os.path.join(walk.work, "own shapes.dat")
    save_as(walk, dialog, path)
    walk.until(lambda: os.path.exists(path) or None, 30, "no map interface file was written to " + path)
    text = open(path, "rb").read().decode("cp437")
    records = records_of(text)
    walk.note("map interface file %s: %s" % (path, records))
    points = {}
    for kind, fields in records:
        if kind == "POINTREC":
            xyz = [float(v) if v.strip() else None for v in fields["COORDS (XYZ)"][0].split(",")]
            points[fields["NAME"][0]] = (xyz[0], xyz[1])
    wrong = [(n, points.get(n), place(n)) for n in (p[0] for p in CODED) if n not in points or not near(points[n], place(n))]
    if wrong:
        raise StepFailed("points missing or misplaced in the map interface file (name, there, imported): %s; "
                         "its names %s" % (wrong, sorted(points)))
    lines = sorted(tuple(v.strip() for v in f["FROM - TO"][0].split(",")) for k, f in records if k == "LINEREC")
    walk.note("the map interface file's lines: %s" % lines)
    if lines != WANT_LINES:
        raise StepFailed("the map interface file's lines are %s,\nnot %s" % (lines, WANT_LINES))
    arcs = [f for k, f in records if k == "ARCREC"]
    if len(arcs) != 1:
        raise StepFailed("the map interface file holds %d arcs, not the wall's one" % len(arcs))
    ends = [v.strip() for v in arcs[0]["FROM - TO"][0].split(",")]
    centre, radius, direction = [v.strip() for v in arcs[0]["CENT/RAD/DIR"][0].split(",")]
    # Clockwise from the wall's first point through its second to its third: the turn of the
    # three points (east, north) is to the right.
    (ax, ay), (bx, by), (cx, cy) = [place(n) for n in ARC]
    turn = "Clockwise" if (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) < 0 else "Anti-clockwise"
    # Run from the last point to the first, the arc turns the other way.
    want = turn if ends == [ARC[0], ARC[2]] else {"Clockwise": "Anti-clockwise", "Anti-clockwise": "Clockwise"}[turn]
    walk.note("the arc: %s, centre %s at %s, radius %s, %s (the circle's %s radius %.4f, %s)"
              % (ends, centre, points.get(centre), radius, direction, walk.arc_centre, walk.arc_radius, want))
    if sorted(ends) != sorted([ARC[0], ARC[2]]) or centre not in points or not near(points[centre], walk.arc_centre) \
            or abs(float(radius) - walk.arc_radius) > MM or direction != want:
        raise StepFailed("the map interface file's arc runs %s about %s (%s) radius %s %s; the circle through its "
                         "points: centre %s radius %.4f, %s" % (ends, centre, points.get(centre), radius, direction,
                                                                walk.arc_centre, walk.arc_radius, want))


def export_sdr_and_dc_and_read_them_back(walk):
    """The points as an SDR and as a DC file (the Survey tab, options as they come), each imported
    into a new project of its own: every point comes back under its name, letters intact, at its
    coordinates within 1 mm, far south-west as it is, with its codes."""
    files = []
    for entry, name in (("SDR F", "own shapes.sdr"), ("DC F", "own shapes.dc")):
        dialog = open_export_on(walk, SURVEY_TAB)
        walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
        walk.type(dialog, entry)
        path = os.path.join(walk.work, name)
        save_as(walk, dialog, path)
        walk.until(lambda: os.path.exists(path) or None, 30, "no file was written to " + path)
        files.append(path)
    for path in files:
        walk.idle()
        kind = path[-3:].strip(".")
        walk.key(walk.main, "ctrl+n")
        dialog = walk.window("New Project")
        walk.type(dialog, "Read Back " + kind)
        walk.key(dialog, "Return")
        walk.gone(dialog, 20, "New Project")
        walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", "Read Back " + kind)
        walk.until(lambda: os.path.exists(walk.database()), 20, "no project database in " + walk.project)
        close_the_property_sheet(walk)
        import_field_file(walk, path)
        back = walk.until(lambda: {r[0]: (float(r[1]), float(r[2])) for r in walk.sql(
            "SELECT Name, Easting, Northing FROM Point WHERE Northing < 1e300 AND Easting < 1e300")} or None, 60,
            "nothing came back from " + path)
        walk.note("%s read back: %s" % (path, back))
        wrong = [(n, back.get(n), place(n)) for n in (p[0] for p in CODED) if n not in back or not near(back[n], place(n))]
        if wrong:
            raise StepFailed("%s brings points back missing or misplaced (name, read back, imported): %s; its names %s"
                             % (path, wrong, sorted(back)))
        codes = {r[0]: r[1] for r in walk.sql("SELECT Name, FeatureCode FROM Point")}
        changed = [(n, codes.get(n), code) for n, _, _, _, code in CODED if codes.get(n) != code]
        if changed:
            raise StepFailed("%s brings codes back changed (name, read back, imported): %s" % (path, changed))


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("take a feature code library of our own, processed on import", take_our_library_on_import),
    ("import coded points of a closed building, a closed pond, two fence runs and an arc, far south-west",
     import_the_coded_points),
    ("export the drawing as DXF and read it with ezdxf", export_the_drawing_as_dxf),
    ("export GIS shapefiles and MapInfo files and read them with GDAL", export_gis_files),
    ("export a map interface file: its points, lines and arc", export_a_map_interface_file),
    ("export SDR and DC files and read them back into new projects", export_sdr_and_dc_and_read_them_back),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
