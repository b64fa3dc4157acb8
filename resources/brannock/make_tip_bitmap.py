#!/usr/bin/env python3
"""Draws bitmap 190, the picture of the tip of the day: a lit bulb on white, 48 x 48 pixels.

Writes "Tip190.bmp" (24-bit BMP) beside this script. Run it again after changing the picture, and
commit the bitmap it writes:

    python3 resources/brannock/make_tip_bitmap.py
"""
import math
import os
import struct

SIZE = 48
WHITE = (255, 255, 255)
GLASS = (255, 214, 64)
GLOW = (255, 238, 150)
EDGE = (176, 128, 0)
METAL = (150, 150, 160)
DARK = (80, 80, 90)
RAY = (240, 170, 0)


def draw():
    px = [[WHITE] * SIZE for _ in range(SIZE)]

    def dot(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = c

    cx, cy, r = 24, 20, 11
    # Rays around the bulb.
    for angle in range(0, 360, 45):
        if angle in (90,):  # none below, where the base is
            continue
        a = math.radians(angle)
        for d in range(r + 3, r + 8):
            dot(round(cx + d * math.cos(a)), round(cy - d * math.sin(a)), RAY)
    # The glass: a disc with a light spot and a darker rim, narrowing into the neck.
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - cx, y - cy)
            neck = cy + 6 <= y <= cy + 15 and abs(x - cx) <= 6 - (y - cy - 6) // 4
            if d <= r or neck:
                spot = math.hypot(x - (cx - 4), y - (cy - 4))
                px[y][x] = GLOW if spot < 4 else GLASS
                if abs(d - r) < 0.8 and y < cy + 6:
                    px[y][x] = EDGE
    # The screw base: grey bands with dark threads, and the contact.
    for y in range(cy + 15, cy + 24):
        for x in range(cx - 5, cx + 6):
            px[y][x] = DARK if (y - cy) % 3 == 0 else METAL
    for x in range(cx - 2, cx + 3):
        dot(x, cy + 24, DARK)
        dot(x, cy + 25, DARK)
    return px


def write(path, px):
    h, w = len(px), len(px[0])
    stride = (w * 3 + 3) & ~3
    rows = b""
    for row in reversed(px):
        line = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in row)
        rows += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


if __name__ == "__main__":
    write(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Tip190.bmp"), draw())
