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


FACE = (192, 192, 192)
GREEN = (0, 128, 0)


def summary_row(station, deleted):
    """A 16 x 16 summary row image: an occupation bar under a station triangle, or a roving
    segment's zigzag; the deleted variants are grey and crossed out."""
    colour = GREY if deleted else (BLUE if station else GREEN)
    px = blank(16, 16)
    for y in range(10, 14):
        for x in range(1, 15):
            px[y][x] = colour
    if station:
        for y in range(2, 9):
            half = (y - 2) // 2
            for x in range(7 - half, 9 + half):
                px[y][x] = RED if not deleted else GREY
    else:
        for x in range(1, 15):
            px[4 + abs((x % 6) - 3)][x] = colour
    if deleted:
        for i in range(16):
            px[i][i] = RED
            px[i][15 - i] = RED
    return px


def toolbar_strip():
    """The summary's tool bar, 16 x 15 per button, left to right: the static occupations filter,
    the kinematic filter, the DOP plot, the sky plot, print and help (face colour not drawn)."""
    w, h = 16, 15
    buttons = []
    # Static occupations: a bar under a triangle.
    b = [[FACE] * w for _ in range(h)]
    for y in range(9, 13):
        for x in range(1, 15):
            b[y][x] = BLUE
    for y in range(2, 8):
        for x in range(8 - (y - 2) // 2 - 1, 8 + (y - 2) // 2 + 1):
            b[y][x] = RED
    buttons.append(b)
    # Kinematic occupations: a bar under a zigzag track.
    b = [[FACE] * w for _ in range(h)]
    for y in range(9, 13):
        for x in range(1, 15):
            b[y][x] = GREEN
    for x in range(1, 15):
        b[2 + abs((x % 6) - 3)][x] = BLACK
    buttons.append(b)
    # DOP plot: axes and a curve.
    b = [[FACE] * w for _ in range(h)]
    for y in range(1, 14):
        b[y][1] = BLACK
    for x in range(1, 15):
        b[13][x] = BLACK
    for x in range(2, 15):
        b[3 + ((x - 8) * (x - 8)) // 6][x] = RED
    buttons.append(b)
    # Sky plot: a circle with a cross and a satellite dot.
    b = [[FACE] * w for _ in range(h)]
    for x in range(w):
        for y in range(h):
            d = (x - 7.5) ** 2 + (y - 7) ** 2
            if 30 <= d <= 45:
                b[y][x] = BLACK
    for i in range(2, 13):
        b[7][i + 1] = GREY
        b[i][8] = GREY
    for x, y in ((10, 4), (11, 4), (10, 5), (11, 5)):
        b[y][x] = BLUE
    buttons.append(b)
    # Print: a printer with a sheet.
    b = [[FACE] * w for _ in range(h)]
    for y in range(1, 6):
        for x in range(4, 12):
            b[y][x] = WHITE if 4 < x < 11 and y > 1 else BLACK
    for y in range(6, 12):
        for x in range(1, 15):
            b[y][x] = DARK if 1 < x < 14 and 6 < y < 11 else BLACK
    b[8][12] = GREEN
    buttons.append(b)
    # Help: a question mark.
    b = [[FACE] * w for _ in range(h)]
    for x, y in ((5, 2), (6, 1), (7, 1), (8, 1), (9, 1), (10, 2), (10, 3), (10, 4), (9, 5), (8, 6), (7, 7),
                 (7, 8), (7, 9), (7, 12), (8, 12), (7, 11), (8, 11), (6, 2), (9, 2), (8, 7), (8, 8), (8, 9), (11, 3)):
        b[y][x] = BLUE
    buttons.append(b)
    return [sum((button[y] for button in buttons), []) for y in range(h)]


def expand_button(expanded):
    """The 13 x 13 picture of a receiver row's expand button: a plus, or a minus when expanded."""
    px = blank(13, 13)
    for i in range(3, 10):
        px[6][i] = BLACK
        if not expanded:
            px[i][6] = BLACK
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
    # The summary's rows: station occupation, deleted one, roving segment, deleted one.
    for number, (fixed, deleted) in zip(range(31226, 31230), ((1, 0), (1, 1), (0, 0), (0, 1))):
        write_bmp(os.path.join(here, "Summary%d.bmp" % number), summary_row(fixed, deleted))
    write_bmp(os.path.join(here, "Summary31231.bmp"), toolbar_strip())
    # A receiver row's expand button, collapsed and expanded.
    write_bmp(os.path.join(here, "Expand31221.bmp"), expand_button(False))
    write_bmp(os.path.join(here, "Expand31222.bmp"), expand_button(True))


if __name__ == "__main__":
    main()
