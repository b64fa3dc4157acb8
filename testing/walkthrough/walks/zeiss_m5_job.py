"""A real Zeiss job in M5 lines through the desktop's own M5 import: the shared Elta R55 job's 145
coordinate lines written as its K500 instrument writes M5 point lines (the point number
right-justified in the first 19 characters of the information field, the code after it, X the
northing), imported with the settings a new installation has; every point comes in with its
number, its code and its coordinates (sqlite3 against the shared file). The job gives point 0 twice
at different places: both reach the project (the later as the point's position, the earlier as a
set-apart coordinate of it), the report names it once, and no message of the report comes twice.

    /usr/bin/python3 zeiss_m5_job.py --program <build>/desktop/brannock --out <folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
from first_hour import m5_row  # noqa: E402
from cut_field_files import read_messages  # noqa: E402


R5 = "/work/shared/data/field/zeiss_elta_r55-R5.tops"


def r5_points(path):
    """The job's coordinate lines ("KR"): point number, code and the blocks as (identifier, value,
    unit), from the file's own columns (the 7-character point field: a code of up to three
    characters, then the number)."""
    points = []
    for line in open(path, newline=""):
        if not line.startswith("For R5|") or line[16:18] != "KR":
            continue
        field = line[19:26]
        blocks = []
        for block in line[27:].split("|")[:3]:
            words = block.split()
            blocks.append(tuple(words) if len(words) == 3 else None)
        points.append((field[3:].strip(), field[:3].strip(), blocks))
    return points


def m5_lines(points):
    """The points as M5 point lines of a K500 instrument."""
    lines = []
    for address, (name, code, blocks) in enumerate(points, 1):
        line = "For M5|Adr %5d|PI1 %19s%-8s|" % (address, name, code)
        for block in blocks:
            line += "%-2s %14s %-4s|" % (block if block else ("", "", ""))
        lines.append(line + " \r\n")
    return "".join(lines)


def import_the_shared_zeiss_job(walk):
    points = r5_points(R5)
    if len(points) != 145:
        raise StepFailed("the shared job has %d coordinate lines, not 145" % len(points))
    path = os.path.join(walk.work, "elta_r55.m5")
    with open(path, "w", newline="") as f:
        f.write(m5_lines(points))
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, m5_row())
    # The filter's options as a new installation has them: the point layout's preview marks the
    # name in columns 1 to 19 and the code in 20 to 27.
    walk.click_control(dialog, IMPORT, 1270)
    sheet = walk.window("Import Options", 20)
    walk.key(sheet, "alt+l")
    layout = walk.window("Point Layout", 20)
    walk.screenshot("m5-default-point-layout.png")
    walk.key(layout, "Escape")
    walk.gone(layout, 10, "Point Layout (Escape)")
    walk.key(sheet, "Escape")
    walk.gone(sheet, 10, "Import Options (Escape)")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    texts = read_messages(walk, lambda: not walk.windows("Import"), 90)
    walk.until_answered(lambda: not walk.windows("Import"), 90, "the Import dialog stayed open after the M5 import")
    walk.screenshot("m5-job-imported.png")
    # A box's text as the screen reader reads it holds the report's messages one after the other.
    said = ["Warning:" + part.strip() for text in texts for part in text.split("Warning:")[1:]]
    repeated = sorted({line for line in said if said.count(line) > 1})
    twice = [line for line in said if "is given twice" in line]
    walk.note("the import's report: %d warnings, %d of them different, %d naming a point given twice: %r" %
              (len(said), len(set(said)), len(twice), twice))
    if repeated:
        raise StepFailed("the import's report repeats %r" % repeated)
    if len(twice) != 1 or "Point 0 " not in twice[0]:
        raise StepFailed("the report does not name point 0 once as given twice: %r" % said)

    # Two lines give the number 0 (the job's first orientation point and its station): the
    # project's point 0 is the later one, the earlier stays beside it as a set-apart coordinate.
    last = {}
    for name, code, blocks in points:
        last[name] = (code, blocks)

    def compare():
        rows = walk.sql("SELECT Name, ifnull(FeatureCode, ''), Northing, Easting, Elevation FROM Point")
        by_name = {}
        for row in rows:
            by_name.setdefault(row[0], []).append(row)
        missing, wrong = [], []
        for name, (code, blocks) in last.items():
            want = {}
            for block in blocks:
                if block:
                    want[{"X": 2, "Y": 3, "Z": 4}[block[0]]] = float(block[1])
            found = by_name.get(name, [])
            if not found:
                missing.append(name)
                continue
            if not any(r[1] == code and all(r[k] not in (None, "") and abs(float(r[k]) - v) < 0.0005
                                            for k, v in want.items()) for r in found):
                wrong.append("%s %s %s: %s" % (name, code, want, found))
        return rows, missing, wrong

    # The project is read once the program has come to rest after the import, and again while a
    # point differs: on a busy machine the Import dialog has gone while the program still stores
    # the job's last points (the later point 0's coordinates were once read as 0).
    walk.idle()
    seen = {}

    def agrees():
        seen["last"] = compare()
        return not seen["last"][1] and not seen["last"][2]

    try:
        walk.until(agrees, 20, "the project's points differ from the job")
    except StepFailed:
        if not walk.alive():
            raise
    rows, missing, wrong = seen["last"]
    named = sum(1 for row in rows if row[0])
    walk.note("the job's 145 lines give %d point numbers; the project holds %d points, %d of them named, and %d "
              "with the number, code and coordinates of the job" % (len(last), len(rows), named,
                                                                     len(last) - len(missing) - len(wrong)))
    if missing:
        raise StepFailed("%d of the job's points have no row of their name: %s" % (len(missing), missing[:10]))
    if wrong:
        raise StepFailed("%d points differ from the job: %s" % (len(wrong), wrong[:5]))
    if any(not row[0] for row in rows):
        raise StepFailed("the project holds points without a name")
    both = walk.sql("SELECT round(c.Northing, 3), round(c.Easting, 3), c.ObservationStatus FROM NECoordinate c "
                    "JOIN Point p ON p.PointID = c.PointID WHERE p.Name = '0' ORDER BY c.ObservationStatus")
    zeros = walk.sql("SELECT COUNT(*) FROM Point WHERE Name = '0'")[0][0]
    walk.note("point 0: %s point row(s), coordinate rows %r" % (zeros, both))
    if int(zeros) != 1 or [(float(n), float(e), int(st)) for n, e, st in both] != [(23.926, 46.475, 0), (0.0, 0.0, 3)]:
        raise StepFailed("point 0 does not keep both of its positions (23.926/46.475 and 0/0 set apart): %r" % both)


STEPS = [
    ("a session bus for a screen reader", a_session_bus_for_a_screen_reader),
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import the shared Zeiss job written in M5 lines", import_the_shared_zeiss_job),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
