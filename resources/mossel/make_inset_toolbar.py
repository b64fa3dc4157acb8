#!/usr/bin/env python3
"""Draws the images of the inset tool bar of the survey property sheets.

Writes "Toolbar31132.bmp" beside this script: a 24-bit BMP strip of 16 x 15 images, left to right;
light grey (192, 192, 192) is the button face and is not drawn. Image 1 is the delete button of the
record insets; 2 stores a coordinate, 3 is a report, 7 reverts a value, 8 opens a file
(4 to 6 are free). Run it again after changing an image, and commit the bitmap it writes:

    python3 resources/mossel/make_inset_toolbar.py
"""
import os
import struct

W, H, COUNT = 16, 15, 9
FACE = (192, 192, 192)
RED = (192, 0, 0)
GREEN = (0, 128, 0)
BLACK = (0, 0, 0)
YELLOW = (224, 192, 0)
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
    # 2: store a coordinate, a cross-hair point with a green plus.
    for k in range(2, 11):
        dot(2, k, 6, BLUE)
        dot(2, 6, k, BLUE)
    for k in range(9, 15):
        dot(2, k, 11, GREEN)
        dot(2, 11, k - 1, GREEN)
    # 3: a report, a page with lines of text.
    for y in range(1, 14):
        dot(3, 3, y, BLACK)
        dot(3, 12, y, BLACK)
    for x in range(3, 13):
        dot(3, x, 1, BLACK)
        dot(3, x, 13, BLACK)
    for y in (4, 6, 8, 10):
        for x in range(5, 11):
            dot(3, x, y, BLUE)
    # 7: revert, an arrow turning back to the left.
    for x in range(4, 12):
        dot(7, x, 5, GREEN)
    for y in range(5, 11):
        dot(7, 12, y, GREEN)
    for x in range(6, 13):
        dot(7, x, 11, GREEN)
    for k in range(3):
        dot(7, 4 + k, 5 - k - 1, GREEN)
        dot(7, 4 + k, 5 + k + 1, GREEN)
    # 8: open the source file, a yellow folder.
    for y in range(5, 13):
        for x in range(2, 14):
            dot(8, x, y, YELLOW)
    for x in range(2, 7):
        dot(8, x, 4, YELLOW)
    for x in range(2, 14):
        dot(8, x, 12, BLACK)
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
