#!/usr/bin/python3
"""Writes the DXF reader's fixture drawing with ezdxf, and ezdxf's own reading of it.

usage: ezdxf_fixture.py <folder> <version> <text|bin> <unit factor>

The drawing goes to <folder>/fixture.dxf; the oracle, read back by ezdxf from that file, to
<folder>/oracle.txt, one line per plan element in the file's coordinates times the unit factor:
  L layer x1 y1 x2 y2             a line
  A layer sx sy ex ey cx cy       an arc, counter-clockwise from start to end
  C layer cx cy r                 a full circle
  P layer x y                     a point
  T layer text                    a text (MTEXT: its plain lines joined by |)
Block inserts are expanded through ezdxf's virtual_entities (nested inserts recursively);
elliptic results of a non-uniform scale are left out, as the reader leaves them out.
"""
import math
import sys

import ezdxf

folder, version, fmt, factor = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
r12 = version == "R12"

doc = ezdxf.new(version)
doc.layers.add("ROAD", color=1)
doc.layers.add("KERB", color=3)
hidden = doc.layers.add("HIDDEN", color=5)
hidden.off()
msp = doc.modelspace()

msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "ROAD"})
msp.add_line((10.0002, 5.0001), (20, 0), dxfattribs={"layer": "KERB", "color": 15})
msp.add_line((0, 0), (-10, -5), dxfattribs={"layer": "HIDDEN"})
msp.add_circle((5, 5), 2, dxfattribs={"layer": "ROAD"})
msp.add_arc((30, 10), 4, 30, 120, dxfattribs={"layer": "KERB"})
msp.add_point((7, 8), dxfattribs={"layer": "ROAD"})
msp.add_polyline2d([(0, 20, 0.5), (10, 20, 0), (10, 30, -0.3), (0, 30, 0)], format="xyb",
                   close=True, dxfattribs={"layer": "ROAD"})
msp.add_text("Kerb%%d", dxfattribs={"layer": "ROAD", "height": 0.5, "rotation": 30, "insert": (1, 2)})
if not r12:
    msp.add_lwpolyline([(40, 0, 0.4), (50, 0, 0), (50, 10, -1)], format="xyb", close=True,
                       dxfattribs={"layer": "KERB"})
    msp.add_mtext("{\\fArial|b1;Title}\\PBody", dxfattribs={"layer": "ROAD", "char_height": 0.7,
                                                           "insert": (60, 60)})

post = doc.blocks.new("POST", base_point=(0, 0))
post.add_line((0, 0), (0, 1), dxfattribs={"layer": "ROAD"})
post.add_circle((0, 0), 0.5, dxfattribs={"layer": "ROAD"})
sign = doc.blocks.new("SIGN", base_point=(1, 1))
sign.add_line((1, 1), (3, 1), dxfattribs={"layer": "KERB"})
sign.add_arc((2, 2), 1, 0, 90, dxfattribs={"layer": "KERB"})
sign.add_blockref("POST", (3, 1), dxfattribs={"rotation": 45, "xscale": 1.5, "yscale": 1.5})
msp.add_blockref("SIGN", (100, 100), dxfattribs={"layer": "ROAD", "xscale": 2, "yscale": 2, "rotation": 30})
msp.add_blockref("SIGN", (200, 100), dxfattribs={"layer": "ROAD", "xscale": -1, "yscale": 1})
plate = doc.blocks.new("PLATE", base_point=(0, 0))
plate.add_line((0, 0), (2, 1), dxfattribs={"layer": "KERB"})
plate.add_arc((0, 0), 1, 0, 90, dxfattribs={"layer": "KERB"})
msp.add_blockref("PLATE", (300, 100), dxfattribs={"layer": "ROAD", "xscale": 1, "yscale": 2})

path = folder + "/fixture.dxf"
if fmt == "bin":
    doc.saveas(path, fmt="bin")
else:
    doc.saveas(path)

back = ezdxf.readfile(path)
out = []


def f(v):
    return "%.12f" % (v * factor)


def emit(e):
    layer = e.dxf.layer
    if back.layers.get(layer) is not None and back.layers.get(layer).is_off():
        return
    t = e.dxftype()
    if t == "LINE":
        out.append("L %s %s %s %s %s" % (layer, f(e.dxf.start.x), f(e.dxf.start.y), f(e.dxf.end.x), f(e.dxf.end.y)))
    elif t == "ARC":
        # Centre from the entity's own coordinate system; seen from below (a mirrored insert)
        # the arc runs clockwise in the plan, so its ends swap.
        s, n = e.start_point, e.end_point
        c = e.ocs().to_wcs(e.dxf.center)
        if e.dxf.extrusion.z < 0:
            s, n = n, s
        out.append("A %s %s %s %s %s %s %s" % (layer, f(s.x), f(s.y), f(n.x), f(n.y), f(c.x), f(c.y)))
    elif t == "CIRCLE":
        c = e.ocs().to_wcs(e.dxf.center)
        out.append("C %s %s %s %s" % (layer, f(c.x), f(c.y), f(e.dxf.radius)))
    elif t == "POINT":
        out.append("P %s %s %s" % (layer, f(e.dxf.location.x), f(e.dxf.location.y)))
    elif t == "TEXT":
        out.append("T %s %s" % (layer, e.plain_text()))
    elif t == "MTEXT":
        out.append("T %s %s" % (layer, "|".join(e.plain_text().split("\n"))))
    elif t in ("POLYLINE", "LWPOLYLINE"):
        for v in e.virtual_entities():
            emit_as(v, layer)
    elif t == "INSERT":
        for v in e.virtual_entities():
            emit(v)


def emit_as(v, layer):
    v.dxf.layer = layer
    emit(v)


for e in back.modelspace():
    emit(e)
with open(folder + "/oracle.txt", "w") as o:
    o.write("\n".join(out) + "\n")
