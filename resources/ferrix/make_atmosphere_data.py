#!/usr/bin/python3
"""Writes the engine's atmosphere data files into a folder.

msis90.dat: 37 day records (days 1, 11, ..., 361) of 87 heights (-1 to 85 km of geopotential
height) by 19 latitudes (-90 to 90 degrees); each cell is temperature x 10 (K) and pressure x 10
(mb), signed 16-bit little-endian. Made from the U.S. Standard Atmosphere 1976, the same at every
latitude and day; a real climatology of this layout can take its place.

iono.dat: the coefficient sets of iono-archive.txt as 68-byte records (week i16, day i16, alpha[4]
and beta[4] as doubles, little-endian).

Usage: make_atmosphere_data.py <output folder> <iono-archive.txt>
"""
import math
import os
import struct
import sys

LAYERS = [  # base (m), lapse (K/m), base T (K), base P (mb), exponent
    (0, -0.0065, 288.15, 1013.25, -5.255876114),
    (11000, 0.0, 216.65, 226.32, -0.0001576884133),
    (20000, 0.001, 216.65, 54.748, 34.16319473),
    (32000, 0.0028, 228.65, 8.6801, 12.20114098),
    (47000, 0.0, 270.65, 1.109, -0.0001262264723),
    (51000, -0.0028, 270.65, 0.66938, -12.20114098),
    (71000, -0.002, 214.65, 0.039564, -17.08159737),
]
TOPS = [11000, 20000, 32000, 47000, 51000, 71000, 84852]


def standard_atmosphere(g):
    g = min(max(g, -5000.0), 84852.0)
    k = next((i for i, top in enumerate(TOPS) if top >= g), 6)
    base, lapse, tb, pb, x = LAYERS[k]
    if lapse != 0.0:
        t = tb + lapse * (g - base)
        return t, pb * (tb / t) ** x
    return tb, pb * math.exp(x * (g - base))


def msis_record():
    cells = bytearray()
    for i in range(87):
        t, p = standard_atmosphere(1000.0 * (i - 1))
        for _ in range(19):
            cells += struct.pack("<hh", int(round(t * 10)), int(round(p * 10)))
    return bytes(cells)


def iono_records(path):
    out = bytearray()
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) != 10:
                raise SystemExit(f"{path}: a set needs 10 values: {' '.join(line)}")
            out += struct.pack("<hh8d", int(line[0]), int(line[1]), *map(float, line[2:]))
    return bytes(out)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    folder, archive = sys.argv[1], sys.argv[2]
    write_if_changed(os.path.join(folder, "msis90.dat"), msis_record() * 37)
    write_if_changed(os.path.join(folder, "iono.dat"), iono_records(archive))


if __name__ == "__main__":
    main()
