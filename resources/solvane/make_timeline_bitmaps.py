#!/usr/bin/env python3
"""Draws the timeline's glyph bitmaps named in Solvane.ui.

Each glyph is a 24-bit BMP beside this script. Run it again after changing a picture, and commit
the bitmaps it writes:

    python3 resources/solvane/make_timeline_bitmaps.py
"""
import os
import struct

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
BLUE = (0, 0, 160)
RED = (200, 0, 0)


def write_bmp(path, pixels):
    """pixels: rows top first of (r, g, b); written bottom-up, rows padded to 4 bytes."""
    h = len(pixels)
    w = len(pixels[0])
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        body += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(body), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header + info + body)
    os.replace(tmp, path)


def baseline(colour, crossed):
    """An 11 x 11 baseline glyph: two station dots joined by a line; a deleted one is crossed."""
    px = [[WHITE] * 11 for _ in range(11)]
    for i in range(11):
        px[9 - (i * 8) // 10][i] = colour
    for x, y in ((0, 9), (1, 9), (0, 8), (10, 1), (9, 1), (10, 2)):
        px[y][x] = colour
    if crossed:
        for i in range(11):
            px[i][i] = RED
            px[i][10 - i] = RED
    return px


YELLOW = (255, 255, 0)
DARK = (123, 123, 123)


def blank(w, h):
    return [[WHITE] * w for _ in range(h)]


def antenna(colour):
    """A 25 x 25 antenna on its tripod: a disc on a mast over three legs."""
    px = blank(25, 25)
    for y in range(2, 7):
        for x in range(12 - (y - 2) * 2, 13 + (y - 2) * 2):
            if 0 <= x < 25:
                px[y][x] = colour
    for y in range(7, 16):
        px[y][12] = colour
    for i in range(9):
        px[15 + i][12 - i] = colour
        px[15 + i][12 + i] = colour
        px[15 + i][12] = colour
    return px


def ephemeris(colour):
    """A 16 x 16 satellite: a body with two panels, inside the ellipse the marker is clipped to."""
    px = blank(16, 16)
    for y in range(6, 10):
        for x in range(6, 10):
            px[y][x] = colour
    for y in range(7, 9):
        for x in list(range(1, 5)) + list(range(11, 15)):
            px[y][x] = colour
    px[8][5] = px[8][10] = colour
    return px


def event(colour, fill):
    """A 25 x 25 diamond with a flag mark in it."""
    px = blank(25, 25)
    for y in range(25):
        half = 12 - abs(12 - y)
        for x in range(12 - half, 13 + half):
            px[y][x] = fill
        px[y][12 - half] = colour
        px[y][12 + half] = colour
    for y in range(6, 19):
        px[y][10] = colour
    for y in range(6, 11):
        for x in range(11, 16 - (y - 6) // 2):
            px[y][x] = colour
    return px


def station_baselines(colour):
    """A 25 x 8 strip: a baseline between two station dots."""
    px = blank(25, 8)
    for x in range(3, 22):
        px[4][x] = colour
    for x, y in ((1, 3), (2, 3), (1, 4), (2, 4), (1, 5), (2, 5), (22, 3), (23, 3), (22, 4), (23, 4), (22, 5), (23, 5)):
        px[y][x] = colour
    return px


def station(colour):
    """A 10 x 10 triangle, the station marker (clipped to its triangle when drawn)."""
    px = blank(10, 10)
    for y in range(10):
        half = y // 2
        for x in range(5 - half - 1, 5 + half + 1):
            if 0 <= x < 10:
                px[y][x] = colour
    return px


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, "Baseline31200.bmp"), baseline(BLUE, False))
    write_bmp(os.path.join(here, "Baseline31201.bmp"), baseline(GREY, True))
    # Markers: normal, selected, deleted look, deleted look selected.
    for number, px in ((31162, antenna(BLACK)), (31163, antenna(BLUE)), (31164, antenna(GREY)), (31167, antenna(DARK)),
                       (31214, ephemeris(BLACK)), (31215, ephemeris(BLUE)), (31216, ephemeris(GREY)),
                       (31217, ephemeris(DARK)), (31152, event(BLACK, WHITE)), (31155, event(BLUE, YELLOW)),
                       (31154, event(GREY, WHITE)), (31169, event(DARK, YELLOW)), (31195, station_baselines(BLACK)),
                       (31196, station_baselines(BLUE)), (31197, station_baselines(GREY)),
                       (31198, station_baselines(DARK)), (254, station(RED)), (255, station(GREY))):
        write_bmp(os.path.join(here, "Marker%d.bmp" % number), px)


if __name__ == "__main__":
    main()
