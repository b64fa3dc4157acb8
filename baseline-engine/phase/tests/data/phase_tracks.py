#!/usr/bin/python3
"""Real epoch tracks for the phase store tests, with the spans and counts expected of them.

For each RINEX 2.10 observation file (with its navigation file) rnx2rtkp computes a single point
solution whose $SAT status lines give each satellite's azimuth and elevation per epoch; the
observation records themselves are read here.  Every (file, epoch, satellite) that has both
becomes one "row" line.  The lines after the rows are what the store must derive from them,
computed here independently:

  row FILE WEEK TOW PRN AZ EL L1 L1FULL L1LLI C1 P1 L2 L2FULL L2LLI C2 P2 X2
  brk FILE TOW PRN L1BREAK L2BREAK            discontinuity marks after loading with the gap check
  span MASK HORIZON FILE SLOT PRN START END     undifferenced maps (slot 2: the L1/L2 overlap)
  common START END BEST PRN...                  common satellites of both files at mask 10
  commonat MASK START END BEST PRN...           the same at masks 10 and 15
  counts FILE N1..N8                            the eight observable counts (mask 0, whole hour)
  sweepfile FILE EPOCHS SVEPOCHS UNUSABLE L1FULL C1 L2FULL P2
  sweepsv PRN L1EPOCHS L1RESTARTS L2EPOCHS L2RESTARTS
  dd REF PRN START END                          double differences of the two files, L1
  satspans MIN PRN START END                    satellite spans of the receiver differences over
                                                the hour, tracking windows of MIN satellites

The horizon (option 1) of file 1 rises linearly from 5 degrees at azimuth 0 to 30 at 180 and
falls back to 5 at 360.

usage: phase_tracks.py OBS1 NAV1 OBS2 NAV2
"""
import datetime
import math
import os
import struct
import subprocess
import sys
import tempfile

HORIZON = [(0, 5), (180, 30), (360, 5)]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def hundredths(deg):
    return int(math.floor(abs(deg) * 100 + 0.5)) * (1 if deg >= 0 else -1)


def sat_angles(obs, nav, work):
    out = os.path.join(work, os.path.basename(obs) + ".pos")
    subprocess.run(["rnx2rtkp", "-p", "0", "-m", "0", "-y", "2", "-o", out, obs, nav],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    angles = {}
    with open(out + ".stat") as f:
        for line in f:
            if not line.startswith("$SAT,"):
                continue
            p = line.strip().split(",")
            if not p[3].startswith("G"):
                continue
            # Solution times are clock-corrected: they meet the epochs of the file at the whole second.
            angles[(int(p[1]), round(float(p[2])), int(p[3][1:]))] = (float(p[5]), float(p[6]))
    return angles


def gps_time(y, mo, d, h, mi, s):
    t = datetime.datetime(y, mo, d, h, mi) - datetime.datetime(1980, 1, 6)
    total = t.days * 86400 + t.seconds + s
    return int(total // 604800), round(total - 604800 * (total // 604800), 3)


def read_obs(path):
    with open(path) as f:
        lines = f.read().splitlines()
    types, wave = [], (1, 1)
    i = 0
    while i < len(lines):
        label = lines[i][60:].strip()
        if label == "# / TYPES OF OBSERV":
            n = int(lines[i][:6])
            while True:
                types += lines[i][6:60].split()
                if len(types) >= n:
                    break
                i += 1
        elif label == "WAVELENGTH FACT L1/2":
            wave = (int(lines[i][:6]), int(lines[i][6:12]))
        elif label == "END OF HEADER":
            i += 1
            break
        i += 1
    epochs = []
    while i < len(lines):
        e = lines[i]
        if not e.strip():
            i += 1
            continue
        flag, n = int(e[28]), int(e[29:32])
        if flag > 1:
            i += 1 + n
            continue
        sats = []
        k = i
        while len(sats) < n:
            body = lines[k][32:68]
            sats += [body[j:j + 3] for j in range(0, len(body), 3) if body[j:j + 3].strip()]
            k += 1
        y = int(e[1:3])
        week, tow = gps_time(2000 + y if y < 80 else 1900 + y, int(e[4:6]), int(e[7:9]), int(e[10:12]),
                             int(e[13:15]), float(e[15:26]))
        per = (len(types) + 4) // 5
        recs = {}
        for s in sats:
            fields = {}
            for r in range(per):
                line = lines[k + r].ljust(80) if k + r < len(lines) else " " * 80
                for j in range(5):
                    idx = r * 5 + j
                    if idx >= len(types):
                        break
                    v = line[j * 16:j * 16 + 14].strip()
                    lli = line[j * 16 + 14:j * 16 + 15].strip()
                    fields[types[idx]] = (float(v) if v and float(v) != 0.0 else None, int(lli) if lli else 0)
            k += per
            if s[0] in "G ":
                recs[int(s[1:])] = fields
        epochs.append((week, tow, recs))
        i = k
    return epochs, wave


def rows_of(fileno, obs, nav, work):
    angles = sat_angles(obs, nav, work)
    epochs, wave = read_obs(obs)
    rows = []
    for week, tow, recs in epochs:
        for prn in sorted(recs):
            key = (week, round(tow), prn)
            if key not in angles:
                continue
            f = recs[prn]
            has = lambda t: f.get(t, (None, 0))[0] is not None
            lli = lambda t: f.get(t, (None, 0))[1] & 1
            az, el = angles[key]
            rows.append(dict(file=fileno, week=week, tow=tow, prn=prn, az=az, el=el,
                             l1=has("L1"), l1full=wave[0] == 1, l1lli=lli("L1"), c1=has("C1"), p1=has("P1"),
                             l2=has("L2"), l2full=wave[1] == 1, l2lli=lli("L2"), c2=has("C2"), p2=has("P2"),
                             x2=False))
    return rows


def key_of(tow):
    return int(tow * 1000 + 0.0005)


def stored_angles(r):
    az = f32(hundredths(r["az"]) * 0.01)
    el = f32(hundredths(r["el"]) * 0.01)
    return az, el


def above_horizon(az, el):
    a, e = int(az), int(el)
    for (pa, pe), (qa, qe) in zip(HORIZON, HORIZON[1:]):
        if pa <= a <= qa:
            slope = (qe - pe) / (qa - pa)
            limit = float(int(a * slope + (pe - pa * slope) + 0.5))
            return e >= limit
    return True


def load(rows):
    """Marks after loading: per file the previous epoch decides the gap check."""
    files = {}
    for r in rows:
        files.setdefault(r["file"], []).append(r)
    for fr in files.values():
        last = {}
        epochs = sorted({r["tow"] for r in fr})
        prev_of = {t: (epochs[i - 1] if i else None) for i, t in enumerate(epochs)}
        for r in fr:
            prev = prev_of[r["tow"]]
            for band in ("l1", "l2"):
                r[band + "brk"] = bool(r[band + "lli"])
                if r[band]:
                    lt = last.get((r["prn"], band))
                    if lt is not None and lt != prev:
                        r[band + "brk"] = True
                    last[(r["prn"], band)] = r["tow"]
    return files


def build(fr, mask, horizon):
    maps = {}
    by_sv = {}
    for r in fr:
        by_sv.setdefault(r["prn"], []).append(r)
    for prn, rs in by_sv.items():
        runs = {0: [], 1: []}
        cur = {0: None, 1: None}

        def flush(k):
            if cur[k] is not None:
                runs[k].append(tuple(cur[k]))
                cur[k] = None

        for r in rs:
            az, el = stored_angles(r)
            visible = el >= mask and (not horizon or above_horizon(az, el))
            if not visible:
                flush(0)
                flush(1)
                continue
            for k, band in ((0, "l1"), (1, "l2")):
                if r[band]:
                    if r[band + "brk"]:
                        flush(k)
                    cur[k] = [r["tow"], r["tow"]] if cur[k] is None else [cur[k][0], r["tow"]]
                else:
                    flush(k)
        flush(0)
        flush(1)
        for k in (0, 1):
            if runs[k]:
                maps[(k, prn)] = runs[k]
        if runs[0] and runs[1]:
            both = overlaps(runs[0], runs[1], lambda a, b: (a, b))
            if both:
                maps[(2, prn)] = both
    return maps


def overlaps(a, b, narrow):
    """The merge of two span lists as the store does it; narrow gives the kept part of an overlap."""
    out = []
    i = j = 0
    while i < len(a) and j < len(b):
        s, e = max(a[i][0], b[j][0]), min(a[i][1], b[j][1])
        if s <= e:
            n = narrow(s, e)
            if n:
                out.append(n)
        ea, eb = a[i][1], b[j][1]
        if ea <= eb:
            i += 1
        if ea >= eb:
            j += 1
    return out


def tracking_windows(spans, w0, w1, minimum):
    """Windows (start, end, satellites) in which at least `minimum` satellites stay tracked: the
    window is cut into steps at every span start and end; a window opens at a step with enough
    tracked satellites and closes at a step where fewer continue from before it."""
    tol = 0.02
    lists = {p: [sp for sp in v if sp[1] - sp[0] > tol] for p, v in spans.items()}
    index = {p: 0 for p in lists if lists[p]}

    def active(p):
        i = index.get(p)
        return i is not None and i < len(lists[p]) and lists[p][i][0] <= w1 + tol

    def skip(t):
        for p in index:
            while active(p) and lists[p][index[p]][1] <= t + tol:
                index[p] += 1

    skip(w0)
    starts = [lists[p][index[p]][0] for p in sorted(index) if active(p)]
    if not starts:
        return []
    c = max(w0, min(starts))
    steps = []
    while True:
        n, found = w1, False
        for p in sorted(index):
            if not active(p):
                continue
            s, e = lists[p][index[p]]
            if c + tol < s <= n + tol:
                n, found = s, True
            elif c + tol < e <= n + tol:
                n, found = e, True
        tracked = [p for p in sorted(index) if active(p) and lists[p][index[p]][0] <= c + tol < lists[p][index[p]][1]]
        if not (tracked and not found and abs(c - n) > tol) and not found:
            break
        continuing = [p for p in tracked if lists[p][index[p]][0] < c - tol]
        steps.append((c, n, tracked, len(continuing)))
        c = n
        skip(n)
    windows, current = [], None
    for s, e, tracked, continuing in steps:
        if current is None and len(tracked) < minimum:
            continue
        if current is not None and continuing < minimum:
            windows.append(current)
            current = [s, e, set(tracked)] if len(tracked) >= minimum else None
        elif current is not None:
            current[1] = e
            current[2] |= set(tracked)
        else:
            current = [s, e, set(tracked)]
    if current is not None:
        windows.append(current)
    return windows


def satellite_spans(spans, w0, w1, minimum, fraction=0.1, short=300.0, long=600.0):
    """Per satellite its spans inside the tracking windows, kept by the length filter."""
    per_sv = {}
    for s, e, svs in tracking_windows(spans, w0, w1, minimum):
        for p in sorted(svs):
            for a, b in spans[p]:
                if a <= e + 0.02 and b >= s - 0.02:
                    per_sv.setdefault(p, []).append((max(a, s), min(b, e)))
    out = []
    for p in sorted(per_sv):
        items = sorted(per_sv[p])
        longest = max(b - a for a, b in items)
        least = long if longest >= long else short
        kept = [(a, b) for a, b in items if b - a > fraction * (w1 - w0) or b - a >= least]
        if kept:
            out.append((p, kept))
    return out


def usable_epochs(fr, prn, band):
    return {round(r["tow"]) for r in fr if r["prn"] == prn and r[band]}


def main():
    obs1, nav1, obs2, nav2 = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as work:
        rows = rows_of(1, obs1, nav1, work) + rows_of(2, obs2, nav2, work)
    files = load(rows)
    out = []
    for r in rows:
        out.append("row %d %d %.3f %d %.1f %.1f %d %d %d %d %d %d %d %d %d %d %d" % (
            r["file"], r["week"], r["tow"], r["prn"], r["az"], r["el"], r["l1"], r["l1full"], r["l1lli"], r["c1"],
            r["p1"], r["l2"], r["l2full"], r["l2lli"], r["c2"], r["p2"], r["x2"]))
    for r in rows:
        if r["l1brk"] or r["l2brk"]:
            out.append("brk %d %.3f %d %d %d" % (r["file"], r["tow"], r["prn"], r["l1brk"], r["l2brk"]))
    built = {}
    for mask in (10, 15):
        for horizon in (0, 1):
            for f, fr in files.items():
                maps = build(fr, mask, horizon and f == 1)
                built[(mask, horizon, f)] = maps
                for (slot, prn), spans in sorted(maps.items()):
                    for s, e in spans:
                        out.append("span %d %d %d %d %d %.3f %.3f" % (mask, horizon, f, slot, prn, s, e))

    # Common satellites at a mask over the hour and each 10-minute window: "common" at mask 10,
    # "commonat" at masks 10 and 15.
    t0 = min(r["tow"] for r in rows)
    windows = [(t0, t0 + 3600)] + [(t0 + 600 * k, t0 + 600 * (k + 1)) for k in range(6)]

    def common(s, e, mask):
        counts = None
        for f in (1, 2):
            c = {}
            for r in files[f]:
                if key_of(s) <= key_of(r["tow"]) <= key_of(e) and stored_angles(r)[1] >= mask:
                    c[r["prn"]] = c.get(r["prn"], 0) + 1
            counts = c if counts is None else {p: min(n, c[p]) for p, n in counts.items() if c.get(p)}
        svs = sorted(p for p, n in counts.items() if n)
        best = max(svs, key=lambda p: (counts[p], -p)) if svs else 0
        return best, svs

    for s, e in windows:
        best, svs = common(s, e, 10)
        out.append("common %.3f %.3f %d %s" % (s, e, best, " ".join(map(str, svs))))
    for mask in (10, 15):
        for s, e in windows:
            best, svs = common(s, e, mask)
            out.append("commonat %d %.3f %.3f %d %s" % (mask, s, e, best, " ".join(map(str, svs))))

    for f in (1, 2):
        n = [0] * 8
        for r in files[f]:
            if stored_angles(r)[1] < 0:
                continue
            if r["l1"]:
                n[0 if r["l1full"] else 1] += 1
            n[2] += r["c1"]
            n[3] += r["p1"]
            if r["l2"]:
                n[4 if r["l2full"] else 5] += 1
            n[6] += r["c2"] or r["x2"]
            n[7] += r["p2"]
        out.append("counts %d %s" % (f, " ".join(map(str, n))))

    # The sweep over both files at mask 10: the epochs both files have.
    by_epoch = {f: {} for f in (1, 2)}
    for f in (1, 2):
        for r in files[f]:
            by_epoch[f].setdefault(round(r["tow"]), {})[r["prn"]] = r
    common_epochs = sorted(set(by_epoch[1]) & set(by_epoch[2]))
    for f in (1, 2):
        st = dict(epochs=0, sv=0, unusable=0, l1full=0, c1=0, l2full=0, p2=0)
        for t in common_epochs:
            recs = by_epoch[f][t]
            st["epochs"] += 1 if recs else 0
            for r in recs.values():
                st["sv"] += 1
                if stored_angles(r)[1] < 10:
                    st["unusable"] += 1
                    continue
                st["l1full"] += r["l1"] and r["l1full"]
                st["c1"] += r["c1"]
                st["l2full"] += r["l2"] and r["l2full"]
                st["p2"] += r["p2"]
        out.append("sweepfile %d %d %d %d %d %d %d %d" % (f, st["epochs"], st["sv"], st["unusable"], st["l1full"],
                                                        st["c1"], st["l2full"], st["p2"]))
    prns = sorted({r["prn"] for r in rows})
    for prn in prns:
        seen = False
        res = {"l1": [0, 0, False], "l2": [0, 0, False]}  # epochs, restarts, outage
        for t in common_epochs:
            present = {"l1": 0, "l2": 0}
            marks = {"l1": 0, "l2": 0}
            for f in (1, 2):
                r = by_epoch[f][t].get(prn)
                if not r or stored_angles(r)[1] < 10:
                    continue
                seen = True
                for band in ("l1", "l2"):
                    if r[band]:
                        present[band] += 1
                        marks[band] += r[band + "brk"]
            if not seen:
                continue
            for band in ("l1", "l2"):
                v = res[band]
                if present[band] >= 2:
                    v[0] += 1
                if present[band] < 2:
                    v[2] = True
                elif v[2] or marks[band] > 0:
                    v[2] = False
                    v[1] += 1
        out.append("sweepsv %d %d %d %d %d" % (prn, res["l1"][0], res["l1"][1], res["l2"][0], res["l2"][1]))

    # Double differences against the best satellite of the hour, L1 at mask 10 without horizon.
    best = int([l for l in out if l.startswith("common")][0].split()[3])
    m1, m2 = built[(10, 0, 1)], built[(10, 0, 2)]
    usable = {(f, p): usable_epochs(files[f], p, "l1") for f in (1, 2) for p in prns}

    def narrowed(tracks):
        def narrow(s, e):
            common = [t for t in sorted(tracks[0]) if round(s) <= t <= round(e) and all(t in u for u in tracks[1:])]
            return (common[0], common[-1]) if common else None
        return narrow

    rxsd = {}
    for p in prns:
        if (0, p) in m1 and (0, p) in m2:
            d = overlaps(m1[(0, p)], m2[(0, p)], narrowed([usable[(1, p)], usable[(2, p)]]))
            if d:
                rxsd[p] = d
    t0 = min(r["tow"] for r in rows)
    for minimum in (4, 7, 9):
        for p, spans in satellite_spans(rxsd, t0, t0 + 3600, minimum):
            for s, e in spans:
                out.append("satspans %d %d %.3f %.3f" % (minimum, p, s, e))
    if best in rxsd:
        for p in sorted(rxsd):
            if p == best:
                continue
            tracks = [usable[(1, p)], usable[(1, best)], usable[(2, p)], usable[(2, best)]]
            for s, e in overlaps(rxsd[p], rxsd[best], narrowed(tracks)):
                out.append("dd %d %d %.3f %.3f" % (best, p, s, e))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
