#!/usr/bin/python3
"""Bulk edit of antenna heights: on a project whose two GNSS occupations share one antenna
height, every record selected with Select by Type, Edit > Bulk Edit with Antenna height ticked on
its Survey page shows that height chosen as the one to replace; a new height typed and OK give
both occupations the new height in the database in one step, the stored vectors between them
are recalculated for the new heights, and the toolbar's Undo gives them their own back.

    /usr/bin/python3 antenna_heights.py --program <build>/desktop/brannock --out <folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
from bulk_edit import TOOLBAR_UNDO, select_every_record  # noqa: E402

SHEET_NEW_HEIGHT = (364, 83)              # the Survey page's "with" box, from the sheet's corner
NEW_HEIGHT = 1.8


def heights(walk):
    return walk.sql("SELECT AntennaSetupID, [Antenna Height] FROM [Antenna Setup] ORDER BY AntennaSetupID")


def vectors_on_the_setups(walk):
    return walk.sql("SELECT DISTINCT v.VectorID, v.DeltaX, v.DeltaY, v.DeltaZ FROM Vector v "
                    "JOIN [Point Obs Pair] p ON p.PointObsPairID = v.PointObsPairID "
                    "JOIN [Point Obs] o ON o.PointObservationID IN (p.PtObsID1, p.PtObsID2) "
                    "WHERE o.[AntennaSetup ID] IN (SELECT AntennaSetupID FROM [Antenna Setup]) ORDER BY v.VectorID")


def bulk_edit_the_antenna_heights_and_undo(walk):
    """Antenna height ticked: the height both occupations share is the one shown chosen, so OK
    takes it without asking for one; the typed height reaches every antenna set-up of the selection, and
    Undo gives each its height back."""
    main = walk.main
    before = heights(walk)
    vectors = vectors_on_the_setups(walk)
    if not vectors:
        raise StepFailed("no stored vector starts or ends at the project's antenna set-ups")
    if len(before) < 2 or len({round(float(h), 3) for _, h in before}) != 1:
        raise StepFailed("the project's antenna set-ups do not share one height: %s" % before)
    walk.key(main, "alt+e")
    walk.run(["xdotool", "key", "b"], check=True)
    sheet = walk.window("Bulk Edit", 20)
    walk.key(sheet, "alt+h")
    walk.idle()
    walk.screenshot("antenna-height-ticked.png")
    # The box shows the shared height too: the new one replaces its whole text.
    walk.click(sheet, *SHEET_NEW_HEIGHT)
    walk.idle()
    walk.key(sheet, "ctrl+a")
    walk.type(sheet, str(NEW_HEIGHT))
    walk.idle()
    walk.screenshot("antenna-height-typed.png")
    walk.key(sheet, "Return")
    try:
        walk.gone(sheet, 30, "the bulk edit sheet (OK)")
    except StepFailed:
        walk.screenshot("antenna-height-refused.png")
        raise StepFailed("OK did not close the sheet: the shared height %s was not taken as the one to replace"
                         % before[0][1])
    edited = walk.until(lambda: (lambda h: h if all(abs(float(v) - NEW_HEIGHT) < 1e-9 for _, v in h) else None)(
        heights(walk)), 30, "not every antenna set-up has the height %s: %s" % (NEW_HEIGHT, heights(walk)))
    walk.note("bulk edit: antenna heights %s, before %s" % (edited, before))
    # The marks take the new heights: every vector between them is recalculated.
    moved = walk.until(lambda: (lambda v: v if all(a != b for a, b in zip(v, vectors)) else None)(
        vectors_on_the_setups(walk)), 30, "the vectors on the edited set-ups kept their deltas: %s"
        % vectors_on_the_setups(walk))
    walk.note("vectors recalculated: %s, before %s" % (moved, vectors))
    walk.screenshot("antenna-height-done.png")
    walk.click(main, *TOOLBAR_UNDO)
    walk.until(lambda: heights(walk) == before or None, 30,
               "Undo did not give the antenna set-ups their heights back: %s" % heights(walk))
    walk.until(lambda: vectors_on_the_setups(walk) == vectors or None, 30,
               "Undo did not give the vectors their deltas back: %s" % vectors_on_the_setups(walk))
    walk.note("undo: every antenna set-up's height and every vector's delta as before")


STEPS = FROM_GEONET + [
    ("select every record with Select by Type", select_every_record),
    ("bulk edit the antenna heights in one step and undo it", bulk_edit_the_antenna_heights_and_undo),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
