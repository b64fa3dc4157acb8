#!/usr/bin/env python3
"""Draws the button images of the application's tool bars.

Each tool bar resource of Brannock.ui with buttons gets "Toolbar<id>.bmp" beside this script: a
24-bit BMP strip of 16 x 15 images, one per button in the bar's order. Light grey (192, 192, 192)
is the button face; the tool bars do not draw it. Run it again after changing a pictogram or a tool
bar, and commit the bitmaps it writes:

    python3 resources/brannock/make_toolbar_bitmaps.py
"""
import math
import os
import struct
import sys

W, H = 16, 15
FACE = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
DARK = (64, 64, 64)
BLUE = (0, 0, 160)
LIGHTBLUE = (96, 160, 255)
RED = (200, 0, 0)
GREEN = (0, 128, 0)
YELLOW = (255, 208, 64)
BROWN = (128, 80, 0)
TEAL = (0, 128, 128)


class Icon:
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
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def dashed(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            if (x - x0) % 2 == 0:
                self.dot(x, y0, c)
                self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            if (y - y0) % 2 == 0:
                self.dot(x0, y, c)
                self.dot(x1, y, c)

    def ellipse(self, cx, cy, rx, ry, c, tilt=0.0, filled=None):
        if filled:
            for y in range(H):
                for x in range(W):
                    dx, dy = x - cx, y - cy
                    u = dx * math.cos(tilt) + dy * math.sin(tilt)
                    v = -dx * math.sin(tilt) + dy * math.cos(tilt)
                    if (u / rx) ** 2 + (v / ry) ** 2 <= 1.0:
                        self.dot(x, y, filled)
        for k in range(96):
            a = 2 * math.pi * k / 96
            u, v = rx * math.cos(a), ry * math.sin(a)
            self.dot(round(cx + u * math.cos(tilt) - v * math.sin(tilt)),
                     round(cy + u * math.sin(tilt) + v * math.cos(tilt)), c)

    def arc(self, cx, cy, r, a0, a1, c):
        steps = 48
        for k in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * k / steps)
            self.dot(round(cx + r * math.cos(a)), round(cy - r * math.sin(a)), c)

    def cross(self, x, y, r, c):
        self.line(x - r, y - r, x + r, y + r, c)
        self.line(x - r, y + r, x + r, y - r, c)
        self.line(x - r + 1, y - r, x + r, y + r - 1, c)
        self.line(x - r + 1, y + r, x + r, y - r + 1, c)


# The pictograms, by command.

def page(i, x0=3, y0=1, x1=12, y1=13):
    i.fill(x0, y0, x1, y1, WHITE)
    i.rect(x0, y0, x1, y1, BLACK)
    # the folded corner
    i.fill(x1 - 2, y0, x1, y0 + 2, FACE)
    i.line(x1 - 3, y0, x1, y0 + 3, BLACK)
    i.line(x1 - 3, y0, x1 - 3, y0 + 3, BLACK)
    i.line(x1 - 3, y0 + 3, x1, y0 + 3, BLACK)


def folder(i, open_=False):
    i.fill(1, 4, 13, 13, YELLOW)
    i.rect(1, 4, 13, 13, BROWN)
    i.line(2, 3, 5, 3, BROWN)
    i.line(5, 3, 6, 4, BROWN)
    if open_:
        i.fill(4, 8, 15, 13, (255, 232, 128))
        i.line(4, 8, 15, 8, BROWN)
        i.line(4, 8, 1, 13, BROWN)
        i.line(15, 8, 13, 13, BROWN)


def new_project(i):
    page(i)
    i.line(6, 6, 9, 6, GREY)
    i.line(6, 8, 10, 8, GREY)
    i.line(6, 10, 10, 10, GREY)


def open_project(i):
    folder(i, open_=True)
    i.line(9, 1, 12, 1, BLACK)
    i.line(12, 1, 12, 5, BLACK)
    i.line(10, 3, 12, 5, BLACK)
    i.line(12, 5, 14, 3, BLACK)


def undo(i):
    # an arc over the top, its head pointing down at the left end
    i.arc(8, 10, 5, 0, 180, BLUE)
    i.arc(8, 10, 4, 0, 180, BLUE)
    for k in range(4):
        i.line(k, 9 + k, 7 - k, 9 + k, BLUE)


def redo(i):
    undo(i)
    for row in i.px:
        row.reverse()


def close_project(i):
    folder(i)
    i.cross(11, 9, 3, RED)


def reopen_project(i):
    folder(i)
    i.arc(10, 9, 3, 300, 30, GREEN)
    i.arc(10, 9, 3, 90, 240, GREEN)
    i.line(12, 5, 14, 7, GREEN)
    i.line(13, 5, 13, 7, GREEN)


def copy_project(i):
    page(i, 1, 0, 9, 10)
    page(i, 6, 4, 14, 14)
    i.line(8, 8, 12, 8, GREY)
    i.line(8, 10, 12, 10, GREY)


def survey_workspace(i):
    # an instrument on a tripod
    i.fill(6, 1, 9, 4, DARK)
    i.line(5, 2, 5, 3, DARK)
    i.line(10, 2, 11, 2, LIGHTBLUE)
    i.fill(5, 5, 10, 5, BLACK)
    i.line(7, 6, 3, 14, BROWN)
    i.line(8, 6, 8, 14, BROWN)
    i.line(8, 6, 12, 14, BROWN)


def cad_workspace(i):
    # a set square and a drawn line
    i.line(2, 13, 2, 2, BLACK)
    i.line(2, 13, 13, 13, BLACK)
    i.line(2, 2, 13, 13, BLACK)
    i.line(4, 11, 4, 8, BLACK)
    i.line(4, 11, 7, 11, BLACK)
    i.line(4, 8, 7, 11, BLACK)
    i.line(6, 3, 14, 3, RED)
    i.line(14, 3, 14, 9, RED)


def magnifier(i):
    i.ellipse(6, 6, 4, 4, BLACK, filled=WHITE)
    i.line(9, 9, 14, 14, BROWN)
    i.line(10, 9, 14, 13, BROWN)


def zoom_in(i):
    magnifier(i)
    i.line(4, 6, 8, 6, BLUE)
    i.line(6, 4, 6, 8, BLUE)


def zoom_out(i):
    magnifier(i)
    i.line(4, 6, 8, 6, BLUE)


def pan(i):
    i.line(7, 1, 7, 13, BLACK)
    i.line(1, 7, 13, 7, BLACK)
    for k in range(3):
        i.line(7 - k, 1 + k, 7 + k, 1 + k, BLACK)
        i.line(7 - k, 13 - k, 7 + k, 13 - k, BLACK)
        i.line(1 + k, 7 - k, 1 + k, 7 + k, BLACK)
        i.line(13 - k, 7 - k, 13 - k, 7 + k, BLACK)


def select(i):
    # the arrow pointer
    for y in range(0, 10):
        i.line(3, 1 + y, 3 + y, 1 + y, BLACK)
        if y > 1:
            i.line(4, 1 + y, 2 + y, 1 + y, WHITE)
    i.line(7, 10, 9, 14, BLACK)
    i.line(8, 10, 10, 14, BLACK)


def window(i):
    i.fill(1, 1, 14, 13, WHITE)
    i.rect(1, 1, 14, 13, BLACK)
    i.fill(2, 2, 13, 3, BLUE)


def list_bar(i):
    window(i)
    i.fill(2, 4, 5, 12, LIGHTBLUE)
    i.line(6, 4, 6, 12, BLACK)


def utility_panel(i):
    window(i)
    i.line(2, 9, 13, 9, BLACK)
    i.fill(2, 10, 13, 12, FACE)
    i.fill(3, 11, 6, 12, WHITE)


def list_window(i):
    window(i)
    i.line(2, 8, 13, 8, BLACK)
    for y in (10, 12):
        i.line(3, y, 12, y, GREY)


def clear_selection(i):
    i.dashed(1, 2, 11, 11, BLACK)
    i.cross(11, 10, 3, RED)


def select_by_query(i):
    i.dashed(1, 2, 12, 12, BLACK)
    i.arc(7, 5, 2, 180, -90, BLUE)
    i.line(7, 7, 7, 8, BLUE)
    i.dot(7, 10, BLUE)
    i.dot(8, 4, BLUE)


def select_by_type(i):
    i.dashed(1, 2, 13, 12, BLACK)
    i.fill(3, 5, 5, 7, RED)
    i.ellipse(10, 6, 1.5, 1.5, BLUE, filled=BLUE)
    i.line(4, 10, 7, 10, GREEN)
    i.line(7, 10, 11, 9, GREEN)


def styles(i):
    i.line(1, 3, 14, 3, RED)
    i.fill(1, 6, 14, 7, BLUE)
    for x in range(1, 15, 3):
        i.line(x, 11, x + 1, 11, BLACK)


def layer_manager(i):
    for k, c in enumerate((LIGHTBLUE, YELLOW, (128, 224, 128))):
        y = 2 + k * 4
        for r in range(4):
            i.line(4 - r + 1, y + r, 14 - r, y + r, c)
        i.line(5, y, 14, y, BLACK)
        i.line(1, y + 3, 11, y + 3, BLACK)
        i.line(5, y, 1, y + 3, BLACK)
        i.line(14, y, 11, y + 3, BLACK)


def pan_to(i):
    i.ellipse(7, 7, 5, 5, BLACK)
    i.line(7, 0, 7, 14, BLACK)
    i.line(0, 7, 14, 7, BLACK)
    i.fill(6, 6, 8, 8, RED)


def measure(i):
    i.fill(0, 5, 15, 10, YELLOW)
    i.rect(0, 5, 15, 10, BLACK)
    for x in range(2, 15, 2):
        i.line(x, 6, x, 7 if x % 4 else 8, BLACK)


def inverse(i):
    i.line(3, 11, 12, 3, BLACK)
    i.fill(1, 10, 4, 13, RED)
    i.fill(11, 1, 14, 4, RED)
    i.arc(3, 11, 6, 0, 40, BLUE)


def ellipse_axes(i):
    i.ellipse(7.5, 7, 6.5, 4, BLUE, filled=WHITE)
    i.line(1, 7, 14, 7, GREY)
    i.line(7, 3, 7, 11, GREY)
    i.dot(7, 7, BLACK)


def ellipse_point(i):
    i.ellipse(7.5, 7, 6, 4, BLUE, tilt=0.6, filled=WHITE)
    i.fill(6, 6, 8, 8, RED)


def ellipse_pair(i):
    i.ellipse(5, 5, 4, 2.5, BLUE, tilt=0.4)
    i.ellipse(10, 10, 4, 2.5, BLUE, tilt=-0.4)
    i.dot(5, 5, BLACK)
    i.dot(10, 10, BLACK)


def grid_lines(i):
    for v in (2, 7, 12):
        i.line(v, 1, v, 13, TEAL)
        i.line(1, v, 14, v, TEAL)
    i.fill(6, 6, 8, 8, BLACK)


# The timeline bands.

def occupation_bar(i, y=9):
    i.fill(1, y, 14, y + 3, BLUE)


def static_occupations(i):
    occupation_bar(i)
    for k in range(4):
        i.line(7 - k, 3 + k * 1, 7 + k, 3 + k * 1, BLACK)  # the station's triangle
    i.line(3, 7, 11, 7, BLACK)


def kinematic_occupations(i):
    occupation_bar(i)
    for x in range(2, 14, 3):
        i.fill(x, 3, x + 1, 4, RED)
    i.line(2, 5, 13, 5, GREY)


def events(i):
    for k in range(6):
        i.line(7 - k, 2 + k, 7 + k, 2 + k, YELLOW)
        i.line(7 - k, 12 - k, 7 + k, 12 - k, YELLOW)
    i.line(7, 1, 1, 7, BLACK)
    i.line(1, 7, 7, 13, BLACK)
    i.line(7, 13, 13, 7, BLACK)
    i.line(13, 7, 7, 1, BLACK)


def baselines(i):
    i.line(3, 11, 12, 4, GREEN)
    i.line(3, 12, 12, 5, GREEN)
    for cx, cy in ((3, 11), (12, 4)):
        for k in range(3):
            i.line(cx - k, cy - 1 + k, cx + k, cy - 1 + k, BLACK)


def satellites(i):
    i.fill(6, 5, 9, 9, DARK)
    i.fill(1, 6, 4, 8, LIGHTBLUE)
    i.fill(11, 6, 14, 8, LIGHTBLUE)
    i.line(4, 7, 6, 7, BLACK)
    i.line(9, 7, 11, 7, BLACK)
    i.line(7, 10, 7, 12, BLACK)
    i.line(5, 13, 9, 13, BLACK)


def ephemerides(i):
    i.ellipse(7.5, 7, 6.5, 4, BLACK, tilt=-0.4)
    i.fill(10, 3, 12, 5, RED)
    i.ellipse(7, 7, 1.5, 1.5, BLUE, filled=BLUE)


def summary_list(i):
    i.fill(1, 1, 14, 13, WHITE)
    i.rect(1, 1, 14, 13, BLACK)
    i.fill(2, 2, 13, 3, GREY)
    for y in (5, 7, 9, 11):
        i.fill(3, y, 4, y, BLUE)
        i.line(6, y, 12, y, BLACK)


def satellite_chart(i):
    i.line(1, 1, 1, 13, BLACK)
    i.line(1, 13, 14, 13, BLACK)
    pts = [(2, 9), (4, 6), (6, 8), (8, 4), (10, 7), (12, 3), (14, 5)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        i.line(x0, y0, x1, y1, RED)


PICTOGRAMS = {
    104: new_project, 105: open_project, 57643: undo, 57644: redo,
    32874: close_project, 34059: reopen_project, 33438: copy_project,
    33256: survey_workspace, 33255: cad_workspace,
    117: zoom_in, 118: zoom_out, 119: pan, 164: select,
    33094: list_bar, 33178: utility_panel, 33334: list_window,
    32853: clear_selection, 32928: select_by_query, 33032: select_by_type,
    133: styles, 32847: layer_manager, 32935: pan_to, 33016: measure, 59417: inverse,
    33433: ellipse_axes, 33434: ellipse_point, 33435: ellipse_pair,
    34026: grid_lines,
    32454: static_occupations, 32458: kinematic_occupations, 32455: events, 32456: baselines,
    32459: satellites, 32298: ephemerides,
    32282: summary_list, 32318: satellite_chart,
}


def toolbars(ui_path):
    """The tool bars of a .ui file: {id: [command, ...]} without separators."""
    bars, current = {}, None
    with open(ui_path, encoding="utf-8") as f:
        for raw in f:
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "toolbar":
                current = int(words[1], 0)
                bars[current] = []
            elif current is not None and words[0] == "button":
                bars[current].append(int(words[1], 0))
            elif current is not None and words[0] == "end":
                current = None
    return bars


def write_bmp(path, icons):
    width = W * len(icons)
    row = (width * 3 + 3) & ~3
    bits = bytearray()
    for y in reversed(range(H)):  # bottom row first
        line = bytearray()
        for icon in icons:
            for r, g, b in icon.px[y]:
                line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        bits += line
    header = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(bits), 0, 0, 14 + len(header)) + header + bits
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for bar, commands in sorted(toolbars(os.path.join(here, "Brannock.ui")).items()):
        if not commands:
            continue
        missing = [c for c in commands if c not in PICTOGRAMS]
        if missing:
            sys.exit("tool bar %d: no pictogram for %s" % (bar, missing))
        icons = []
        for c in commands:
            icon = Icon()
            PICTOGRAMS[c](icon)
            icons.append(icon)
        write_bmp(os.path.join(here, "Toolbar%d.bmp" % bar), icons)
        print("Toolbar%d.bmp: %d images" % (bar, len(icons)))


if __name__ == "__main__":
    main()
