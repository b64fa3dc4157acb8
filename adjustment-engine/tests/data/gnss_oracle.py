"""A dense least-squares adjustment of a GPS vector network, for comparison with the engine.

Input (argv[1]), one record a line:
  ELLIPSOID a b
  ERRORS antenna_height_error centering_error
  STATION number lat_deg lon_deg h fixed_mask      (start values; mask 3 holds the horizontal, 4 the height)
  VECTOR from to dx dy dz cxx cxy cxz cyy cyz czz
Output: one line per station "STATION number X Y Z c_nn c_ne c_nh c_ee c_eh c_hh" (adjusted
earth-centred position; covariance of north, east, h scaled by the reference variance), then
"SIGMA0 s", "DOF r", "VTPV q". Lines "GROUP g k..." put the vectors k (0 for the first VECTOR line)
in variance group g, the others staying in group 1; then one line "GROUPVAR g s" per group, the
estimate sqrt(v'Pv_g / r_g) with r_g the group's share of the redundancy (the trace of its blocks of
Qvv P). With a line "VECTORVARS", one line "VECTORVAR k s" per vector: the same estimate from its
own residuals and redundancy alone.
"""
import math
import sys

import numpy as np

a = b = None
errors = (0.0, 0.0)
stations = {}
vectors = []
group_of = {}
vector_vars = False
for line in open(sys.argv[1]):
    f = line.split()
    if not f:
        continue
    if f[0] == 'ELLIPSOID':
        a, b = float(f[1]), float(f[2])
    elif f[0] == 'ERRORS':
        errors = (float(f[1]), float(f[2]))
    elif f[0] == 'STATION':
        stations[int(f[1])] = [math.radians(float(f[2])), math.radians(float(f[3])), float(f[4]), int(f[5])]
    elif f[0] == 'VECTORVARS':
        vector_vars = True
    elif f[0] == 'GROUP':
        for k in f[2:]:
            group_of[int(k)] = int(f[1])
    elif f[0] == 'VECTOR':
        c = [float(x) for x in f[6:12]]
        cov = np.array([[c[0], c[1], c[2]], [c[1], c[3], c[4]], [c[2], c[4], c[5]]])
        vectors.append((int(f[1]), int(f[2]), np.array([float(x) for x in f[3:6]]), cov))
e2 = 1 - (b * b) / (a * a)


def xyz(lat, lon, h):
    n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    return np.array([(n + h) * math.cos(lat) * math.cos(lon), (n + h) * math.cos(lat) * math.sin(lon),
                     (n * (1 - e2) + h) * math.sin(lat)])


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
    north = [-math.sin(lat) * math.cos(lon), -math.sin(lat) * math.sin(lon), math.cos(lat)]
    east = [-math.sin(lon), math.cos(lon), 0.0]
    up = [math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat)]
    return np.array([north, east, up]).T


observed = set()
for f_, t_, _, _ in vectors:
    observed.add(f_)
    observed.add(t_)
index = {}
for s in sorted(stations):
    if s not in observed:
        continue
    held = stations[s][3]
    if not held & 3:
        index[(s, 0)] = len(index)
        index[(s, 1)] = len(index)
    if not held & 4:
        index[(s, 2)] = len(index)
u = len(index)


def weight_cov(v):
    f_, t_, d, cov = v
    bf = frame(stations[f_][0], stations[f_][1])
    bt = frame(stations[t_][0], stations[t_][1])
    dd = np.diag([errors[1] ** 2, errors[1] ** 2, errors[0] ** 2])
    return cov + bf @ dd @ bf.T + bt @ dd @ bt.T


for iteration in range(20):
    A = np.zeros((3 * len(vectors), u))
    P = np.zeros((3 * len(vectors), 3 * len(vectors)))
    w = np.zeros(3 * len(vectors))
    for k, v in enumerate(vectors):
        f_, t_, d, _ = v
        sf, st = stations[f_], stations[t_]
        bf, bt = frame(sf[0], sf[1]), frame(st[0], st[1])
        for c in range(3):
            if (f_, c) in index:
                A[3 * k:3 * k + 3, index[(f_, c)]] -= bf[:, c]
            if (t_, c) in index:
                A[3 * k:3 * k + 3, index[(t_, c)]] += bt[:, c]
        P[3 * k:3 * k + 3, 3 * k:3 * k + 3] = np.linalg.inv(weight_cov(v))
        w[3 * k:3 * k + 3] = d - (xyz(*st[:3]) - xyz(*sf[:3]))
    N = A.T @ P @ A
    dx = np.linalg.solve(N, A.T @ P @ w) if u else np.zeros(0)
    for s in stations:
        corr = np.array([dx[index[(s, c)]] if (s, c) in index else 0.0 for c in range(3)])
        if not corr.any():
            continue
        st = stations[s]
        lat, lon, h = geodetic(xyz(*st[:3]) + frame(st[0], st[1]) @ corr)
        if (s, 0) in index:
            st[0], st[1] = lat, lon
        if (s, 2) in index:
            st[2] = h
    if u == 0 or np.max(np.abs(dx)) < 1e-10:
        break

v = np.zeros(3 * len(vectors))
for k, (f_, t_, d, _) in enumerate(vectors):
    v[3 * k:3 * k + 3] = (xyz(*stations[t_][:3]) - xyz(*stations[f_][:3])) - d
vtpv = float(v @ P @ v)
r = 3 * len(vectors) - u
s0 = math.sqrt(vtpv / r) if r > 0 else 1.0
Q = np.linalg.inv(N) * s0 * s0 if u else np.zeros((0, 0))
for s in sorted(stations):
    c = np.zeros((3, 3))
    for i in range(3):
        for j in range(3):
            if (s, i) in index and (s, j) in index:
                c[i, j] = Q[index[(s, i)], index[(s, j)]]
    p = xyz(*stations[s][:3])
    print('STATION %d %.9f %.9f %.9f %.17g %.17g %.17g %.17g %.17g %.17g' %
          (s, p[0], p[1], p[2], c[0, 0], c[0, 1], c[0, 2], c[1, 1], c[1, 2], c[2, 2]))
print('SIGMA0 %.17g' % s0)
print('DOF %d' % r)
print('VTPV %.17g' % vtpv)
if (group_of or vector_vars) and u:
    # The residuals' cofactors Qvv = P^-1 - A N^-1 A'; each vector's redundancy is trace(Qvv_k P_k).
    Qvv = np.linalg.inv(P) - A @ np.linalg.solve(N, A.T)
    squares, redundancy = {}, {}
    for k in range(len(vectors)):
        g = group_of.get(k, 1)
        block = slice(3 * k, 3 * k + 3)
        squares[g] = squares.get(g, 0.0) + float(v[block] @ P[block, block] @ v[block])
        redundancy[g] = redundancy.get(g, 0.0) + float(np.trace(Qvv[block, block] @ P[block, block]))
    if group_of:
        for g in sorted(squares):
            print('GROUPVAR %d %.17g' % (g, math.sqrt(squares[g] / redundancy[g])))
    if vector_vars:
        for k in range(len(vectors)):
            block = slice(3 * k, 3 * k + 3)
            rk = float(np.trace(Qvv[block, block] @ P[block, block]))
            print('VECTORVAR %d %.17g' % (k, math.sqrt(float(v[block] @ P[block, block] @ v[block]) / rk) if rk > 1e-9 else 1.0))
