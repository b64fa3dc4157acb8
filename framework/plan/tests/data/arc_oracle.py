# The arcs ezdxf builds from two ends and a centre: the smaller one (minor 1) and the other
# (minor 0), each counter-clockwise, as "minor start end span" in degrees.
# Arguments: start x y, end x y, centre x y.
import sys, math
from ezdxf.math import ConstructionArc, Vec2
sx, sy, ex, ey, cx, cy = map(float, sys.argv[1:7])
r = math.hypot(sx - cx, sy - cy)
for minor in (1, 0):
    found = None
    for a, b in (((sx, sy), (ex, ey)), ((ex, ey), (sx, sy))):
        arc = ConstructionArc.from_2p_radius(a, b, r, ccw=True, center_is_left=bool(minor))
        if Vec2(arc.center).isclose(Vec2(cx, cy), abs_tol=1e-6):
            found = arc
            break
    print(minor, "%.9f %.9f %.9f" % (found.start_angle % 360, found.end_angle % 360, found.angle_span))
