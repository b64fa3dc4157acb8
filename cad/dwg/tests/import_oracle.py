#!/usr/bin/python3
"""Drawings for the drawing import's tests, written with ezdxf, and the check of what an import
made against what ezdxf reads in the same drawing.

  import_oracle.py make FOLDER
      writes every fixture drawing (FOLDER/<name>.dxf) and a few damaged ones.
  import_oracle.py check NAME DRAWING DATABASE POINTS LINES ARCS TEXTS
      checks the rows the import of the fixture NAME added to the project database (those with an
      id above the given counts of each table before the import). Prints one line per problem,
      then "ok" when there is none.

Project rows: Point (Easting, Northing, Elevation), Line and Arc (start and end point ids; an arc's
centre as Easting/Northing and fArcFlag 1 for the minor arc between its ends), Text. Drawing X is
east and Y north; the project's units are metres and the drawing is read as metres."""
import math
import os
import sqlite3
import sys

import ezdxf
from ezdxf.math import bulge_to_arc

NULL = 1e308
TOL = 1e-6


# ---- fixtures ------------------------------------------------------------------------------------

def new_doc():
    doc = ezdxf.new("R2000")
    for name in ("DASHED", "CENTER"):
        if name not in doc.linetypes:
            doc.linetypes.add(name, pattern=[0.5, 0.25, -0.25], description=name)
    return doc


def fixture_line(msp, doc):
    doc.layers.add("Kerbs", color=1)
    msp.add_line((10, 20, 1.5), (30, 50, 2.5), dxfattribs={"layer": "Kerbs"})


def fixture_circle(msp, doc):
    msp.add_circle((100, 200), 5)


def fixture_arcs(msp, doc):
    msp.add_arc((0, 0), 10, 0, 90)
    msp.add_arc((100, 0), 10, 90, 0)


def fixture_lwpolylines(msp, doc):
    # Closed, its last bulge 0.5 (the closing join an arc); closed, its last bulge 0 (a line).
    msp.add_lwpolyline([(0, 0, 0, 0, 0), (10, 0, 0, 0, 1), (10, 10, 0, 0, 0.5)], format="xyseb", close=True)
    msp.add_lwpolyline([(100, 0, 0, 0, -0.5), (110, 0, 0, 0, 0), (110, 10, 0, 0, 0)], format="xyseb", close=True)


def fixture_polyline(msp, doc):
    # A closed POLYLINE closes with a line whatever its last bulge.
    p = msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True)
    for v, b in zip(p.vertices, (0.0, 1.0, 0.5)):
        v.dxf.bulge = b


def fixture_spline(msp, doc):
    s = msp.add_spline([(0, 0, 0), (10, 5, 0), (20, 0, 0), (10, -5, 0), (3, -2, 0)])
    s.closed = True


def fixture_mtext(msp, doc):
    msp.add_mtext("One\\PTwo{Three}", dxfattribs={"insert": (5, 6, 0)})


def fixture_faces(msp, doc):
    msp.add_3dface([(0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0)])
    # Edge 2 (corner 2 to 3) and edge 3 (corner 3 to 4) hidden: corner 3 is not needed.
    msp.add_3dface([(100, 0, 0), (110, 0, 0), (110, 10, 0), (100, 10, 0)], dxfattribs={"invisible": 2 | 4})


def block_of_things(doc, name, base=(0, 0)):
    b = doc.blocks.new(name, base_point=base)
    b.add_line((0, 0), (4, 0))
    b.add_line((4, 0), (4, 2))
    b.add_arc((0, 0), 2, 0, 90)
    b.add_lwpolyline([(0, 0, 0, 0, 0.5), (2, 2, 0, 0, 0)], format="xyseb")
    b.add_point((1, 1))
    return b


def fixture_blocks(msp, doc):
    block_of_things(doc, "THINGS", base=(1, 0.5))
    msp.add_blockref("THINGS", (100, 100), dxfattribs={"rotation": 30})
    msp.add_blockref("THINGS", (200, 100), dxfattribs={"xscale": -1, "yscale": 1})
    msp.add_blockref("THINGS", (300, 100), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 200})


def fixture_nested(msp, doc):
    block_of_things(doc, "INNER", base=(0.5, 0))
    outer = doc.blocks.new("OUTER", base_point=(2, 1))
    outer.add_blockref("INNER", (10, 0), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2})
    outer.add_line((0, 0), (0, 5))
    outer.add_blockref("INNER", (-10, 0), dxfattribs={"xscale": -1})
    msp.add_blockref("OUTER", (500, 500), dxfattribs={"rotation": 45})


def fixture_self_insert(msp, doc):
    b = doc.blocks.new("LOOP")
    b.add_blockref("LOOP", (1, 0))
    msp.add_blockref("LOOP", (0, 0))


def fixture_symbol(msp, doc):
    b = doc.blocks.new("TREE")
    b.add_circle((0, 0), 0.5)
    b.add_attdef("FEATURE_CODE", (0, 0))
    ref = msp.add_blockref("TREE", (50, 60), dxfattribs={"xscale": -20, "yscale": 20})
    ref.add_attrib("FEATURE_CODE", "OAK", (50, 60))
    msp.add_line((0, 0), (1, 1))


def fixture_scaled_circle(msp, doc):
    b = doc.blocks.new("RING")
    b.add_circle((0, 0), 1)
    msp.add_blockref("RING", (10, 10), dxfattribs={"xscale": 2, "yscale": 3})


def fixture_layers(msp, doc):
    doc.layers.add("Shown", color=5)
    off = doc.layers.add("Switched off", color=6)
    off.off()
    msp.add_line((0, 0), (1, 0), dxfattribs={"layer": "Shown"})
    msp.add_line((0, 1), (1, 1), dxfattribs={"layer": "Switched off"})


def fixture_styles(msp, doc):
    doc.layers.add("Walls", color=3)
    doc.styles.new("Slanted", dxfattribs={"font": "txt", "oblique": 12})
    msp.add_line((0, 0), (1, 0), dxfattribs={"layer": "Walls", "linetype": "DASHED"})
    msp.add_line((0, 1), (1, 1), dxfattribs={"layer": "Walls", "linetype": "CENTER"})
    msp.add_text("Wide", dxfattribs={"insert": (0, 5), "width": 1.5, "height": 2})
    msp.add_text("Slanted", dxfattribs={"insert": (0, 8), "style": "Slanted", "height": 2})
    msp.add_point((3, 3), dxfattribs={"layer": "Walls"})


FIXTURES = {
    "line": fixture_line,
    "circle": fixture_circle,
    "arcs": fixture_arcs,
    "lwpolylines": fixture_lwpolylines,
    "polyline": fixture_polyline,
    "spline": fixture_spline,
    "mtext": fixture_mtext,
    "faces": fixture_faces,
    "blocks": fixture_blocks,
    "nested": fixture_nested,
    "self_insert": fixture_self_insert,
    "symbol": fixture_symbol,
    "styles": fixture_styles,
    "scaled_circle": fixture_scaled_circle,
    "layers": fixture_layers,
}


def make(folder):
    os.makedirs(folder, exist_ok=True)
    for name, build in FIXTURES.items():
        doc = new_doc()
        build(doc.modelspace(), doc)
        doc.saveas(os.path.join(folder, name + ".dxf"))
    # An INSERT of a block the drawing does not define (written by hand: ezdxf refuses it).
    doc = new_doc()
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.blocks.new("GONE")
    doc.modelspace().add_blockref("GONE", (5, 5))
    path = os.path.join(folder, "missing_block.dxf")
    doc.saveas(path)
    text = open(path, encoding="cp1252").read()
    # The INSERT names a block no one defines.
    text = text.replace("AcDbBlockReference\n  2\nGONE\n", "AcDbBlockReference\n  2\nNOWHERE\n", 1)
    with open(os.path.join(folder, "missing_block.dxf"), "w", encoding="cp1252", newline="") as f:
        f.write(text)
    good = open(os.path.join(folder, "blocks.dxf"), "rb").read()
    with open(os.path.join(folder, "truncated.dxf"), "wb") as f:
        f.write(good[: len(good) * 2 // 3])
    with open(os.path.join(folder, "garbage.dxf"), "wb") as f:
        f.write(b"0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n" + bytes(range(256)))


# ---- checks --------------------------------------------------------------------------------------

problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def near(a, b, tol=TOL):
    return len(a) == len(b) and all(abs(x - y) <= tol for x, y in zip(a, b))


class Made:
    """The rows an import added."""

    def __init__(self, database, counts):
        db = sqlite3.connect(database)
        db.row_factory = sqlite3.Row
        p, l, a, t = counts
        self.points = {r["PointID"]: r for r in db.execute("SELECT * FROM Point WHERE PointID > ?", (p,))}
        self.all_points = {r["PointID"]: r for r in db.execute("SELECT * FROM Point")}
        self.lines = list(db.execute("SELECT * FROM Line WHERE [Line ID] > ? ORDER BY [Line ID]", (l,)))
        self.arcs = list(db.execute("SELECT * FROM Arc WHERE [Arc ID] > ? ORDER BY [Arc ID]", (a,)))
        self.texts = list(db.execute("SELECT * FROM Text WHERE [Text ID] > ? ORDER BY [Text ID]", (t,)))
        self.db = db

    def xy(self, pid):
        r = self.all_points.get(pid)
        return (r["Easting"], r["Northing"]) if r else (NULL, NULL)

    def segments(self):
        """Lines as unordered pairs of end positions, rounded."""
        return sorted(tuple(sorted((rounded(self.xy(r["StartPointID"])), rounded(self.xy(r["EndPointID"])))))
                      for r in self.lines)

    def arc_keys(self):
        out = []
        for r in self.arcs:
            ends = tuple(sorted((rounded(self.xy(r["StartPointID"])), rounded(self.xy(r["EndPointID"])))))
            out.append((ends, rounded((r["Easting"], r["Northing"])), 1 if r["fArcFlag"] else 0))
        return sorted(out)


def xy(v):
    return (v[0], v[1])


def rounded(p, places=5):
    return tuple(round(v, places) + 0.0 for v in p)


def arc_ends(centre, radius, start_deg, end_deg):
    s, e = math.radians(start_deg), math.radians(end_deg)
    return ((centre[0] + radius * math.cos(s), centre[1] + radius * math.sin(s)),
            (centre[0] + radius * math.cos(e), centre[1] + radius * math.sin(e)))


def minor(start_deg, end_deg):
    return 1 if (end_deg - start_deg) % 360 < 180 else 0


def expected_shapes(entities):
    """Lines and arcs that the drawing's entities should give, in world coordinates (entities of
    mirrored insertions come from ezdxf with their extrusion turned over)."""
    segments, arcs = [], []
    for e in entities:
        kind = e.dxftype()
        if kind == "LINE":
            segments.append((xy(e.dxf.start), xy(e.dxf.end)))
        elif kind == "ARC":
            centre = e.ocs().to_wcs(e.dxf.center)
            arcs.append(((xy(e.start_point), xy(e.end_point)), xy(centre), minor(e.dxf.start_angle, e.dxf.end_angle)))
        elif kind == "LWPOLYLINE":
            ocs, z = e.ocs(), e.dxf.elevation
            wcs = lambda p: xy(ocs.to_wcs((p[0], p[1], z)))
            pts = list(e.get_points("xyb"))
            pairs = list(zip(pts, pts[1:])) + ([(pts[-1], pts[0])] if e.closed else [])
            for a, b in pairs:
                if a[2]:
                    c, _, _, _ = bulge_to_arc(a[:2], b[:2], a[2])
                    arcs.append(((wcs(a), wcs(b)), wcs((c.x, c.y)), 1 if 4 * math.atan(abs(a[2])) < 3.1415926535898 else 0))
                else:
                    segments.append((wcs(a), wcs(b)))
    seg = sorted(tuple(sorted((rounded(a), rounded(b)))) for a, b in segments)
    arc = sorted((tuple(sorted((rounded(s), rounded(t)))), rounded(c), m) for (s, t), c, m in arcs)
    return seg, arc


def check_line(doc, made):
    line = doc.modelspace().query("LINE")[0]
    check(len(made.points) == 2 and len(made.lines) == 1, "a LINE gives two points and one line")
    r = made.lines[0]
    start, end = made.all_points[r["StartPointID"]], made.all_points[r["EndPointID"]]
    check(near((start["Easting"], start["Northing"], start["Elevation"]), line.dxf.start), "the line starts at START")
    check(near((end["Easting"], end["Northing"], end["Elevation"]), line.dxf.end), "the line ends at END")


def check_circle(doc, made):
    c = doc.modelspace().query("CIRCLE")[0]
    check(len(made.points) == 1 and len(made.arcs) == 1, "a CIRCLE gives one point and one arc")
    p = list(made.points.values())[0]
    check(near((p["Easting"], p["Northing"]), (c.dxf.center.x, c.dxf.center.y - c.dxf.radius)), "the point lies due south")
    a = made.arcs[0]
    check(a["StartPointID"] == a["EndPointID"] == p["PointID"], "the arc closes on its point")
    check(near((a["Easting"], a["Northing"]), xy(c.dxf.center)) and not a["fArcFlag"], "the arc is about the centre")


def check_shapes(doc, made, entities=None):
    seg, arc = expected_shapes(entities if entities is not None else doc.modelspace())
    check(made.segments() == seg, "lines %s, ezdxf %s" % (made.segments(), seg))
    check(made.arc_keys() == arc, "arcs %s, ezdxf %s" % (made.arc_keys(), arc))


def check_polyline(doc, made):
    p = doc.modelspace().query("POLYLINE")[0]
    pts = [xy(v.dxf.location) for v in p.vertices]
    c, _, _, _ = bulge_to_arc(pts[1], pts[2], 1.0)
    want_lines = sorted(tuple(sorted((rounded(a), rounded(b)))) for a, b in ((pts[0], pts[1]), (pts[2], pts[0])))
    want_arcs = [(tuple(sorted((rounded(pts[1]), rounded(pts[2])))), rounded((c.x, c.y)), 1)]
    check(made.segments() == want_lines, "lines %s: the closing join a line despite its bulge" % made.segments())
    check(made.arc_keys() == want_arcs, "arcs %s, ezdxf %s" % (made.arc_keys(), want_arcs))


def check_spline(doc, made):
    s = doc.modelspace().query("SPLINE")[0]
    fit = [tuple(p) for p in s.fit_points]
    n = len(fit)
    check(len(made.points) == n, "%d points for %d fit points" % (len(made.points), n))
    check(len(made.lines) == n, "%d joins for %d points" % (len(made.lines), n))
    want = sorted(tuple(sorted((rounded(xy(fit[i])), rounded(xy(fit[(i + 1) % n]))))) for i in range(n))
    check(made.segments() == want, "the joins run point to point, the last to the first")


def check_mtext(doc, made):
    m = doc.modelspace().query("MTEXT")[0]
    check(len(made.texts) == 1, "one text")
    t = made.texts[0]
    check(t["TextExpression"] == "One\nTwo Three ", "cleaned text %r" % t["TextExpression"])
    check(near((t["Easting"], t["Northing"]), xy(m.dxf.insert)), "at the insertion point")


def check_faces(doc, made):
    f1, f2 = doc.modelspace().query("3DFACE")
    want = []
    for f, hidden in ((f1, 0), (f2, 2 | 4)):
        corners = [f.dxf.vtx0, f.dxf.vtx1, f.dxf.vtx2, f.dxf.vtx3]
        visible = [k for k in range(4) if not hidden & (1 << k)]
        want += [tuple(sorted((rounded(xy(corners[k])), rounded(xy(corners[(k + 1) % 4]))))) for k in visible]
        if len(visible) == 4:
            want.append(tuple(sorted((rounded(xy(corners[0])), rounded(xy(corners[2]))))))
    check(made.segments() == sorted(want), "face edges %s, expected %s" % (made.segments(), sorted(want)))
    check(len(made.points) == 4 + 3, "points of the needed corners only")


def world(doc, refs):
    """The entities of insertions as ezdxf places them, nested insertions exploded in turn."""
    out = []
    todo = list(refs)
    while todo:
        e = todo.pop()
        for v in e.virtual_entities():
            if v.dxftype() == "INSERT":
                todo.append(v)
            elif v.dxftype() != "POINT":
                out.append(v)
    return out


def check_blocks(doc, made):
    refs = list(doc.modelspace().query("INSERT"))
    check_shapes(doc, made, world(doc, refs))


def check_self_insert(doc, made):
    check(len(made.points) == 512, "one point per insertion up to the nesting limit, %d" % len(made.points))
    check(not made.lines and not made.arcs, "nothing else")


def check_symbol(doc, made):
    check(len(made.points) == 3, "the symbol's point and the line's two")
    ref = doc.modelspace().query("INSERT")[0]
    rows = [p for p in made.points.values() if near((p["Easting"], p["Northing"]), xy(ref.dxf.insert))]
    check(len(rows) == 1, "one point at the insertion")
    if rows:
        check(rows[0]["FeatureCode"] == "OAK", "Feature Code %r from its ATTRIB" % rows[0]["FeatureCode"])
        style = made.db.execute("SELECT * FROM [Point Style] WHERE PointStyleID = ?", (rows[0]["PointStyleID"],)).fetchone()
        check(style is not None and style["Symbol"] == "TREE" and abs(style["SymbolDiameter"] - 4000) < TOL,
              "style TREE of diameter 4000: %s" % (dict(style) if style else None))
    check(len(made.arcs) == 0, "nothing of the block")


def check_scaled_circle(doc, made):
    # The block's radius 1 scaled by the insertion's X scale 2 (its Y scale plays no part): the
    # point due south of the centre lies 2 below it.
    check(len(made.arcs) == 1, "one arc")
    a = made.arcs[0]
    check(near((a["Easting"], a["Northing"]), (10, 10)), "centre at the insertion point")
    check(near(made.xy(a["StartPointID"]), (10, 8)), "point %s" % (made.xy(a["StartPointID"]),))


CHECKS = {
    "scaled_circle": check_scaled_circle,
    "line": check_line,
    "circle": check_circle,
    "arcs": check_shapes,
    "lwpolylines": check_shapes,
    "polyline": check_polyline,
    "spline": check_spline,
    "mtext": check_mtext,
    "faces": check_faces,
    "blocks": check_blocks,
    "nested": check_blocks,
    "self_insert": check_self_insert,
    "symbol": check_symbol,
}


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
        return
    name, drawing, database = sys.argv[2:5]
    counts = [int(v) for v in sys.argv[5:9]]
    doc = ezdxf.readfile(drawing)
    CHECKS[name](doc, Made(database, counts))
    for p in problems:
        print(p)
    if not problems:
        print("ok")


if __name__ == "__main__":
    main()
