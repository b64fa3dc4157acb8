#!/usr/bin/env python3
"""Writes the result file fixtures of the import tests with Python's struct module, from the
record layouts as published (offsets from the start of each record's data), independently of the
engine's codec; and expected.txt, the north-east-up figures of the baseline's vector computed here.

Run from this folder: python3 make_fixtures.py"""
import math
import struct


def frame(rtype, data):
    return struct.pack("<hH", rtype, len(data) + 2) + data + struct.pack("<h", 0)


def header():
    return frame(255, struct.pack("<h", 1) + bytes(166))


def r112(active=1, stations=2, sol=4, obs=44, week=2000, start=100000.0, end=103600.0):
    d = bytearray(72)
    struct.pack_into("<h", d, 10, active)
    struct.pack_into("<h", d, 12, sol)
    struct.pack_into("<h", d, 14, obs)
    struct.pack_into("<h", d, 30, week)
    struct.pack_into("<f", d, 32, start)
    struct.pack_into("<f", d, 50, end)
    struct.pack_into("<h", d, 68, stations)
    return frame(112, bytes(d))


def r113(rms):
    d = bytearray(54)
    struct.pack_into("<h", d, 0, 2)
    struct.pack_into("<d", d, 22, rms)
    return frame(113, bytes(d))


def r114(name, height):
    d = bytearray(30)
    struct.pack_into("<d", d, 20, height)
    struct.pack_into("<h", d, 28, len(name))
    return frame(114, bytes(d) + name.encode())


def r115(x, y, z):
    return frame(115, struct.pack("<hddd", 0, x, y, z))


def r237(kind, atype, method, height, offsets=(0.0, 0.0, 0.0), not_given=False):
    if kind == 0:
        d = bytearray(34)
        struct.pack_into("<hBB", d, 0, 0, atype, 0)
        struct.pack_into("<f", d, 4, height)
    elif kind in (1, 2):
        d = bytearray(22 if kind == 1 else 34)
        struct.pack_into("<hBBB", d, 0, kind, atype, 2 if not_given else 0, method)
        struct.pack_into("<f", d, 5, height)
        if kind == 2:
            struct.pack_into("<fff", d, 22, *offsets)
    else:
        d = bytearray(35 if kind == 3 else 56)
        struct.pack_into("<hhBB", d, 0, kind, atype, 2 if not_given else 0, method)
        struct.pack_into("<f", d, 6, height)
        struct.pack_into("<fff", d, 23, *offsets)
    return frame(237, bytes(d))


def r239(text):
    return frame(239, struct.pack("<HH", 0, len(text)) + text.encode())


def r117(first, second):
    return frame(117, struct.pack("<hhhhh", 0, first, second, 1, 0))


def r118(dx, dy, dz):
    return frame(118, struct.pack("<hddddddd", 0, dx, dy, dz, 0.001, 0.001, 0.002, 0.0))


def r121(cov):
    return frame(121, struct.pack("<hh", 0, 6) + struct.pack("<6d", *cov))


def r139(ratio):
    return frame(139, struct.pack("<hdddd", 0, 1.0, 2.0, 3.0, ratio))


def r234(kind=1, accepted=1, code=4, week=2000, start=100010, end=103590, scale=2.0, second=5.5):
    d = bytearray({0: 74, 1: 78, 2: 82}.get(kind, 84))
    struct.pack_into("<HbhhihI", d, 0, kind, accepted, code, week, start, week, end)
    if kind == 0:
        struct.pack_into("<f", d, 51, scale)
        struct.pack_into("<f", d, 56, second)
    else:
        struct.pack_into("<f", d, 55, scale)
        struct.pack_into("<f", d, 60, second)
    return frame(234, bytes(d))


def r235(kind, soltype, rms):
    d = bytearray(12 if kind == 0 else 16)
    struct.pack_into("<Hbb", d, 0, kind, soltype, 0)
    struct.pack_into("<f", d, 8 if kind == 0 else 12, rms)
    return frame(235, bytes(d))


def r238(name, mark, positions, events, week=2001, start=200000.0, end=200600.0):
    d = bytearray(100)
    struct.pack_into("<H", d, 14, week)
    struct.pack_into("<d", d, 16, start)
    struct.pack_into("<H", d, 24, week)
    struct.pack_into("<d", d, 26, end)
    d[34:34 + len(name)] = name.encode()
    struct.pack_into("<ddd", d, 56, *mark)
    struct.pack_into("<I", d, 88, positions)
    struct.pack_into("<I", d, 96, events)
    return frame(238, bytes(d))


def r208(kind, delta, seconds, antenna=0):
    d = bytearray(56 if kind == 0 else 87 if kind in (1, 2) else 91)
    struct.pack_into("<hddddd", d, 0, kind, delta[0], delta[1], delta[2], seconds, 0.004)
    if kind > 0:
        struct.pack_into("<6f", d, 56, 1e-4, 1e-5, 2e-4, 2e-5, 3e-5, 4e-4)
    if kind >= 3:
        struct.pack_into("<h", d, 89, antenna)
    return frame(208, bytes(d))


def r220(kind, number, etype, seconds, mark91=0, value16=7, value18=1):
    d = bytearray(60 if kind == 0 else 91 if kind in (1, 2, 3) else 93)
    struct.pack_into("<hhhdhhh", d, 0, kind, number, etype, seconds, 0, value16, value18)
    struct.pack_into("<dddd", d, 20, 10.0 + number, 20.0, 1.0, 0.006)
    if kind > 0:
        struct.pack_into("<6f", d, 60, 1e-4, 1e-5, 2e-4, 2e-5, 3e-5, 4e-4)
    if kind == 4:
        struct.pack_into("<h", d, 91, mark91)
    return frame(220, bytes(d))


def r221(text):
    return frame(221, struct.pack("<hhhH", 0, 0, 0, len(text)) + text.encode())


BASE = (-2694892.460, -4297557.474, 3854813.421)
ROVER = (-2694100.000, -4298000.000, 3854900.000)
THIRD = (-2693500.000, -4298300.000, 3855200.000)
VECTOR = tuple(r - b for r, b in zip(ROVER, BASE))
COV = (4e-6, 1e-6, 9e-6, -2e-6, 3e-6, 1.6e-5)  # XX, XY, YY, XZ, YZ, ZZ


def station(name, xyz, height, texts=()):
    return r114(name, height) + b"".join(r239(t) for t in texts) + r115(*xyz)


def baseline(with_summary=True):
    out = header() + r112() + r113(0.012)
    out += station("BASE1", BASE, 1.5, ("A ", "B")) + r237(2, 3, 0, 1.5, (0.0, 0.0625, 0.0))
    out += station("ROVER1", ROVER, 1.6) + r237(3, 3, 1, 1.6, (0.1, 0.05, 0.0))
    out += r117(1, 2) + r118(*VECTOR) + r121(COV) + r139(7.25)
    if with_summary:
        out += r234() + r235(1, 5, 0.0075)
    return out


def three_stations():
    out = header() + r112(stations=3)
    out += station("T1", BASE, 1.5) + r237(0, 3, 0, 1.5)
    out += station("T2", ROVER, 1.5) + r237(0, 3, 0, 1.5)
    out += station("T3", THIRD, 1.5) + r237(0, 3, 0, 1.5)
    for a, b, p in ((1, 2, ROVER), (1, 3, THIRD)):
        out += r117(a, b) + r118(*(q - r for q, r in zip(p, BASE))) + r121(COV)
    return out


def shared_base():
    """Two baselines from one base in one file: the base is one point with one occupation."""
    out = header()
    for rover, xyz in (("ROVER1", ROVER), ("ROVER2", THIRD)):
        out += r112() + station("BASE1", BASE, 1.5) + r237(0, 3, 0, 1.5)
        out += station(rover, xyz, 1.5) + r237(0, 3, 0, 1.5)
        out += r117(1, 2) + r118(*(q - r for q, r in zip(xyz, BASE))) + r121(COV)
    return out


def inactive():
    return header() + r112(active=0) + station("IGNORED", BASE, 1.5) + r237(0, 3, 0, 1.5) + r117(1, 2) + \
        r118(*VECTOR) + r121(COV)


def kinematic():
    out = header() + r238("KBASE", BASE, 5, 6)
    out += r237(0, 3, 0, 1.8) + r237(1, 3, 0, 2.0) + r237(3, 3, 1, 1.9, (0.0, 0.07, 0.0))
    out += r239("kinematic base")
    for kind in range(5):
        out += r208(kind, (100.0 + kind, 50.0, 2.0), 200100.0 + kind, antenna=2)
    events = ((0, 10, 0), (1, 11, 2), (2, 12, 99), (3, 13, 4), (4, 12, 7), (5, 14, 0))
    for kind, number, etype in events:
        out += r220(kind, number, etype, 200200.0 + number, mark91=3)
        if number == 11:
            out += r221("event text")
    return out


def ned_expected():
    """The covariance of the baseline's vector turned to north, east, up at the base, the
    horizontal error ellipse and the standard deviations (scale 2 of the summary)."""
    x, y, z = BASE
    a, f = 6378137.0, 1 / 298.257223563
    e2 = f * (2 - f)
    lon = math.atan2(y, x)
    p = math.hypot(x, y)
    lat = math.atan2(z, p * (1 - e2))
    for _ in range(20):
        n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
        lat = math.atan2(z + e2 * n * math.sin(lat), p)
    sl, cl, so, co = math.sin(lat), math.cos(lat), math.sin(lon), math.cos(lon)
    r = [[-sl * co, -sl * so, cl], [-so, co, 0.0], [cl * co, cl * so, sl]]
    xx, xy, yy, xz, yz, zz = COV
    c = [[xx, xy, xz], [xy, yy, yz], [xz, yz, zz]]
    scale = 2.0
    neu = [[sum(r[i][k] * c[k][l] * r[j][l] for k in range(3) for l in range(3)) for j in range(3)]
           for i in range(3)]
    sn, se, su = (math.sqrt(scale * neu[i][i]) for i in range(3))
    # The semi-axes: square roots of the eigenvalues of the scaled north-east block.
    nn, ee, ne = scale * neu[0][0], scale * neu[1][1], scale * neu[0][1]
    t = math.sqrt((nn - ee) ** 2 / 4 + ne ** 2)
    major = math.sqrt((nn + ee) / 2 + t)
    minor = math.sqrt((nn + ee) / 2 - t)
    return {"sigmaN": sn, "sigmaE": se, "sigmaU": su, "ne": neu[0][1], "major": major, "minor": minor}


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def main():
    write("baseline.ssf", baseline())
    write("plain.ssf", baseline(with_summary=False))
    write("three.ssf", three_stations())
    write("shared-base.ssf", shared_base())
    write("inactive.ssf", inactive())
    write("kinematic.ssk", kinematic())
    write("header-only.ssf", header())
    # Broken files: each must fail whole.
    b = baseline()
    write("no-header.ssf", b[len(header()):])
    write("two-headers.ssf", b + header())
    write("short-length.ssf", header() + struct.pack("<hH", 112, 1) + bytes(2))
    write("too-long.ssf", header() + struct.pack("<hH", 112, 1027) + bytes(1027))
    write("truncated.ssf", b[:len(b) - 40])
    cut = baseline(with_summary=False)
    write("no-position.ssf", cut.replace(r115(*ROVER), b""))
    write("no-components-then-block.ssf", cut.replace(r118(*VECTOR), b"") + r112(active=0))
    write("extra-station.ssf", header() + r112() + station("S1", BASE, 1.5) + station("S2", ROVER, 1.5) +
          station("S3", THIRD, 1.5))
    write("good-then-bad.ssf", b + r112() + station("X1", THIRD, 1.5))
    write("text-first.ssf", header() + r112() + r239("lost") + station("S1", BASE, 1.5))
    write("event-text-first.ssk", header() + r238("KB", BASE, 1, 1) + r221("no event"))
    write("extra-event.ssk", header() + r238("KB", BASE, 0, 1) + r220(0, 1, 0, 1.0) + r220(0, 2, 0, 2.0))
    with open("expected.txt", "w") as f:
        for key, value in ned_expected().items():
            f.write("%s %.17g\n" % (key, value))


if __name__ == "__main__":
    main()
