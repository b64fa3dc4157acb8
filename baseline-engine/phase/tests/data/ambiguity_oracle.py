#!/usr/bin/python3
"""Expected ambiguity table reads for a dump of satellite-difference phase maps.

Input (argv[1]), one item a line:
  mode M
  window START END
  map SV1 SV2 SLOT
  span START END
  rec OBS  off res est q flags win  off res est q flags win   (float slot, then fixed slot)
  query OBS MODEL REF N SV...
  times T...
Output, per query: "select R", then per time and entry one line of
  filled fo fr fe fq fw fp xo xr xe xq xw xp
"""
import sys

import numpy as np

F1 = 1575.42e6
F2 = 1227.60e6
A1 = F1 * F1 / (F1 * F1 - F2 * F2)
A2 = -F1 * F2 / (F1 * F1 - F2 * F2)
TOL = 0.02
ESTIMATE = 0x10

maps = {}
queries = []
mode = 1
window = (0.0, 0.0)


def slot_of(obs):
    return 0 if obs == 1 else 1 if obs == 2 else 2


def read_input(path):
    global mode, window
    current_map = None
    current_span = None
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "mode":
                mode = int(w[1])
            elif w[0] == "window":
                window = (float(w[1]), float(w[2]))
            elif w[0] == "map":
                current_map = []
                maps[(int(w[1]), int(w[2]), int(w[3]))] = current_map
            elif w[0] == "span":
                current_span = {"start": float(w[1]), "end": float(w[2]), "recs": {}}
                current_map.append(current_span)
            elif w[0] == "rec":
                v = [float(x) for x in w[2:]]
                current_span["recs"][int(w[1])] = (v[0:6], v[6:12])
            elif w[0] == "query":
                n = int(w[4])
                queries.append({"obs": int(w[1]), "model": int(w[2]), "ref": int(w[3]),
                                "svs": [int(x) for x in w[5:5 + n]], "times": []})
            elif w[0] == "times":
                queries[-1]["times"] = [float(x) for x in w[1:]]


def find_map(a, b, slot):
    if (a, b, slot) in maps:
        return maps[(a, b, slot)], 1
    if (b, a, slot) in maps:
        return maps[(b, a, slot)], -1
    return None, 0


def holds(span, t):
    return span["start"] - TOL <= t <= span["end"] + TOL


def summary(obs, a, b):
    m, _ = find_map(a, b, slot_of(obs))
    if m is None:
        return None
    s = {"overlap": 0, "float": 0, "fixed": 0}
    for sp in m:
        if sp["end"] < window[0] - TOL or sp["start"] > window[1] + TOL:
            continue
        s["overlap"] += 1
        rec = sp["recs"].get(obs)
        if rec is None:
            continue
        s["float"] += 1 if int(rec[0][4]) & ESTIMATE else 0
        s["fixed"] += 1 if int(rec[1][4]) & ESTIMATE else 0
    return s if s["overlap"] > 0 else None


def passes(s, filt):
    if s is None:
        return False
    return {10: s["fixed"] > 0, 11: s["float"] > 0, 12: s["fixed"] > 0 or s["float"] > 0, 13: True}[filt]


def model_table(obs, model):
    """(direct observable, (o1, c1), (o2, c2)); None when the read cannot be made."""
    if obs == 1:
        return 1, (4, 0.5), (3, 0.5)
    if obs == 2:
        return 2, (4, 0.5), (3, -0.5)
    if obs == 3:
        return 3, (1, 1.0), (2, -1.0)
    if obs == 4:
        return 4, (1, 1.0), (2, 1.0)
    if model == 4:
        return 0, (1, A1), (2, A2)
    if model == 3 and mode == 1:
        return 0, (4, (A1 + A2) / 2), (3, (A1 - A2) / 2)
    if model == 5 and mode == 1:
        return 0, (1, A1 + A2), (3, -A2)
    if model == 5 and mode == 2:
        return 0, (1, A1 + A2), (3, -A2 / 2)
    return None


class Source:
    def __init__(self, obs, a, b, bridge_obs):
        self.obs = obs
        self.map, self.orientation = find_map(a, b, slot_of(obs))
        self.bridge = None
        self.record = None
        self.cur = None
        if self.map is None:
            raise LookupError
        if bridge_obs:
            bm, _ = find_map(a, b, slot_of(bridge_obs))
            if not bm:
                raise LookupError
            self.bridge = bm
        for i, sp in enumerate(self.map):
            if obs in sp["recs"]:
                self.cur = i
                self.record = sp["recs"][obs]
                break

    def seek(self, t):
        spans = self.map
        if self.cur is None:
            if not spans:
                return False
            self.cur = 0
        if holds(spans[self.cur], t):
            self.record = spans[self.cur]["recs"].get(self.obs)
            return True
        i = self.cur
        while i + 1 < len(spans) and t > spans[i]["end"] + TOL:
            i += 1
        while i > 0 and t < spans[i]["start"] - TOL:
            i -= 1
        self.cur = i
        self.record = spans[i]["recs"].get(self.obs)
        if holds(spans[i], t) and self.record is not None:
            return True
        if self.bridge is None:
            return False
        carriers = [b for b in self.bridge if holds(b, t)]
        if not carriers:
            return False
        carrier = carriers[0]
        if t > spans[i]["end"] + TOL:
            earlier, later = i, (i + 1 if i + 1 < len(spans) else None)
        elif t < spans[i]["start"] - TOL:
            earlier, later = (i - 1 if i > 0 else None), i
        else:
            earlier, later = i, i
        if earlier is not None and holds(carrier, spans[earlier]["end"]):
            chosen = earlier
        elif later is not None and holds(carrier, spans[later]["start"]):
            chosen = later
        else:
            return False
        self.cur = chosen
        self.record = spans[chosen]["recs"].get(self.obs)
        return self.record is not None


class Entry:
    def __init__(self, sv, ref):
        self.sv = sv
        self.ref = ref
        self.filled = False
        self.halves = []  # [(observable, coefficient, source)]


def route(obs, a, b, filt, bridge_obs):
    if not passes(summary(obs, a, b), filt):
        return None
    try:
        return Source(obs, a, b, bridge_obs)
    except LookupError:
        return None


def fill(entries, filt, direct, h1, h2):
    if direct:
        for e in entries:
            if not e.filled:
                s = route(direct, e.sv, e.ref, filt, 0)
                if s is not None:
                    e.halves = [(direct, 1.0, s)]
                    e.filled = True
        if all(e.filled for e in entries):
            return
    bridge = direct if direct in (1, 2) and h1[0] not in (1, 2) else 0
    for e in entries:
        if e.filled:
            continue
        s1 = route(h1[0], e.sv, e.ref, filt, bridge)
        s3 = route(h2[0], e.sv, e.ref, filt, bridge) if s1 is not None else None
        if s1 is not None and s3 is not None:
            e.halves = [(h1[0], h1[1], s1), (h2[0], h2[1], s3)]
            e.filled = True


def combine(e):
    def rec(source):
        return source.record
    zero = ([0.0] * 6, [0.0] * 6)
    r1 = rec(e.halves[0][2]) or zero
    legs = [(e.halves[0][1] * e.halves[0][2].orientation, r1)]
    r3 = rec(e.halves[1][2]) if len(e.halves) > 1 else None
    if r3 is not None:
        legs.append((e.halves[1][1] * e.halves[1][2].orientation, r3))
    coefficients = np.array([c for c, _ in legs])
    out = []
    for k in (0, 1):
        values = np.array([[r[k][0], r[k][1], r[k][2]] for _, r in legs])
        offset, _, estimate = coefficients @ values
        reserved = values[:, 1].sum()
        quality = r1[k][3]
        if r3 is not None:
            if k == 0:
                quality += r3[0][3]
            else:
                a, b = quality, r3[1][3]
                quality = a + b if a >= 0 and b >= 0 else max(a, b) if a < 0 and b < 0 else (a if a >= 0 else b)
        present = all(int(r[k][4]) & ESTIMATE for _, r in legs)
        out += [offset, reserved, estimate, quality, r1[k][5], 1 if present else 0]
    return out


def main():
    read_input(sys.argv[1])
    lines = []
    for q in queries:
        table = model_table(q["obs"], q["model"])
        if table is None:
            lines.append("select -1")
            continue
        lines.append("select 0")
        direct, h1, h2 = table
        entries = [Entry(sv, q["ref"]) for sv in q["svs"]]
        fill(entries, 12, direct, h1, h2)
        if not all(e.filled for e in entries):
            fill(entries, 13, direct, h1, h2)
        for t in q["times"]:
            for e in entries:
                ok = e.filled and all(s.seek(t) for _, _, s in e.halves)
                values = [1] + combine(e) if ok else [0] + [0] * 12
                lines.append(" ".join("%.12f" % v for v in values))
    print("\n".join(lines))


main()
