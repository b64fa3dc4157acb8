#!/usr/bin/python3
"""The program as it is shipped, started as a user starts it (from its own folder, no library
path): its first window shows at its own size, File > Import brings in the shared RINEX file (the
conversion library is found by the program itself) with Enter taking the raw data review's OK,
and File > Exit ends the program with status 0 and nothing on standard error.

    /usr/bin/python3 shipped_program.py --program <build>/desktop/brannock --out <folder>
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

# The shared data lies beside the repository (or beside the folder of its clones); the repository
# keeps a copy of the 0759 files with the baseline engine's tests.
SHARED_GNSS = next((d for d in (os.path.join(os.path.dirname(SOURCE), "shared", "data", "gnss"),
                                os.path.join(os.path.dirname(os.path.dirname(SOURCE)), "shared", "data", "gnss"))
                    if os.path.exists(os.path.join(d, "07590920.05o"))),
                   os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss"))
SCREEN = (1280, 1024)
# A first start: no window left by an earlier run, the list bar as wide as it is then.
walklib.FIRST_WINDOW = None
walklib.LIST_BAR_WIDTH = 125
RINEX_FILTER = 7                 # the RINEX filter's row in the survey library's filter table


def the_first_window_shows_as_made(walk):
    """On the first start the main window shows at the place and size the program makes it with
    (800 by 600 at the screen's corner), not maximised: no placement was left yet."""
    def size():
        width, height = walk.size(walk.main)
        return (width, height) if abs(width - 800) <= 10 and abs(height - 600) <= 60 else None
    try:
        walk.until(size, 20, "the main window does not show at its own size")
    except StepFailed:
        raise StepFailed("the first window is %dx%d on a %dx%d screen" % (walk.size(walk.main) + SCREEN))
    walk.screenshot("first-window.png")


def import_the_shared_rinex_file(walk):
    """File > Import, the RINEX filter of the Survey tab, the shared 0759 observation file with its
    navigation file beside it: the raw data review comes up and Enter takes its OK; the station
    comes into the project with a session."""
    folder = os.path.join(walk.work, "rinex")
    os.makedirs(folder)
    obs = os.path.join(folder, "07590920.05o")
    for name in ("07590920.05o", "07590920.05n"):
        shutil.copyfile(os.path.join(SHARED_GNSS, name), os.path.join(folder, name))
    sessions = int(walk.sql("SELECT COUNT(*) FROM CDB")[0][0])
    walk.key(walk.main, "alt+f")
    walk.menu_open()
    walk.screenshot("file-menu.png")
    walk.run(["xdotool", "key", "i"], check=True)
    dialog = walk.window("Import", 30)
    width, height, _ = walk.layouts[IMPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, SURVEY_TAB[0] * pw / width, SURVEY_TAB[1] * ph / height)
    walk.idle()
    choose_filter_row(walk, dialog, survey_filter_row(RINEX_FILTER))
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, obs)
    review = walk.window("Review Raw Data", 90)
    walk.idle()
    walk.screenshot("rinex-review.png")
    walk.key(review, "Return")
    walk.gone(review, 20, "the raw data review (Enter)")
    walk.until_answered(lambda: not walk.windows("Import"), 90, "the Import dialog stayed open after the RINEX import", boxes=4)
    walk.until(lambda: int(walk.sql("SELECT COUNT(*) FROM CDB")[0][0]) > sessions or None, 30,
               "no session of the RINEX file in the project")
    if not walk.sql("SELECT p.Name FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID WHERE p.Name = '0759'"):
        raise StepFailed("the RINEX station 0759 has no occupation in the project")
    walk.idle()
    walk.screenshot("rinex-imported.png")


def exit_from_the_file_menu(walk):
    """File > Exit with the project open: the program ends by itself, with status 0, and has
    written nothing on standard error."""
    walk.key(walk.main, "alt+f")
    walk.menu_open()
    # The last key ends the program: it is sent without waiting for the program to answer.
    subprocess.run(["xdotool", "key", "x"], env=walk.env, check=True, timeout=30)
    walk.until_ended(60, "the program did not end after File > Exit", key=None)
    status = walk.app.returncode
    with open(walk.stderr_path, errors="replace") as f:
        written = f.read()
    if status != 0:
        raise StepFailed("the program ended with status %d after File > Exit: %s" % (status, written[-2000:]))
    if written:
        raise StepFailed("the program wrote on standard error: " + written[-2000:])


STEPS = [
    ("start the program as a user starts it", start),
    ("the first window shows as made", the_first_window_shows_as_made),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import the shared RINEX file from File > Import", import_the_shared_rinex_file),
    ("File > Exit ends the program cleanly", exit_from_the_file_menu),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
