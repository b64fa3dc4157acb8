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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, "Baseline31200.bmp"), baseline(BLUE, False))
    write_bmp(os.path.join(here, "Baseline31201.bmp"), baseline(GREY, True))


if __name__ == "__main__":
    main()
