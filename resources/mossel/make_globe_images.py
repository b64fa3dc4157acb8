#!/usr/bin/env python3
"""Draws the images of the globe dialog.

Writes beside this script "Globe1402.bmp", the strip of its tool bar (16 x 15 images, left to
right: select area, pan, zoom in, zoom out, reset view; light grey (192, 192, 192) is the button
face), and the mouse icons of its tools, "Globe3000.ico" (pan), "Globe3002.ico" (zoom in) and
"Globe3003.ico" (zoom out), 32 x 32 with a transparency mask. Run it again after changing an
image and commit what it writes:

    python3 resources/mossel/make_globe_images.py
"""
import os
import struct

W, H, COUNT = 16, 15, 5
FACE = (192, 192, 192)
BLACK = (0, 0, 0)
BLUE = (0, 0, 160)
GREEN = (0, 128, 0)


def draw_tools(dot):
    # 0: select area, a dashed rectangle.
    for x in range(2, 14):
        if x % 2 == 0:
            dot(0, x, 3, BLACK)
            dot(0, x, 11, BLACK)
    for y in range(3, 12):
        if y % 2 == 1:
            dot(0, 2, y, BLACK)
            dot(0, 13, y, BLACK)
    # 1: pan, a four-way arrow.
    for k in range(1, 14):
        dot(1, k, 7, BLUE)
        dot(1, 7, k, BLUE)
    for k in range(1, 3):
        for s in (-k, k):
            dot(1, 1 + k, 7 + s, BLUE)
            dot(1, 13 - k, 7 + s, BLUE)
            dot(1, 7 + s, 1 + k, BLUE)
            dot(1, 7 + s, 13 - k, BLUE)
    # 2, 3: zoom in and out, a lens with a plus or a minus.
    for i in (2, 3):
        for x in range(2, 11):
            for y in range(1, 10):
                d = (x - 6) ** 2 + (y - 5) ** 2
                if 12 <= d <= 20:
                    dot(i, x, y, BLACK)
        for k in range(4):
            dot(i, 10 + k, 9 + k, BLACK)
            dot(i, 11 + k, 9 + k, BLACK)
        for x in range(4, 9):
            dot(i, x, 5, BLUE)
    for y in range(3, 8):
        dot(2, 6, y, BLUE)
    # 4: reset view, a globe with a meridian and the equator.
    for x in range(16):
        for y in range(15):
            d = (x - 7.5) ** 2 + (y - 7) ** 2
            if 30 <= d <= 42:
                dot(4, x, y, GREEN)
            elif d < 30 and (x == 7 or y == 7):
                dot(4, x, y, GREEN)


def strip():
    px = [[FACE] * (W * COUNT) for _ in range(H)]

    def dot(i, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            px[y][i * W + x] = c

    draw_tools(dot)
    return px


def bmp(px):
    width = len(px[0])
    height = len(px)
    row = (width * 3 + 3) // 4 * 4
    data = b""
    for y in range(height - 1, -1, -1):
        line = b"".join(struct.pack("BBB", c[2], c[1], c[0]) for c in px[y])
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


def icon(tool):
    """A 32 x 32 icon of a tool image scaled twice; the face is transparent."""
    size = 32
    px = [[None] * size for _ in range(size)]

    def dot(i, x, y, c):
        if i == tool:
            for dx in (0, 1):
                for dy in (0, 1):
                    if 0 <= 2 * x + dx < size and 0 <= 2 * y + dy + 1 < size:
                        px[2 * y + dy + 1][2 * x + dx] = c

    draw_tools(dot)
    xor = b""
    for y in range(size - 1, -1, -1):
        xor += b"".join(struct.pack("BBBB", c[2], c[1], c[0], 0) if c else b"\0\0\0\0" for c in px[y])
    mask = b""
    for y in range(size - 1, -1, -1):
        bits = 0
        for x in range(size):
            bits = bits << 1 | (0 if px[y][x] else 1)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "Globe1402.bmp"), "wb") as f:
        f.write(bmp(strip()))
    for number, tool in ((3000, 1), (3002, 2), (3003, 3)):
        with open(os.path.join(here, "Globe%d.ico" % number), "wb") as f:
            f.write(icon(tool))
