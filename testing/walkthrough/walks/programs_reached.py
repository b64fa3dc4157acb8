#!/usr/bin/python3
"""The suite's converters reached from the desktop as a new user reaches them: the Blue Book export
control installed through Export > Other > Customize... > Add..., and, with the GEONET baseline
0759-3040 processed and saved, its sheet opened from the Export list over the project and closed.

    /usr/bin/python3 programs_reached.py --program <build>/desktop/brannock --out <folder>
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import exports  # noqa: E402
import gnss  # noqa: E402

CUSTOMIZE, CUSTOMIZE_ADD = 7013, 1475          # the converters' Customize dialog and its Add...
CUSTOMIZE_BUTTON = 7047                        # Customize... of the Export dialog
SHEET = "NGS Nestrow Files"


def install_the_blue_book_export(walk):
    """Export, the Other tab, Customize..., Add...: the converter library chosen in the file chooser
    ("Converter libraries (*.so)") installs without a hang or a message, and the Export list then
    offers "NGS Nestrow Files"."""
    walk.layouts[CUSTOMIZE] = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))[CUSTOMIZE]
    dialog = exports.open_export_on(walk, OTHER_TAB)
    walk.export_dialog = dialog
    walk.click_control(dialog, exports.EXPORT, CUSTOMIZE_BUTTON)
    customize = walk.window("Customize", 20)
    walk.click_control(customize, CUSTOMIZE, CUSTOMIZE_ADD)
    chooser = walk.window("Add converters", 20)
    library = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(walk.program))), "libnestrow.so")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, library)
    walk.key(chooser, "Return")
    walk.gone(chooser, 30, "the converter chooser")
    if walk.answer_messages(10):
        raise StepFailed("installing %s brought up a message" % library)
    walk.screenshot("customize-installed.png")
    walk.click_control(customize, CUSTOMIZE, 1)
    walk.gone(customize, 20, "Customize (OK)")
    walk.click_control(dialog, exports.EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "NGS")
    walk.screenshot("export-blue-book.png")


def the_export_shows_its_own_pages(walk):
    """OK on "NGS Nestrow Files" with all records: the export control's sheet shows its six pages
    made of its own dialogs (the desktop's dialogs of the same numbers are not taken: the program
    ended there); Close, saving the work, ends the export with the program running."""
    walk.click_control(walk.export_dialog, exports.EXPORT, 1237)  # all records
    walk.click_control(walk.export_dialog, exports.EXPORT, 1)
    sheet = walk.window(SHEET, 60)
    walk.settle()
    walk.screenshot("blue-book-sheet.png")
    if not walk.alive():
        raise StepFailed("the program ended when the export's sheet opened")
    # Close: "Save work before exiting?" No.
    walk.key(sheet, "Escape")
    box = walk.until(lambda: walk.message_boxes() or None, 20, "the sheet's question on closing")[0]
    walk.screenshot("blue-book-close.png")
    walk.key(box, "alt+y")
    walk.gone(sheet, 20, SHEET)
    walk.answer_messages(10, until=lambda: not walk.windows(SHEET))
    if not walk.alive():
        raise StepFailed("the program ended when the export's sheet closed")


def number_at_start(field):
    text = field.strip()
    end = 0
    while end < len(text) and (text[end].isdigit() or text[end] in "+-."):
        end += 1
    return float(text[:end]) if end else None


def the_coordinates_file_holds_the_stations(walk):
    """The work the control saved keeps a copy of the coordinates file the desktop wrote for it
    (PointInfo.sav in the project folder): one line per point in columns of 32 characters, every
    field expanded, the stations of the baseline with the latitude and longitude the project holds
    for them in signed decimal degrees and their ellipsoid heights with the unit."""
    saved = os.path.join(walk.project, "PointInfo.sav")
    walk.until(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 20, "PointInfo.sav")
    with open(saved, "rb") as f:
        lines = [line.rstrip(b"\r\n").decode("cp437") for line in f.read().split(b"\n") if line.strip()]
    walk.note("coordinates file: %d lines; first: %r" % (len(lines), lines[0] if lines else None))
    names = {line[0:32].strip(): line for line in lines}
    projected = dict((row[0], row[1:]) for row in walk.sql("SELECT Name, Latitude, Longitude, EllipsoidHeight FROM Point"))
    if sorted(names) != sorted(projected):
        raise StepFailed("the coordinates file names %s, the project %s" % (sorted(names), sorted(projected)))
    for line in lines:
        if "[" in line or "]" in line:
            raise StepFailed("a field of the format left as written: %r" % line)
    for station in ("0759", "3040"):
        line = names.get(station)
        latitude, longitude, height = (float(v) for v in projected[station])
        if line is None or len(line) < 258:
            raise StepFailed("no full line for %s: %r" % (station, line))
        walk.note("%s: %r" % (station, line))
        for first, expected in ((32, latitude), (64, longitude), (96, latitude), (128, longitude)):
            field = line[first:first + 32]
            value = number_at_start(field)
            if value is None or abs(value - expected) > 1e-6 or field.strip()[0] not in "+-":
                raise StepFailed("%s: columns %d-%d read %r, the project holds %.11f"
                                 % (station, first + 1, first + 32, field, expected))
        for first in (160, 193):
            field = line[first:first + 32]
            value = number_at_start(field)
            if value is None or abs(value - height) > 0.01 or not field.rstrip().endswith(" m"):
                raise StepFailed("%s: the height in columns %d-%d reads %r, the project holds %.4f"
                                 % (station, first + 1, first + 32, field, height))


STEPS = FIXTURE + [
    ("import a RINEX file with its navigation file elsewhere", gnss.import_rinex_with_a_navigation_file_elsewhere),
    ("process the GEONET baseline from the Survey menu and save it", gnss.process_the_gps_baselines),
    ("install the Blue Book export from the Export dialog", install_the_blue_book_export),
    ("the export shows its own pages", the_export_shows_its_own_pages),
    ("the coordinates file holds the stations", the_coordinates_file_holds_the_stations),
]

if __name__ == "__main__":
    sys.exit(main(STEPS))
