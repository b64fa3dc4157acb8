#!/usr/bin/env python3
"""Plane geometry of the arc entry tests, worked out with ezdxf's construction tools.

    arc_oracle.py tangent FE FN BEARING TE TN
        the centre of the arc from F to T that leaves F along BEARING (radians, counter-clockwise
        from east): where the perpendicular at F meets the bisector of the chord. Prints "E N".
    arc_oracle.py arc FE FN TE TN ME MN
        the arc from F through M to T. Prints its centre "E N", the tangent bearing of the travel
        from F to T at F and at T (radians) and the sweep (degrees).
"""
import math
import sys

from ezdxf.math import ConstructionArc, Vec2, intersection_line_line_2d


def tangent(fe, fn, bearing, te, tn):
    f, t = Vec2(fe, fn), Vec2(te, tn)
    normal = Vec2.from_angle(bearing + math.pi / 2)
    mid = f.lerp(t)
    chord_normal = (t - f).orthogonal()
    c = intersection_line_line_2d((f, f + normal), (mid, mid + chord_normal), virtual=True)
    print(f"{c.x:.9f} {c.y:.9f}")


def arc(fe, fn, te, tn, me, mn):
    f, t, m = Vec2(fe, fn), Vec2(te, tn), Vec2(me, mn)
    circle = ConstructionArc.from_3p(f, t, m)
    c = circle.center
    af, at, am = ((p - c).angle_deg for p in (f, t, m))
    # Counter-clockwise from F to T through M when the spans F to M and M to T add up to F to T.
    ccw_span = ConstructionArc(c, circle.radius, af, at).angle_span
    via = ConstructionArc(c, circle.radius, af, am).angle_span + ConstructionArc(c, circle.radius, am, at).angle_span
    ccw = math.isclose(via, ccw_span, abs_tol=1e-6)
    span = ccw_span if ccw else 360.0 - ccw_span
    quarter = math.pi / 2 if ccw else -math.pi / 2
    start = (f - c).angle + quarter
    end = (t - c).angle + quarter
    print(f"{c.x:.9f} {c.y:.9f} {start:.12f} {end:.12f} {span:.9f}")


if __name__ == "__main__":
    kind, *values = sys.argv[1:]
    {"tangent": tangent, "arc": arc}[kind](*map(float, values))
