#!/usr/bin/env python3
"""Draws the images of the inset tool bar of the survey property sheets.

Writes "Toolbar31132.bmp" beside this script: a 24-bit BMP strip of 16 x 15 images, left to right;
light grey (192, 192, 192) is the button face and is not drawn. Image 1 is the delete button of the
record insets. Run it again after changing an image, and commit the bitmap it writes:

    python3 resources/mossel/make_inset_toolbar.py
"""
import os
import struct

W, H, COUNT = 16, 15, 2
FACE = (192, 192, 192)
RED = (192, 0, 0)
BLUE = (0, 0, 160)


def strip():
    px = [[FACE] * (W * COUNT) for _ in range(H)]

    def dot(i, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            px[y][i * W + x] = c

    # 0: a page (the record).
    for y in range(2, 13):
        dot(0, 4, y, BLUE)
        dot(0, 11, y, BLUE)
    for x in range(4, 12):
        dot(0, x, 2, BLUE)
        dot(0, x, 12, BLUE)
    # 1: delete, a red cross two pixels wide.
    for k in range(9):
        for d in (0, 1):
            dot(1, 3 + k + d, 3 + k, RED)
            dot(1, 12 - k - d, 3 + k, RED)
    return px


def bmp(px):
    width = len(px[0])
    row = (width * 3 + 3) // 4 * 4
    data = b""
    for y in range(H - 1, -1, -1):
        line = b"".join(struct.pack("BBB", c[2], c[1], c[0]) for c in px[y])
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "Toolbar31132.bmp"), "wb") as f:
        f.write(bmp(strip()))
