#!/usr/bin/python3
"""Satellite positions and clocks from a RINEX 2 navigation file by the GPS user algorithm, for tests.

    navorbit.py NAV OFFSET [OFFSET ...]

An oracle written straight from the tables of the public GPS interface document (IS-GPS-200), independent of the engine:
it reads the navigation records itself (angles in radians as RINEX gives them) and, for every
record and every offset (seconds from its time of ephemeris), prints one line:

    sv iodc toe offset X Y Z clock

X, Y, Z: Earth-fixed position (m) at toe + offset, no signal travel; clock: af0 + af1 dt + af2 dt^2
+ F e sqrt(A) sin E (s), dt from toc, group delay not applied.
"""
import datetime
import math
import sys

GM = 3.986005e14
OMEGA_E = 7.2921151467e-5
F = -4.442807633e-10
GPS_EPOCH = datetime.datetime(1980, 1, 6)


def value(text):
    text = text.strip().replace('D', 'E').replace('d', 'e')
    return float(text) if text else 0.0


def records(path):
    with open(path, encoding='ascii', errors='replace') as f:
        lines = f.read().splitlines()
    i = next(k for k, line in enumerate(lines) if 'END OF HEADER' in line) + 1
    while i + 8 <= len(lines) and lines[i].strip():
        block = lines[i:i + 8]
        i += 8
        v = [value(block[0][22 + 19 * k:41 + 19 * k]) for k in range(3)]
        for row in block[1:]:
            v += [value(row[3 + 19 * k:22 + 19 * k]) for k in range(4)]
        year, month, day, hour, minute = (int(block[0][3 + 3 * k:5 + 3 * k]) for k in range(5))
        second = float(block[0][17:22])
        toe = v[11]
        # toc: its calendar time as seconds of the GPS week.
        since = datetime.datetime(2000 + year if year < 80 else 1900 + year, month, day, hour, minute) - GPS_EPOCH
        toc = (since.days * 86400 + since.seconds) % 604800 + second
        yield {
            'sv': int(block[0][:2]), 'af0': v[0], 'af1': v[1], 'af2': v[2], 'crs': v[4], 'dn': v[5], 'm0': v[6],
            'cuc': v[7], 'e': v[8], 'cus': v[9], 'sqrta': v[10], 'toe': toe, 'cic': v[12], 'omega0': v[13],
            'cis': v[14], 'i0': v[15], 'crc': v[16], 'omega': v[17], 'omegadot': v[18], 'idot': v[19],
            'iodc': int(v[26]), 'toc': toc,
        }


def evaluate(r, t):
    a = r['sqrta'] ** 2
    n = math.sqrt(GM / a ** 3) + r['dn']
    tk = t - r['toe']
    m = r['m0'] + n * tk
    e = r['e']
    big_e = m
    for _ in range(50):
        big_e -= (big_e - e * math.sin(big_e) - m) / (1 - e * math.cos(big_e))
    nu = math.atan2(math.sqrt(1 - e * e) * math.sin(big_e), math.cos(big_e) - e)
    phi = nu + r['omega']
    du = r['cus'] * math.sin(2 * phi) + r['cuc'] * math.cos(2 * phi)
    dr = r['crs'] * math.sin(2 * phi) + r['crc'] * math.cos(2 * phi)
    di = r['cis'] * math.sin(2 * phi) + r['cic'] * math.cos(2 * phi)
    u = phi + du
    radius = a * (1 - e * math.cos(big_e)) + dr
    inc = r['i0'] + di + r['idot'] * tk
    xp, yp = radius * math.cos(u), radius * math.sin(u)
    node = r['omega0'] + (r['omegadot'] - OMEGA_E) * tk - OMEGA_E * r['toe']
    x = xp * math.cos(node) - yp * math.cos(inc) * math.sin(node)
    y = xp * math.sin(node) + yp * math.cos(inc) * math.cos(node)
    z = yp * math.sin(inc)
    dt = t - r['toc']
    clock = r['af0'] + r['af1'] * dt + r['af2'] * dt * dt + F * e * r['sqrta'] * math.sin(big_e)
    return x, y, z, clock


def main(argv):
    offsets = [float(v) for v in argv[1:]]
    for r in records(argv[0]):
        for offset in offsets:
            x, y, z, clock = evaluate(r, r['toe'] + offset)
            print('%d %d %d %.1f %.6f %.6f %.6f %.15e' % (r['sv'], r['iodc'], r['toe'], offset, x, y, z, clock))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
