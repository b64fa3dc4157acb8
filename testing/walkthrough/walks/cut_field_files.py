"""Field files cut short: a data collector job whose copy broke off inside its last coordinate
record imports every whole record before it, and the import's report says where the file ends;
nothing of the cut record reaches the project. A BRV job and a data collector job that lack only
their final line end import every point, the last one too, and the report says that the last
record may be cut.

    /usr/bin/python3 cut_field_files.py --program <build>/desktop/brannock --out <folder>
"""
import atexit
import os
import signal
import subprocess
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


READ_TEXTS = r"""
import dbus, sys
bus = dbus.bus.BusConnection(sys.argv[1])
a11y = dbus.bus.BusConnection(str(bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")))
ACC = "org.a11y.atspi.Accessible"
def walk(name, path, depth, shown):
    o = a11y.get_object(name, path)
    try:
        text = str(o.Get(ACC, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        shown = shown or o.GetRoleName(dbus_interface=ACC) == "alert message"
        children = o.GetChildren(dbus_interface=ACC)
    except dbus.DBusException as e:
        print("%s %s: %s" % (name, path, e), file=sys.stderr)
        return
    if shown and text:
        print(text.replace("\n", " "))
    if depth < 12:
        for child_name, child_path in children:
            walk(str(child_name), str(child_path), depth + 1, shown)
walk("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", 0, False)
"""


def shown_texts(walk):
    """The texts of the message boxes on the screen as the program shows them to assistive
    technology (each box's title, text and buttons), one a line."""
    r = subprocess.run(["/usr/bin/python3", "-c", READ_TEXTS, walk.env["DBUS_SESSION_BUS_ADDRESS"]],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed("the program's windows could not be read over the accessibility bus: " + r.stderr.strip()[-300:])
    return r.stdout


def read_messages(walk, until, seconds=60):
    """Answers the message boxes that come until the condition holds, as answer_messages does,
    each one's text read first as a screen reader reads it; the texts."""
    texts = []
    def box_or_done():
        boxes = walk.message_boxes()
        if boxes:
            return boxes[0]
        walk.settle()
        return "done" if not walk.message_boxes() and until() else None
    while True:
        box = walk.until(box_or_done, seconds, "the import neither showed a message nor ended")
        if box == "done":
            return texts
        walk.idle()
        text = shown_texts(walk)
        picture = walk.screenshot("message-%02d.png" % (len(walk.messages) + 1))
        walk.messages.append(picture)
        walk.note("message box %s reads:\n%s" % (picture, text))
        texts.append(text)
        walk.key(box, "Return")
        walk.gone(box, 10, "message box")


def import_a_brv_job_without_its_final_line_end(walk):
    # A Kestrum BRV job of two coordinate records, saved by an editor without a line end after the
    # last one: both points must reach the project with the job's coordinates, and the report must
    # say that the last record, line 3, may be cut.
    head = b"23=1111\r\n5=CUT1 37=1000.500 38=2000.250 39=50.000\r\n"
    last = b"5=CUT2 37=1010.750 38=2020.125 39=51.500"
    job = os.path.join(walk.home, "edited job.brv")
    with open(job, "wb") as out:
        out.write(head + last)
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(13), scroll_up=0)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, job)
    texts = read_messages(walk, lambda: not walk.windows("Import"))
    want = ("Warning: The file %s ends without a line end: its last record, at line 3 (byte %d), was read as it "
            "stands and may be cut (\"%s\"). (line 3)" % (job, len(head), last.decode()))
    if not any(want in t for t in texts):
        raise StepFailed("the import report does not say %r; the messages were %r" % (want, texts))
    for name, north, east in (("CUT1", 1000.5, 2000.25), ("CUT2", 1010.75, 2020.125)):
        rows = walk.until(lambda: walk.sql("SELECT Northing, Easting FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL" % name), 30,
                          "the BRV point %s is not in the project" % name)
        got = tuple(float(v) for v in rows[0])
        walk.note("BRV point %s: %s, the job gives %s" % (name, got, (north, east)))
        if max(abs(got[0] - north), abs(got[1] - east)) > 0.0005:
            raise StepFailed("the BRV point %s is at %s, the job gives %s" % (name, got, (north, east)))


def import_a_job_without_its_final_line_end(walk):
    # The same job saved by an editor that left off only the line end after P9's coordinate
    # record, its last line now: P9 must reach the project at the job's coordinates, and the
    # report must say that its record, line 31, may be cut.
    data = open(JOB, "rb").read()
    start = 0
    for _ in range(30):
        start = data.index(b"\n", start) + 1
    end = data.index(b"\r\n", start)
    last = data[start:end]
    if not last.startswith(b"69NMP9"):
        raise StepFailed("line 31 of %s is not the coordinate record of P9" % JOB)
    job = os.path.join(walk.home, "edited job.sdr")
    with open(job, "wb") as out:
        out.write(data[:end])
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, job)
    texts = read_messages(walk, lambda: not walk.windows("Import"))
    want = ("Warning: The file %s ends without a line end: its last record, at line 31 (byte %d), was read as it "
            "stands and may be cut (\"%s...\"). (line 31)" % (job, start, last[:40].decode()))
    if not any(want in t for t in texts):
        raise StepFailed("the import report does not say %r; the messages were %r" % (want, texts))
    # The job's coordinate record of P9: point id, then north, east and elevation, 16 bytes each.
    north, east, elevation = (float(last[20 + 16 * k:36 + 16 * k]) for k in range(3))
    rows = walk.until(lambda: walk.sql("SELECT Northing, Easting, Elevation FROM Point WHERE Name = 'P9' AND "
                                       "Northing IS NOT NULL"), 30, "the job's last point P9 is not in the project")
    got = tuple(float(v) for v in rows[0])
    walk.note("P9 of the job without its final line end: %s, the job gives %s" % (got, (north, east, elevation)))
    if len(rows) != 1 or max(abs(g - w) for g, w in zip(got, (north, east, elevation))) > 0.0005:
        raise StepFailed("P9 is in the project as %s, the job gives %s" % (rows, (north, east, elevation)))


STEPS = [
    ("a session bus for a screen reader", a_session_bus_for_a_screen_reader),
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import a job cut inside its last coordinate record", import_a_job_cut_inside_its_last_coordinate_record),
    ("import a BRV job without its final line end", import_a_brv_job_without_its_final_line_end),
    ("import a job without its final line end", import_a_job_without_its_final_line_end),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
