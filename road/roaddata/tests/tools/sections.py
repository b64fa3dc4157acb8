#!/usr/bin/python3
"""Expected design cross-section points, computed apart from the program.

Reads a JSON list of cases from stdin; each case is {"start": [x, z], "side": d, "steps": [...]}
and each step one of
  {"grade": g, "run": r}       a cross fall over an offset outward
  {"rise": h, "run": r}        a height difference over an offset outward
  {"to": [x, z]}               a fixed point
  {"ditch": w, "surface": [[x, z], ...]}  a level step of w outward when the surface lies above
  {"ray": g, "surface": [[x, z], ...]}    the nearest crossing of the ray at grade g with the
                                          surface, its ends extended level
Prints a JSON list with the points of each case, the start first.
"""
import json
import sys

import numpy as np


def crossing(p, d, g, surface):
    """The crossing of the ray from p outward (side d) at grade g nearest to p."""
    direction = np.array([d, g], dtype=float)
    pts = [np.array(q, dtype=float) for q in surface]
    segments = list(zip(pts, pts[1:]))
    ends = [(pts[-1], np.array([pts[-1][0] + 100000.0, pts[-1][1]])),
            (np.array([pts[0][0] - 100000.0, pts[0][1]]), pts[0])]
    return nearest(p, direction, segments) or nearest(p, direction, ends[:1]) or nearest(p, direction, ends[1:])


def nearest(p, direction, segments):
    best = None
    for a, b in segments:
        m = np.column_stack([direction, a - b])
        if abs(np.linalg.det(m)) < 1e-12:
            continue
        t, s = np.linalg.solve(m, a - p)
        if t >= -1e-12 and -1e-12 <= s <= 1 + 1e-12:
            q = p + t * direction
            dist = np.linalg.norm(q - p)
            if best is None or dist < best[0]:
                best = (dist, q)
    return None if best is None else list(best[1])


def level(surface, x):
    xs = [q[0] for q in surface]
    zs = [q[1] for q in surface]
    return float(np.interp(x, xs, zs))


def run(case):
    p = np.array(case["start"], dtype=float)
    d = case["side"]
    out = [p.tolist()]
    for step in case["steps"]:
        if "grade" in step:
            p = p + np.array([d * step["run"], step["grade"] * step["run"]])
        elif "rise" in step:
            p = p + np.array([d * step["run"], step["rise"]])
        elif "to" in step:
            p = np.array(step["to"], dtype=float)
        elif "ditch" in step:
            if level(step["surface"], p[0]) > p[1]:
                p = p + np.array([d * step["ditch"], 0.0])
            else:
                continue
        elif "ray" in step:
            q = crossing(p, d, step["ray"], step["surface"])
            if q is None:
                out.append(None)
                continue
            p = np.array(q)
        out.append([float(p[0]), float(p[1])])
    return out


def main():
    cases = json.load(sys.stdin)
    json.dump([run(c) for c in cases], sys.stdout)


if __name__ == "__main__":
    main()
