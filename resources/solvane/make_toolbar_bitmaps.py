#!/usr/bin/env python3
"""Draws the button images of the tool bars of Solvane.ui.

Each tool bar of Solvane.ui listed in BARS gets "Toolbar<id>.bmp" beside this script: a 24-bit
BMP strip of 16 x 15 images, one per button in the bar's order, on the light grey button face
(192, 192, 192) the tool bars leave out. The drawing helpers and the pictograms the application's
tool bars share (the timeline commands, zoom, undo) come from resources/brannock's script. Run it
again after changing a pictogram or a tool bar, and commit the bitmaps it writes:

    python3 resources/solvane/make_toolbar_bitmaps.py
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "brannock_toolbars", os.path.join(HERE, "..", "brannock", "make_toolbar_bitmaps.py"))
tb = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(tb)

BLACK, WHITE, GREY, BLUE, RED, GREEN, DARK = tb.BLACK, tb.WHITE, tb.GREY, tb.BLUE, tb.RED, tb.GREEN, tb.DARK

# The stand-alone timeline's bar and the satellite chart window's bar.
BARS = (31118, 31114)


def rows(i):
    for y in (3, 7, 11):
        i.fill(5, y, 13, y + 1, BLUE)


def expand_all(i):
    rows(i)
    for y in (3, 7, 11):
        i.line(1, y, 3, y, BLACK)
        i.line(2, y - 1, 2, y + 1, BLACK)


def collapse_all(i):
    rows(i)
    for y in (3, 7, 11):
        i.line(1, y, 3, y, BLACK)


def arrow(i, left):
    for k in range(5):
        x = 4 + k if left else 11 - k
        i.line(x, 7 - k, x, 7 + k, GREEN)
    i.fill(9 if left else 2, 5, 13 if left else 6, 9, GREEN)


def previous_survey(i):
    arrow(i, True)


def next_survey(i):
    arrow(i, False)


def zoom_all(i):
    tb.magnifier(i)
    i.rect(3, 3, 9, 9, BLUE)


def zoom_previous(i):
    tb.magnifier(i)
    i.line(4, 6, 8, 6, BLUE)
    i.line(4, 6, 6, 4, BLUE)
    i.line(4, 6, 6, 8, BLUE)


def dop_plot(i):
    i.line(1, 1, 1, 13, BLACK)
    i.line(1, 13, 14, 13, BLACK)
    for x, h in ((3, 4), (5, 6), (7, 3), (9, 8), (11, 5), (13, 7)):
        i.line(x, 12, x, 12 - h, BLUE)


def sky_plot(i):
    i.ellipse(7.5, 7, 6.5, 6, BLACK, filled=WHITE)
    i.ellipse(7.5, 7, 3, 3, GREY)
    i.fill(4, 4, 5, 5, RED)
    i.fill(10, 8, 11, 9, RED)
    i.fill(7, 10, 8, 11, RED)


def printer(i):
    i.fill(4, 1, 11, 5, WHITE)
    i.rect(4, 1, 11, 5, BLACK)
    i.fill(1, 6, 14, 11, GREY)
    i.rect(1, 6, 14, 11, BLACK)
    i.fill(4, 10, 11, 14, WHITE)
    i.rect(4, 10, 11, 14, BLACK)
    i.dot(12, 8, GREEN)


def help_pointer(i):
    for k in range(8):
        i.line(2, 2 + k, 2 + k // 2, 2 + k, BLACK)
    i.line(2, 2, 6, 6, BLACK)
    i.line(3, 9, 5, 13, BLACK)
    i.line(9, 3, 13, 3, BLUE)
    i.line(13, 3, 13, 7, BLUE)
    i.line(13, 7, 11, 8, BLUE)
    i.line(11, 8, 11, 10, BLUE)
    i.dot(11, 12, BLUE)


def new_chart(i):
    tb.satellite_chart(i)
    i.fill(10, 0, 14, 4, tb.YELLOW)


def export(i):
    tb.page(i, 1, 1, 10, 13)
    for y in (5, 7, 9):
        i.line(3, y, 7, y, GREY)
    i.line(8, 7, 14, 7, RED)
    i.line(12, 5, 14, 7, RED)
    i.line(12, 9, 14, 7, RED)


PICTOGRAMS = dict(tb.PICTOGRAMS)
PICTOGRAMS.update({
    32461: expand_all, 32462: collapse_all, 32343: previous_survey, 32342: next_survey,
    32337: tb.zoom_out, 32336: tb.zoom_in, 120: zoom_all, 121: zoom_previous,
    32320: dop_plot, 32319: sky_plot, 57607: printer, 57666: help_pointer,
    32300: new_chart, 32301: export, 32313: printer,
})


def main():
    bars = tb.toolbars(os.path.join(HERE, "Solvane.ui"))
    for bar in BARS:
        commands = bars.get(bar)
        if not commands:
            sys.exit("tool bar %d: not in Solvane.ui" % bar)
        missing = [c for c in commands if c not in PICTOGRAMS]
        if missing:
            sys.exit("tool bar %d: no pictogram for %s" % (bar, missing))
        icons = []
        for c in commands:
            icon = tb.Icon()
            PICTOGRAMS[c](icon)
            icons.append(icon)
        tb.write_bmp(os.path.join(HERE, "Toolbar%d.bmp" % bar), icons)
        print("Toolbar%d.bmp: %d images" % (bar, len(icons)))


if __name__ == "__main__":
    main()
