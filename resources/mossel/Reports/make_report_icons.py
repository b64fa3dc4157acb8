#!/usr/bin/env python3
"""Draws the small images of the recompute report.

Writes the 34 GIF files that "Recompute.html" shows, beside this script: 16 x 16 pictures on a
transparent ground (palette index 0). The names keep their case ("level.Gif", "Sigma.Gif"). Run it
again after changing a picture, and commit the images it writes:

    python3 resources/mossel/Reports/make_report_icons.py
"""
import math
import os
import struct

N = 16
PALETTE = [
    (255, 255, 255),  # 0 transparent ground
    (0, 0, 0),        # 1 black
    (200, 0, 0),      # 2 red
    (0, 128, 0),      # 3 green
    (0, 0, 160),      # 4 blue
    (255, 208, 64),   # 5 yellow
    (128, 128, 128),  # 6 grey
    (96, 160, 255),   # 7 light blue
    (128, 80, 0),     # 8 brown
    (0, 128, 128),    # 9 teal
    (255, 255, 255),  # 10 white
    (220, 220, 220),  # 11 light grey (highlight ground)
    (160, 0, 160),    # 12 purple
    (255, 128, 0),    # 13 orange
    (64, 64, 64),     # 14 dark grey
    (192, 224, 255),  # 15 pale blue
]


def blank():
    return [[0] * N for _ in range(N)]


def put(img, x, y, c):
    if 0 <= x < N and 0 <= y < N:
        img[y][x] = c


def line(img, x0, y0, x1, y1, c):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        put(img, round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)


def rect(img, x0, y0, x1, y1, c, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                put(img, x, y, c)
            elif fill is not None:
                put(img, x, y, fill)


def ellipse(img, cx, cy, rx, ry, c, fill=None):
    for y in range(N):
        for x in range(N):
            d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if 0.75 <= d <= 1.2:
                put(img, x, y, c)
            elif d < 0.75 and fill is not None:
                put(img, x, y, fill)


def text(img, x, y, rows, c):
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == '#':
                put(img, x + i, y + j, c)


def triangle(img, c=3):
    for y in range(3, 14):
        half = (y - 3) * 6 // 10
        line(img, 7 - half, y, 8 + half, y, c)


def tripod(img, c=8):
    rect(img, 5, 2, 10, 4, 1, 6)
    line(img, 7, 5, 3, 14, c)
    line(img, 8, 5, 8, 14, c)
    line(img, 8, 5, 12, 14, c)


def globe(img):
    ellipse(img, 7.5, 7.5, 6.5, 6.5, 4, 7)
    line(img, 1, 7, 14, 7, 4)
    ellipse(img, 7.5, 7.5, 2.5, 6.5, 4)


def question(img, c=4):
    text(img, 4, 2, [" #### ", "##  ##", "    ##", "   ## ", "  ##  ", "  ##  ", "      ", "  ##  "], c)


def geoid(img):
    # A wavy line along the foot marks the geoid variant.
    for x in range(N):
        put(img, x, 14 + (1 if math.sin(x) > 0 else 0), 9)


def station(img):
    tripod(img, 6)
    rect(img, 5, 1, 10, 4, 1, 5)


def laser(img):
    rect(img, 1, 6, 6, 10, 1, 2)
    line(img, 7, 8, 15, 8, 2)
    line(img, 7, 7, 15, 3, 13)


def reduced(img):
    text(img, 1, 4, ["### ### ## ", "# # #   # #", "##  ##  # #", "# # #   # #", "# # ### ## "], 2)


def azimuth(img):
    ellipse(img, 7.5, 7.5, 6.5, 6.5, 1)
    line(img, 7, 7, 7, 1, 2)
    line(img, 7, 7, 12, 3, 4)


def satellite(img):
    rect(img, 6, 6, 9, 9, 1, 6)
    rect(img, 0, 6, 4, 9, 4, 7)
    rect(img, 11, 6, 15, 9, 4, 7)
    line(img, 8, 10, 12, 14, 1)


def crosscircle(img):
    ellipse(img, 7.5, 7.5, 5.5, 5.5, 2)
    line(img, 7, 0, 7, 15, 1)
    line(img, 0, 7, 15, 7, 1)


def possol(img):
    satellite(img)
    put(img, 3, 13, 2)
    rect(img, 2, 12, 4, 14, 2, 2)


def level(img):
    rect(img, 1, 4, 14, 7, 1, 5)
    line(img, 7, 8, 4, 14, 8)
    line(img, 8, 8, 11, 14, 8)
    rect(img, 6, 5, 9, 6, 3, 3)


def excl(img):
    rect(img, 6, 1, 9, 10, 2, 2)
    rect(img, 6, 12, 9, 14, 2, 2)


def flag(img):
    line(img, 3, 1, 3, 15, 1)
    rect(img, 4, 1, 12, 7, 2, 2)


def sigma(img):
    text(img, 3, 2, ["#########", " ##     #", "  ##     ", "   ##    ", "    ##   ", "   ##    ",
                     "  ##     ", " ##     #", "#########"], 1)


def highlighted(draw):
    def make(img):
        rect(img, 0, 0, N - 1, N - 1, 6, 11)
        draw(img)
    return make


def background(img):
    for y in range(N):
        for x in range(N):
            img[y][x] = 15 if (x + y) % 4 else 11


def logos(img):
    ellipse(img, 7.5, 7.5, 6.5, 6.5, 4, 4)
    text(img, 5, 5, [" ###", "#   ", "#   ", "#   ", " ###"], 10)


def nothing(img):
    pass


ICONS = [
    ("Blank.gif", nothing),
    ("Flag.gif", flag),
    ("triangle.gif", lambda i: triangle(i)),
    ("ellipse.gif", lambda i: ellipse(i, 7.5, 7.5, 6.5, 4.5, 4, 7)),
    ("tripod.gif", lambda i: tripod(i)),
    ("globe.gif", globe),
    ("question.gif", lambda i: question(i)),
    ("geoidtriangle.gif", lambda i: (triangle(i), geoid(i))),
    ("geoidellipse.gif", lambda i: (ellipse(i, 7.5, 6.5, 6.5, 4.5, 4, 7), geoid(i))),
    ("geoidtripod.gif", lambda i: (tripod(i), geoid(i))),
    ("geoidglobe.gif", lambda i: (globe(i), geoid(i))),
    ("geoidquestion.gif", lambda i: (question(i), geoid(i))),
    ("tstation.gif", station),
    ("laser.gif", laser),
    ("red.gif", reduced),
    ("azimuth.gif", azimuth),
    ("satel.gif", satellite),
    ("croscirc.gif", crosscircle),
    ("possol.gif", possol),
    ("hpossol.gif", highlighted(possol)),
    ("backgrnd.gif", background),
    ("clogos.gif", logos),
    ("excl.gif", excl),
    ("Sigma.Gif", sigma),
    ("level.Gif", level),
    ("hlevel.Gif", highlighted(level)),
    ("htstation.gif", highlighted(station)),
    ("hlaser.gif", highlighted(laser)),
    ("hred.gif", highlighted(reduced)),
    ("hsatel.gif", highlighted(satellite)),
    ("hcroscirc.gif", highlighted(crosscircle)),
    ("hexcl.gif", highlighted(excl)),
    ("empty.gif", nothing),
    ("hazimuth.gif", highlighted(azimuth)),
]


def lzw(pixels, min_size):
    """GIF variable-length LZW of the pixel indices, as data sub-blocks."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(i,): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    prefix = ()
    for p in pixels:
        word = prefix + (p,)
        if word in table:
            prefix = word
            continue
        emit(table[prefix])
        if next_code < 4096:
            table[word] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            size, next_code = min_size + 1, end + 1
        prefix = (p,)
    if prefix:
        emit(table[prefix])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    return bytes(blocks) + b"\x00"


def gif(img):
    header = b"GIF89a" + struct.pack("<HHBBB", N, N, 0xF3, 0, 0)
    palette = b"".join(bytes(c) for c in PALETTE)
    control = b"\x21\xF9\x04\x01\x00\x00\x00\x00"  # transparent index 0
    descriptor = b"\x2C" + struct.pack("<HHHHB", 0, 0, N, N, 0)
    pixels = [c for row in img for c in row]
    return header + palette + control + descriptor + bytes([4]) + lzw(pixels, 4) + b"\x3B"


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, draw in ICONS:
        img = blank()
        draw(img)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(gif(img))


if __name__ == "__main__":
    main()
