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
    ended there); Close, not saving the work, ends the export with the program running."""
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
    walk.key(box, "alt+n")
    walk.gone(sheet, 20, SHEET)
    walk.answer_messages(10, until=lambda: not walk.windows(SHEET))
    if not walk.alive():
        raise StepFailed("the program ended when the export's sheet closed")


STEPS = FIXTURE + [
    ("import a RINEX file with its navigation file elsewhere", gnss.import_rinex_with_a_navigation_file_elsewhere),
    ("process the GEONET baseline from the Survey menu and save it", gnss.process_the_gps_baselines),
    ("install the Blue Book export from the Export dialog", install_the_blue_book_export),
    ("the export shows its own pages", the_export_shows_its_own_pages),
]

if __name__ == "__main__":
    sys.exit(main(STEPS))
