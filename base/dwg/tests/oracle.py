#!/usr/bin/python3
"""Checks drawings the drawing library wrote with ezdxf, an independent DXF library. Each argument
is PATH:ACADVER, a drawing of the tests' every-kind drawing (DwgTestSupport.h) written in that
version, or PATH:any, any drawing, checked for its structure only. For each: ezdxf.readfile (strict), doc.audit() with neither errors nor fixes, for ASCII
files also ezdxf.recover.readfile without errors, $ACADVER as it stands in the file, and the values
of every entity. Prints one line per problem and exits 1 when there is any."""
import math
import sys

import ezdxf
from ezdxf import recover
from ezdxf.lldxf.encoding import decode_dxf_unicode
from ezdxf.tools.text import caret_decode

LONG_TEXT = "".join("Line %03d of a long note. " % i for i in range(24))[:600]
UMLAUT = "M\u00fcller \u00b10.5\u00b0"
problems = []


def text(s):
    return caret_decode(decode_dxf_unicode(s))


def near(a, b, tol=1e-6):
    return all(abs(x - y) <= tol for x, y in zip(a, b)) and len(a) == len(b)


def check(name, ok, what):
    if not ok:
        problems.append("%s: %s" % (name, what))


def acadver_in_file(path):
    data = open(path, "rb").read()
    at = data.index(b"$ACADVER")
    at = data.index(b"AC", at + 8)
    return data[at:at + 6].decode()


def check_drawing(path, acadver):
    name = path.rsplit("/", 1)[-1]
    binary = open(path, "rb").read(22) == b"AutoCAD Binary DXF\r\n\x1a\x00"
    if acadver != "any":
        check(name, acadver_in_file(path) == acadver, "$ACADVER %s, not %s" % (acadver_in_file(path), acadver))
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(name, not auditor.errors, "audit errors %s" % [e.message for e in auditor.errors])
    check(name, not auditor.fixes, "audit fixes %s" % [e.message for e in auditor.fixes])
    if not binary:
        _, rec = recover.readfile(path)
        check(name, not rec.has_errors, "recover errors %s" % [e.message for e in rec.errors])
    if acadver == "any":
        return
    r12 = acadver <= "AC1009"
    lwpolyline = acadver >= "AC1014"
    msp = doc.modelspace()
    kinds = [e.dxftype() for e in msp]
    lines = msp.query("LINE")
    check(name, len(lines) == 2, "lines %d" % len(lines))
    first = lines[0]
    check(name, near(first.dxf.start, (1, 2, 3)) and near(first.dxf.end, (4, 5, 6)), "line ends")
    check(name, first.dxf.layer == "TOPO" and first.dxf.linetype == "DASHED" and first.dxf.color == 5,
          "line layer %s linetype %s colour %s" % (first.dxf.layer, first.dxf.linetype, first.dxf.color))
    check(name, doc.layers.get("TOPO").dxf.color == 3, "layer colour")
    check(name, near(lines[1].dxf.start, (-1, -2, -3)), "3D line as a line")
    points = msp.query("POINT")
    check(name, len(points) == 1 and near(points[0].dxf.location, (7, 8, 9)), "point")
    circles = msp.query("CIRCLE")
    check(name, len(circles) == 1 and near(circles[0].dxf.center, (10, 11, 0)) and abs(circles[0].dxf.radius - 2.5) < 1e-9,
          "circle")
    arcs = msp.query("ARC")
    check(name, len(arcs) == 1 and abs(arcs[0].dxf.start_angle - math.degrees(0.25)) < 1e-6
          and abs(arcs[0].dxf.end_angle - math.degrees(2.75)) < 1e-6 and abs(arcs[0].dxf.radius - 3) < 1e-9, "arc angles")
    texts = [text(t.dxf.text) for t in msp.query("TEXT")]
    check(name, UMLAUT in texts, "umlaut text: %r" % texts)
    check(name, "first\nsecond" in texts, "text with a line feed: %r" % texts)
    umlaut = [t for t in msp.query("TEXT") if text(t.dxf.text) == UMLAUT]
    if umlaut:
        t = umlaut[0]
        check(name, near(t.dxf.insert, (40, 41, 0)) and abs(t.dxf.height - 1.25) < 1e-9
              and abs(t.dxf.rotation - math.degrees(0.5)) < 1e-6, "text placement")
    if r12:
        check(name, LONG_TEXT in texts, "long text as a text")
        check(name, "MTEXT" not in kinds and "SPLINE" not in kinds and "LWPOLYLINE" not in kinds, "kinds %s" % kinds)
    else:
        mtexts = msp.query("MTEXT")
        check(name, len(mtexts) == 1 and text(mtexts[0].text) == LONG_TEXT, "multiline text")
        splines = msp.query("SPLINE")
        if len(splines) == 1:
            s = splines[0]
            check(name, list(s.knots) == [0, 0, 0, 0, 1, 1, 1, 1], "knots %s" % list(s.knots))
            check(name, [list(p) for p in s.control_points] == [[0, 0, 0], [1, 2, 0], [3, 2, 0], [4, 0, 0]],
                  "control points")
            check(name, list(s.weights) == [1, 2, 2, 1], "weights")
            check(name, [list(p) for p in s.fit_points] == [[0, 0, 0], [2, 1.5, 0], [4, 0, 0]], "fit points")
            check(name, s.dxf.degree == 3 and s.closed is False, "degree")
        else:
            check(name, False, "splines %d" % len(splines))
    polylines = msp.query("POLYLINE")
    two_d = [p for p in polylines if not p.is_3d_polyline]
    expect = 1 if lwpolyline else 2
    check(name, len(two_d) == expect, "2D polylines %d" % len(two_d))
    if two_d:
        p = two_d[0]
        check(name, p.is_closed and [list(v.dxf.location)[:2] for v in p.vertices] == [[0, 0], [5, 0], [5, 5]]
              and [v.dxf.bulge for v in p.vertices] == [0.5, 0, 0], "polyline")
    if lwpolyline:
        lw = msp.query("LWPOLYLINE")
        check(name, len(lw) == 1 and lw[0].closed and abs(lw[0].dxf.elevation - 2.5) < 1e-9
              and [list(q) for q in lw[0].get_points("xyb")] == [[0, 0, 0.25], [10, 0, 0], [10, 10, -0.5]],
              "light-weight polyline")
    elif len(two_d) == 2:
        p = two_d[1]
        check(name, p.is_closed and [list(v.dxf.location) for v in p.vertices] == [[0, 0, 2.5], [10, 0, 2.5], [10, 10, 2.5]]
              and [v.dxf.bulge for v in p.vertices] == [0.25, 0, -0.5], "light-weight polyline as a polyline")
    if r12:
        three_d = [p for p in polylines if p.is_3d_polyline]
        check(name, len(three_d) == 1 and len(three_d[0].vertices) == 4, "spline as a polyline")
    faces = msp.query("3DFACE")
    check(name, len(faces) == 1 and faces[0].dxf.invisible == 5 and near(faces[0].dxf.vtx2, (1, 1, 1)), "3D face")
    inserts = msp.query("INSERT")
    check(name, len(inserts) == 1, "inserts")
    if inserts:
        i = inserts[0]
        check(name, i.dxf.name == "TREE" and abs(i.dxf.rotation - 45) < 1e-9 and i.dxf.xscale == 2 and i.dxf.yscale == 2
              and near(i.dxf.insert, (50, 51, 0)), "insert")
        attribs = [(a.dxf.tag, a.dxf.text) for a in i.attribs]
        check(name, attribs == [("HEIGHT", "12.5")], "attributes %s" % attribs)
    block = doc.blocks.get("TREE")
    check(name, block is not None, "block TREE")
    if block is not None:
        attdefs = [(a.dxf.tag, a.dxf.prompt) for a in block.query("ATTDEF")]
        check(name, attdefs == [("HEIGHT", "Tree height")], "attribute definitions %s" % attdefs)
        check(name, len(block.query("CIRCLE")) == 1, "block circle")
    paper = doc.layout(doc.layout_names_in_taborder()[1]) if not r12 else None
    if paper is not None:
        check(name, [e.dxftype() for e in paper] == ["LINE"], "paper space %s" % [e.dxftype() for e in paper])
    else:
        check(name, any(e.dxf.paperspace == 1 for e in doc.entitydb.values() if e.dxftype() == "LINE"), "paper space line")


def main():
    for arg in sys.argv[1:]:
        path, acadver = arg.rsplit(":", 1)
        try:
            check_drawing(path, acadver)
        except Exception as e:  # a reader failure is a finding, not a crash of the oracle
            problems.append("%s: %s: %s" % (path.rsplit("/", 1)[-1], type(e).__name__, e))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
