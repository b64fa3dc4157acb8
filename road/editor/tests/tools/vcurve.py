#!/usr/bin/python3
"""Independent vertical curve oracle.

Each input line: type g1 g2 L1 L2 R Sv Ev n x1 .. xn
Each output line: bvcS bvcE evcS evcE tpS tpE K r1 r2 cS cE y1 .. yn s1 .. sn
(the turning point is nan when the curve has none inside it).
Parabolas: the two quadratics are solved with numpy from the tangency and continuity conditions.
Circles: the centre of the circle of radius R tangent to both grade lines is solved with scipy.
"""
import math
import sys

import numpy as np
from scipy.optimize import fsolve


def parabola(t, g1, g2, l1, l2, sv, ev, xs):
    if t == 0:
        l2 = l1
    s0, e0 = sv - l1, ev - l1 * g1
    s1, e1 = sv + l2, ev + l2 * g2
    # y = a x^2 + b x + c per branch, x measured from the VIP station.
    u0, u1 = s0 - sv, s1 - sv
    m = np.array([
        [u0 * u0, u0, 1, 0, 0, 0],
        [2 * u0, 1, 0, 0, 0, 0],
        [0, 0, 0, u1 * u1, u1, 1],
        [0, 0, 0, 2 * u1, 1, 0],
        [0, 0, 1, 0, 0, -1],
        [0, 1, 0, 0, -1, 0],
    ], dtype=float)
    rhs = np.array([e0, g1, e1, g2, 0, 0], dtype=float)
    a1, b1, c1, a2, b2, c2 = np.linalg.solve(m, rhs)
    r1 = b1 - g1
    r2 = g2 - b2
    tp = (math.nan, math.nan)
    for (a, b, c, lo, hi) in ((a1, b1, c1, u0, 0.0), (a2, b2, c2, 0.0, u1)):
        if a != 0:
            u = -b / (2 * a)
            if lo <= u <= hi and u0 + 0.001 < u < u1 - 0.001:
                tp = (sv + u, a * u * u + b * u + c)
                break

    def y(x):
        u = x - sv
        if u < u0:
            return e0 + g1 * (x - s0)
        if u > u1:
            return e1 + g2 * (x - s1)
        a, b, c = (a1, b1, c1) if u <= 0 else (a2, b2, c2)
        return a * u * u + b * u + c

    def s(x):
        u = x - sv
        if u < u0:
            return g1
        if u > u1:
            return g2
        a, b = (a1, b1) if u <= 0 else (a2, b2)
        return 2 * a * u + b

    k = abs((l1 + l2) / (100 * (g2 - g1)))
    return [s0, e0, s1, e1, tp[0], tp[1], k, r1, r2, sv, ev] + [y(x) for x in xs] + [s(x) for x in xs]


def circle(g1, g2, r, sv, ev, xs):
    crest = g1 > g2
    n1 = np.array([-g1, 1.0]) / math.hypot(g1, 1.0)
    n2 = np.array([-g2, 1.0]) / math.hypot(g2, 1.0)
    # The centre lies below both lines for a crest, above for a sag, at distance r from each.
    side = -1.0 if crest else 1.0

    def eqs(c):
        d = np.array([c[0] - sv, c[1] - ev])
        return [np.dot(d, n1) - side * r, np.dot(d, n2) - side * r]

    c = fsolve(eqs, [sv, ev + side * r], xtol=1e-13)
    cs, ce = c
    p = np.array([cs, ce])
    t1 = p - side * r * n1
    t2 = p - side * r * n2
    tp = (cs, ce + r) if crest else (cs, ce - r)
    if not (t1[0] + 0.001 < tp[0] < t2[0] - 0.001):
        tp = (math.nan, math.nan)

    def y(x):
        if x < t1[0]:
            return t1[1] + g1 * (x - t1[0])
        if x > t2[0]:
            return t2[1] + g2 * (x - t2[0])
        q = math.sqrt(r * r - (x - cs) ** 2)
        return ce + q if crest else ce - q

    def s(x):
        if x < t1[0]:
            return g1
        if x > t2[0]:
            return g2
        q = math.sqrt(r * r - (x - cs) ** 2)
        return -(x - cs) / q if crest else (x - cs) / q

    k = abs((t2[0] - t1[0]) / (100 * (g2 - g1)))
    return [t1[0], t1[1], t2[0], t2[1], tp[0], tp[1], k, 0.0, 0.0, cs, ce] + [y(x) for x in xs] + [s(x) for x in xs]


for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    t = int(f[0])
    g1, g2, l1, l2, r, sv, ev = map(float, f[1:8])
    n = int(f[8])
    xs = [float(v) for v in f[9:9 + n]]
    out = circle(g1, g2, r, sv, ev, xs) if t == 2 else parabola(t, g1, g2, l1, l2, sv, ev, xs)
    print(" ".join(repr(float(v)) for v in out))
