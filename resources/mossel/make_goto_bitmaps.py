#!/usr/bin/env python3
"""Draws the faces of the goto buttons beside the survey inset sheets.

Each bitmap resource of the goto buttons gets "Goto<id>.bmp" beside this script: a 24-bit BMP of
24 x 22 pixels. Light grey (192, 192, 192) is the mask colour that the buttons turn into the button
face (and into white for their disabled look). Run it again after changing a pictogram, and commit
the bitmaps it writes:

    python3 resources/mossel/make_goto_bitmaps.py
"""
import math
import os
import struct

W, H = 24, 22
FACE = (192, 192, 192)
BLACK = (0, 0, 0)
BLUE = (0, 0, 160)
RED = (200, 0, 0)
GREEN = (0, 128, 0)
TEAL = (0, 128, 128)
BROWN = (128, 80, 0)
GREY = (96, 96, 96)


class Face:
    def __init__(self):
        self.px = [[FACE] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def rect(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def circle(self, cx, cy, r, c):
        for a in range(0, 360, 4):
            self.dot(round(cx + r * math.cos(math.radians(a))), round(cy + r * math.sin(math.radians(a))), c)

    def bmp(self):
        row = W * 3
        pad = (4 - row % 4) % 4
        data = b""
        for y in range(H - 1, -1, -1):
            for r, g, b in self.px[y]:
                data += bytes((b, g, r))
            data += b"\0" * pad
        header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


def summary():
    f = Face()  # a sheet of lines
    f.fill(6, 3, 17, 18, (255, 255, 255))
    f.rect(6, 3, 17, 18, BLACK)
    for y in (6, 9, 12, 15):
        f.line(8, y, 15, y, BLUE)
    return f


def flags():
    f = Face()  # a red flag on a pole
    f.line(7, 3, 7, 19, BLACK)
    f.fill(8, 4, 17, 10, RED)
    return f


def observations():
    f = Face()  # a station with rays
    for x, y in ((3, 3), (20, 5), (19, 18), (4, 17)):
        f.line(11, 11, x, y, BLUE)
    f.fill(10, 10, 12, 12, BLACK)
    return f


def details():
    f = Face()  # a magnifier
    f.circle(10, 9, 5, BLACK)
    f.line(14, 13, 19, 18, BROWN)
    f.line(15, 13, 20, 18, BROWN)
    return f


def adjustment():
    f = Face()  # a network triangle
    pts = ((11, 3), (3, 18), (20, 18))
    for i in range(3):
        f.line(*pts[i], *pts[(i + 1) % 3], TEAL)
    for x, y in pts:
        f.fill(x - 1, y - 1, x + 1, y + 1, BLACK)
    return f


def other_end():
    f = Face()  # a baseline to a target
    f.line(4, 17, 18, 5, BLUE)
    f.fill(3, 16, 5, 18, BLACK)
    f.circle(18, 5, 2, RED)
    return f


def target():
    f = Face()  # cross-hairs
    f.circle(11, 11, 7, RED)
    f.line(11, 2, 11, 20, BLACK)
    f.line(2, 11, 20, 11, BLACK)
    return f


def statistics():
    f = Face()  # a bar chart
    for i, h in enumerate((6, 12, 9, 15)):
        f.fill(4 + i * 4, 19 - h, 6 + i * 4, 19, GREEN)
    f.line(3, 19, 20, 19, BLACK)
    return f


def events():
    f = Face()  # a diamond marker on a time line
    f.line(2, 15, 21, 15, GREY)
    for d in range(6):
        f.line(11 - d, 9 - (5 - d), 11 + d, 9 - (5 - d), RED)
        f.line(11 - d, 9 + (5 - d), 11 + d, 9 + (5 - d), RED)
    return f


def stake_delta():
    f = Face()  # a stake and its miss
    f.line(8, 4, 8, 19, BROWN)
    f.line(9, 4, 9, 19, BROWN)
    f.line(10, 10, 18, 6, RED)
    f.circle(18, 6, 2, BLUE)
    return f


def linear_design():
    f = Face()  # an alignment with offsets
    f.line(2, 18, 21, 4, BLACK)
    for x, y in ((6, 15), (12, 10), (17, 7)):
        f.line(x, y, x + 3, y + 4, BLUE)
    return f


def catch_point():
    f = Face()  # a cross-section with its catch point
    f.line(2, 8, 8, 14, BROWN)
    f.line(8, 14, 15, 14, BLACK)
    f.line(15, 14, 21, 6, BROWN)
    f.fill(20, 5, 22, 7, RED)
    return f


def story_board():
    f = Face()  # frames of a story board
    for x in (3, 13):
        for y in (3, 12):
            f.rect(x, y, x + 7, y + 6, BLACK)
    return f


def dtm():
    f = Face()  # a triangulated surface
    pts = ((3, 16), (10, 5), (19, 8), (13, 18), (21, 17))
    for a, b in ((0, 1), (1, 2), (0, 3), (1, 3), (2, 3), (2, 4), (3, 4)):
        f.line(*pts[a], *pts[b], GREEN)
    return f


FACES = {
    2110: summary,
    2111: flags,
    2112: observations,
    2118: details,
    31131: adjustment,
    31133: other_end,
    31135: target,
    31137: statistics,
    31140: events,
    31141: story_board,
    31142: linear_design,
    31143: catch_point,
    3039: stake_delta,
    3049: dtm,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for number, draw in FACES.items():
        with open(os.path.join(here, "Goto%d.bmp" % number), "wb") as out:
            out.write(draw().bmp())


if __name__ == "__main__":
    main()
