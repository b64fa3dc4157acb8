#!/usr/bin/env python3
"""Draws the state images of the layer bar's combo box: "Layers2010.bmp" beside this script.

Eight images of 32 x 16 pixels side by side; each image is a strip of two 16-pixel columns: the
layer's visibility in the plan view (a ticked box, or an empty box when hidden) and whether its
records can be selected (a ticked box, or a padlock when locked). Images 0, 2, 4 and 6 are
visible + selectable, visible + locked, hidden + locked and hidden + selectable; each odd image is
the one before it, for a selected item. White (255, 255, 255) is transparent. Run it again after
changing a picture and commit the bitmap it writes:

    python3 resources/brannock/make_layer_bitmap.py
"""
import os
import struct

W, H = 16, 16
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (96, 96, 96)
GREEN = (0, 128, 0)
BOX = (248, 248, 248)
GOLD = (200, 150, 0)
DARK = (64, 64, 64)


def blank():
    return [[WHITE] * W for _ in range(H)]


def box(img):
    for y in range(2, 14):
        for x in range(2, 14):
            edge = x in (2, 13) or y in (2, 13)
            img[y][x] = GREY if edge else BOX


def tick(img):
    box(img)
    points = [(4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]
    for x, y in points:
        for dy in (0, 1):
            img[y + dy][x] = GREEN


def padlock(img):
    # The shackle, then the body.
    for x in range(5, 11):
        img[3][x] = DARK
    for y in range(3, 8):
        img[y][5] = DARK
        img[y][10] = DARK
    for y in range(7, 14):
        for x in range(3, 13):
            img[y][x] = GOLD if 3 < x < 12 and 7 < y < 13 else DARK
    img[10][7] = img[10][8] = BLACK
    img[11][7] = img[11][8] = BLACK


def column(kind):
    img = blank()
    {"tick": tick, "box": box, "lock": padlock}[kind](img)
    return img


STATES = [("tick", "tick"), ("tick", "lock"), ("box", "lock"), ("box", "tick")]


def main():
    images = []
    for visible, selectable in STATES:
        strip = [column(visible)[y] + column(selectable)[y] for y in range(H)]
        images += [strip, strip]
    width = W * 2 * len(images)
    rows = []
    for y in range(H):
        row = []
        for image in images:
            row += image[y]
        rows.append(row)
    stride = (width * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):
        line = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row)
        pixels += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Layers2010.bmp")
    with open(path, "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main()
