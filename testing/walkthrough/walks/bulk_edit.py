#!/usr/bin/python3
"""Bulk edit over the whole selection (and before it, Select by Query's list scrolled to its end and
back, its scroll bar's handle following it): every record selected with Select by Type, Edit > Bulk Edit
gives every selected point one feature code on its CAD page in one undoable step, the plan drawn
again after it with every point's name, and the toolbar's Undo gives each point its own code back.
Then another program reads the open project and ends; Redo after it and File > Exit keep the work.
What the plan draws is read from the state the program writes when CORVANE_VIEW_STATE names a
folder.

    /usr/bin/python3 bulk_edit.py --program <build>/desktop/brannock --out <folder>
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

SELECT_MENU = (259, 8)                    # the Survey workspace's Select menu, in the main window
SELECT_BY_TYPE = 1543                     # the Select by Type dialog; its Check All and OK
SELECT_BY_TYPE_ALL = 3
SHEET_CAD_TAB = (100, 23)                 # the bulk edit sheet's CAD tab, from its upper left corner
SHEET_CODE_BOX = (305, 61)                # the CAD page's feature code box, from the sheet's corner
TOOLBAR_UNDO = (141, 37)                  # the Standard toolbar's Undo, in the main window
TOOLBAR_REDO = (165, 37)                  # and its Redo
CODE = "WALKED"
SELECT_BY_QUERY, QUERY_LIST = 253, 1193   # the Select by Query dialog and its list of queries


def ask_for_the_views_state(walk):
    """The program is started with CORVANE_VIEW_STATE naming a folder of the walk's."""
    walk.env["CORVANE_VIEW_STATE"] = os.path.join(walk.work, "views")
    os.makedirs(walk.env["CORVANE_VIEW_STATE"], exist_ok=True)


def plan_labels(walk, since):
    """The point names of the plan state written last, when it was written after `since`."""
    folder = walk.env["CORVANE_VIEW_STATE"]
    files = [os.path.join(folder, n) for n in os.listdir(folder) if re.fullmatch(r"plan-\d+\.txt", n)]
    if not files:
        return None
    last = max(files, key=os.path.getmtime)
    if os.path.getmtime(last) <= since:
        return None
    try:
        with open(last, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    names = sorted(words[5] for words in (line.split(" ", 5) for line in lines)
                   if words[0] == "label" and len(words) == 6)
    return names or None


def codes(walk):
    return walk.sql("SELECT PointID, IFNULL(FeatureCode, '') FROM Point ORDER BY PointID")


def stored_rows(walk):
    """Every column of every point as the database stores it: its type beside its value, so that a
    null, an empty text and 0 differ."""
    names = [r[0] for r in walk.sql("SELECT name FROM pragma_table_info('Point') ORDER BY cid")]
    columns = " || '|' || ".join("typeof([%s]) || ':' || quote([%s])" % (n, n) for n in names)
    return walk.sql("SELECT %s FROM Point ORDER BY PointID" % columns)


def scroll_bar_handle(walk, dialog, shot):
    """The dark part of the query list's scroll bar in the screenshot, down its middle between the
    arrows: the pixels of groove above it and below it."""
    width, height, controls = walk.layouts[SELECT_BY_QUERY]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    x, y, w, h = controls[QUERY_LIST]
    info = walk.run(["xwininfo", "-id", dialog])
    dx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    dy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    column = dx + int((x + w) * sx) - 9           # the middle of the bar, inside the list's frame
    top, bottom = dy + int(y * sy) + 20, dy + int((y + h) * sy) - 20   # the arrows left out
    shot_width, _, raw = walk.pixels(shot)
    greys = [sum(raw[(row * shot_width + column) * 3:(row * shot_width + column) * 3 + 3]) // 3
             for row in range(top, bottom)]
    lightest = max(greys)
    dark = [i for i, g in enumerate(greys) if g < lightest - 24]
    if not dark:
        raise StepFailed("no part of the query list's scroll bar stands out of its groove (%s)" % shot)
    return dark[0], len(greys) - 1 - dark[-1]


def the_query_lists_scroll_bar_follows_it(walk):
    """Select > Select by Query; End in its list of queries (more than it shows) and Home again:
    the scroll bar's handle, the part that stands out of its groove, at the bottom of the bar
    with the last query chosen and at its top with the first; Escape closes the dialog."""
    walk.layouts[SELECT_BY_QUERY] = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))[
        SELECT_BY_QUERY]
    walk.click(walk.main, *SELECT_MENU)
    walk.run(["xdotool", "key", "q"], check=True)
    dialog = walk.window("Select by Query", 20)
    walk.click_control(dialog, SELECT_BY_QUERY, QUERY_LIST, 0)
    for key, name, at_end in (("End", "query-list-end.png", True), ("Home", "query-list-home.png", False)):
        walk.key(dialog, key)
        walk.settle()
        shot = walk.screenshot(name)
        above, below = scroll_bar_handle(walk, dialog, shot)
        walk.note("%s: the handle %d px below the top of the groove, %d px above its bottom" % (key, above, below))
        near, far = (below, above) if at_end else (above, below)
        if near > 4 or far < 15:
            raise StepFailed("after %s the query list's scroll bar handle stands %d px from the %s and %d px from "
                             "the %s (%s)" % (key, near, "bottom" if at_end else "top", far,
                                              "top" if at_end else "bottom", shot))
    walk.key(dialog, "Escape")
    walk.gone(dialog, 20, "Select by Query (Escape)")


def select_every_record(walk):
    """Select > Select by Type with Check All and OK: the current selection holds every record."""
    walk.click(walk.main, *SELECT_MENU)
    for _ in range(5):
        walk.run(["xdotool", "key", "Down"], check=True)
    walk.run(["xdotool", "key", "Return"], check=True)
    dialog = walk.window("Select by Type")
    walk.layouts[SELECT_BY_TYPE] = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))[
        SELECT_BY_TYPE]
    walk.click_control(dialog, SELECT_BY_TYPE, SELECT_BY_TYPE_ALL)
    walk.click_control(dialog, SELECT_BY_TYPE, 1)
    walk.gone(dialog, 10, "Select by Type (OK)")
    walk.screenshot("bulk-edit-selected.png")


def bulk_edit_the_feature_codes_and_undo(walk):
    """Edit > Bulk Edit, the CAD tab, Feature code ticked and typed, OK: every point of the
    selection has that code in the database, in one step of the undo history; the plan is drawn
    after it. The toolbar's Undo gives every point the code it had, to the letter."""
    main = walk.main
    before = codes(walk)
    stored_before = stored_rows(walk)
    if not before:
        raise StepFailed("the project has no points")
    placed = sorted(r[0] for r in walk.sql("SELECT Name FROM Point WHERE Northing IS NOT NULL AND Easting IS NOT NULL"))
    started = time.time()
    walk.key(main, "alt+e")
    walk.run(["xdotool", "key", "b"], check=True)
    sheet = walk.window("Bulk Edit", 20)
    walk.screenshot("bulk-edit-sheet.png")
    walk.click(sheet, *SHEET_CAD_TAB)
    walk.screenshot("bulk-edit-cad-page.png")
    # The tick enables the code's box in the program's idle time: a click before that lands on a
    # box still greyed, and the code typed goes nowhere (seen on a loaded machine).
    walk.key(sheet, "alt+c")
    walk.idle()
    walk.click(sheet, *SHEET_CODE_BOX)
    walk.idle()
    walk.type(sheet, CODE)
    walk.idle()
    walk.screenshot("bulk-edit-code-typed.png")
    walk.key(sheet, "Return")
    walk.gone(sheet, 30, "the bulk edit sheet (OK)")
    try:
        edited = walk.until(lambda: (lambda c: c if all(code == CODE for _, code in c) else None)(codes(walk)), 30,
                            "not every point has the code %s" % CODE)
    except StepFailed:
        edited = codes(walk)
        raise StepFailed("after the bulk edit the points' codes are %s" % edited)
    walk.note("bulk edit: %d points coded %s (before: %s)" % (len(edited), CODE, before))
    stored_edited = stored_rows(walk)
    walk.edited_rows = stored_edited
    drawn = walk.until(lambda: (lambda n: n if n == placed else None)(plan_labels(walk, started)), 20,
                       "the plan was not drawn again with every point's name after the bulk edit: %s, not %s"
                       % (plan_labels(walk, started), placed))
    walk.note("the plan drawn again after the bulk edit: %d point names" % len(drawn))
    walk.screenshot("bulk-edit-done.png")
    walk.click(main, *TOOLBAR_UNDO)
    try:
        walk.until(lambda: codes(walk) == before or None, 30, "Undo did not give the points their codes back")
    except StepFailed:
        raise StepFailed("after Undo the points' codes are %s, not %s" % (codes(walk), before))
    walk.note("undo: every point's code as before")
    walk.screenshot("bulk-edit-undone.png")
    # Redo and Undo again: each time every column of every point as stored at that stage.
    walk.until(lambda: stored_rows(walk) == stored_before or None, 30,
               "after Undo the points' rows differ from the stored ones: %s" % stored_rows(walk)[:3])
    walk.click(main, *TOOLBAR_REDO)
    walk.until(lambda: all(code == CODE for _, code in codes(walk)) or None, 30, "Redo did not code the points again")
    walk.until(lambda: stored_rows(walk) == stored_edited or None, 30,
               "after Redo the points' rows differ from the edited ones: %s" % stored_rows(walk)[:3])
    walk.screenshot("bulk-edit-redone.png")
    walk.click(main, *TOOLBAR_UNDO)
    walk.until(lambda: stored_rows(walk) == stored_before or None, 30,
               "after Undo again the points' rows differ from the stored ones: %s" % stored_rows(walk)[:3])
    walk.note("redo and undo again: %d points, every column's type and value as stored each time (%d nulls, "
              "%d empty texts)" % (len(stored_before), sum(r.count("null:NULL") for row in stored_before for r in row),
                                   sum(r.count("text:''") for row in stored_before for r in row)))
    walk.screenshot("bulk-edit-undone-again.png")


def another_program_reads_the_open_project_and_the_work_stays(walk):
    """While the program has the project open, another program (sqlite3, writing allowed) reads it
    and checks it, then ends: the project's log stays beside it, the toolbar's Redo after that
    reaches the database as the next reader sees it, and File > Exit leaves every point's row as
    the bulk edit stored it, the database whole."""
    log = walk.database() + "-wal"
    r = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", walk.database(),
                        "SELECT count(*) FROM Point; PRAGMA integrity_check;"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
    if r.returncode != 0 or r.stdout.split()[-1:] != ["ok"]:
        raise StepFailed("sqlite3 could not read and check the open project: %s %s" % (r.stdout, r.stderr))
    walk.note("another program read the open project: %s points, %s" % tuple(r.stdout.split()[:2]))
    if not os.path.exists(log):
        raise StepFailed("the open project's log %s went when another program closed the database" % log)
    walk.click(walk.main, *TOOLBAR_REDO)
    walk.until(lambda: stored_rows(walk) == walk.edited_rows or None, 30,
               "after Redo the points' rows differ from the edited ones: %s" % stored_rows(walk)[:3])
    walk.note("redo after the other program: every point coded %s, as the next reader sees it" % CODE)
    walk.screenshot("bulk-edit-redone-beside-another-program.png")
    exit_the_program(walk)
    if stored_rows(walk) != walk.edited_rows:
        raise StepFailed("after File > Exit the points' rows differ from the edited ones: %s" % stored_rows(walk)[:3])
    whole = walk.sql("PRAGMA integrity_check")
    if whole != [["ok"]]:
        raise StepFailed("after File > Exit the project database is not whole: %s" % whole)
    walk.note("after File > Exit: %d points as the bulk edit stored them, the database whole" % len(walk.edited_rows))


STEPS = [("ask the program for its views' state", ask_for_the_views_state)] + FROM_FIELD_FILES + [
    ("the query list's scroll bar follows it", the_query_lists_scroll_bar_follows_it),
    ("select every record with Select by Type", select_every_record),
    ("bulk edit the points' feature codes in one step and undo it", bulk_edit_the_feature_codes_and_undo),
    ("another program reads the open project; the work after it stays", another_program_reads_the_open_project_and_the_work_stays),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
