#!/usr/bin/python3
"""A field job whose plane's eastings increase westward: an SDR33 job with its azimuth convention
record (78: north azimuth, eastings increasing west) and three grid points is imported into a new
project on the shipped template. The points keep the job's coordinates; the project takes the
job's convention (its own DC export writes it back in its 78 record); and the plan draws the
points mirrored east-west: the point 100 m east of another stands left of it on the screen, the
point 100 m north of it above it.

    /usr/bin/python3 axis_senses.py --program <build>/desktop/brannock --out <folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import export_peers  # noqa: E402  (the Export dialog's steps)
import plan_mouse  # noqa: E402  (the plan's own account of what it drew)


def wide(head, fields):
    """One line of a wide (SDR33) job: the record's head, each field left-aligned in 16 columns
    (the point name right-aligned, as the field books write it)."""
    return head + "".join(text.rjust(16) if k == 0 else text.ljust(16) for k, text in enumerate(fields)) + "\r\n"


# 102 lies 100 m east of 101, 103 100 m north of it. The 78 record: "1" north azimuth, "3"
# northings increasing north and eastings increasing west.
WEST_JOB = ("00NMSDR33 V04-04.02     00-000-00 00:00 211111\r\n" +
            "10NMWESTWARD        121111\r\n" +
            "78NM13\r\n" +
            wide("08TP", ["00000101", "1000.00000000", "500.00000000", "10.00000000", "PT"]) +
            wide("08TP", ["00000102", "1000.00000000", "600.00000000", "10.00000000", "PT"]) +
            wide("08TP", ["00000103", "1100.00000000", "500.00000000", "10.00000000", "PT"]))
WEST_POINTS = {"101": (1000.0, 500.0, 10.0), "102": (1000.0, 600.0, 10.0), "103": (1100.0, 500.0, 10.0)}


def number(name):
    name = name.strip()
    return str(int(name)) if name.isdigit() else name


def ask_for_the_views_state(walk):
    walk.env["CORVANE_VIEW_STATE"] = os.path.join(walk.work, "views")
    os.makedirs(walk.env["CORVANE_VIEW_STATE"], exist_ok=True)


def new_project_for_the_westward_job(walk):
    new_project(walk)
    close_the_property_sheet(walk)


def the_westward_job_imported(walk):
    job = os.path.join(walk.home, "westward.sdr")
    with open(job, "w", newline="") as out:
        out.write(WEST_JOB)
    import_field_file(walk, job)
    walk.idle()

    def positioned():
        rows = walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point "
                        "WHERE Northing IS NOT NULL AND Easting IS NOT NULL")
        found = {number(r[0]): r for r in rows if number(r[0]) in WEST_POINTS}
        return found if len(found) == len(WEST_POINTS) else None

    found = walk.until(positioned, 60, "the job's points are not in the project: %s" %
                       walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point"))
    for name, (stored, north, east, elevation) in sorted(found.items()):
        got = (float(north), float(east), float(elevation))
        apart = max(abs(a - b) for a, b in zip(got, WEST_POINTS[name]))
        walk.note("%s: %s, the job %s" % (stored, got, WEST_POINTS[name]))
        if apart > 0.001:
            raise StepFailed("point %s is at %s in the project, the job gives %s" % (stored, got, WEST_POINTS[name]))


def the_project_takes_the_jobs_convention(walk):
    """The project's coordinate system as its own DC export writes it (the SDR export writes no
    coordinate system): its azimuth convention record says north azimuth and eastings increasing
    west, as the job's did."""
    dialog = export_peers.open_export_on(walk, SURVEY_TAB)
    export_peers.choose_entry(walk, dialog, "DC F")
    path = os.path.join(walk.work, "westward-back.dc")
    export_peers.save_as(walk, dialog, path)
    walk.until(lambda: os.path.exists(path) or None, 30, "no file was written to " + path)
    lines = open(path, encoding="latin-1").read().splitlines()
    convention = [line for line in lines if line.startswith("78")]
    walk.note("the project's export: %s" % (convention or lines[:12]))
    if not convention:
        raise StepFailed("the project's DC export holds no azimuth convention record: %s" % lines[:12])
    if convention[0][4:6] != "13":
        raise StepFailed("the project's azimuth convention is %r, the job's was 78NM13 (eastings increasing west)" %
                         convention[0])


def the_plan_draws_the_points_mirrored(walk):
    """In the plan the name of 102 (100 m east of 101) stands well left of 101's, that of 103 (100 m
    north) well above it, and the screen shows drawing inside each of the three name boxes."""
    def labelled():
        state = plan_mouse.plan_state(walk)
        if not state:
            return None
        boxes = {number(text): box for box, text in state["labels"]}
        return (state, boxes) if set(WEST_POINTS) <= set(boxes) else None

    try:
        state, boxes = walk.until(labelled, 30, "the plan did not write the three points' names")
    except StepFailed:
        state = plan_mouse.plan_state(walk)
        raise StepFailed("the plan wrote the labels %s" % (state and state["labels"]))
    walk.note("labels: %s" % state["labels"])
    shot = walk.screenshot("westward-plan.png")

    def centre(name):
        x0, y0, x1, y1 = boxes[name]
        return (x0 + x1) / 2.0, (y0 + y1) / 2.0

    (x101, y101), (x102, y102), (x103, y103) = centre("101"), centre("102"), centre("103")
    # 100 m between the points at the plan's scale: far more than a name's offset from its point.
    if not x102 < x101 - 20:
        raise StepFailed("102, 100 m east of 101, is drawn at x %.0f, 101 at x %.0f: not mirrored east-west" %
                         (x102, x101))
    if abs(y102 - y101) > 5:
        raise StepFailed("102 and 101 share their northing but are drawn at y %.0f and %.0f" % (y102, y101))
    if not y103 < y101 - 20:
        raise StepFailed("103, 100 m north of 101, is drawn at y %.0f, 101 at y %.0f: north is not up" % (y103, y101))
    if abs(x103 - x101) > 5:
        raise StepFailed("103 and 101 share their easting but are drawn at x %.0f and %.0f" % (x103, x101))
    # The plan's account against the screen: each name box holds drawn pixels.
    origin = plan_mouse.plan_origin(walk, state)
    width, height, raw = walk.pixels(shot)
    for name, (x0, y0, x1, y1) in sorted(boxes.items()):
        if name not in WEST_POINTS:
            continue
        dark = 0
        for y in range(origin[1] + y0, origin[1] + y1):
            for x in range(origin[0] + x0, origin[0] + x1):
                i = (y * width + x) * 3
                if raw[i] + raw[i + 1] + raw[i + 2] < 3 * 160:
                    dark += 1
        walk.note("the name of %s at %s on the screen: %d dark pixels" %
                  (name, (origin[0] + x0, origin[1] + y0), dark))
        if dark < 5:
            raise StepFailed("nothing is drawn where the plan says it wrote the name of %s" % name)


STEPS = [
    ("ask the program for its views' state", ask_for_the_views_state),
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project_for_the_westward_job),
    ("a job whose eastings increase west imported: its points as the job gives them", the_westward_job_imported),
    ("the project takes the job's azimuth convention", the_project_takes_the_jobs_convention),
    ("the plan draws the points mirrored east-west, north up", the_plan_draws_the_points_mirrored),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
