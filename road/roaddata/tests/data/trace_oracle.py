#!/usr/bin/python3
"""Independent crossings of paths with the sides of a gridded triangulation, for the surface
trace tests. One request per line on stdin, one answer line per request: the lengths along the
path (ascending, duplicates within 1e-7 merged) where it crosses or touches a triangle side.

The grid: corners (n0 + i s, e0 + j s) for i in 0..rows, j in 0..cols; every cell is cut by its
diagonal from (i, j) to (i + 1, j + 1).

GRID n0 e0 s rows cols LINE n1 e1 n2 e2
GRID n0 e0 s rows cols ARC cn ce r b0 sweep      (bearings clockwise from north; sweep signed:
                                                  > 0 bearings increase)
GRID n0 e0 s rows cols SPIRAL n e b turn a2 ls   (clothoid from its straight end at (n, e) on
                                                  bearing b, turning right for turn = 1)
"""
import math
import sys

from scipy.optimize import brentq
from scipy.special import fresnel


def grid_edges(n0, e0, s, rows, cols):
    edges = []
    p = lambda i, j: (n0 + i * s, e0 + j * s)
    for i in range(rows + 1):
        for j in range(cols):
            edges.append((p(i, j), p(i, j + 1)))
    for i in range(rows):
        for j in range(cols + 1):
            edges.append((p(i, j), p(i + 1, j)))
    for i in range(rows):
        for j in range(cols):
            edges.append((p(i, j), p(i + 1, j + 1)))
    return edges


def line_crossings(edges, n1, e1, n2, e2):
    dn, de = n2 - n1, e2 - e1
    length = math.hypot(dn, de)
    out = []
    for (an, ae), (bn, be) in edges:
        fn, fe = bn - an, be - ae
        den = dn * fe - de * fn
        if abs(den) < 1e-14:
            continue
        t = ((an - n1) * fe - (ae - e1) * fn) / den
        u = ((an - n1) * de - (ae - e1) * dn) / den
        if -1e-12 <= t <= 1 + 1e-12 and -1e-12 <= u <= 1 + 1e-12:
            out.append(min(max(t, 0.0), 1.0) * length)
    return out


def arc_crossings(edges, cn, ce, r, b0, sweep):
    out = []
    for (an, ae), (bn, be) in edges:
        fn, fe = bn - an, be - ae
        qa = fn * fn + fe * fe
        qb = 2 * (fn * (an - cn) + fe * (ae - ce))
        qc = (an - cn) ** 2 + (ae - ce) ** 2 - r * r
        disc = qb * qb - 4 * qa * qc
        if disc < 0:
            continue
        root = math.sqrt(disc)
        for u in ((-qb - root) / (2 * qa), (-qb + root) / (2 * qa)):
            if not (-1e-12 <= u <= 1 + 1e-12):
                continue
            pn, pe = an + u * fn, ae + u * fe
            b = math.atan2(pe - ce, pn - cn)
            d = (b - b0) if sweep > 0 else (b0 - b)
            d %= 2 * math.pi
            if d > 2 * math.pi - 1e-12:
                d = 0.0
            if d <= abs(sweep) + 1e-12:
                out.append(d * r)
    return out


def spiral_point(n, e, b, turn, a2, s):
    k = math.sqrt(math.pi * a2)
    sy, cx = fresnel(s / k)
    x, y = k * cx, k * sy
    return (n + x * math.cos(b) + turn * y * math.cos(b + math.pi / 2),
            e + x * math.sin(b) + turn * y * math.sin(b + math.pi / 2))


def spiral_crossings(edges, n, e, b, turn, a2, ls):
    steps = 2000
    grid = [ls * i / steps for i in range(steps + 1)]
    pts = [spiral_point(n, e, b, turn, a2, s) for s in grid]
    lo_n = min(p[0] for p in pts) - 1
    hi_n = max(p[0] for p in pts) + 1
    lo_e = min(p[1] for p in pts) - 1
    hi_e = max(p[1] for p in pts) + 1
    out = []
    for (an, ae), (bn, be) in edges:
        if max(an, bn) < lo_n or min(an, bn) > hi_n or max(ae, be) < lo_e or min(ae, be) > hi_e:
            continue
        fn, fe = bn - an, be - ae
        seg = math.hypot(fn, fe)

        def f(s):
            pn, pe = spiral_point(n, e, b, turn, a2, s)
            return ((pe - ae) * fn - (pn - an) * fe) / seg

        vals = [((p[1] - ae) * fn - (p[0] - an) * fe) / seg for p in pts]
        roots = []
        for i in range(steps):
            if vals[i] == 0:
                roots.append(grid[i])
            elif vals[i] * vals[i + 1] < 0:
                roots.append(brentq(f, grid[i], grid[i + 1], xtol=1e-13))
        if vals[-1] == 0:
            roots.append(grid[-1])
        for r in roots:
            pn, pe = spiral_point(n, e, b, turn, a2, r)
            u = ((pn - an) * fn + (pe - ae) * fe) / (seg * seg)
            if -1e-9 <= u <= 1 + 1e-9:
                out.append(r)
    return out


def answer(line):
    w = line.split()
    n0, e0, s, rows, cols = float(w[1]), float(w[2]), float(w[3]), int(w[4]), int(w[5])
    edges = grid_edges(n0, e0, s, rows, cols)
    kind, v = w[6], [float(x) for x in w[7:]]
    if kind == "LINE":
        found = line_crossings(edges, *v)
    elif kind == "ARC":
        found = arc_crossings(edges, *v)
    else:
        found = spiral_crossings(edges, v[0], v[1], v[2], int(v[3]), v[4], v[5])
    found.sort()
    kept = []
    for c in found:
        if not kept or c - kept[-1] > 1e-7:
            kept.append(c)
    return " ".join("%.9f" % c for c in kept)


for line in sys.stdin:
    if line.strip():
        print(answer(line))
