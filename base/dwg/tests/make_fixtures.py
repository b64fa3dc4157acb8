#!/usr/bin/python3
"""Makes the DXF fixtures of the drawing library's tests with ezdxf, an independent DXF library:
one drawing of every kind the library reads, in R12, R2000, R2004, R2007, R2010, R2013 and R2018,
ASCII and binary, and beside each a dump of what ezdxf reads from it (<name>.txt, one entity a
line). Run it from its folder: /usr/bin/python3 make_fixtures.py data"""
import math
import sys

import ezdxf
from ezdxf.math import Vec3

LONG_TEXT = "".join("Line %03d of a long note. " % i for i in range(24))[:600]


def fmt(v):
    return "%.9f" % v


def pt(p):
    p = Vec3(p)
    return " ".join(fmt(c) for c in (p.x, p.y, p.z))


def build(version):
    doc = ezdxf.new(version, setup=False)
    doc.layers.add("TOPO", color=3)
    doc.linetypes.add("DASHED", pattern=[0.6, 0.5, -0.1], description="Dashed __ __")
    msp = doc.modelspace()
    r12 = version == "R12"
    block = doc.blocks.new("MIRR")
    block.add_arc((2, 1), 1.5, 10, 100)
    block.add_line((0, 0), (3, 0))
    tree = doc.blocks.new("TREE")
    tree.add_circle((0, 0), 1)
    tree.add_attdef("HEIGHT", (0, 0), dxfattribs={"height": 0.5})

    msp.add_line((1, 2, 3), (4, 5, 6), dxfattribs={"layer": "TOPO", "linetype": "DASHED", "color": 5})
    msp.add_point((7, 8, 9))
    msp.add_circle((10, 11, 0), 2.5)
    msp.add_arc((20, 21, 0), 3, 15, 250)
    msp.add_arc((30, 31, 0), 2, 20, 80, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_text("M\u00fcller", dxfattribs={"height": 1.25, "rotation": 30, "insert": (40, 41, 0)})
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)], dxfattribs={"invisible": 5})
    pl = msp.add_polyline2d([(0, 0), (5, 0), (5, 5)], close=True)
    pl.vertices[0].dxf.bulge = 0.5
    ins = msp.add_blockref("TREE", (50, 51, 0), dxfattribs={"rotation": 45, "xscale": 2, "yscale": 2})
    ins.add_attrib("HEIGHT", "12.5", (50, 51, 0))
    msp.add_blockref("MIRR", (60, 61, 0), dxfattribs={"rotation": 30, "extrusion": (0, 0, -1)})
    if not r12:
        msp.add_lwpolyline([(0, 0, 0.1, 0.2, 0.25), (10, 0, 0.1, 0.2, 0), (10, 10, 0.1, 0.2, -0.5)],
                           format="xyseb", close=True, dxfattribs={"elevation": 2.5})
        msp.add_mtext(LONG_TEXT, dxfattribs={"insert": (70, 71, 0), "char_height": 0.8})
        sp = msp.add_rational_spline([(0, 0, 0), (1, 2, 0), (3, 2, 0), (4, 0, 0)], [1, 2, 2, 1])
        sp.fit_points = [(0, 0, 0), (2, 1.5, 0), (4, 0, 0)]
        msp.add_ellipse((0, 0), major_axis=(3, 0), ratio=0.5)
    doc.layout("Layout1").add_line((0, 0), (1, 1)) if not r12 else doc.modelspace().add_line(
        (0, 0), (1, 1), dxfattribs={"paperspace": 1})
    return doc


def dump_entity(e, out):
    t = e.dxftype()
    d = e.dxf
    if t == "LINE":
        out.append("LINE %s %s" % (pt(d.start), pt(d.end)))
    elif t == "POINT":
        out.append("POINT %s" % pt(d.location))
    elif t == "CIRCLE":
        out.append("CIRCLE %s %s" % (pt(d.center), fmt(d.radius)))
    elif t == "ARC":
        ocs = e.ocs()
        start = ocs.to_wcs(Vec3.from_deg_angle(d.start_angle, d.radius) + d.center)
        end = ocs.to_wcs(Vec3.from_deg_angle(d.end_angle, d.radius) + d.center)
        out.append("ARC %s %s" % (pt(start), pt(end)))
    elif t == "TEXT":
        out.append("TEXT %s %s %s" % (pt(e.ocs().to_wcs(d.insert)), fmt(d.height), d.text))
    elif t == "MTEXT":
        out.append("MTEXT %s %d %s" % (pt(d.insert), len(e.text), e.text))
    elif t == "3DFACE":
        out.append("3DFACE %s %s %s %s %d" % (pt(d.vtx0), pt(d.vtx1), pt(d.vtx2), pt(d.vtx3), d.invisible))
    elif t == "POLYLINE":
        out.append("POLYLINE %d %d" % (len(e.vertices), 1 if e.is_closed else 0))
        for v in e.vertices:
            out.append("VERTEX %s %s" % (pt(v.dxf.location), fmt(v.dxf.bulge)))
    elif t == "LWPOLYLINE":
        out.append("LWPOLYLINE %d %d %s" % (len(e), 1 if e.closed else 0, fmt(d.elevation)))
        for x, y, s, w, b in e.get_points("xyseb"):
            out.append("LWVERTEX %s %s %s" % (fmt(x), fmt(y), fmt(b)))
    elif t == "INSERT":
        out.append("INSERT %s %s" % (d.name, pt(e.ocs().to_wcs(d.insert))))
        for a in e.attribs:
            out.append("ATTRIB %s %s" % (a.dxf.tag, a.dxf.text))
        for v in e.virtual_entities():
            if v.dxftype() == "ARC":
                out.append("WORLDARC %s %s" % (pt(v.start_point), pt(v.end_point)))
    elif t == "SPLINE":
        out.append("SPLINE %d %d %d" % (len(e.knots), len(e.control_points), len(e.fit_points)))
        for p in e.fit_points:
            out.append("FIT %s" % pt(p))
    elif t == "ELLIPSE":
        out.append("ELLIPSE")
    else:
        out.append(t)


def main(folder):
    for version, name in (("R12", "r12"), ("R2000", "r2000"), ("R2004", "r2004"), ("R2007", "r2007"),
                          ("R2010", "r2010"), ("R2013", "r2013"), ("R2018", "r2018")):
        doc = build(version)
        for fmt_name in ("asc", "bin"):
            path = "%s/%s_%s.dxf" % (folder, name, fmt_name)
            doc.saveas(path, fmt=fmt_name)
            out = []
            for e in doc.modelspace():
                dump_entity(e, out)
            out.append("PAPER")
            for e in doc.layout(doc.layout_names_in_taborder()[1]):
                dump_entity(e, out)
            with open(path[:-4] + ".txt", "w", encoding="utf-8") as f:
                f.write("\n".join(out) + "\n")
    # "M\u00fcller" in a code page without the letter: written as \U+00FC.
    with open("%s/r2000_asc.dxf" % folder, "rb") as f:
        data = f.read()
    data = data.replace(b"ANSI_1252", b"ANSI_1251").replace(b"M\xfcller", b"M\\U+00FCller")
    with open("%s/r2000_cp1251.dxf" % folder, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data")
