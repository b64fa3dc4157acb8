#!/usr/bin/python3
"""The timeline of the GEONET pair 0759-3040: both receivers give the same type and serial number
(00000, as many do) and recorded at the same time, so each file has a row of its own with its own
occupation, each label naming what it stands for; a double click on each occupation opens the
sheet of that occupation and on each file the dialog of that file (the timeline's own account of
what it shows and opened, its boxes found drawn on the screen, the sheet and the dialog read as a
screen reader reads them), and the end of an occupation dragged with the mouse drops on an epoch
of the RINEX file and reaches the project's Segment row (sqlite3).

    /usr/bin/python3 timeline_rows.py --program <build>/desktop/brannock --out <folder>
"""
import datetime
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import plan_mouse  # noqa: E402  (the program's account of its views)
import feet_project  # noqa: E402  (a window's texts as a screen reader reads them)

STATIONS = ("0759", "3040")
GPS_WEEK = 1316           # the GPS week of the GEONET hour
DRAG_PIXELS = 80          # how far the end of 3040's occupation is dragged to the left


def timeline(walk):
    """The timeline's account of what it shows: its rows, files and occupations with their boxes
    on the screen; None before it drew."""
    lines = plan_mouse.read_lines(os.path.join(plan_mouse.state_folder(walk), "timeline.txt"))
    if not lines:
        return None
    t = {"rows": [], "files": [], "occupations": []}
    # The boxes count from the main window's client origin as the program places it; on the
    # screen that origin is where the window manager put the main window.
    frame = [line.split()[1:3] for line in lines if line.startswith("frame ")]
    if not frame:
        return None
    info = walk.run(["xwininfo", "-id", walk.main])
    dx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)) - int(frame[0][0])
    dy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)) - int(frame[0][1])
    lines = [shifted(line, dx, dy) for line in lines]
    for line in lines:
        words = line.split(" ")
        if words[0] == "view":
            t["view"] = tuple(int(w) for w in words[1:5])
        elif words[0] == "row":
            head = line.split(" ", 6)
            t["rows"].append({"row": int(head[1]), "box": tuple(int(w) for w in head[2:6]), "label": head[6]})
        elif words[0] == "file":
            head = line.split(" ", 7)
            name, _, session = head[7].partition("|")
            t["files"].append({"row": int(head[1]), "box": tuple(int(w) for w in head[2:6]), "open": head[6] == "1",
                               "name": name, "session": session})
        elif words[0] == "occupation":
            head = line.split(" ", 11)
            station, _, label = head[11].partition("|")
            t["occupations"].append({"row": int(head[1]), "box": tuple(int(w) for w in head[2:6]), "segment": int(head[6]),
                                     "open": head[7] == "1", "selected": head[8] == "1", "start": float(head[9]),
                                     "stop": float(head[10]), "station": station, "label": label})
    return t


def shifted(line, dx, dy):
    """A line of the account with its box (the four numbers after the kind, and after the row
    number for rows, files and occupations) moved by (dx, dy)."""
    words = line.split(" ")
    first = {"view": 1, "row": 2, "file": 2, "occupation": 2}.get(words[0])
    if first is None:
        return line
    for k, d in zip(range(first, first + 4), (dx, dy, dx, dy)):
        words[k] = str(int(words[k]) + d)
    return " ".join(words)


def navy_in(walk, shot, box):
    """The dark blue pixels of a filled occupation bar inside a box of the screen."""
    width, height, raw = walk.pixels(shot)
    count = 0
    for y in range(max(0, box[1]), min(height, box[3])):
        for x in range(max(0, box[0]), min(width, box[2])):
            i = (y * width + x) * 3
            if raw[i] < 40 and raw[i + 1] < 40 and raw[i + 2] > 90:
                count += 1
    return count


def occupation_of(t, station):
    found = [o for o in t["occupations"] if o["station"] == station]
    if len(found) != 1:
        raise StepFailed("the timeline shows %d occupations of %s: %s" % (len(found), station, t["occupations"]))
    return found[0]


def segments(walk):
    """The Segment rows of the project's occupations by station: (segment id, EditStartTime, EditStopTime)."""
    rows = walk.sql("SELECT p.Name, s.SegmentID, s.EditStartTime, s.EditStopTime FROM Segment s "
                    "JOIN [Point Obs] o ON o.[Segment ID] = s.SegmentID JOIN Point p ON p.PointID = o.PointID "
                    "WHERE p.Name IN ('0759', '3040')")
    return {r[0]: (int(r[1]), float(r[2]), float(r[3])) for r in rows}


def the_pair_on_two_rows(walk):
    """View > Timeline: two receiver rows, each with one file and that file's occupation, the
    occupation named by the station of its file (07590920.rnx: 0759), its bar drawn where the
    timeline says it is."""
    main = walk.main
    # The plan alone fills the survey window: its height is what the two panes will share.
    before = walk.until(lambda: plan_mouse.plan_state(walk), 30, "the plan gives no account of its size")
    walk.plan_alone = before["size"]
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    walk.idle()
    t = walk.until(lambda: (lambda t: t if t and len(t["occupations"]) >= 2 else None)(timeline(walk)), 30,
                   "the timeline gives no account of the pair's occupations: %s" % timeline(walk))
    shot = walk.screenshot("timeline-two-rows.png")
    walk.note("timeline rows: %s" % [(r["row"], r["label"]) for r in t["rows"]])
    walk.note("timeline files: %s" % [(f["row"], f["name"], f["session"]) for f in t["files"]])
    walk.note("timeline occupations (row, station, label, segment, box): %s" %
              [(o["row"], o["station"], o["label"], o["segment"], o["box"]) for o in t["occupations"]])
    if len(t["rows"]) != 2 or len(t["files"]) != 2:
        raise StepFailed("the pair is drawn on %d rows with %d files" % (len(t["rows"]), len(t["files"])))
    if sorted(f["row"] for f in t["files"]) != [0, 1]:
        raise StepFailed("the two files share a row: %s" % t["files"])
    walk.rows = {}
    for station in STATIONS:
        occ = occupation_of(t, station)
        files = [f for f in t["files"] if f["row"] == occ["row"]]
        if len(files) != 1 or not files[0]["name"].startswith(station):
            raise StepFailed("the occupation of %s lies in the row of %s" % (station, [f["name"] for f in files]))
        # Each label names what it stands for: the station marker its occupation's station, the
        # file's bar its own file.
        if occ["label"] != station:
            raise StepFailed("the occupation of %s is labelled %r" % (station, occ["label"]))
        if files[0]["session"] != os.path.splitext(files[0]["name"])[0]:
            raise StepFailed("the bar of %s is labelled %r" % (files[0]["name"], files[0]["session"]))
        drawn = navy_in(walk, shot, occ["box"])
        walk.note("%s: row %d, file %s (session %s), occupation box %s with %d bar pixels on the screen" %
                  (station, occ["row"], files[0]["name"], files[0]["session"], occ["box"], drawn))
        if drawn < 20:
            raise StepFailed("no occupation bar of %s is drawn where the timeline says (%s, %s)" % (station, occ["box"], shot))
        walk.rows[station] = occ["row"]


def the_timeline_pane_takes_the_height_of_its_rows(walk):
    """The timeline pane, first placed on the bottom third of the survey window, takes the height
    of its rows: the third less 50, or the rows' height and 50 when that is less, and 30 more
    when the rows are wider than the pane (their width before the pane's scale is set, 800
    pixels a day or less); the plan keeps the rest above the 5-pixel bar."""
    width, alone = walk.plan_alone
    t = timeline(walk)
    state = walk.until(lambda: (lambda s: s if s and s["size"][1] < alone else None)(plan_mouse.plan_state(walk)), 30,
                       "the plan did not give up height to the timeline: %s" % plan_mouse.plan_state(walk))
    plan_height = state["size"][1]
    pane = alone - plan_height - 5
    # The rows' height as the document gave it: the last row's bottom below the main view's top.
    rows_height = max(r["box"][3] for r in t["rows"]) - t["view"][1]
    rows_width = max(r["box"][2] for r in t["rows"]) - min(r["box"][0] for r in t["rows"])
    expected = min((alone - 5) // 3 - 50, rows_height + 50)
    wider = 800 > width
    if wider:
        expected += 30
    shot = walk.screenshot("timeline-pane-height.png")
    walk.note("survey window %d x %d: plan %d high, timeline pane %d high (rows %d high, %d wide now); "
              "the third less 50: %d, rows and 50: %d, 30 more for wider rows: %s; expected %d (%s)" %
              (width, alone, plan_height, pane, rows_height, rows_width, (alone - 5) // 3 - 50, rows_height + 50,
               wider, expected, shot))
    if abs(pane - expected) > 2:
        raise StepFailed("the timeline pane is %d high, not %d (%s)" % (pane, expected, shot))
    view = t["view"]
    if any(r["box"][3] > view[3] for r in t["rows"]):
        raise StepFailed("rows reach below the timeline's main view %s: %s" % (view, t["rows"]))


def double_click(walk, x, y):
    walk.run(["xdotool", "mousemove", str(int(x)), str(int(y))], check=True)
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)


def each_double_click_opens_its_own(walk):
    """A double click on each occupation's bar opens the occupation sheet of that occupation (the
    station its label names, its stop the project's to the tenth of a second it shows); on each
    file's bar beside its occupations, the dialog of that file."""
    for station in STATIONS:
        t = timeline(walk)
        occ = occupation_of(t, station)
        box = occ["box"]
        double_click(walk, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
        sheet = walk.window("Occupation.*", 20)
        shot = walk.screenshot("occupation-sheet-%s.png" % station)
        opened = walk.until(lambda: [o for o in timeline(walk)["occupations"] if o["open"]] or None, 10,
                            "the timeline opened no occupation's sheet")
        walk.note("double click on %s's occupation: the sheet of %s opened (%s)" %
                  (station, [o["station"] for o in opened], shot))
        if [o["station"] for o in opened] != [station]:
            raise StepFailed("a double click on the occupation labelled %s opened the sheet of %s" %
                             (station, [o["station"] for o in opened]))
        texts = shown_in(walk, sheet)
        walk.note("the sheet reads: %s" % texts)
        other = [s for s in STATIONS if s != station][0]
        if station not in texts or other in texts:
            raise StepFailed("the sheet opened on the occupation labelled %s shows %s" % (station, texts))
        # Its stop is the project's, to the tenth it shows (3040's last epoch lies 4 ms before
        # the whole second: it shows as the next second, not the one before).
        stop = segments(walk)[station][2] - GPS_WEEK * 604800
        shown = texts[texts.index("Stop:") + 1] if "Stop:" in texts[:-1] else ""
        m = re.fullmatch(r"%d / (\d+)\.(\d+)" % GPS_WEEK, shown)
        walk.note("%s's stop: %.3f s of the week in the project, %r in the sheet" % (station, stop, shown))
        if not m or abs(float("%s.%s" % m.groups()) - stop) > 0.5 * 10 ** -len(m.group(2)) + 1e-6:
            raise StepFailed("the sheet shows %s's stop as %r, the project holds %.3f" % (station, shown, stop))
        walk.key(sheet, "Escape")
        walk.gone(sheet, 10, "the occupation sheet (Escape)")
    for station in STATIONS:
        t = timeline(walk)
        occ = occupation_of(t, station)
        strip = [f for f in t["files"] if f["row"] == occ["row"]][0]
        # A point of the file's bar that no occupation covers.
        box = strip["box"]
        x = (box[0] + box[2]) / 2
        ys = [y for y in range(box[1] + 1, box[3] - 1)
              if not any(o["box"][1] <= y <= o["box"][3] and o["box"][0] <= x <= o["box"][2] for o in t["occupations"])]
        if not ys:
            raise StepFailed("the occupations cover the whole bar of %s: %s" % (strip["name"], box))
        double_click(walk, x, ys[len(ys) // 2])
        dialog = walk.window("Survey.*", 20)
        opened = walk.until(lambda: [f for f in timeline(walk)["files"] if f["open"]] or None, 10,
                            "the timeline opened no file's dialog")
        walk.note("double click on %s's bar: the dialog of %s opened" % (strip["name"], [f["name"] for f in opened]))
        if [f["name"] for f in opened] != [strip["name"]]:
            raise StepFailed("a double click on the bar of %s opened the dialog of %s" %
                             (strip["name"], [f["name"] for f in opened]))
        texts = shown_in(walk, dialog)
        walk.note("the file's dialog reads: %s" % texts)
        other = [f["name"] for f in t["files"] if f["name"] != strip["name"]][0]
        if not any(strip["name"] in x for x in texts) or any(other in x for x in texts):
            raise StepFailed("the dialog opened on the bar labelled %s shows %s" % (strip["session"], texts))
        # The file's rate, as its dialog shows it: the interval the receiver logged at.
        rates = [float(x) for x in texts if re.fullmatch(r"\d+(\.\d+)?", x)]
        if 30.0 not in rates:
            raise StepFailed("the dialog of %s shows no rate of 30 s: %s" % (strip["name"], texts))
        walk.key(dialog, "Escape")
        walk.gone(dialog, 10, "the file's dialog (Escape)")


def shown_in(walk, window):
    """The texts of a window as a screen reader reads them, once they are there."""
    title = walk.run(["xdotool", "getwindowname", window]).strip()
    return walk.until(lambda: feet_project.window_texts(walk, title) or None, 20,
                      "the window %r shows nothing on the accessibility bus" % title)


def drag_the_end_of_an_occupation(walk):
    """The right end of 3040's occupation dragged 80 pixels to the left with the mouse: the
    occupation ends earlier, on an epoch of its file (the time its RINEX file gives, to the
    millisecond the raw data keeps, not a whole step of the rate from the file's start), and the
    project's Segment row holds that end; 0759's is untouched."""
    before = segments(walk)
    t = timeline(walk)
    occ = occupation_of(t, "3040")
    box = occ["box"]
    x, y = box[2] - 2, (box[1] + box[3]) // 2
    walk.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"], check=True)
    for step in range(1, 9):
        walk.run(["xdotool", "mousemove", str(x - DRAG_PIXELS * step // 8), str(y)], check=True)
    walk.run(["xdotool", "mouseup", "1"], check=True)
    walk.idle()
    walk.screenshot("timeline-end-dragged.png")
    after = walk.until(lambda: (lambda s: s if s.get("3040") and s["3040"][2] != before["3040"][2] else None)(segments(walk)),
                       20, "the dragged end did not reach the project: %s" % segments(walk))
    t2 = timeline(walk)
    occ2 = occupation_of(t2, "3040")
    walk.note("3040's occupation: stop %.3f before, %.3f after the drag (Segment EditStopTime %r -> %r); bar %s -> %s" %
              (occ["stop"], occ2["stop"], before["3040"][2], after["3040"][2], box, occ2["box"]))
    if not after["3040"][2] < before["3040"][2]:
        raise StepFailed("the end dragged to the left stands at %r, before %r" % (after["3040"][2], before["3040"][2]))
    if after["0759"] != before["0759"]:
        raise StepFailed("0759's segment changed too: %s -> %s" % (before["0759"], after["0759"]))
    # The epochs of 3040's RINEX file on the project's time scale (GPS seconds since 6 January
    # 1980): its receiver steps its clock by a millisecond now and then, so that they drift 4 ms
    # from whole half minutes over the hour.
    epochs = rinex_epochs(os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss", "30400920.05o"))
    nearest = min(epochs, key=lambda e: abs(e - after["3040"][2]))
    dropped = after["3040"][2]
    walk.note("the new end of 3040's occupation: %r = %s GPS, %.3f s from the file's epoch %d at %s" %
              (dropped, gps_text(dropped), dropped - nearest, epochs.index(nearest), gps_text(nearest)))
    if abs(dropped - nearest) > 0.0005:
        raise StepFailed("the new end %s is %.3f s from the file's nearest epoch %s" %
                         (gps_text(dropped), dropped - nearest, gps_text(nearest)))
    if not before["3040"][2] - DRAG_PIXELS * 1.5 * (occ["stop"] - occ["start"]) / (box[2] - box[0]) < dropped:
        raise StepFailed("the end dragged %d pixels went to %s" % (DRAG_PIXELS, gps_text(dropped)))


GPS_ORIGIN = datetime.datetime(1980, 1, 6)


def rinex_epochs(path):
    """The epoch times of a RINEX 2 observation file, in GPS seconds since 6 January 1980."""
    times = []
    with open(path) as f:
        for line in f:
            if "END OF HEADER" in line:
                break
        for line in f:
            m = re.match(r"^ (\d\d) ([ \d]\d) ([ \d]\d) ([ \d]\d) ([ \d]\d) ([ \d]\d\.\d{7})  [0-6]", line)
            if m:
                y, mo, d, h, mi = (int(v) for v in m.groups()[:5])
                t = datetime.datetime(2000 + y if y < 80 else 1900 + y, mo, d, h, mi) - GPS_ORIGIN
                times.append(t.days * 86400 + t.seconds + float(m.group(6)))
    return times


def gps_text(t):
    return (GPS_ORIGIN + datetime.timedelta(seconds=t)).strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]

STEPS = [("ask the program for an account of its views", plan_mouse.ask_for_the_views_state),
         ("a session bus for a screen reader", a_session_bus_for_a_screen_reader)] + FROM_GEONET + [
    ("View > Timeline: the GEONET pair on two rows, each file with its own occupation", the_pair_on_two_rows),
    ("the timeline pane takes the height of its rows", the_timeline_pane_takes_the_height_of_its_rows),
    ("a double click on each occupation and each file opens its own", each_double_click_opens_its_own),
    ("drag the end of 3040's occupation with the mouse: the new end in the project", drag_the_end_of_an_occupation),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
