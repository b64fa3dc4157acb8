#!/usr/bin/python3
"""Anchors of label paragraphs from the placement table: u along the reference direction, v a
quarter turn counter-clockwise from it, (u, v) turned by the direction and added to the reference
position. Each input line: placement direction a b H G D refx refy; each output line: x y."""
import math
import sys


def local(p, a, b, H, G, D):
    if p == 1:
        return D, -D
    if p in (2, 3, 4):
        return {2: -G, 3: 0.0, 4: G}[p], H / 2 + a - b / 2
    if p in (5, 6, 7):
        return 0.0, G + H + a - b
    if p in (8, 9, 10):
        return 0.0, a - G
    return None


for line in sys.stdin:
    if not line.strip():
        continue
    p, d, a, b, H, G, D, rx, ry = line.split()
    p = int(p)
    d, a, b, H, G, D, rx, ry = map(float, (d, a, b, H, G, D, rx, ry))
    uv = local(p, a, b, H, G, D)
    if uv is None:
        x, y = rx, ry
    else:
        u, v = uv
        x = rx + u * math.cos(d) - v * math.sin(d)
        y = ry + u * math.sin(d) + v * math.cos(d)
    print("%.9f %.9f" % (x, y))
