"""A dense least-squares adjustment of a network of GPS vectors, terrestrial observations, level
runs and geoid heights, for comparison with the engine. The design matrix is taken by complex-step
differentiation of the observation models in each station's latitude, longitude, ellipsoidal
height and elevation, so that it does not share the engine's derivatives.

Input (argv[1]), one record a line:
  ELLIPSOID a b
  ERRORS gps_height gps_centering terrestrial_height terrestrial_centering
  REFRACTION k
  STATION number lat_deg lon_deg h H fixed_mask        (start values; 3 horizontal, 4 h, 8 H)
  VECTOR from to dx dy dz cxx cxy cxz cyy cyz czz
  OBS kind s0 s1 s2 value error instrument_height target_height [flags]   (kinds and units as the
      engine's; flags bit 1 on a height difference: a trigonometric one)
  CORRELATION length                                   (geoid heights correlate, exp(-(d / length)^2))
Output: per station "STATION number lat lon h H" then the 10 terms of the packed upper triangle
of the covariance of north, east, h and H scaled by the reference variance; then "SIGMA0 s",
"DOF r", "VTPV q"; with a line "PAIRS" in the input, then for every station pair i < j
"PAIR i j" and the standard errors of the azimuth from i (arc seconds, in i's horizon), the
horizontal distance there, the height and the elevation differences.
"""
import cmath
import math
import sys

import numpy as np

ANGLE, DISTANCE, ZENITH, HEIGHT, AZIMUTH, GEOID = 0x40002, 0x4002, 0x402, 0x82, 0x80000002, 0x100
ARCSEC = math.pi / 180 / 3600

a = b = None
errors = [0.0, 0.0, 0.0, 0.0]
k_refraction = 0.13
stations = {}
vectors = []
obs = []
pairs = False
correlation = 0.0
for line in open(sys.argv[1]):
    f = line.split()
    if not f:
        continue
    if f[0] == 'ELLIPSOID':
        a, b = float(f[1]), float(f[2])
    elif f[0] == 'ERRORS':
        errors = [float(x) for x in f[1:5]]
    elif f[0] == 'REFRACTION':
        k_refraction = float(f[1])
    elif f[0] == 'STATION':
        stations[int(f[1])] = [math.radians(float(f[2])), math.radians(float(f[3])), float(f[4]), float(f[5]), int(f[6])]
    elif f[0] == 'VECTOR':
        c = [float(x) for x in f[6:12]]
        cov = np.array([[c[0], c[1], c[2]], [c[1], c[3], c[4]], [c[2], c[4], c[5]]])
        vectors.append((int(f[1]), int(f[2]), np.array([float(x) for x in f[3:6]]), cov))
    elif f[0] == 'CORRELATION':
        correlation = float(f[1])
    elif f[0] == 'PAIRS':
        pairs = True
    elif f[0] == 'OBS':
        obs.append((int(f[1]) & 0xffffffff, int(f[2]), int(f[3]), int(f[4]), float(f[5]), float(f[6]), float(f[7]),
                    float(f[8]), int(f[9]) if len(f) > 9 else 0))
e2 = 1 - (b * b) / (a * a)


def xyz(lat, lon, h):
    n = a / cmath.sqrt(1 - e2 * cmath.sin(lat) ** 2)
    return [(n + h) * cmath.cos(lat) * cmath.cos(lon), (n + h) * cmath.cos(lat) * cmath.sin(lon),
            (n * (1 - e2) + h) * cmath.sin(lat)]


def geodetic(p):
    lon = math.atan2(p[1], p[0])
    r = math.hypot(p[0], p[1])
    lat = math.atan2(p[2], r * (1 - e2))
    for _ in range(20):
        n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
        h = r / math.cos(lat) - n
        lat = math.atan2(p[2], r * (1 - e2 * n / (n + h)))
    n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return lat, lon, r / math.cos(lat) - n


def frame(lat, lon):
    north = [-cmath.sin(lat) * cmath.cos(lon), -cmath.sin(lat) * cmath.sin(lon), cmath.cos(lat)]
    east = [-cmath.sin(lon), cmath.cos(lon), 0.0]
    up = [cmath.cos(lat) * cmath.cos(lon), cmath.cos(lat) * cmath.sin(lon), cmath.sin(lat)]
    return north, east, up


def dot(p, q):
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]


def atan2c(y, x):
    return math.atan2(y.real, x.real) + 1j * ((x.real * y.imag - y.real * x.imag) / (x.real ** 2 + y.real ** 2))


def radii(lat, h):
    w = math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return a * (1 - e2) / w ** 3 + h, a / w + h, math.sqrt(a * (1 - e2) / w ** 3 * a / w)


def point(st, height):
    p = xyz(st[0], st[1], st[2] + height)
    return p


def model(o, pos):
    kind, s0, s1, s2, value, error, hi, ht = o[:8]
    if kind == HEIGHT:
        return pos[s1][3] - pos[s0][3]
    if kind == GEOID:
        return pos[s0][3] - pos[s0][2]
    ins, tgt = (s1, s2) if kind == ANGLE else (s0, s1)
    pi, pt = point(pos[ins], hi), point(pos[tgt], ht)
    d = [pt[i] - pi[i] for i in range(3)]
    north, east, up = frame(pos[ins][0], pos[ins][1])
    if kind == DISTANCE:
        return cmath.sqrt(dot(d, d))
    if kind == ZENITH:
        s = cmath.sqrt(dot(d, d))
        return cmath.acos(dot(up, d) / s) - k_refraction * s / (2 * radii(pos[ins][0].real, 0)[2])
    direction = atan2c(dot(east, d), dot(north, d))
    if kind == AZIMUTH:
        return direction
    pb = point(pos[s0], ht)
    db = [pb[i] - pi[i] for i in range(3)]
    return direction - atan2c(dot(east, db), dot(north, db))


def variance(o, pos):
    kind, s0, s1, s2, value, error, hi, ht = o[:8]
    var = (error * ARCSEC) ** 2 if kind in (ANGLE, AZIMUTH, ZENITH) else error ** 2
    th, tc = errors[2], errors[3]
    if kind in (ANGLE, AZIMUTH, DISTANCE, ZENITH):
        ins, tgt = (s1, s2) if kind == ANGLE else (s0, s1)
        pi, pt = point(pos[ins], hi), point(pos[tgt], ht)
        length = math.sqrt(sum((pt[i] - pi[i]).real ** 2 for i in range(3)))
        if kind == ANGLE:
            pb = point(pos[s0], ht)
            back = math.sqrt(sum((pb[i] - pi[i]).real ** 2 for i in range(3)))
            var += 2 * tc * tc / length ** 2 + 2 * tc * tc / back ** 2
        elif kind == AZIMUTH:
            var += 2 * tc * tc / length ** 2
        elif kind == DISTANCE:
            var += 2 * tc * tc
        else:
            var += 2 * th * th / length ** 2
    elif kind == HEIGHT and o[8] & 1:
        # A trigonometric height difference: the set-up height error at both ends.
        var += 2 * th * th
    return var


def observed(o):
    return o[4] * math.pi / 180 if o[0] in (ANGLE, AZIMUTH, ZENITH) else o[4]


horizontal, vertical, geoid = set(), set(), set()
for f_, t_, _, _ in vectors:
    horizontal |= {f_, t_}
    vertical |= {f_, t_}
for o in obs:
    kind = o[0]
    ends = [o[1]] if kind == GEOID else [o[1], o[2]] + ([o[3]] if kind == ANGLE else [])
    if kind in (ANGLE, DISTANCE, ZENITH, AZIMUTH):
        horizontal |= set(ends)
    if kind not in (ANGLE, AZIMUTH):
        vertical |= set(ends)
    if kind == GEOID:
        geoid.add(o[1])
# Columns: (station, component) with component 0 north, 1 east, 2 h, 3 H; the elevation shares the
# height's column where the separation is held.
index = {}
u = 0


def column():
    global u
    u += 1
    return u - 1


for s in sorted(stations):
    held = stations[s][4]
    if s in horizontal and not held & 3:
        index[(s, 0)] = column()
        index[(s, 1)] = column()
    if s in vertical:
        if s in geoid:
            if not held & 4:
                index[(s, 2)] = column()
            if not held & 8:
                index[(s, 3)] = column()
        elif not held & 12:
            index[(s, 2)] = index[(s, 3)] = column()

STEP = 1e-30


def design(pos):
    """Rows: each vector's three, then each observation's one; columns as the index."""
    rows = 3 * len(vectors) + len(obs)
    A = np.zeros((rows, u))
    w = np.zeros(rows)
    P = np.zeros((rows, rows))
    for k, (f_, t_, d, cov) in enumerate(vectors):
        pf, pt = xyz(*pos[f_][:3]), xyz(*pos[t_][:3])
        w[3 * k:3 * k + 3] = d - np.array([(pt[i] - pf[i]).real for i in range(3)])
        bf = np.array([[x.real for x in v] for v in frame(pos[f_][0], pos[f_][1])]).T
        bt = np.array([[x.real for x in v] for v in frame(pos[t_][0], pos[t_][1])]).T
        dd = np.diag([errors[1] ** 2, errors[1] ** 2, errors[0] ** 2])
        P[3 * k:3 * k + 3, 3 * k:3 * k + 3] = np.linalg.inv(cov + bf @ dd @ bf.T + bt @ dd @ bt.T)
    base = 3 * len(vectors)
    for k, o in enumerate(obs):
        m = model(o, pos).real
        r = observed(o) - m
        if o[0] in (ANGLE, AZIMUTH):
            r = (r + math.pi) % (2 * math.pi) - math.pi
        w[base + k] = r
        P[base + k, base + k] = 1 / variance(o, pos)
    geoids = [k for k, o in enumerate(obs) if o[0] == GEOID]
    if correlation > 0 and len(geoids) > 1:
        C = np.zeros((len(geoids), len(geoids)))
        for p_, k in enumerate(geoids):
            for q_, l in enumerate(geoids):
                si, sj = pos[obs[k][1]], pos[obs[l][1]]
                pi, pj = xyz(*si[:3]), xyz(*sj[:3])
                d = np.array([(pj[i] - pi[i]).real for i in range(3)])
                ui = np.array([x.real for x in frame(si[0], si[1])[2]])
                uj = np.array([x.real for x in frame(sj[0], sj[1])[2]])
                up = (ui + uj) / np.linalg.norm(ui + uj)
                horizontal = np.linalg.norm(d - up.dot(d) * up)
                C[p_, q_] = math.exp(-(horizontal / correlation) ** 2) * math.sqrt(variance(obs[k], pos) * variance(obs[l], pos))
        W = np.linalg.inv(C)
        for p_, k in enumerate(geoids):
            for q_, l in enumerate(geoids):
                P[base + k, base + l] = W[p_, q_]
    # Complex steps in each column's station parameters.
    for (s, c), j in index.items():
        if c == 3 and index.get((s, 2)) == j:
            continue  # the shared column is stepped with the height below
        st = pos[s]
        mer, nor, _ = radii(st[0].real, st[2].real)
        step = [0, 0, 0, 0]
        if c == 0:
            step[0] = STEP / mer
        elif c == 1:
            step[1] = STEP / (nor * math.cos(st[0].real))
        elif c == 2:
            step[2] = STEP
            if index.get((s, 3)) == j:
                step[3] = STEP
        else:
            step[3] = STEP
        moved = dict(pos)
        moved[s] = [st[i] + 1j * step[i] for i in range(4)]
        for k, (f_, t_, d, cov) in enumerate(vectors):
            if s not in (f_, t_):
                continue
            pf, pt = xyz(*moved[f_][:3]), xyz(*moved[t_][:3])
            A[3 * k:3 * k + 3, j] = [(pt[i] - pf[i]).imag / STEP for i in range(3)]
        for k, o in enumerate(obs):
            if s not in o[1:4]:
                continue
            A[base + k, j] = model(o, moved).imag / STEP
    return A, P, w


pos = {s: [complex(v) for v in st[:4]] for s, st in stations.items()}
for iteration in range(30):
    A, P, w = design(pos)
    N = A.T @ P @ A
    dx = np.linalg.solve(N, A.T @ P @ w)
    for s in stations:
        st = pos[s]
        corr = np.array([dx[index[(s, c)]] if (s, c) in index else 0.0 for c in range(3)])
        if corr.any():
            b3 = np.array([[x.real for x in v] for v in frame(st[0], st[1])]).T
            p = np.array([x.real for x in xyz(*st[:3])]) + b3 @ corr
            lat, lon, h = geodetic(p)
            if (s, 0) in index:
                st[0], st[1] = complex(lat), complex(lon)
            if (s, 2) in index:
                if index.get((s, 3)) == index[(s, 2)]:
                    st[3] += h - st[2].real
                st[2] = complex(h)
        if (s, 3) in index and index.get((s, 2)) != index[(s, 3)]:
            st[3] += dx[index[(s, 3)]]
    if np.max(np.abs(dx)) < 1e-11:
        break

A, P, w = design(pos)
vtpv = float(w @ P @ w)
r = len(w) - u
s0 = math.sqrt(vtpv / r) if r > 0 else 1.0
Q = np.linalg.inv(A.T @ P @ A) * s0 * s0
for s in sorted(stations):
    terms = []
    for i in range(4):
        for j in range(i, 4):
            terms.append(Q[index[(s, i)], index[(s, j)]] if (s, i) in index and (s, j) in index else 0.0)
    st = pos[s]
    print('STATION %d %.15f %.15f %.9f %.9f ' % (s, math.degrees(st[0].real), math.degrees(st[1].real), st[2].real, st[3].real) +
          ' '.join('%.17g' % t for t in terms))
print('SIGMA0 %.17g' % s0)
print('DOF %d' % r)
print('VTPV %.17g' % vtpv)


def relative(i, j, pos):
    pi, pj = xyz(*pos[i][:3]), xyz(*pos[j][:3])
    d = [pj[k] - pi[k] for k in range(3)]
    north, east, up = frame(pos[i][0], pos[i][1])
    n_, e_ = dot(north, d), dot(east, d)
    return [atan2c(e_, n_), cmath.sqrt(n_ * n_ + e_ * e_), pos[j][2] - pos[i][2], pos[j][3] - pos[i][3]]


if pairs:
    names = sorted(stations)
    for a_ in range(len(names)):
        for b_ in range(a_ + 1, len(names)):
            i, j = names[a_], names[b_]
            J = np.zeros((4, u))
            for (s, c), col in index.items():
                if s not in (i, j) or (c == 3 and index.get((s, 2)) == col):
                    continue
                st = pos[s]
                mer, nor, _ = radii(st[0].real, st[2].real)
                step = [0, 0, 0, 0]
                if c == 0:
                    step[0] = STEP / mer
                elif c == 1:
                    step[1] = STEP / (nor * math.cos(st[0].real))
                elif c == 2:
                    step[2] = STEP
                    if index.get((s, 3)) == col:
                        step[3] = STEP
                else:
                    step[3] = STEP
                moved = dict(pos)
                moved[s] = [st[k] + 1j * step[k] for k in range(4)]
                J[:, col] = [v.imag / STEP for v in relative(i, j, moved)]
            q = J @ Q @ J.T
            sd = np.sqrt(np.maximum(np.diag(q), 0))
            print('PAIR %d %d %.17g %.17g %.17g %.17g' % (i, j, sd[0] / ARCSEC, sd[1], sd[2], sd[3]))
