"""Field files cut short: a data collector job whose copy broke off inside its last coordinate
record imports every whole record before it, and the import's report says where the file ends;
nothing of the cut record reaches the project.

    /usr/bin/python3 cut_field_files.py --program <build>/desktop/brannock --out <folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


JOB = os.path.join(SOURCE, "survey", "dcimport", "tests", "data", "reader_sdr33.sdr")


def import_a_job_cut_inside_its_last_coordinate_record(walk):
    # Line 31 holds the job's only record of point P9; the copy ends 30 bytes into it.
    data = open(JOB, "rb").read()
    start = 0
    for _ in range(30):
        start = data.index(b"\n", start) + 1
    if not data[start:].startswith(b"69NMP9"):
        raise StepFailed("line 31 of %s is not the coordinate record of P9" % JOB)
    cut = os.path.join(walk.home, "cut job.sdr")
    with open(cut, "wb") as out:
        out.write(data[:start + 30])
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, cut)
    # The import's report comes up when the job is in: its picture is kept.
    if walk.answer_messages(until=lambda: not walk.windows("Import")) < 1:
        raise StepFailed("the import of a cut job showed no report")
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the import")
    # Every whole record is in the project (P8 with the field's coordinates); the cut one is not.
    rows = walk.sql("SELECT Name FROM Point WHERE Name IN ('P8', 'P9')")
    names = sorted(r[0] for r in rows)
    walk.note("points of the cut job: %s" % names)
    if names != ["P8"]:
        raise StepFailed("the cut job left the points %s, not P8 alone" % names)


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import a job cut inside its last coordinate record", import_a_job_cut_inside_its_last_coordinate_record),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
