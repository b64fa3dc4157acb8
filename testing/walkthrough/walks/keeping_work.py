#!/usr/bin/python3
"""Work the program does not lose without a word: three shot points of the field book deleted
from the plan with the records that went with them, and Undo bringing every one back (sqlite3); then the GEONET pair
processed again and its results left unsaved: File > Exit (the main window's menu bar opening
its menu beside the processing window) asks about them before the project closes, Cancel (Escape)
keeps the program and the project open with the run as it was, and closing again (the main
window's close box) with No ends the program with status 0, the run's results left out of the
project.

    /usr/bin/python3 testing/walkthrough/walks/keeping_work.py \\
        --program build-test/desktop/brannock --out /tmp/keeping_work
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import gnss  # noqa: E402
import plan_mouse  # noqa: E402

SHOT_POINTS = ("C2", "C3", "C4")   # shot points of the SDR job, each with its observations, apart from the others
PROCESSING_TITLE = "GPS Processing"
BRANNOCK_STRINGS = os.path.join(SOURCE, "resources", "brannock", "BrannockRes.strings")
SOLVANE_STRINGS = os.path.join(SOURCE, "resources", "solvane", "SolvaneRes.strings")

READ_TEXTS = r"""
import dbus, sys
bus = dbus.bus.BusConnection(sys.argv[1])
a11y = dbus.bus.BusConnection(str(bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")))
ACC = "org.a11y.atspi.Accessible"
def walk(name, path, depth):
    o = a11y.get_object(name, path)
    try:
        text = str(o.Get(ACC, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        role = str(o.GetRoleName(dbus_interface=ACC))
        children = o.GetChildren(dbus_interface=ACC)
    except dbus.DBusException as e:
        print("%s %s: %s" % (name, path, e), file=sys.stderr)
        return
    if text:
        print("%s\t%s" % (role, text.replace("\n", " ")))
    if depth < 8:
        for child_name, child_path in children:
            walk(str(child_name), str(child_path), depth + 1)
walk("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", 0)
"""


def text_of(path, number):
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, text = line.rstrip("\n").partition("\t")
            if key == str(number):
                return text
    raise StepFailed("text %d is not in %s" % (number, path))


def shown_texts(walk):
    """(role, text) of every object of the program's windows, as a screen reader reads them."""
    r = subprocess.run(["/usr/bin/python3", "-c", READ_TEXTS, walk.env["DBUS_SESSION_BUS_ADDRESS"]],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120)
    if r.returncode != 0:
        raise StepFailed("the program's windows could not be read over the accessibility bus: " + r.stderr.strip()[-300:])
    return [tuple(line.split("\t", 1)) for line in r.stdout.splitlines() if "\t" in line]


def labels(walk):
    return [text for role, text in shown_texts(walk) if role == "label"]


def counts(walk):
    return tuple(int(walk.sql("SELECT COUNT(*) FROM [%s]" % table)[0][0])
                 for table in ("Point", "Point Obs", "Terrestrial Observation", "NECoordinate"))


def zoom_in_on_the_shots(walk, state, origin, where):
    """The wheel forward over the shots until the plan shows each of them at least 30 pixels from
    every other point (the GEONET station far away shows the field book's points close together)."""
    def spread(s):
        at = [plan_mouse.to_screen(s, origin, p[3], p[2]) for p in where.values()]
        inside = [(x, y) for x, y in at if origin[0] <= x < origin[0] + s["size"][0] and origin[1] <= y < origin[1] + s["size"][1]]
        shots = [plan_mouse.to_screen(s, origin, where[n][3], where[n][2]) for n in SHOT_POINTS]
        if any(q not in inside for q in shots):
            return 0
        return min(((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5 for a in shots for b in inside if a != b)
    centre = [sum(c) / len(SHOT_POINTS) for c in zip(*((where[n][3], where[n][2]) for n in SHOT_POINTS))]
    for _ in range(20):
        apart = spread(state)
        walk.note("the shots %.0f pixels apart in the plan of extent %s" % (apart, state["extent"]))
        if apart >= 30:
            return state
        x, y = plan_mouse.to_screen(state, origin, centre[0], centre[1])
        plan_mouse.move(walk, x + 1, y)
        plan_mouse.move(walk, x, y)
        width = state["extent"][2] - state["extent"][0]
        walk.run(["xdotool", "click", "4"], check=True)
        state = walk.until(lambda: (lambda s: s if s and s["extent"][2] - s["extent"][0] < width * 0.95 else None)(
            plan_mouse.plan_state(walk)), 10, "the wheel did not zoom the plan in")
    raise StepFailed("the wheel did not bring the shots apart: %s" % plan_mouse.plan_state(walk))


def delete_three_points_and_undo(walk):
    """C2, C3 and C4 clicked in the plan (the second and third with Ctrl) and deleted with the
    Delete key: the project loses them and the records that depend on them (sqlite3), and the
    zoom navigator draws its thumbnail without them; Undo (Ctrl+Z) brings them all back, in the navigator too."""
    state = walk.until(lambda: plan_mouse.plan_state(walk), 20, "no plan state")
    origin = plan_mouse.plan_origin(walk, state)
    where = {p[1]: p for p in plan_mouse.points(walk)}
    ids = sorted(where[name][0] for name in SHOT_POINTS)
    state = zoom_in_on_the_shots(walk, state, origin, where)
    before = counts(walk)
    # Each shot is taken with a small rectangle dragged round it (the second and third with Ctrl,
    # which adds them): a click would take the line the plan draws from the station to it.
    for k, name in enumerate(SHOT_POINTS):
        x, y = plan_mouse.to_screen(state, origin, where[name][3], where[name][2])
        plan_mouse.move(walk, x - 8, y - 8)
        walk.run(["xdotool"] + (["keydown", "ctrl"] if k else []) + ["mousedown", "1"], check=True)
        plan_mouse.move(walk, x, y)
        plan_mouse.move(walk, x + 8, y + 8)
        walk.run(["xdotool", "mouseup", "1"] + (["keyup", "ctrl"] if k else []), check=True)
    walk.until(lambda: (lambda s: s and sorted(r for t, r in s["selected"] if t == plan_mouse.POINT_TYPE) == ids)(
        plan_mouse.plan_state(walk)), 10, "the clicks did not select %s: %s" % (SHOT_POINTS, plan_mouse.plan_state(walk)))
    walk.screenshot("keeping-work-selected.png")
    # The zoom navigator's thumbnail names of the shots, as it drew them last.
    shown = {t for _, t in plan_mouse.navigator_labels(walk)} & set(SHOT_POINTS)
    walk.note("the navigator names %s of the shots" % sorted(shown))
    walk.key(walk.main, "Delete")
    walk.until(lambda: not walk.sql("SELECT PointID FROM Point WHERE Name IN ('C2', 'C3', 'C4')") or None, 30,
               "Delete left the points in the project")
    after = counts(walk)
    lost = [b - a for b, a in zip(before, after)]
    walk.note("rows before and after the delete (points, occupations, observations, grid coordinates): %s, %s"
              % (before, after))
    if lost[0] != 3 or lost[2] == 0:
        raise StepFailed("the delete took %s points and %s observations" % (lost[0], lost[2]))
    shot = walk.screenshot("keeping-work-deleted.png")
    walk.note("the status line after the delete: %r (%s)" % ([t for t in labels(walk) if "selected" in t], shot))
    # The navigator draws its thumbnail anew without them.
    walk.until(lambda: not ({t for _, t in plan_mouse.navigator_labels(walk)} & shown) or None, 20,
               "the navigator still names %s after the delete" % sorted(shown))
    walk.key(walk.main, "ctrl+z")
    walk.until(lambda: counts(walk) == before or None, 30,
               "Undo did not bring the rows back: %s, before the delete %s" % (counts(walk), before))
    walk.answer_messages()
    walk.until(lambda: shown <= {t for _, t in plan_mouse.navigator_labels(walk)} or None, 20,
               "the navigator does not name %s again after Undo" % sorted(shown))
    walk.screenshot("keeping-work-undone.png")


def select_the_geonet_pair(walk):
    """Select > Select by Query's "Baselines using receiver..." with the stations' receiver serial:
    the 0759-3040 pair that the set-up project processed and saved."""
    serials = walk.sql("SELECT DISTINCT e.SerialName FROM [Point Obs] a JOIN Point p ON p.PointID = a.PointID "
                       "JOIN CDB c ON c.CDBID = a.[CDB ID] JOIN [GPS Equipment Info] e "
                       "ON e.GPSEquipmentInfoID = c.GPSReceiverEquipmentID WHERE p.Name IN ('0759', '3040')")
    if not serials or not serials[0][0]:
        raise StepFailed("the GEONET stations' receiver has no serial name: %s" % serials)
    walk.layouts[gnss.SELECT_BY_QUERY] = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))[
        gnss.SELECT_BY_QUERY]
    walk.layouts[gnss.QUERY_PARAMETERS] = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))[
        gnss.QUERY_PARAMETERS]
    walk.click(walk.main, *gnss.SELECT_MENU)
    walk.run(["xdotool", "key", "q"], check=True)
    dialog = walk.window("Select by Query", 20)
    walk.click_control(dialog, gnss.SELECT_BY_QUERY, gnss.QUERY_LIST, 0)
    walk.key(dialog, "Home", *(["Down"] * gnss.BASELINES_USING_RECEIVER))
    walk.click_control(dialog, gnss.SELECT_BY_QUERY, 1)
    parameters = walk.window("Query Parameters", 20)
    _, line = walk.control(parameters, gnss.QUERY_PARAMETERS, 30101, 0)
    walk.click(parameters, walk.size(parameters)[0] * 0.75, line)
    walk.type(parameters, serials[0][0])
    walk.click_control(parameters, gnss.QUERY_PARAMETERS, 1)
    walk.gone(parameters, 20, "the query parameters")
    walk.until(lambda: not walk.windows("Select by Query") or None, 20, "the Select by Query dialog stayed open")
    walk.answer_messages()


def process_and_leave_the_results_unsaved(walk):
    """Survey > GPS Processing > Process Baselines over the selected pair: the processing window
    lists the run's solution when the engine's log says the run has ended; nothing is saved."""
    walk.layouts[gnss.PROCESSING] = dialog_layouts(os.path.join(SOURCE, "resources", "solvane", "Solvane.ui"))[
        gnss.PROCESSING]
    select_the_geonet_pair(walk)
    log = os.path.join(walk.project, "Baseline Processing", "ferrix.log")
    walk.vectors = walk.sql("SELECT VectorID, ProcessingRunID FROM Vector ORDER BY VectorID")
    try:
        os.remove(log)
    except OSError:
        pass
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "g"], check=True)
    walk.run(["xdotool", "key", "p"], check=True)
    own = set(walk.windows(PROCESSING_TITLE))

    def ended():
        # A message box of the processing's title (not its window, were it shown): the engine
        # stopped and says why.
        boxes = [w for w in walk.windows(PROCESSING_TITLE) if w not in own and walk.size(w)[0] < 400]
        if boxes:
            walk.screenshot("keeping-work-refused.png")
            raise StepFailed("the run stopped with a message box (keeping-work-refused.png)")
        try:
            return "Elapsed processing time" in open(log, encoding="latin-1").read()
        except OSError:
            return False

    walk.until(ended, 300, "the run did not end (no end in %s)" % log)
    walk.idle()
    walk.screenshot("keeping-work-processed.png")
    if walk.sql("SELECT VectorID, ProcessingRunID FROM Vector ORDER BY VectorID") != walk.vectors:
        raise StepFailed("the run's results are in the project before anything was saved")


FILE_MENU = (30, 8)     # the menu bar's File menu, in the main window


def exit_from_the_file_menu(walk):
    """File > Exit from the main window's menu bar: the menu opens while the processing window
    keeps the activation the rest of the time."""
    walk.menu(walk.main, FILE_MENU, "x")


def close_the_main_window(walk):
    """A click on the close box of the main window's title bar (the window manager's): the
    program is asked to close as File > Exit asks it."""
    info = walk.run(["xwininfo", "-id", walk.main])
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    width = int(re.search(r"Width:\s+(\d+)", info).group(1))
    walk.run(["xdotool", "mousemove", str(x + width - 10), str(y - 10), "click", "1"], check=True)


def the_question(walk, before):
    """The box that asks about the unsaved results, once File > Exit has been chosen."""
    def box():
        shown = [w for w in walk.new_windows(before) if walk.run(["xdotool", "getwindowname", w]).strip() == PROCESSING_TITLE]
        return shown[0] if shown else None
    return walk.until(box, 30, "closing the program asked nothing about the unsaved results")


def close_and_cancel(walk):
    """File > Exit: before anything closes a box asks whether to save the run's results, with Yes,
    No and Cancel (read as a screen reader reads it); Escape cancels: the main window stays with
    the project open, the stored vectors are those of before the run, and the processing window
    has the activation again."""
    question = text_of(SOLVANE_STRINGS, 58304)
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    exit_from_the_file_menu(walk)
    box = the_question(walk, before)
    shot = walk.screenshot("keeping-work-exit-question.png")
    walk.until(lambda: question in labels(walk) or None, 30, "the box does not ask %r: %s" % (question, labels(walk)))
    pushed = [text.replace("&", "") for role, text in shown_texts(walk) if role == "push button"]
    walk.note("the question on the way out: %r, buttons %s (%s)" % (question, pushed, shot))
    for wanted in ("Yes", "No", "Cancel"):
        if wanted not in pushed:
            raise StepFailed("the question has no %s button: %s" % (wanted, pushed))
    walk.key(box, "Escape")
    walk.gone(box, 10, "the question (Escape)")
    walk.idle()
    if walk.app.poll() is not None:
        raise StepFailed("the program ended although the question was cancelled")
    title = walk.run(["xdotool", "getwindowname", walk.main]).strip()
    if not title.startswith(PROJECT + " - "):
        raise StepFailed("after Cancel the main window reads %r: the project is not open" % title)
    if walk.sql("SELECT VectorID, ProcessingRunID FROM Vector ORDER BY VectorID") != walk.vectors:
        raise StepFailed("the cancelled close changed the stored vectors")
    # The menu and its question gone, the processing window has the activation again.
    processing = [w for w in walk.windows(PROCESSING_TITLE) if walk.size(w)[0] >= 400]
    walk.until(lambda: walk.active() in processing or None, 10,
               "after Cancel the active window is %r, not the processing window %s" % (walk.active(), processing))
    walk.screenshot("keeping-work-cancelled.png")


def close_without_saving(walk):
    """The close box again: the same question, answered No: the program ends with status 0, and the
    project holds the vectors it held before the run (the run's results discarded)."""
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    close_the_main_window(walk)
    box = the_question(walk, before)
    walk.screenshot("keeping-work-exit-again.png")
    subprocess.run(["xdotool", "key", "--window", box, "n"], env=walk.env, timeout=30)
    walk.until_ended(60, "the program did not end after the question was answered No", key=None)
    if walk.app.returncode != 0:
        raise StepFailed("the program ended with status %d" % walk.app.returncode)
    kept = walk.sql("SELECT VectorID, ProcessingRunID FROM Vector ORDER BY VectorID")
    if kept != walk.vectors:
        raise StepFailed("the project's vectors after No are %s, before the run %s" % (kept, walk.vectors))


STEPS = [("a session bus for a screen reader", a_session_bus_for_a_screen_reader),
         ("ask the program for its views' state", plan_mouse.ask_for_the_views_state)] + FROM_GEONET + [
    ("delete three shot points with what depends on them, and Undo brings it back",
     delete_three_points_and_undo),
    ("process the GEONET pair again and leave its results unsaved", process_and_leave_the_results_unsaved),
    ("File > Exit asks about the unsaved results before anything closes, and Cancel keeps program and project",
     close_and_cancel),
    ("closing it again, answered No: the program ends and the run's results stay out", close_without_saving),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
