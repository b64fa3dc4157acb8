#!/usr/bin/python3
"""Stations keyed in the field stay where they were keyed: a data collector job whose first
station stands on the coordinates of its station record and whose second station's backsight
shoots back at the first (as field books do, here with misclosures of 20 and 40 mm) is imported
into a new project and recomputed; both stations keep their records' coordinates, the point the second
station shoots lands where the job computes it, and the recompute report lists the backsight
point out of tolerance with its misclosure. Then the shared SDR33 book: its station and points
equal the file's (read with Debian's totalopenstation parser) after the recompute.

    /usr/bin/python3 keyed_stations.py --program <build>/desktop/brannock --out <folder>
"""
import csv
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


def narrow(head, fields, code=""):
    """One line of a narrow (SDR20) job: the record's head, each field right-aligned in its width."""
    return head + "".join(text.rjust(width) for text, width in fields) + code + "\r\n"


# Station 1 keyed at 0/0/0 and station 2 keyed 28.95 m due north of it; the shot from 1 to 2 reads
# 28.97 m (20 mm long), the backsight shot from 2 back to 1 28.99 m (40 mm long); 9999 shot from
# 2, 20 m due west. A station that gave way to the shots would move 20 mm and take 9999 with it.
KEYED_JOB = ("00NMSDR20 V03-05    0001Keyed job       111111\r\n" + "10NMKEYED           \r\n" +
             narrow("02NM", [("0001", 4), ("0.0000", 10), ("0.0000", 10), ("0.0000", 10), ("1.500", 10)], "STN") +
             narrow("03NM", [("1.500", 10)]) +
             narrow("07NM", [("0001", 4), ("0002", 4), ("0.000000", 10), ("0.000000", 10)]) +
             narrow("09F1", [("0001", 4), ("0002", 4), ("28.9700", 10), ("90.000000", 10), ("0.000000", 10)], "OBS") +
             narrow("02NM", [("0002", 4), ("28.9500", 10), ("0.0000", 10), ("0.0000", 10), ("1.500", 10)], "STN") +
             narrow("07NM", [("0002", 4), ("0001", 4), ("180.000000", 10), ("0.000000", 10)]) +
             narrow("09F1", [("0002", 4), ("0001", 4), ("28.9900", 10), ("90.000000", 10), ("0.000000", 10)], "BS") +
             narrow("09F1", [("0002", 4), ("9999", 4), ("20.0000", 10), ("90.000000", 10), ("90.000000", 10)], "OBS"))
# The job's own coordinates: the two stations as keyed, 9999 as the collector computes it.
KEYED_POINTS = {"1": (0.0, 0.0, 0.0), "2": (28.95, 0.0, 0.0), "9999": (28.95, -20.0, 0.0)}


def points_within_a_millimetre(walk, expected, what):
    """Every point of `expected` (by its number: a book's "00000031" is point 31) positioned
    within a millimetre of the job's coordinates."""
    def key(name):
        name = name.strip()
        return str(int(name)) if name.isdigit() else name

    def positioned():
        rows = walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point "
                        "WHERE Northing IS NOT NULL AND Easting IS NOT NULL")
        found = {key(r[0]): r for r in rows if key(r[0]) in expected}
        return found if len(found) == len(expected) else None

    found = walk.until(positioned, 60, "the recompute did not position the points of %s: %s" %
                       (what, walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point")))
    worst = 0.0
    for name, (stored, north, east, elevation) in sorted(found.items()):
        want = expected[name]
        if elevation is None:
            raise StepFailed("point %s of %s has no elevation after the recompute" % (stored, what))
        got = (float(north), float(east), float(elevation))
        apart = max(abs(a - b) for a, b in zip(got, want))
        worst = max(worst, apart)
        if apart > 0.001:
            raise StepFailed("point %s of %s is at %s after the recompute, the job gives %s" % (stored, what, got, want))
    walk.note("the %d points of %s lie on the job's coordinates within %.4f m" % (len(found), what, worst))


def new_project_for_the_keyed_job(walk):
    new_project(walk)
    close_the_property_sheet(walk)


def the_keyed_job_imported_and_recomputed(walk):
    job = os.path.join(walk.home, "keyed.sdr")
    with open(job, "w", newline="") as out:
        out.write(KEYED_JOB)
    # The first job places the project's plane; the recompute follows in the idle time, and
    # Survey > Recompute runs it again as the surveyor would.
    import_field_file(walk, job)
    walk.menu(walk.main, SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    points_within_a_millimetre(walk, KEYED_POINTS, "the keyed job")
    walk.screenshot("keyed-job-recomputed.png")


def the_report_gives_the_backsight_points_misclosure(walk):
    folder = os.path.join(walk.project, "Reports")
    found = [os.path.join(d, "Recompute.html") for d, _, fs in os.walk(folder) if "Recompute.html" in fs]
    if not found:
        raise StepFailed("no recompute report in " + folder)
    text = re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", open(found[0], encoding="utf-8", errors="replace").read()))
    at = text.find("Points out of tolerance")
    listed = text[at:at + 400] if at >= 0 else ""
    walk.note("the report's tolerance list: %s" % listed[:300])
    m = re.search(r"\b1 misclosure (\d+\.\d+) m horizontal", listed)
    if not m:
        raise StepFailed("the report does not list point 1 with its misclosure: %r" % listed[:300])
    if abs(float(m.group(1)) - 0.040) > 0.002:
        raise StepFailed("the report gives point 1 a misclosure of %s m, the job's backsight shot 0.040 m" % m.group(1))
    if re.search(r"\[\$[A-Za-z][^\]]*\]", text):
        raise StepFailed("the report shows a raw field code: %s" % re.search(r"\[\$[A-Za-z][^\]]*\]", text).group(0))


def the_shared_sdr33_book_keeps_its_coordinates(walk):
    job = os.path.join(walk.home, "sdr33 book.sdr")
    shutil.copyfile(os.path.join(DATA, "sdr33_job.sdr"), job)
    csv_path = os.path.join(walk.work, "sdr33-book.csv")
    subprocess.run(["totalopenstation-cli-parser", "-i", job, "-f", "sokkia_sdr33", "-t", "csv", "-o", csv_path,
                    "--overwrite"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=True)
    expected = {}
    for row in csv.DictReader(open(csv_path)):
        expected[str(int(row["pid"]))] = (float(row["y"]), float(row["x"]), float(row["z"]))
    # The book's station record (02) too, as the file gives it.
    for line in open(job, encoding="cp1252"):
        if line.startswith("02"):
            expected[str(int(line[4:20]))] = (float(line[20:36]), float(line[36:52]), float(line[52:68]))
    if len(expected) < 5:
        raise StepFailed("totalopenstation read %d points of the book" % len(expected))
    import_field_file(walk, job)
    walk.menu(walk.main, SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    points_within_a_millimetre(walk, expected, "the shared SDR33 book")
    walk.screenshot("sdr33-book-recomputed.png")


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project_for_the_keyed_job),
    ("a job with keyed stations imported and recomputed: the stations stay", the_keyed_job_imported_and_recomputed),
    ("the recompute report lists the backsight point with its misclosure", the_report_gives_the_backsight_points_misclosure),
    ("the shared SDR33 book imported and recomputed: its points stay", the_shared_sdr33_book_keeps_its_coordinates),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
