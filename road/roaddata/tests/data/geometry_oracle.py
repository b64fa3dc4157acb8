#!/usr/bin/python3
"""Independent answers for the road geometry tests, one request per line on stdin.

CLOTHOID a2 l            -> x y: the clothoid integrals of cos and sin of s^2/(2 a2) from 0 to l
PIECE a2 d s             -> dx dy: the same integrals from d to d + s
CURVE <fields>           -> residuals of a fitted curve at an IP (see curve_residuals)
WALK n e bearing <elements> ; <queries> -> north east per query (station offset pairs)
PARABOLA cv yv gi go l1 l2 x... -> levels
CIRCLE cv yv gi go r x...       -> centre, curve ends, then levels
SPIRALX n e bearing turn a2 ls s1n s1e s2n s2e -> the lengths along the spiral from (n, e) where it
                         crosses the segment, ascending ("none" when it does not)
RAYHIT n e bearing count (length k0 k1)*count mn me g -> signed distance, north, east of the
                         crossing of the line through m along g with the path nearest to m
SHOELACE x y x y ...     -> signed area, centroid x, centroid y of the closed polygon
"""
import math
import sys

import numpy as np
from scipy.integrate import quad, solve_ivp
from scipy.optimize import brentq


def clothoid(a2, l0, l1):
    f = lambda s: math.cos(s * s / (2 * a2))
    g = lambda s: math.sin(s * s / (2 * a2))
    x = quad(f, l0, l1, epsabs=1e-13, epsrel=1e-13, limit=200)[0]
    y = quad(g, l0, l1, epsabs=1e-13, epsrel=1e-13, limit=200)[0]
    return x, y


def integrate_path(n0, e0, b0, elements, until):
    """Position and bearing after the length until along elements (length, curvature at start,
    curvature at end), starting at (n0, e0) on bearing b0; curvature > 0 turns right."""
    state = np.array([n0, e0, b0])
    walked = 0.0
    for length, k0, k1 in elements:
        if walked >= until:
            break
        step = min(length, until - walked)
        if step > 0:
            def rhs(s, y, k0=k0, k1=k1, length=length):
                k = k0 + (k1 - k0) * (s / length) if length > 0 else k0
                return [math.cos(y[2]), math.sin(y[2]), k]
            sol = solve_ivp(rhs, (0, step), state, rtol=1e-12, atol=1e-12, method="DOP853")
            state = sol.y[:, -1]
        walked += step
    if until > walked:  # beyond the last element: straight on
        d = until - walked
        state = state + np.array([d * math.cos(state[2]), d * math.sin(state[2]), 0])
    return state


def dense_path(n0, e0, b0, elements):
    """The path of integrate_path as a function of the length along it."""
    pieces = []
    state = np.array([n0, e0, b0])
    start = 0.0
    for length, k0, k1 in elements:
        if length <= 0:
            continue
        def rhs(s, y, k0=k0, k1=k1, length=length):
            return [math.cos(y[2]), math.sin(y[2]), k0 + (k1 - k0) * (s / length)]
        sol = solve_ivp(rhs, (0, length), state, rtol=1e-12, atol=1e-12, method="DOP853", dense_output=True)
        pieces.append((start, length, sol.sol))
        state = sol.y[:, -1]
        start += length
    end_state, end = state, start

    def at(s):
        for p0, length, f in pieces:
            if s <= p0 + length:
                return f(max(0.0, s - p0))
        d = s - end
        return end_state + np.array([d * math.cos(end_state[2]), d * math.sin(end_state[2]), 0])
    return at


def curve_residuals(v):
    """v: spiral type, curve turn sign, R, L1, L2, entry bearing, exit bearing, deflection, entry tangent,
    exit tangent, IP, TS, SC, CS, ST, centre (points north east), arc length."""
    (stype, R, L1, L2, bin_, bout, defl, t1, t2, ipn, ipe, tsn, tse, scn, sce, csn, cse, stn, ste, cn, ce,
     arc) = v
    turn = 1.0 if defl > 0 else -1.0
    # The centreline integrated from TS over the entry spiral, the arc and the exit spiral.
    elements = []
    if L1 > 0:
        elements.append((L1, 0.0, turn / R))
    if arc > 0:
        elements.append((arc, turn / R, turn / R))
    if L2 > 0:
        elements.append((L2, turn / R, 0.0))
    sc = integrate_path(tsn, tse, bin_, elements, L1)
    cs = integrate_path(tsn, tse, bin_, elements, L1 + arc)
    st = integrate_path(tsn, tse, bin_, elements, L1 + arc + L2)
    res = {}
    res["sc_radius"] = abs(math.hypot(scn - cn, sce - ce) - R)
    res["cs_radius"] = abs(math.hypot(csn - cn, cse - ce) - R)
    # The integrated tangent at SC is perpendicular to the radius there.
    res["sc_perpendicular"] = abs(math.cos(sc[2]) * (scn - cn) + math.sin(sc[2]) * (sce - ce))
    res["ts_on_entry"] = math.hypot(ipn - t1 * math.cos(bin_) - tsn, ipe - t1 * math.sin(bin_) - tse)
    res["st_on_exit"] = math.hypot(ipn + t2 * math.cos(bout) - stn, ipe + t2 * math.sin(bout) - ste)
    a0 = math.atan2(sce - ce, scn - cn)
    a1 = math.atan2(cse - ce, csn - cn)
    central = abs((a1 - a0 + math.pi) % (2 * math.pi) - math.pi) if arc > 0 else 0.0
    res["arc_length"] = abs(arc - R * central)
    # The integrated path reaches the computed SC, CS and ST, and leaves on the exit bearing.
    res["sc_integrated"] = math.hypot(sc[0] - scn, sc[1] - sce)
    res["cs_integrated"] = math.hypot(cs[0] - csn, cs[1] - cse)
    res["st_integrated"] = math.hypot(st[0] - stn, st[1] - ste)
    res["exit_bearing"] = abs((st[2] - bout + math.pi) % (2 * math.pi) - math.pi)
    return " ".join("%s=%.3e" % kv for kv in res.items())


def spiral_point(n, e, b, turn, a2, s):
    x, y = clothoid(a2, 0.0, s) if s > 0 else (0.0, 0.0)
    return (n + x * math.cos(b) + turn * y * math.cos(b + math.pi / 2),
            e + x * math.sin(b) + turn * y * math.sin(b + math.pi / 2))


def spiral_crossings(v):
    n, e, b, turn, a2, ls, s1n, s1e, s2n, s2e = v
    dn, de = s2n - s1n, s2e - s1e
    seg = math.hypot(dn, de)

    def f(s):
        pn, pe = spiral_point(n, e, b, turn, a2, s)
        return ((pe - s1e) * dn - (pn - s1n) * de) / seg

    steps = 400
    grid = [ls * i / steps for i in range(steps + 1)]
    vals = [f(s) for s in grid]
    roots = []
    for i in range(steps):
        if vals[i] == 0:
            roots.append(grid[i])
        elif vals[i] * vals[i + 1] < 0:
            roots.append(brentq(f, grid[i], grid[i + 1], xtol=1e-12))
    if vals[-1] == 0:
        roots.append(grid[-1])
    kept = []
    for r in roots:
        pn, pe = spiral_point(n, e, b, turn, a2, r)
        t = ((pn - s1n) * dn + (pe - s1e) * de) / (seg * seg)
        if -1e-9 <= t <= 1 + 1e-9:
            kept.append(r)
    return " ".join("%.12f" % r for r in kept) if kept else "none"


_paths = {}


def sampled_path(key, n0, e0, b0, elements):
    """The dense path with its points at every metre, made once per path."""
    if key not in _paths:
        path = dense_path(n0, e0, b0, elements)
        total = sum(el[0] for el in elements)
        steps = int(total) + 1
        grid = np.array([total * i / steps for i in range(steps + 1)])
        points = np.array([path(u) for u in grid])
        _paths[key] = (path, grid, points)
    return _paths[key]


def ray_hit(a):
    n0, e0, b0, count = a[0], a[1], a[2], int(a[3])
    elements = [tuple(a[4 + 3 * i: 7 + 3 * i]) for i in range(count)]
    mn, me, g = a[4 + 3 * count: 7 + 3 * count]
    path, grid, points = sampled_path(tuple(a[:4 + 3 * count]), n0, e0, b0, elements)
    cg, sg = math.cos(g), math.sin(g)

    def f(u):
        p = path(u)
        return (p[1] - me) * cg - (p[0] - mn) * sg

    vals = (points[:, 1] - me) * cg - (points[:, 0] - mn) * sg
    best = None
    for i in np.nonzero(vals[:-1] * vals[1:] <= 0)[0]:
        u = brentq(f, grid[i], grid[i + 1], xtol=1e-12) if vals[i] != vals[i + 1] else grid[i]
        p = path(u)
        t = (p[0] - mn) * cg + (p[1] - me) * sg
        if best is None or abs(t) < abs(best[0]):
            best = (t, p[0], p[1])
    return "none" if best is None else "%.12f %.12f %.12f" % best


def main():
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        kind, a = f[0], [float(t) for t in f[1:] if t != ";"]
        if kind == "CLOTHOID":
            print("%.15g %.15g" % clothoid(a[0], 0.0, a[1]))
        elif kind == "PIECE":
            print("%.15g %.15g" % clothoid(a[0], a[1], a[1] + a[2]))
        elif kind == "CURVE":
            print(curve_residuals(a))
        elif kind == "WALK":
            # WALK n e bearing count (length k0 k1)*count station...
            n0, e0, b0, count = a[0], a[1], a[2], int(a[3])
            elements = [tuple(a[4 + 3 * i: 7 + 3 * i]) for i in range(count)]
            out = []
            path = dense_path(n0, e0, b0, elements)
            for s in a[4 + 3 * count:]:
                st = path(s)
                out.append("%.12f %.12f %.12f" % (st[0], st[1], st[2]))
            print(" ".join(out))
        elif kind == "PARABOLA":
            cv, yv, gi, go, l1, l2 = a[:6]
            m = l1 * l2 * (go - gi) / (2 * (l1 + l2))
            out = []
            for x in a[6:]:
                if x > cv + l2:
                    y = yv + go * (x - cv)
                elif x <= cv:
                    y = yv + gi * (x - cv) + m * ((x - (cv - l1)) / l1) ** 2
                else:
                    y = yv + go * (x - cv) + m * (((cv + l2) - x) / l2) ** 2
                out.append("%.12f" % y)
            print(" ".join(out))
        elif kind == "CIRCLE":
            cv, yv, gi, go, r = a[:5]
            sag = go > gi
            # The centre lies r from both grade lines on the concave side: solve for it.
            side = 1.0 if sag else -1.0
            def dist(cx, cy, g):
                return (cy - (yv + g * (cx - cv))) / math.sqrt(1 + g * g)
            A = np.array([[-gi / math.sqrt(1 + gi * gi), 1 / math.sqrt(1 + gi * gi)],
                          [-go / math.sqrt(1 + go * go), 1 / math.sqrt(1 + go * go)]])
            bvec = np.array([side * r + (yv - gi * cv) / math.sqrt(1 + gi * gi),
                             side * r + (yv - go * cv) / math.sqrt(1 + go * go)])
            cx, cy = np.linalg.solve(A, bvec)
            def foot(g):
                d = dist(cx, cy, g)
                nx, ny = -g / math.sqrt(1 + g * g), 1 / math.sqrt(1 + g * g)
                return cx - d * nx, cy - d * ny
            bx, by = foot(gi)
            ex, ey = foot(go)
            out = ["%.12f %.12f %.12f %.12f %.12f %.12f" % (cx, cy, bx, by, ex, ey)]
            for x in a[5:]:
                if x < bx:
                    y = yv + gi * (x - cv)
                elif x > ex:
                    y = yv + go * (x - cv)
                else:
                    c = math.sqrt(r * r - (x - cx) ** 2)
                    y = cy - c if sag else cy + c
                out.append("%.12f" % y)
            print(" ".join(out))
        elif kind == "SPIRALX":
            print(spiral_crossings(a))
        elif kind == "SHOELACE":
            xs, ys = a[0::2], a[1::2]
            n = len(xs)
            area = cx = cy = 0.0
            for i in range(n):
                j = (i + 1) % n
                cross = xs[i] * ys[j] - xs[j] * ys[i]
                area += cross
                cx += (xs[i] + xs[j]) * cross
                cy += (ys[i] + ys[j]) * cross
            area /= 2
            print("%.12f %.12f %.12f" % (area, cx / (6 * area), cy / (6 * area)))
        elif kind == "RAYHIT":
            print(ray_hit(a))
        else:
            print("?")
        sys.stdout.flush()


main()
