#!/usr/bin/python3
# Writes the TDS DTM golden files of the exchange tests from the layout of the format: a 76-byte
# header and one 76-byte record per triangle, in ascending north of the first vertex.
#     tools/tds_dtm_golden.py   (run in road/exchange/tests)
import struct

# The fixture's triangles, each three (north, east, elevation) in metres, in the CTM's order.
TRIANGLES = [
    ((1000.0, 500.0, 10.0), (1010.0, 505.0, 11.5), (1005.0, 490.0, 9.25)),
    ((1010.0, 505.0, 11.5), (1010.0, 520.0, 12.0), (1002.0, 515.0, 10.75)),   # two equal greatest
    ((990.0, 480.0, 8.0), (990.0, 470.0, 8.5), (990.0, 475.0, 7.0)),         # all on one north
    ((1002.0, 515.0, 10.75), (995.5, 530.25, 9.0), (1001.0, 530.25, 9.5)),
]


def order(a, b, c):
    given = [a, b, c]
    top = 0
    if b[0] >= a[0]:
        top = 1
    if c[0] > given[top][0]:
        top = 2
    x, y = [i for i in range(3) if i != top]
    second = y if given[y][0] <= given[x][0] else x
    third = x if second == y else y
    v = [given[top], given[second], given[third]]
    B, C, D = v[0][1], v[1][1], v[2][1]
    if B >= C:
        least = 2 if C > D else 1
    else:
        least = 2 if B > D else 0
    if B > C:
        most = 0 if B > D else 2
    else:
        most = 1 if C > D else 2
    return v, least, most


def write(name, factor):
    tris = [order(*[tuple(x / factor for x in p) for p in t]) for t in TRIANGLES]
    allv = [p for v, _, _ in tris for p in v]
    header = struct.pack('<ih4d', len(tris), 76, max(p[0] for p in allv), max(p[1] for p in allv),
                         min(p[1] for p in allv), min(p[0] for p in allv)) + b'\0' * 38
    body = b''
    for v, least, most in sorted(tris, key=lambda t: t[0][0][0]):
        body += b''.join(struct.pack('<3d', *p) for p in v) + struct.pack('<hh', least, most)
    open(name, 'wb').write(header + body)


write('data/road_surface_metres.dtm', 1.0)
write('data/road_surface_feet.dtm', 0.3048)
