#!/usr/bin/env python3
"""Draws the busy indicator pictures named in Solvane.ui: a ring of eight dots whose bright dot
moves on by a quarter turn from one picture to the next (5142, 2106, 2107, 2108), and a check
mark for a run finished with results (5143). Each is a 16 x 16 24-bit BMP beside this script.

    python3 resources/solvane/make_busy_bitmaps.py
"""
import math
import os

from make_timeline_bitmaps import write_bmp

BACK = (240, 240, 240)
DIM = (176, 190, 214)
BRIGHT = (0, 70, 170)
GREEN = (0, 140, 40)
SIZE = 16


def ring(lit):
    pixels = [[BACK] * SIZE for _ in range(SIZE)]
    for k in range(8):
        a = 2 * math.pi * k / 8
        cx, cy = 7.5 + 5.2 * math.sin(a), 7.5 - 5.2 * math.cos(a)
        colour = BRIGHT if k in (lit, (lit + 1) % 8) else DIM
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 2.2:
                    pixels[y][x] = colour
    return pixels


def check():
    pixels = [[BACK] * SIZE for _ in range(SIZE)]
    for x in range(3, 13):
        y = 8 + (x - 3) if x < 7 else 11 - (x - 7)
        for dy in (0, 1, 2):
            if 0 <= y - 1 + dy < SIZE:
                pixels[y - 1 + dy][x] = GREEN
    return pixels


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n, number in enumerate((5142, 2106, 2107, 2108)):
        write_bmp(os.path.join(here, "Busy%d.bmp" % number), ring(2 * n))
    write_bmp(os.path.join(here, "Busy5143.bmp"), check())


if __name__ == "__main__":
    main()
