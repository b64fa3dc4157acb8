#!/usr/bin/python3
"""Writes the network adjustment library's bitmaps: the check box state images of the observation
lists (142: unchecked, checked; 15 pixels each) and the category tab images (4031: GPS,
terrestrial, geoid; 16 pixels each). Blue (0, 0, 255) is the mask colour of both."""
import os
import struct

BLUE, WHITE, GREY, BLACK = (0, 0, 255), (255, 255, 255), (128, 128, 128), (0, 0, 0)
GREEN, BROWN, ORANGE, TEAL = (0, 128, 0), (128, 64, 0), (224, 128, 0), (0, 128, 128)


def write_bmp(path, pixels):
    height, width = len(pixels), len(pixels[0])
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for r, g, b in pixels[y]:
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def canvas(width, height):
    return [[BLUE] * width for _ in range(height)]


def check_boxes():
    p = canvas(30, 15)
    for image in range(2):
        x0 = image * 15
        for y in range(1, 14):
            for x in range(1, 14):
                edge = x in (1, 13) or y in (1, 13)
                p[y][x0 + x] = GREY if edge else WHITE
        if image == 1:
            tick = [(3, 7), (4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]
            for x, y in tick:
                for dy in (0, 1):
                    p[y + dy - 1][x0 + x] = BLACK
    return p


def tabs():
    p = canvas(48, 16)
    # GPS: a satellite body with two panels.
    for y in range(6, 10):
        for x in range(6, 10):
            p[y][x] = GREY
    for y in range(5, 11):
        for x in list(range(1, 5)) + list(range(11, 15)):
            p[y][x] = TEAL
    # Terrestrial: a tripod with an instrument.
    for y in range(2, 6):
        for x in range(21, 27):
            p[y][x] = ORANGE
    for y in range(6, 15):
        p[y][23] = BROWN
        p[y][max(17, 23 - (y - 6) // 2 - 1)] = BROWN
        p[y][min(30, 24 + (y - 6) // 2 + 1)] = BROWN
    # Geoid: a wave over the ground.
    for x in range(33, 47):
        y = 7 + (1 if (x // 3) % 2 else -1)
        p[y][x] = GREEN
        p[y + 1][x] = GREEN
        p[13][x] = BROWN
        p[14][x] = BROWN
    return p


here = os.path.dirname(os.path.abspath(__file__))
write_bmp(os.path.join(here, "CheckBoxes142.bmp"), check_boxes())
write_bmp(os.path.join(here, "Categories4031.bmp"), tabs())
