#!/usr/bin/python3
"""Writes the golden data collector files of the road export's fixture (DcRoadExportTest.cpp,
FixtureRoad and its templates A and B) for writer version indexes 12, 13, 16, 18, 19, 20 and 23.

The lines are composed here from the record layouts, independently of the writer: fields of 16
characters, reals in fixed notation cut to the field, flagged and limited values, names of 16.
The road's element, vertical and template sequences are listed by hand from the fixture. Metres,
degrees, north before east, no projection file (only the closing "57TP" line is copied), the clock at
10:05 on 3 March 2026, every question answered OK.

    /usr/bin/python3 tests/tools/fixture_golden.py tests/data
"""
import math
import sys

W = 16
INF = 99999999.999


def real(v, d=6, w=W):
    if v is None:
        return " " * w
    t = "%.*f" % (d, v)
    if len(t.split(".")[0]) > w:
        raise ValueError(v)
    return t[:w].ljust(w)


def most(v):
    return real(v, W)


def name(t):
    return t[:16].ljust(16)


def flagged(v):
    if v is None:
        return "5" + " " * W
    if v == 0:
        return "0" + most(0.0)
    if v == INF:
        return "1" + " " * W
    if v == -INF:
        return "2" + " " * W
    return "3" + most(v)


def limited(v):
    if v in (INF, -INF):
        return "9" * W
    return most(v)


def deg(rad):
    return rad * 180 / math.pi


HEADERS = {12: "SDR33     V04   ", 13: "SDR33     V04-03", 16: "OV       V04    ", 18: "OV       V06-50 ",
           19: "OV       V07    ", 20: "OV       V07-50 ", 23: "OV       V10-70 "}
CODES = {12: 3304, 13: 3343, 16: 10400, 18: 10650, 19: 10700, 20: 10750, 23: 11070}


def fit(n, w):
    n = n[:16]
    return n[-8:] if w == 18 and len(n) > 8 else n


def template_lines(tname, body, w):
    """body: ('A' or 'B'); the records of the template for version w."""
    lines = []
    line_version = w in (11, 12)
    element_version = w == 13 or 18 <= w <= 23
    if line_version:
        lines.append("39KI" + name(tname) + "1")
    elif element_version:
        lines.append("39KI" + name(fit(tname, w)) + "1")

    def slope(first, second, width, code):
        a, b = first * 100, second * -100
        if w == 13:
            return "47KI" + flagged(a) + flagged(b)
        if w == 18:
            return "83KI" + flagged(a) + flagged(b) + real(width)
        if w >= 19:
            return "97KI" + flagged(a) + flagged(b) + real(width) + name(code)
        return "42KI" + limited(a) + limited(b)

    off = height = 0.0
    if body == "A":
        # design line by grade and width, then the code element EP
        g, wd = -0.02, 3.5
        r = g * wd
        off += wd
        height += r
        if line_version:
            lines.append("41KI" + limited(g * 100) + real(wd))
        elif element_version:
            lines.append("46KI" + flagged(g * 100) + real(wd) + real(r) + real(off) + real(height) + "11" + name("EP"))
        # construction line by width and height difference (asked once, written as a design line)
        wd, h = 1.0, -0.1
        off += wd
        height += h
        if line_version:
            lines.append("40KI" + real(off) + real(height))
        elif element_version:
            lines.append("46KI" + flagged(h / wd * 100) + real(wd) + real(h) + real(off) + real(height) + "11" +
                         name(""))
        lines.append(slope(0.5, 0.5, 0.0, "BAT"))
    else:
        wd, h = 3.0, -0.06
        off += wd
        height += h
        if line_version:
            lines.append("40KI" + real(off) + real(height))
        elif element_version:
            lines.append("46KI" + flagged(h / wd * 100) + real(wd) + real(h) + real(off) + real(height) + "11" +
                         name("EP"))
        lines.append(slope(0.33, 0.25, 0.0, ""))
    return lines


def interpolate(a, b, x):
    t = (x - a[0]) / (b[0] - a[0])
    return [(a[i] + (b[i] - a[i]) * t) * 1 for i in range(1, 5)]


def fixture(w):
    out = ["00NM" + HEADERS[w] + "0000" + "03-Mar-26 10:05 " + "111111"]
    if w > 15:
        out.append("10NM" + name("MAIN") + "1" + "11111")
        out.append("57TP0.000000000000001")
    out.append("28KI" + name(fit("MAIN", w)) + "1")
    if w <= 13:
        out.append("13DU" + "1:Meters:".ljust(60))
    # horizontal alignment
    if w < 18:
        out.append("06NM" + real(1.0, 8))
    start = real(0.0) + most(deg(0.0)) + real(1000.0) + real(2000.0)
    out.append(("29NM" + start) if w < 18 else ("84NM" + start + real(10.0)))

    def straight(b, d):
        out.append("31NM" + most(deg(b)) + real(d))

    def arc(l, r):
        out.append("32NM" + real(l) + real(r))

    def spiral(l, r):
        out.append("33NM" + real(l) + real(r))

    dist = lambda n1, e1, n2, e2: math.hypot(n2 - n1, e2 - e1)
    straight(0.0, 0.0)
    arc(0.0, 0.0)
    straight(0.0, dist(1000, 2000, 1100, 2000))
    spiral(20.0, 200.0)
    arc(50.0, 200.0)
    spiral(20.0, 200.0)
    straight(0.4, dist(1180, 2030, 1235, 2055))
    arc(50.0, -300.0)
    straight(0.2, dist(1280, 2070, 1330, 2080))
    arc(0.0, 0.0)
    straight(0.3, dist(1330, 2080, 1378, 2095))
    spiral(30.0, 150.0)
    arc(0.0, 150.0)
    spiral(30.0, 150.0)
    straight(0.5, dist(1430, 2120, 1480, 2150))
    # superelevation
    if w == 13 or w >= 18:
        recs = [(0.0, -0.02, -0.02, 0.0, 0.0), (150.0, 0.04, -0.04, 0.5, 0.5), (300.0, 0.06, -0.06, 1.0, 1.0),
                (510.0, -0.02, -0.02, 0.0, 0.0)]
        out.append("45NM" + real(20.0) + real(500.0))

        def sup(station, v, digit):
            out.append("44NM" + real(station) + flagged(v[0]) + flagged(v[1]) + real(v[2]) + real(v[3]) + digit)

        sup(20.0, interpolate(recs[0], recs[1], 20.0), "2")
        sup(150.0, list(recs[1][1:]), "1")
        sup(300.0, list(recs[2][1:]), "3")
        sup(500.0, interpolate(recs[2], recs[3], 500.0), "3")
    # vertical alignment: left out below 20 (asymmetric parabola)
    if w >= 20:
        out.append("34NM" + real(0.0) + real(100.0))
        out.append("36NM" + real(150.0) + real(105.0) + real(80.0))
        out.append("B8NM" + real(300.0) + real(101.0) + real(40.0) + real(60.0))
        out.append("35NM" + real(400.0) + real(103.0) + real(2000.0))
        out.append("37NM" + real(450.0) + real(104.0))
        out.append("37NM" + real(520.0) + real(106.0))
    # template positions
    positions = [(20.0, "$_$START_LIT", "$_$START_RIT"), (200.0, "B", "A"), (500.0, "$_$END_LIT", "$_$END_RIT")]
    for st, l, r in positions:
        l, r = fit(l, w), fit(r, w)
        if w >= 20:
            out.append("B9NM" + real(st) + "0" + name(l) + "0" + name(r))
        else:
            out.append("38NM" + real(st) + name(l) + name(r))
    # the templates in the order they are named (their records carry the names as cut for 18)
    table = [("$_$START_LIT", "A"), ("$_$START_RIT", "B"), ("B", "B"), ("A", "A"), ("$_$END_LIT", "B"),
             ("$_$END_RIT", "A")]
    for tname, body in table:
        out.extend(template_lines(tname, body, w))
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for w, code in CODES.items():
        with open("%s/fixture_%d.dc" % (folder, code), "wb") as f:
            f.write(("\r\n".join(fixture(w)) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
