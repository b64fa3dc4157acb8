#!/usr/bin/env python3
"""Draws the button images of the CAD tool bar.

The tool bar of Plavet.ui gets "Toolbar103.bmp" beside this script: a 24-bit BMP strip of 16 x 15
images, one per button in the bar's order, drawn with the desktop's pictogram helpers. Run it again
after changing a pictogram or the tool bar, and commit the bitmap it writes:

    python3 resources/plavet/make_toolbar_bitmap.py
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("desktop_bitmaps", os.path.join(HERE, "..", "brannock", "make_toolbar_bitmaps.py"))
d = importlib.util.module_from_spec(spec)
spec.loader.exec_module(d)


def layer_visibility(i):
    i.fill(2, 8, 11, 12, d.LIGHTBLUE)
    i.rect(2, 8, 11, 12, d.BLUE)
    i.fill(4, 4, 13, 8, d.YELLOW)
    i.rect(4, 4, 13, 8, d.BROWN)
    i.dashed(6, 1, 14, 4, d.GREY)


def enter_line(i):
    i.line(2, 12, 13, 2, d.BLACK)
    i.fill(1, 11, 3, 13, d.RED)
    i.fill(12, 1, 14, 3, d.RED)


def enter_curve(i):
    pts = [(2, 12), (4, 7), (7, 4), (10, 4), (13, 7)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        i.line(x0, y0, x1, y1, d.BLACK)
    i.fill(1, 11, 3, 13, d.RED)
    i.fill(12, 6, 14, 8, d.RED)


def enter_arc(i):
    import math
    for k in range(0, 19):
        a = math.pi * k / 18
        i.dot(round(8 - 6 * math.cos(a)), round(12 - 8 * math.sin(a)), d.BLACK)
    i.dot(8, 12, d.BLUE)
    i.fill(1, 11, 3, 13, d.RED)
    i.fill(13, 11, 15, 13, d.RED)


def add_text(i):
    i.line(3, 2, 12, 2, d.BLACK)
    i.line(3, 3, 12, 3, d.BLACK)
    i.line(7, 2, 7, 13, d.BLACK)
    i.line(8, 2, 8, 13, d.BLACK)
    i.line(5, 13, 10, 13, d.BLACK)


def select_by_layer(i):
    i.fill(1, 6, 10, 10, d.LIGHTBLUE)
    i.rect(1, 6, 10, 10, d.BLUE)
    i.fill(3, 3, 12, 7, d.YELLOW)
    i.rect(3, 3, 12, 7, d.BROWN)
    i.line(10, 9, 14, 13, d.BLACK)
    i.line(10, 9, 10, 13, d.BLACK)
    i.line(10, 9, 14, 9, d.BLACK)


def select_by_style(i):
    i.line(1, 3, 11, 3, d.RED)
    i.dashed(1, 6, 11, 6, d.BLUE)
    i.line(1, 9, 11, 9, d.GREEN)
    i.line(1, 10, 11, 10, d.GREEN)
    i.line(10, 9, 14, 13, d.BLACK)
    i.line(10, 9, 10, 13, d.BLACK)
    i.line(10, 9, 14, 9, d.BLACK)


def select_by_feature_type(i):
    for x, y in ((3, 3), (8, 5), (4, 9)):
        i.fill(x - 1, y - 1, x + 1, y + 1, d.TEAL)
    i.line(2, 12, 7, 12, d.BLACK)
    i.line(10, 9, 14, 13, d.BLACK)
    i.line(10, 9, 10, 13, d.BLACK)
    i.line(10, 9, 14, 9, d.BLACK)


def survey_data_layers(i):
    i.fill(6, 6, 8, 8, d.RED)
    for x, y in ((2, 2), (13, 3), (12, 13), (2, 12)):
        i.line(7, 7, x, y, d.BLUE)
        i.dot(x, y, d.BLACK)


def road_link(i):
    i.line(4, 14, 7, 1, d.DARK)
    i.line(11, 14, 9, 1, d.DARK)
    for y in (3, 7, 11):
        i.dot(8, y, d.YELLOW)
        i.dot(8, y + 1, d.YELLOW)


PICTOGRAMS = {
    34026: d.grid_lines, 123: layer_visibility, 127: enter_line, 129: enter_curve, 128: enter_arc,
    33397: add_text, 136: select_by_layer, 32987: select_by_style, 33416: select_by_feature_type,
    33316: survey_data_layers, 33158: road_link,
}


def check_images():
    """Bitmap 142: the images of the layer dialogs' check lists, 15 x 15 each on pure blue (the
    mask): an empty box (not chosen), a ticked box (chosen), a grey box (not available)."""
    w, h = 15, 15
    masked = (0, 0, 255)
    images = []
    for kind in range(3):
        px = [[masked] * w for _ in range(h)]
        for y in range(2, 13):
            for x in range(2, 13):
                edge = x in (2, 12) or y in (2, 12)
                px[y][x] = (96, 96, 96) if edge else ((192, 192, 192) if kind == 2 else (255, 255, 255))
        if kind == 1:
            for x, y in ((4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5)):
                px[y][x] = (0, 0, 0)
                px[y + 1][x] = (0, 0, 0)
        images.append(px)
    row = (w * 3 * 3 + 3) & ~3
    bits = bytearray()
    for y in reversed(range(h)):
        line = bytearray()
        for px in images:
            for r, g, b in px[y]:
                line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        bits += line
    import struct
    header = struct.pack("<IiiHHIIiiII", 40, w * 3, h, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(bits), 0, 0, 14 + len(header)) + header + bits
    path = os.path.join(HERE, "Check142.bmp")
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)
    print("Check142.bmp: 3 images")


# The record button of the attribute sheet (bar 31150): a 13 x 13 record card with a drop arrow.
RECORD_BAR = 31150


def record_button():
    size = 13
    icon = d.Icon()
    for y in range(1, 9):
        for x in range(1, 10):
            icon.dot(x, y, d.DARK if x in (1, 9) or y in (1, 8) else d.WHITE)
    for x in range(2, 9):
        icon.dot(x, 2, d.BLUE)
    for y in (4, 6):
        for x in range(3, 8):
            icon.dot(x, y, d.GREY)
    for k, y in enumerate(range(9, 12)):
        for x in range(7 + k, 12 - k + 1):
            icon.dot(x, y, d.BLACK)
    icon.px = [row[:size] for row in icon.px[:size]]
    saved = d.W, d.H
    d.W, d.H = size, size
    try:
        d.write_bmp(os.path.join(HERE, "Toolbar%d.bmp" % RECORD_BAR), [icon])
    finally:
        d.W, d.H = saved
    print("Toolbar%d.bmp: 1 image" % RECORD_BAR)


# The tabs of the line work entry dialog (bitmap 144): 16 x 16 images of a line, a curve and an
# arc on pure blue, the mask colour.
TAB_BITMAP = 144


def tab_images():
    size = 16
    saved = d.W, d.H
    d.W, d.H = size, size
    try:
        icons = []
        for draw in (enter_line, enter_curve, enter_arc):
            icon = d.Icon()
            icon.px = [[(0, 0, 255)] * size for _ in range(size)]
            draw(icon)
            icons.append(icon)
        d.write_bmp(os.path.join(HERE, "Tabs%d.bmp" % TAB_BITMAP), icons)
    finally:
        d.W, d.H = saved
    print("Tabs%d.bmp: 3 images" % TAB_BITMAP)


def main():
    check_images()
    record_button()
    tab_images()
    for bar, commands in sorted(d.toolbars(os.path.join(HERE, "Plavet.ui")).items()):
        if bar == RECORD_BAR:
            continue
        missing = [c for c in commands if c not in PICTOGRAMS]
        if missing:
            sys.exit("tool bar %d: no pictogram for %s" % (bar, missing))
        icons = []
        for c in commands:
            icon = d.Icon()
            PICTOGRAMS[c](icon)
            icons.append(icon)
        d.write_bmp(os.path.join(HERE, "Toolbar%d.bmp" % bar), icons)
        print("Toolbar%d.bmp: %d images" % (bar, len(icons)))


if __name__ == "__main__":
    main()
