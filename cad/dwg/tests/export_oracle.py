#!/usr/bin/python3
"""Checks a drawing the plan export wrote against the project database it was written from, with
ezdxf (strict read, audit without errors or fixes) and with its own reading of the tables.

Arguments: the drawing, the project database, and the records that were exported: "all", or
table:id items (Point, Line, Curve, Arc, Text) in the order of the selection, none for an empty
selection. Prints one line per problem, then "ok" when there is none."""
import configparser
import math
import os
import sqlite3
import sys

import ezdxf

drawing, database = sys.argv[1], sys.argv[2]
chosen = sys.argv[3:]
problems = []
NULL = 1e308


def check(ok, what):
    if not ok:
        problems.append(what)


def known(v):
    return v is not None and abs(v) < 1e300


def near(a, b, tol=1e-6):
    return len(a) == len(b) and all(abs(x - y) <= tol for x, y in zip(a, b))


db = sqlite3.connect(database)
db.row_factory = sqlite3.Row

# The project's plot scale 1 : s (0 when it sets none): paper sizes (dimension space 1, millimetres)
# are s / 1000 times their figure as ground sizes, text heights of them a further 1.5 times smaller.
settings = configparser.ConfigParser(interpolation=None, strict=False)
settings.read(os.path.join(os.path.dirname(os.path.abspath(database)), "qvx_v160.ini"), encoding="latin-1")
try:
    plot_scale = float(settings.get("Plotting", "Scale", fallback="0"))
except ValueError:
    plot_scale = 0
plot_scale = plot_scale if 0 < plot_scale < 1e300 else 0


def paper(s):
    return plot_scale > 0 and "DimensionSpace" in s.keys() and s["DimensionSpace"] == 1


def symbol_scale(s):
    return s["SymbolDiameter"] / 200 * (plot_scale / 1000 if paper(s) else 1)


def text_height(s):
    return s["TextHeight"] * plot_scale / 1000 / 1.5 if paper(s) else s["TextHeight"]


def rows(table, key):
    everything = list(db.execute("SELECT * FROM [%s] ORDER BY [%s]" % (table, key)))
    if chosen == ["all"]:
        return everything
    by_id = {r[key]: r for r in everything}
    return [by_id[int(c.split(":")[1])] for c in chosen if c.split(":")[0] == table and int(c.split(":")[1]) in by_id]


points = {r["PointID"]: r for r in db.execute("SELECT * FROM Point")}


def located(pid):
    p = points.get(pid)
    return p if p is not None and known(p["Northing"]) and known(p["Easting"]) else None


def z_of(p):
    z = p["Elevation"]
    if not known(z):
        return 0.0
    return 1e-6 if z == 0 else z


def angle(db_value):
    """An angle as the project's record sets read it: stored in degrees from the other axis."""
    if not known(db_value):
        return None
    return (math.pi / 2 - math.radians(db_value)) % (2 * math.pi)


def bearing(db_value):
    """A curve's bearing as the table keeps it: degrees clockwise from north."""
    if not known(db_value):
        return None
    return math.radians(db_value) % (2 * math.pi)


def style(table, key, sid):
    r = list(db.execute("SELECT * FROM [%s] WHERE %s = ?" % (table, key), (sid,)))
    return r[0] if r else None


doc = ezdxf.readfile(drawing)
auditor = doc.audit()
check(not auditor.errors, "audit errors %s" % [e.message for e in auditor.errors])
check(not auditor.fixes, "audit fixes %s" % [e.message for e in auditor.fixes])
msp = doc.modelspace()
r12 = doc.dxfversion <= "AC1009"

# Points: one INSERT each, at the point, of the style's symbol block, scaled diameter / 200 (at
# the plot scale for a paper size).
expected = [p for p in rows("Point", "PointID") if located(p["PointID"])]
inserts = list(msp.query("INSERT"))
check(len(inserts) == len(expected), "%d inserts for %d points" % (len(inserts), len(expected)))
for p, e in zip(expected, inserts):
    s = style("Point Style", "PointStyleID", p["PointStyleID"])
    block = (s["Symbol"] if s else "POINT").upper()
    check(e.dxf.name == block, "point %s: block %s, not %s" % (p["Name"], e.dxf.name, block))
    check(near(tuple(e.dxf.insert), (p["Easting"], p["Northing"], z_of(p))), "point %s at %s" % (p["Name"], tuple(e.dxf.insert)))
    if s:
        check(abs(e.dxf.xscale - symbol_scale(s)) < 1e-9, "point %s: scale %g" % (p["Name"], e.dxf.xscale))
        # The symbol rotation is kept in degrees; the insertion turns the other way.
        check(abs(e.dxf.rotation + s["SymbolRotation"]) < 1e-6, "point %s: rotation %g" % (p["Name"], e.dxf.rotation))
    check(block in doc.blocks, "no block %s" % block)
    layer = list(db.execute("SELECT Name FROM Layer WHERE LayerID = ?", (p["LayerID"],)))
    if layer:
        check(e.dxf.layer.upper() == layer[0][0].upper(), "point %s on layer %s" % (p["Name"], e.dxf.layer))

# Lines: one LINE each between its points; one with a missing end is left out.
lines = list(msp.query("LINE"))
expected = [r for r in rows("Line", "Line ID") if located(r["StartPointID"]) and located(r["EndPointID"])]
check(len(lines) == len(expected), "%d lines for %d" % (len(lines), len(expected)))
for r, e in zip(expected, lines):
    a, b = located(r["StartPointID"]), located(r["EndPointID"])
    check(near(tuple(e.dxf.start), (a["Easting"], a["Northing"], z_of(a))), "line %d start %s" % (r["Line ID"], tuple(e.dxf.start)))
    check(near(tuple(e.dxf.end), (b["Easting"], b["Northing"], z_of(b))), "line %d end %s" % (r["Line ID"], tuple(e.dxf.end)))
    s = style("Line Style", "LineStyleID", r["LineStyleID"])
    if s and s["LineType"]:
        check(e.dxf.linetype.upper() == s["LineType"].upper(), "line %d linetype %s" % (r["Line ID"], e.dxf.linetype))
        check(e.dxf.linetype in doc.linetypes, "no linetype %s" % e.dxf.linetype)


# Curves: runs that meet end to start as one spline-fit POLYLINE, control vertices at the ends,
# 9 fit vertices for the first curve of a run and 8 for each one after, on the cubic.
def cubic(a, b, r, t):
    e1, n1, e2, n2 = a["Easting"], a["Northing"], b["Easting"], b["Northing"]
    billow = r["Billow"]
    if not known(billow) or billow <= 0:
        billow = 1 / 3
    h = billow * math.hypot(e2 - e1, n2 - n1)
    chord = math.atan2(e2 - e1, n2 - n1)
    b1 = bearing(r["StartBearing"])
    b2 = bearing(r["EndBearing"])
    b1 = chord if b1 is None else b1
    b2 = chord if b2 is None else b2
    c1 = (e1 + h * math.sin(b1), n1 + h * math.cos(b1))
    c2 = (e2 - h * math.sin(b2), n2 - h * math.cos(b2))
    s = 1 - t
    return tuple(s ** 3 * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t ** 3 * p3
                 for p0, p1, p2, p3 in zip((e1, n1), c1, c2, (e2, n2)))


runs, last = [], None
for r in rows("Curve", "Curve ID"):
    a, b = located(r["StartPointID"]), located(r["EndPointID"])
    if not a or not b:
        last = None
        continue
    if last is not None and last == r["StartPointID"]:
        runs[-1].append((r, a, b))
    else:
        runs.append([(r, a, b)])
    last = r["EndPointID"]
polylines = list(msp.query("POLYLINE"))
check(len(polylines) == len(runs), "%d polylines for %d runs" % (len(polylines), len(runs)))
for run, pl in zip(runs, polylines):
    check(pl.dxf.flags & 4 == 4, "polyline flags %d" % pl.dxf.flags)
    vertices = list(pl.vertices)
    control = [v for v in vertices if v.dxf.flags & 16]
    fit = [v for v in vertices if v.dxf.flags & 8]
    # The frame follows the curve-fit vertices: drawn vertex by vertex, no chord crosses the curve.
    flags = [v.dxf.flags & 24 for v in vertices]
    check(flags == sorted(flags), "frame control vertices among the curve-fit ones: %s" % flags)
    ends = [run[0][1]] + [b for _, _, b in run]
    check(len(control) == len(ends), "%d control vertices for %d" % (len(control), len(ends)))
    for v, p in zip(control, ends):
        check(near(tuple(v.dxf.location)[:2], (p["Easting"], p["Northing"])), "control vertex %s" % (tuple(v.dxf.location),))
    want = []
    for k, (r, a, b) in enumerate(run):
        want += [cubic(a, b, r, i / 8) for i in range(0 if k == 0 else 1, 9)]
    check(len(fit) == len(want), "%d fit vertices for %d" % (len(fit), len(want)))
    for v, w in zip(fit, want):
        check(near(tuple(v.dxf.location)[:2], w), "fit vertex %s, not %s" % (tuple(v.dxf.location), w))

# Arcs: counter-clockwise always; one drawn clockwise in the plan runs from its end to its start.
arcs = list(msp.query("ARC"))
expected = []
for r in rows("Arc", "Arc ID"):
    a, b = located(r["StartPointID"]), located(r["EndPointID"])
    if not a or not b:
        continue
    if r["CentrePointID"]:
        c = located(r["CentrePointID"])
        if not c:
            continue
        ce, cn = c["Easting"], c["Northing"]
    else:
        ce, cn = r["Easting"], r["Northing"]
    ts = math.atan2(a["Northing"] - cn, a["Easting"] - ce)
    te = math.atan2(b["Northing"] - cn, b["Easting"] - ce)
    ccw = (te - ts) % (2 * math.pi)
    clockwise = ccw > 0 and (ccw > math.pi if r["fArcFlag"] else ccw < math.pi)
    start, end = (te, ts) if clockwise else (ts, te)
    expected.append((r["Arc ID"], ce, cn, math.hypot(a["Easting"] - ce, a["Northing"] - cn), start, end))
check(len(arcs) == len(expected), "%d arcs for %d" % (len(arcs), len(expected)))


def same_angle(deg, rad):
    return abs((deg - math.degrees(rad) + 180) % 360 - 180) < 1e-6


for (aid, ce, cn, radius, start, end), e in zip(expected, arcs):
    check(near(tuple(e.dxf.center)[:2], (ce, cn)), "arc %d centre %s" % (aid, tuple(e.dxf.center)))
    check(abs(e.dxf.radius - radius) < 1e-6, "arc %d radius %g" % (aid, e.dxf.radius))
    check(same_angle(e.dxf.start_angle, start) and same_angle(e.dxf.end_angle, end),
          "arc %d angles %g %g, not %g %g" % (aid, e.dxf.start_angle, e.dxf.end_angle, math.degrees(start), math.degrees(end)))

# Texts: at the row's position, justified by its placement code.
JUSTIFY = {1: (0, 1), 2: (1, 1), 3: (2, 1), 4: (0, 0), 5: (1, 0), 6: (2, 0), 7: (0, 3), 8: (1, 3), 9: (2, 3), 10: (0, 0)}
all_texts = list(msp.query("TEXT"))
expected = [r for r in rows("Text", "Text ID") if known(r["Northing"]) and known(r["Easting"])]
texts = all_texts[:len(expected)]
check(len(texts) == len(expected), "%d texts for %d" % (len(texts), len(expected)))
for r, e in zip(expected, texts):
    check(e.dxf.text == r["TextExpression"], "text %r" % e.dxf.text)
    check(near(tuple(e.dxf.insert)[:2], (r["Easting"], r["Northing"])), "text %d at %s" % (r["Text ID"], tuple(e.dxf.insert)))
    h, v = JUSTIFY.get(r["AnchorType"], (0, 0))
    check((e.dxf.halign, e.dxf.valign) == (h, v), "text %d justified %d %d, not %d %d" % (r["Text ID"], e.dxf.halign, e.dxf.valign, h, v))
    if known(r["Orientation"]):
        want = math.degrees(angle(r["Orientation"]))
        check(abs((e.dxf.rotation - want + 180) % 360 - 180) < 1e-6, "text %d rotation %g, not %g" % (r["Text ID"], e.dxf.rotation, want))
    s = style("Text Style", "TextStyleID", r["TextStyleID"])
    if s:
        check(abs(e.dxf.height - text_height(s)) < 1e-9, "text %d height %g" % (r["Text ID"], e.dxf.height))

# Annotations after the texts: those of points, then of lines, then of arcs, each as a TEXT at
# its position, justified by its own table; "[Name]" stands for the annotated point's name.
AJUSTIFY = {1: (0, 1), 2: (2, 0), 3: (1, 0), 4: (0, 0), 5: (0, 1), 6: (1, 1), 7: (2, 1), 8: (0, 3), 9: (1, 3), 10: (2, 3)}
annotations = []
for table, owner, owners in (("Point Annotation", "Point ID", "Point"), ("Line Annotation", "Line ID", "Line"),
                             ("Arc Annotation", "Arc ID", "Arc")):
    for r in rows(table, table + " ID"):
        if known(r["Northing"]) and known(r["Easting"]):
            annotations.append((table, r, owners))
written = all_texts[len(expected):]
check(len(written) == len(annotations), "%d annotation texts for %d" % (len(written), len(annotations)))
for (table, r, owners), e in zip(annotations, written):
    text = r["TextExpression"]
    if owners == "Point" and r["Point ID"] in points:
        text = text.replace("[Name]", points[r["Point ID"]]["Name"])
    check(e.dxf.text == text, "%s %d text %r, not %r" % (table, r[table + " ID"], e.dxf.text, text))
    check(near(tuple(e.dxf.insert)[:2], (r["Easting"], r["Northing"])), "%s at %s" % (table, tuple(e.dxf.insert)))
    h, v = AJUSTIFY.get(r["LocationType"], (0, 1))
    check((e.dxf.halign, e.dxf.valign) == (h, v), "%s justified %d %d, not %d %d" % (table, e.dxf.halign, e.dxf.valign, h, v))

# The extents hold everything written.
if len(msp):
    lo, hi = doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX")
    for e in msp.query("INSERT TEXT"):
        x, y = e.dxf.insert[0], e.dxf.insert[1]
        check(lo[0] - 1e-6 <= x <= hi[0] + 1e-6 and lo[1] - 1e-6 <= y <= hi[1] + 1e-6, "%s outside the extents %s %s" % (e.dxftype(), lo, hi))
kinds = sorted(set(e.dxftype() for e in msp) - {"INSERT", "LINE", "POLYLINE", "ARC", "TEXT"})
check(not kinds, "unexpected entities %s" % kinds)

for p in problems:
    print(p)
if not problems:
    print("ok")
sys.exit(1 if problems else 0)
