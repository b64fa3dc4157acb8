#!/usr/bin/python3
"""A surveyor's first hour in the real desktop program, driven only by real input events.

Starts the program of the build on the X display it is given (xvfb-run), under the openbox window
manager (without one no window gets the keyboard focus), with fresh settings and home folders, and
walks the road a new user walks: closes the tip, makes a project from the shipped template, closes
its property sheet, imports field files, waits for the recompute, and checks the project database
(sqlite3) and a screenshot of the plan. Each step has a time-out; a failure names its step. The
program's standard error, the screenshots and a log are kept in the output folder.

    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 walkthrough.py \\
        --program <build>/desktop/brannock --out <folder>

A later step is a function that takes the walk (Walk) and a line in STEPS.
"""
import argparse
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(HERE, "data")


class StepFailed(Exception):
    pass


# ---- the dialog layouts: controls are found where the front end puts them -------------------

def dialog_layouts(path):
    """Dialog id -> (width, height, {control id: (x, y, w, h)}) in dialog units, from a .ui file."""
    layouts = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "dialog" and len(words) >= 6:
                current = int(words[1]) if words[1].isdigit() else None
                if current is not None:
                    layouts[current] = (int(words[4]), int(words[5]), {})
            elif words[0] == "end":
                current = None
            elif current is not None and len(words) >= 6:
                try:
                    layouts[current][2][int(words[1])] = tuple(int(w) for w in words[2:6])
                except ValueError:
                    pass
    return layouts


class Walk:
    def __init__(self, program, out, timeout_scale):
        self.program = program
        self.out = out
        self.scale = timeout_scale
        self.work = tempfile.mkdtemp(prefix="walkthrough-")
        self.home = os.path.join(self.work, "home")
        self.settings = os.path.join(self.work, "settings")
        os.makedirs(self.home)
        os.makedirs(self.settings)
        self.layouts = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))
        self.layouts[REVIEW] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[REVIEW]
        self.env = dict(os.environ)
        self.env.update({"HOME": self.home, "CORVANE_HOME": self.settings, "XDG_RUNTIME_DIR": self.work,
                         "XDG_CONFIG_HOME": os.path.join(self.home, ".config")})
        self.env.pop("QT_QPA_PLATFORM", None)
        # The sanitizers' report at exit is not what this test is about: the program is ended.
        self.env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0"
        self.stderr_path = os.path.join(out, "brannock.stderr")
        self.log = open(os.path.join(out, "walkthrough.log"), "w")
        self.wm = None
        self.app = None
        self.project = None
        self.main = None
        self.messages = []

    # ---- processes

    def start(self):
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.until(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).find("window id") >= 0, 20,
                   "the window manager openbox did not start")
        self.app = subprocess.Popen([self.program], env=self.env, cwd=self.home, stdout=subprocess.DEVNULL,
                                    stderr=open(self.stderr_path, "w"))

    def stop(self):
        for p in (self.app, self.wm):
            if p and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if os.environ.get("WALKTHROUGH_KEEP"):
            print("walkthrough: the settings, home and project folders are kept in " + self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    def alive(self):
        return self.app is not None and self.app.poll() is None

    def run(self, command, check=False):
        r = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           timeout=30)
        if check and r.returncode != 0:
            raise StepFailed("%s failed: %s" % (" ".join(command), r.stdout.strip()))
        return r.stdout

    def note(self, text):
        self.log.write(text + "\n")
        self.log.flush()

    # ---- waiting

    def until(self, condition, seconds, failure):
        end = time.monotonic() + seconds * self.scale
        while True:
            if self.app is not None and not self.alive():
                raise StepFailed("the program ended (exit %s) while waiting: %s" % (self.app.returncode, failure))
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                raise StepFailed(failure + " (after %g s)" % (seconds * self.scale))
            time.sleep(0.2)

    # ---- windows and input

    def windows(self, title):
        """The visible windows whose whole title matches the pattern."""
        ids = self.run(["xdotool", "search", "--onlyvisible", "--name", title]).split()
        found = []
        for i in ids:
            if not i.isdigit():
                continue
            name = self.run(["xdotool", "getwindowname", i]).strip()
            if re.fullmatch(title, name):
                found.append(i)
        return found

    def window(self, title, seconds=20):
        return self.until(lambda: (self.windows(title) or [None])[0], seconds,
                          "no window titled \"%s\" appeared" % title)

    def gone(self, window, seconds=20, what=None):
        self.until(lambda: window not in self.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split(),
                   seconds, "the window %s stayed open" % (what or window))

    def size(self, window):
        info = self.run(["xwininfo", "-id", window])
        width = int(re.search(r"Width: (\d+)", info).group(1))
        height = int(re.search(r"Height: (\d+)", info).group(1))
        return width, height

    def click(self, window, x, y, button=1):
        self.run(["xdotool", "mousemove", "--window", window, str(int(x)), str(int(y))], check=True)
        time.sleep(0.15)
        self.run(["xdotool", "click", str(button)], check=True)
        time.sleep(0.3)

    def focus(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window])
        time.sleep(0.2)

    def key(self, window, *keys):
        self.focus(window)
        self.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=True)
        time.sleep(0.3)

    def type(self, window, text):
        self.focus(window)
        # (After "--" a text that starts with a minus sign is typed, not read as an option.)
        self.run(["xdotool", "type", "--delay", "15", "--", text], check=True)
        time.sleep(0.2)

    def control(self, window, dialog, control, row=None):
        """Where the front end draws a control of a dialog template: its centre, or the centre of
        one row of a list (rows one character height high)."""
        width, height, controls = self.layouts[dialog]
        pw, ph = self.size(window)
        sx, sy = pw / width, ph / height
        x, y, w, h = controls[control]
        if row is None:
            return (x + w / 2) * sx, (y + h / 2) * sy
        return (x + w / 2) * sx, y * sy + 1 + (row + 0.5) * 8 * sy

    def click_control(self, window, dialog, control, row=None):
        self.click(window, *self.control(window, dialog, control, row))

    # ---- pictures

    def screenshot(self, name):
        path = os.path.join(self.out, name)
        self.run(["import", "-window", "root", path], check=True)
        return path

    def pixels(self, path):
        """The screenshot as (width, height, bytes of RGB)."""
        size = self.run(["/usr/bin/identify", "-format", "%w %h", path]).split()
        raw = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"], stdout=subprocess.PIPE,
                             check=True).stdout
        return int(size[0]), int(size[1]), raw

    # ---- the project

    def database(self):
        return os.path.join(self.project, "qvx_v160.MDB")

    def sql(self, statement):
        r = subprocess.run(["sqlite3", "-readonly", "-cmd", ".timeout 10000", "-separator", "|", self.database(), statement],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
        if r.returncode != 0:
            raise StepFailed("sqlite3 could not read the project database: " + r.stderr.strip())
        return [line.split("|") for line in r.stdout.splitlines()]

    def answer_messages(self, seconds):
        """Answers every message box that comes up within the time with Enter; their pictures are kept."""
        end = time.monotonic() + seconds
        answered = 0
        while time.monotonic() < end:
            boxes = self.windows("Corvane Fenwold")
            if not boxes:
                time.sleep(0.3)
                continue
            answered += 1
            picture = self.screenshot("message-%02d.png" % (len(self.messages) + 1))
            self.messages.append(picture)
            self.note("message box answered: " + picture)
            self.key(boxes[0], "Return")
            self.gone(boxes[0], 10, "message box")
        return answered


# ---- the steps --------------------------------------------------------------------------------

LIST_BAR_FIRST_ITEM = (92, 104)  # the first item of the list bar's open folder, in the main window
PROPERTY_SHEET_OK = (224, 22)   # the property sheet's OK, from its window's lower right corner
PROPERTY_SHEET_FEATURE_TAB = (340, 26)  # the Feature Codes tab, from the sheet's top left
SURVEY_MENU = (108, 8)           # the menu bar's Survey menu, in the main window
TOOLBAR_UNDO, TOOLBAR_REDO = (141, 37), (165, 37)  # the Standard toolbar's Undo and Redo, in the main window
NEW_PROJECT, IMPORT = 110, 2023  # dialog templates
REVIEW, REVIEW_GRID = 2035, 1572 # the raw data review and its grid
REVIEW_COLUMNS = [24, 56, 80, 90, 120, 120, 100, 104, 104, 140, 110, 110]  # its column widths in pixels
REVIEW_ROW = 19                  # its row height in pixels
REVIEW_ANTENNA = 9               # the antenna type column
IMPORT_FILTER_LIST = 1273
DATA_COLLECTOR_FILES = 3         # its row among the Survey filters
RAW_DATA_FILES = 5               # the raw GPS data file filter's row there
OTHER_TAB_ROWS = {4}             # rows of the survey library's filter table listed on the Other tab (NMEA)
PROJECT = "First Hour"


def start(walk):
    walk.start()
    walk.main = walk.window("Corvane Fenwold", 60)
    # The shipped planforms go to the program's system folder, where the plot looks for them,
    # and nothing into the folder the program was started in.
    system = os.path.join(os.path.dirname(walk.program), "System")
    if not os.path.exists(os.path.join(system, "default.frm")):
        raise StepFailed("the shipped planforms are not in the system folder " + system)
    if os.path.exists(os.path.join(walk.home, "System")):
        raise StepFailed("the program made a System folder in the folder it was started in")


def close_the_tip(walk):
    tip = walk.window("Tip of the Day", 60)
    walk.key(tip, "Escape")
    walk.gone(tip, 10, "Tip of the Day (Escape)")


def new_project(walk):
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("New Project")
    time.sleep(0.5)
    walk.screenshot("new-project.png")
    walk.type(dialog, PROJECT)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "New Project")
    walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", PROJECT)
    walk.until(lambda: os.path.exists(walk.database()), 20, "no project database in " + walk.project)
    # The program writes the project's settings after it has opened the copied template, so they
    # are read until both marks are there.
    settings = os.path.join(walk.project, "qvx_v160.ini")

    def read_settings():
        try:
            return open(settings, encoding="latin-1").read()
        except OSError:
            return ""

    def marked():
        ini = read_settings()
        return "Project Template Name=Default" in ini and "Is Default Projection=1" in ini

    try:
        walk.until(marked, 20, "the project's settings name no Default template or default projection")
    except StepFailed as failure:
        raise StepFailed(str(failure) + ": " + read_settings())


def close_the_property_sheet(walk):
    sheet = walk.window("Project Properties", 30)
    width, height = walk.size(sheet)
    walk.click(sheet, width - PROPERTY_SHEET_OK[0], height - PROPERTY_SHEET_OK[1])
    walk.gone(sheet, 10, "Project Properties (OK)")


def choose_a_library_on_the_feature_page(walk):
    """The project properties' Feature Codes page: with "Process feature codes
    on import" ticked its Browse opens the feature code library chooser; Escape closes it and the
    box is unticked again, so the project keeps its settings."""
    sheet = walk.window("Project Properties", 30)
    walk.click(sheet, *PROPERTY_SHEET_FEATURE_TAB)
    time.sleep(0.5)
    walk.key(sheet, "alt+p")
    walk.key(sheet, "alt+b")
    chooser = walk.window("Choose a Feature Code Library", 10)
    time.sleep(0.5)
    walk.screenshot("feature-page-library-chooser.png")
    walk.key(chooser, "Escape")
    walk.gone(chooser, 10, "the library chooser (Escape)")
    walk.key(sheet, "alt+p")
    time.sleep(0.3)
    walk.screenshot("feature-page.png")


def choose_file(walk, path):
    """Types the path into the file chooser's name field and opens it. The chooser lists its folder
    and puts the focus into that field after it shows, and on a busy machine the first keys can
    come before it: the path is typed again over whatever the field holds until the chooser goes."""
    chooser = walk.window("Open")
    for attempt in range(3):
        time.sleep(0.5)
        walk.key(chooser, "ctrl+a")
        walk.type(chooser, path)
        walk.key(chooser, "Return")
        try:
            walk.gone(chooser, 8, "the file chooser")
            return
        except StepFailed:
            if attempt == 2:
                raise
            if chooser not in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
                return


def import_field_file(walk, path):
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the import")


def expected_points(job):
    points = {}
    for line in open(os.path.join(DATA, job + ".expected")):
        name, north, east, elevation = line.split()
        points[name] = (float(north), float(east), float(elevation))
    return points


def check_points(walk, job, station):
    expected = expected_points(job)
    names = ",".join("'%s'" % n for n in expected)

    def recomputed():
        rows = walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point WHERE Name IN (%s) "
                        "AND Northing IS NOT NULL AND Easting IS NOT NULL AND Elevation IS NOT NULL" % names)
        return rows if len(rows) == len(expected) else None

    rows = walk.until(recomputed, 60, "the recompute did not position the points of %s: %s" %
                      (job, walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point")))
    for name, north, east, elevation in rows:
        want = expected[name]
        got = (float(north), float(east), float(elevation))
        worst = max(abs(a - b) for a, b in zip(got, want))
        walk.note("%s: %s, field %s, %.4f m apart" % (name, got, want, worst))
        if worst > 0.001:
            raise StepFailed("point %s of %s is at %s, the field computed %s" % (name, job, got, want))
    count = walk.sql("SELECT COUNT(*) FROM Point WHERE Name IN (%s, '%s')" % (names, station))[0][0]
    if int(count) != len(expected) + 1:
        raise StepFailed("%s points of %s and its station in the project, not %d" % (count, job, len(expected) + 1))


def import_the_sdr_file(walk):
    # The first job places the project on the default projection: the recompute follows by itself
    # at the next idle time.
    import_field_file(walk, os.path.join(DATA, "first_hour.sdr"))
    check_points(walk, "first_hour", "ST1")


def import_the_dc_file(walk):
    # An import into a project whose coordinate system it leaves as it was only marks the project
    # as needing a recompute (the status bar's indicator): the surveyor recomputes (Survey, Recompute).
    import_field_file(walk, os.path.join(DATA, "second_day.dc"))
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    walk.answer_messages(3)
    check_points(walk, "second_day", "ST2")


def undo_and_redo_the_recompute(walk):
    """The toolbar's Undo takes the recompute of the DC file's points back (their coordinates empty
    again in the database) and Redo puts them back to the very digits the recompute stored."""
    names = ",".join("'%s'" % n for n in expected_points("second_day"))
    # Every bit of the stored reals, and how many of the points have a northing.
    query = ("SELECT Name, printf('%%.17g %%.17g %%.17g', Northing, Easting, Elevation) FROM Point "
             "WHERE Name IN (%s) ORDER BY Name" % names)
    placed = "SELECT COUNT(*) FROM Point WHERE Name IN (%s) AND Northing IS NOT NULL" % names
    stored = walk.sql(query)
    if int(walk.sql(placed)[0][0]) != len(stored) or not stored:
        raise StepFailed("the recompute's points are not stored before the undo: %s" % stored)
    walk.click(walk.main, *TOOLBAR_UNDO)
    walk.until(lambda: int(walk.sql(placed)[0][0]) == 0 or None, 30,
               "Undo did not take the recompute back: %s" % walk.sql(query))
    walk.screenshot("recompute-undone.png")
    walk.click(walk.main, *TOOLBAR_REDO)
    walk.until(lambda: walk.sql(query) == stored or None, 30,
               "Redo did not put the recompute back as it was: %s, not %s" % (walk.sql(query), stored))
    walk.note("undo and redo of the recompute: %s" % stored)
    walk.screenshot("recompute-redone.png")


def recompute_again_and_nothing_moves(walk):
    """A second Survey > Recompute, with nothing changed since, writes its report anew and leaves
    every point's stored coordinates, heights and qualities as they were, to the last bit."""
    query = ("SELECT Name, printf('%.17g %.17g %.17g %.17g %.17g %.17g', Northing, Easting, Elevation, "
             "Latitude, Longitude, EllipsoidHeight), HorizontalQuality, ElevationQuality, "
             "EllipsoidHeightQuality FROM Point ORDER BY PointID")
    stored = walk.sql(query)
    report = os.path.join(walk.project, "Reports", "4", "Recompute.html")
    if not stored or not os.path.exists(report):
        raise StepFailed("no recomputed points or no recompute report before the second recompute")
    written = os.stat(report).st_mtime_ns
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    walk.until(lambda: os.stat(report).st_mtime_ns != written or None, 60,
               "the second recompute wrote no report")
    walk.answer_messages(3)
    again = walk.sql(query)
    if again != stored:
        moved = [(a, b) for a, b in zip(stored, again) if a != b]
        raise StepFailed("the second recompute moved points: %s" % moved[:5])
    walk.note("second recompute: %d points as they were" % len(again))
    walk.screenshot("recompute-again.png")


def plan_area(width, height, raw, main_box, background=255):
    """A plan's drawing area: the rows of the box with a long run of the plan's background grey
    level (white in the survey plan, black in the road link's), and the span of those runs. Texts
    in that colour (a title) make only short runs."""
    x0, y0, x1, y1 = main_box
    left, top, right, bottom = x1, y1, x0, y0
    for y in range(y0, y1):
        row = y * width * 3
        run_start, best = None, (0, 0)
        for x in range(x0, x1 + 1):
            i = row + x * 3
            plain = x < x1 and raw[i] == background and raw[i + 1] == background and raw[i + 2] == background
            if plain and run_start is None:
                run_start = x
            elif not plain and run_start is not None:
                if x - run_start > best[1] - best[0]:
                    best = (run_start, x)
                run_start = None
        if best[1] - best[0] >= 100:
            left, right = min(left, best[0]), max(right, best[1])
            top, bottom = min(top, y), max(bottom, y + 1)
    return left, top, right, bottom


def the_plan_shows_the_points(walk):
    # The list bar is on the left; the plan lies in the rest of the window.
    box = mdi_box(walk)
    time.sleep(1.0)
    shot = walk.screenshot("plan.png")
    drawn, (left, top, right, bottom) = plan_pixels(walk, shot, box)
    if right - left < 50 or bottom - top < 50:
        raise StepFailed("no plan view on the screen (%s)" % shot)
    walk.note("plan area %s: %d drawn pixels" % ((left, top, right, bottom), drawn))
    if drawn < 40:
        raise StepFailed("the plan (%d x %d pixels at %d,%d) shows no points: %d drawn pixels (%s)" %
                         (right - left, bottom - top, left, top, drawn, shot))


def a_hostile_file_fails_and_the_program_goes_on(walk):
    # A job whose calibration names a geoid model this machine lacks.
    before = walk.sql("SELECT COUNT(*) FROM Point")[0][0]
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, os.path.join(SOURCE, "survey", "dcimport", "tests", "data", "ov1070.sdr"))
    # Its questions and the report of the failed import, until the Import dialog is back alone:
    # a message box is answered with Enter, any other dialog (the choice of a datum transformation
    # this machine lacks) cancelled with Escape. The report comes when the import has ended.
    answered = 0
    quiet_since = time.monotonic()
    end = time.monotonic() + 90 * walk.scale
    while True:
        others = [w for w in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                  if w != walk.main and w not in walk.windows("Import")]
        titled = [(w, walk.run(["xdotool", "getwindowname", w]).strip()) for w in others]
        # The Import dialog itself may be found by the first search and not yet by the second.
        titled = [(w, t) for w, t in titled if t != "Import"]
        if titled:
            window, title = titled[0]
            picture = walk.screenshot("hostile-%02d.png" % (answered + 1))
            walk.note("hostile import: window \"%s\" (%s)" % (title, picture))
            walk.key(window, "Return" if title == "Corvane Fenwold" else "Escape")
            walk.gone(window, 10, "\"%s\"" % title)
            answered += 1
            quiet_since = time.monotonic()
        elif walk.windows("Import") and time.monotonic() - quiet_since > 12 * walk.scale:
            break
        if time.monotonic() > end:
            raise StepFailed("the Import dialog did not come back after the failed import")
        time.sleep(0.3)
    if not answered:
        raise StepFailed("the failed import showed no message")
    walk.key(walk.windows("Import")[0], "Escape")
    walk.until(lambda: not walk.windows("Import"), 10, "the Import dialog did not close on Escape")
    after = walk.sql("SELECT COUNT(*) FROM Point")[0][0]
    if after != before:
        raise StepFailed("the failed import changed the project: %s points, %s before" % (after, before))
    # Still answering: the list bar opens the Import dialog again.
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    again = walk.window("Import", 20)
    walk.key(again, "Escape")
    walk.gone(again, 10, "Import (Escape)")


def m5_row():
    """The M5 job filter's row in the Import dialog: after the data collector filter (row 1 of the
    survey library's filter table), the rows of that table that come before it (2 to 13)."""
    rows = set()
    for folder, _, files in os.walk(os.path.join(SOURCE, "survey")):
        if os.sep + "tests" in folder:
            continue
        for name in files:
            if name.endswith(".cpp"):
                text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
                rows.update(int(k) for k in re.findall(r"importRow\[(\d+)\]\s*=", text))
                for loop in re.findall(r"for \(int row : \{([\d, ]+)\}\)\s*\n\s*seams\.importRow", text):
                    rows.update(int(k) for k in loop.split(","))
    return DATA_COLLECTOR_FILES + 1 + len([k for k in rows if 2 <= k < 14 and k not in OTHER_TAB_ROWS])


def import_an_m5_job(walk):
    # A K500 job: control points, a free station on two of them, shots on both faces, through a
    # prism beside the point, by distance and height, by coordinate differences, and a known
    # station. The job and what it must give are written by the M5 tests' script.
    jobs = os.path.join(walk.out, "m5")
    walk.run(["/usr/bin/python3", os.path.join(SOURCE, "survey", "m5", "tests", "make_m5_jobs.py"), jobs], check=True)
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, m5_row())
    time.sleep(0.5)
    walk.screenshot("m5-import-filter.png")
    # The filter's options: the M5 page and the duplicate point page; cancelled.
    walk.click_control(dialog, IMPORT, 1270)
    sheet = walk.window("Import Options", 20)
    time.sleep(0.5)
    walk.screenshot("m5-import-options.png")
    # The layout of the point identification, with its preview line.
    walk.key(sheet, "alt+l")
    layout = walk.window("Point Layout", 20)
    time.sleep(0.5)
    walk.screenshot("m5-point-layout.png")
    walk.key(layout, "Escape")
    walk.gone(layout, 10, "Point Layout (Escape)")
    walk.key(sheet, "Escape")
    walk.gone(sheet, 10, "Import Options (Escape)")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, os.path.join(jobs, "k500_stations.m5"))
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the M5 import")
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    walk.answer_messages(3)
    expected = [line.split() for line in open(os.path.join(jobs, "k500_stations.expected"))]
    stations = walk.sql("SELECT COUNT(*) FROM [Terrestrial Setup] WHERE BacksightPointID <> 0 AND PointID IN "
                        "(SELECT PointID FROM Point WHERE Name IN ('STN1', 'CP3'))")[0][0]
    if int(stations) != 2:
        raise StepFailed("%s station set-ups of the M5 job, not 2" % stations)
    for row in expected:
        if row[0] not in ("point", "truth"):
            continue
        name, want = row[1], tuple(float(v) for v in row[2:5])
        rows = walk.until(lambda: walk.sql("SELECT Northing, Easting, Elevation FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL AND Elevation IS NOT NULL" % name), 60,
                          "the M5 point %s has no position" % name)
        got = tuple(float(v) for v in rows[0])
        worst = max(abs(a - b) for a, b in zip(got, want))
        walk.note("M5 %s %s: %s, job %s, %.4f m apart" % (row[0], name, got, want, worst))
        if worst > 0.001:
            raise StepFailed("the M5 %s %s is at %s, the job gives %s" % (row[0], name, got, want))


def review_cell(walk, review, row, col, clicks=1):
    """Clicks a cell of the raw data review's grid (its columns have fixed widths)."""
    gx, gy = walk.control(review, REVIEW, REVIEW_GRID)
    width, height, controls = walk.layouts[REVIEW]
    pw, ph = walk.size(review)
    x0 = controls[REVIEW_GRID][0] * pw / width + 2
    y0 = controls[REVIEW_GRID][1] * ph / height + 2
    x = x0 + sum(REVIEW_COLUMNS[:col]) + REVIEW_COLUMNS[col] / 2
    y = y0 + REVIEW_ROW * row + REVIEW_ROW / 2
    for _ in range(clicks):
        walk.click(review, x, y)


def import_a_raw_data_file(walk):
    """File > Import of a receiver raw data file (made here with the raw data test helpers): a
    static session of two stations, written as one CDB row with its occupations, and the file
    filed in the project's raw data folder."""
    sys.path[:0] = [os.path.join(SOURCE, "baseline", "engine", "observations", "tests", "tools"),
                    os.path.join(SOURCE, "components", "ulvanta", "tests")]
    import rawfix
    path = os.path.join(walk.work, "RAW0759.dat")
    walk.raw_file = path
    station = lambda name: [("note", 1, {}), ("note", 3, {67: name, 0: "walk-through"})]
    # The receiver's reference position near the points the jobs brought (their latitude and
    # longitude in the project), so that the plan shows the stations beside them.
    rows = walk.sql("SELECT Latitude, Longitude FROM Point WHERE Name = 'D1' AND Latitude IS NOT NULL")
    lat, lon = (float(rows[0][0]), float(rows[0][1])) if rows else (35.6663, 139.7922)
    walk.note("raw data reference position %.8f %.8f" % (lat, lon))
    rawfix.write(path, [("ref", "0759", lat + 0.0002, lon + 0.0002, 59.7, 1.5, b"0759"),
                        ("rx", 124, "GEODETIC RX", 0)] +
                 station("RAW1") + [("epochs", 30, [3, 7, 11, 19])] + [("note", 49, {})] + station("RAW2") +
                 [("epochs", 30, [3, 7, 11, 19])], interval=30.0)
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, RAW_DATA_FILES)
    walk.screenshot("raw-data-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    # The review: one row per occupation; the surveyor opens the antenna cell of the first row,
    # closes it again and accepts.
    review = walk.window("Review Raw Data", 30)
    time.sleep(1.0)
    walk.screenshot("raw-data-review.png")
    review_cell(walk, review, 1, REVIEW_ANTENNA, clicks=2)
    time.sleep(0.5)
    walk.key(review, "alt+Down")
    time.sleep(0.8)
    walk.screenshot("raw-data-review-antenna-cell.png")
    walk.key(review, "Escape")
    time.sleep(0.3)
    walk.click_control(review, REVIEW, 1)
    walk.gone(review, 20, "the raw data review")
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the raw data import")
    rows = walk.until(lambda: walk.sql("SELECT Name FROM CDB") or None, 30,
                      "no session of the raw data file in the project")
    if rows != [["RAW0759.dat"]]:
        raise StepFailed("the sessions in the project are %s" % rows)
    occupations = walk.sql("SELECT p.Name, s.SegmentType FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                           "JOIN Segment s ON s.SegmentID = o.[Segment ID] ORDER BY o.Time")
    walk.note("raw data occupations: %s" % occupations)
    if occupations != [["RAW1", "2"], ["RAW2", "2"]]:
        raise StepFailed("the raw data file's occupations are %s" % occupations)
    filed = os.path.join(walk.project, "Data Files", "Corvane Files", "RAW0759.dat")
    walk.until(lambda: os.path.exists(filed) or None, 20, "the raw data file was not filed in " + filed)
    time.sleep(1.0)
    walk.screenshot("raw-data-imported.png")


def show_the_timeline_below_the_plan(walk):
    """View > Timeline in the Survey workspace: the timeline pane opens below the plan with the
    ruler, the receiver labels and the rows of the raw data file imported before; the plan stays
    above it. View > Timeline again gives the plan its place back."""
    main = walk.main
    info = walk.run(["xwininfo", "-id", main])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    mw, mh = walk.size(main)
    time.sleep(0.5)
    before = walk.screenshot("timeline-before.png")
    width, height, raw_before = walk.pixels(before)
    # The plan's white area in the workspace's window.
    x0, y0, x1, y1 = plan_area(width, height, raw_before, (mx + 200, my + 60, mx + mw - 2, my + mh - 30))
    if x1 - x0 < 50 or y1 - y0 < 50:
        raise StepFailed("no plan view before the timeline (%s)" % before)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    time.sleep(2.5)
    after = walk.screenshot("timeline-shown.png")
    _, _, raw_after = walk.pixels(after)
    split = y0 + (y1 - y0) * 2 // 3

    def changed(raw, top, bottom):
        n = total = 0
        for y in range(top, bottom):
            row = y * width * 3
            for x in range(x0, x1):
                i = row + x * 3
                total += 1
                n += raw_before[i:i + 3] != raw[i:i + 3]
        return n / max(1, total)

    lower = changed(raw_after, split, y1)
    walk.note("timeline pane: %.1f %% of the plan's lower third changed" % (100 * lower))
    if lower < 0.05:
        raise StepFailed("View > Timeline showed nothing below the plan (%s, %s)" % (before, after))
    # The plan is still there above the pane.
    left, top, right, bottom = plan_area(width, height, raw_after, (x0, y0, x1, split))
    if right - left < 50 or bottom - top < 30:
        raise StepFailed("the plan is gone above the timeline pane (%s)" % after)
    # A wheel notch over the main view zooms in about the pointer: the ruler and the rows change.
    walk.run(["xdotool", "mousemove", str(x0 + (x1 - x0) * 3 // 4), str(split + (y1 - split) * 3 // 4)], check=True)
    time.sleep(0.3)
    walk.run(["xdotool", "click", "4"], check=True)
    time.sleep(1.5)
    zoomed = walk.screenshot("timeline-zoomed.png")
    _, _, raw_zoomed = walk.pixels(zoomed)
    n = total = 0
    for y in range(split, y1):
        row = y * width * 3
        for x in range(x0, x1):
            i = row + x * 3
            total += 1
            n += raw_after[i:i + 3] != raw_zoomed[i:i + 3]
    walk.note("timeline pane: %.1f %% changed by a wheel notch" % (100 * n / max(1, total)))
    if n < total // 100:
        raise StepFailed("a wheel notch over the timeline changed nothing (%s)" % zoomed)
    # A click on an occupation of the first row selects it and keeps the timeline the active pane;
    # the workspace's menu still hides the pane below.
    walk.click(main, *an_occupation_in_the_timeline(walk, "timeline-occupation"))
    time.sleep(1.0)
    walk.screenshot("timeline-clicked.png")
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    time.sleep(2.0)
    hidden = walk.screenshot("timeline-hidden.png")
    _, _, raw_hidden = walk.pixels(hidden)
    back = changed(raw_hidden, split, y1)
    walk.note("after the timeline: %.1f %% of the plan's lower third differs from before" % (100 * back))
    if back > 0.02:
        raise StepFailed("the plan did not take the timeline pane's place again (%s)" % hidden)
    # Select > Clear Selection: the occupation clicked is no selection for the steps after.
    walk.click(main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.0)


VIEW_MENU, CAD_MENU = (58, 8), (100, 8)   # the menu bar's View and CAD menus, in the main window
SHEET_NAME = (298, 66)                    # the template sheet's name field, from its upper left corner
SHEET_AZIMUTH = (205, 128)                # its point azimuth
SHEET_POINTS_TAB = (113, 24)              # its Points tab
SHEET_LEFT_TEXT = (291, 77)               # the Points page's text left of the point
SHEET_OK = (137, 25)                      # the sheet's OK, from its lower right corner


def label_the_points(walk):
    # The CAD workspace; a label template made in the templates dialog (its name, labels reading
    # east, and each point's height left of it: the plan writes its name on the right), then
    # applied to every record with the annotate command.
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "m"], check=True)
    templates = walk.window("Annotation Templates")
    walk.key(templates, "alt+n")
    sheet = walk.window("New Annotation Template")
    time.sleep(0.5)
    walk.click(sheet, *SHEET_NAME)
    walk.type(sheet, "Point heights")
    walk.click(sheet, *SHEET_AZIMUTH)
    walk.key(sheet, "ctrl+a")
    walk.type(sheet, "90")
    walk.click(sheet, *SHEET_POINTS_TAB)
    walk.click(sheet, *SHEET_LEFT_TEXT)
    walk.type(sheet, "[Elevation]")
    walk.screenshot("annot-template-sheet.png")
    width, height = walk.size(sheet)
    walk.click(sheet, width - SHEET_OK[0], height - SHEET_OK[1])
    walk.gone(sheet, 10, "New Annotation Template (OK)")
    # The row is written as the sheet closes: looked for a while on a loaded machine.
    try:
        rows = walk.until(lambda: walk.sql("SELECT Name, TemplateText2, TemplateRotation FROM [Annotation Template]"),
                          10, "no annotation template stored")
    except StepFailed:
        rows = []
    if rows != [["Point heights", "[Elevation]", "90.0"]]:
        raise StepFailed("the template sheet stored %s" % rows)
    walk.key(templates, "Return")
    walk.gone(templates, 10, "Annotation Templates (Close)")
    walk.click(main, *CAD_MENU)
    # Two items of the menu have the letter p: it moves to the first, Return chooses it.
    walk.run(["xdotool", "key", "p"], check=True)
    time.sleep(0.3)
    walk.run(["xdotool", "key", "Return"], check=True)
    annotate = walk.window("Apply Annotation Template")
    time.sleep(0.5)
    walk.screenshot("annotate-dialog.png")
    walk.key(annotate, "Return")
    walk.gone(annotate, 20, "Apply Annotation Template (OK)")
    placed = walk.sql("SELECT COUNT(*) FROM Point WHERE Northing IS NOT NULL AND Easting IS NOT NULL")[0][0]

    def labelled():
        rows = walk.sql("SELECT COUNT(*), COUNT(DISTINCT [Point ID]) FROM [Point Annotation] WHERE TextExpression = '[Elevation]'")
        return rows[0] if rows and rows[0][1] == placed else None

    walk.until(labelled, 30, "the points of the plan were not all labelled: %s of %s" %
               (walk.sql("SELECT COUNT(*) FROM [Point Annotation]"), placed))
    time.sleep(1.5)
    walk.screenshot("cad-labels.png")


TIMELINE_SUMMARY_BUTTON = (734, 57)   # the Timeline Tools band's Summary List button, on the screen
SUMMARY_FIRST_ROW = (34, 58)           # the summary window's first row, in that window
SUMMARY_SKY_PLOT = (98, 14)            # its tool bar's Sky Plot button, in that window


def open_a_sky_plot_from_the_timeline_summary(walk):
    """With the timeline shown and an occupation selected, the Timeline Tools band's Summary List
    opens the file's summary in a window of its own; its first row selected, the tool bar's Sky
    Plot opens the occupation's sky plot in a window of its own, drawn by the planning library.
    Both windows are closed again and the timeline hidden."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    time.sleep(2.5)
    walk.click(main, *an_occupation_in_the_timeline(walk, "timeline-summary"))
    time.sleep(1.0)
    walk.run(["xdotool", "mousemove", str(TIMELINE_SUMMARY_BUTTON[0]), str(TIMELINE_SUMMARY_BUTTON[1]), "click", "1"],
             check=True)
    summary = walk.window("Timeline Summary.*", 20)
    time.sleep(1.0)
    walk.screenshot("timeline-summary.png")
    walk.click(summary, *SUMMARY_FIRST_ROW)
    time.sleep(0.8)
    walk.click(summary, *SUMMARY_SKY_PLOT)
    plot = walk.window("Sky plot - .*", 20)
    time.sleep(1.5)
    shot = walk.screenshot("timeline-sky-plot.png")
    name = walk.run(["xdotool", "getwindowname", plot]).strip()
    pw, ph = walk.size(plot)
    walk.note("sky plot window %r, %d x %d" % (name, pw, ph))
    if pw < 200 or ph < 200:
        raise StepFailed("the sky plot's window is %d x %d (%s)" % (pw, ph, shot))
    # The plot is drawn: its white page carries the grid's dark lines.
    info = walk.run(["xwininfo", "-id", plot])
    px = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    py = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    width, height, raw = walk.pixels(shot)
    white = dark = 0
    for y in range(max(0, py + 20), min(height, py + ph - 10), 2):
        for x in range(max(0, px + 10), min(width, px + pw - 10), 2):
            r, g, b = raw[(y * width + x) * 3:(y * width + x) * 3 + 3]
            white += r > 240 and g > 240 and b > 240
            dark += r < 160 and g < 160 and b < 160
    walk.note("sky plot: %d white and %d dark samples" % (white, dark))
    if white < 1000 or dark < 50:
        raise StepFailed("the sky plot's window shows no plot (%s)" % shot)
    for window, what in ((plot, "the sky plot"), (summary, "the timeline summary")):
        walk.key(window, "alt+F4")
        walk.gone(window, 20, what + " (Alt+F4)")
        time.sleep(0.5)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    time.sleep(2.0)


def review_an_imported_file_again(walk):
    """The same raw data file chosen again: its occupations are in the project already and show
    locked in the review; the surveyor cancels and nothing more is imported."""
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, RAW_DATA_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, walk.raw_file)
    review = walk.window("Review Raw Data", 30)
    time.sleep(1.0)
    walk.screenshot("raw-data-review-locked.png")
    walk.click_control(review, REVIEW, 2)
    walk.gone(review, 20, "the raw data review")
    walk.answer_messages(3)
    if walk.windows("Import"):
        walk.click_control(walk.window("Import"), IMPORT, 2)
    walk.until(lambda: not walk.windows("Import"), 30, "the Import dialog stayed open after the review was cancelled")
    rows = walk.sql("SELECT COUNT(*) FROM CDB")
    if rows != [["1"]]:
        raise StepFailed("after the cancelled review the project holds %s sessions" % rows)


def kestrum_row():
    """The Kestrum filter's row in the Import dialog: row 13 of the survey library's filter table,
    after the data collector filter and the rows of that table before it (2 to 12)."""
    rows = set()
    for folder, _, files in os.walk(os.path.join(SOURCE, "survey")):
        if os.sep + "tests" in folder:
            continue
        for name in files:
            if name.endswith(".cpp"):
                text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
                rows.update(int(k) for k in re.findall(r"importRow\[(\d+)\]\s*=", text))
                for loop in re.findall(r"for \(int row : \{([\d, ]+)\}\)\s*\n\s*seams\.importRow", text):
                    rows.update(int(k) for k in loop.split(","))
    return DATA_COLLECTOR_FILES + 1 + len([k for k in rows if 2 <= k < 13 and k not in OTHER_TAB_ROWS])


def import_a_brv_job(walk):
    # A BRV job of a Kestrum total station: a station on a known point with one reference object,
    # both faces to two points, a coded point and a station of the height-difference program. The
    # job and what it must give are written by the BRV tests' script.
    jobs = os.path.join(walk.out, "brv")
    walk.run(["/usr/bin/python3", os.path.join(SOURCE, "survey", "jobs", "tests", "make_brv_jobs.py"), jobs],
             check=True)
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, kestrum_row())
    time.sleep(0.5)
    walk.screenshot("brv-import-filter.png")
    # The filter's options: the Kestrum page and the duplicate point page; cancelled.
    walk.click_control(dialog, IMPORT, 1270)
    sheet = walk.window("Import Options", 20)
    time.sleep(0.5)
    walk.screenshot("brv-import-options.png")
    walk.key(sheet, "Escape")
    walk.gone(sheet, 10, "Import Options (Escape)")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, os.path.join(jobs, "stations.brv"))
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the BRV import")
    expected = [line.split() for line in open(os.path.join(jobs, "stations.expected"))]
    for row in expected:
        if row[0] != "point":
            continue
        name, want = row[1], (float(row[2]), float(row[3]))
        rows = walk.until(lambda: walk.sql("SELECT Northing, Easting FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL" % name), 60,
                          "the BRV point %s has no position" % name)
        got = tuple(float(v) for v in rows[0])
        worst = max(abs(a - b) for a, b in zip(got, want))
        walk.note("BRV point %s: %s, job %s, %.4f m apart" % (name, got, want, worst))
        if worst > 0.001:
            raise StepFailed("the BRV point %s is at %s, the job gives %s" % (name, got, want))
    stations = walk.sql("SELECT COUNT(*) FROM [Terrestrial Setup] WHERE BacksightPointID <> 0 AND PointID IN "
                        "(SELECT PointID FROM Point WHERE Name IN ('S1', 'S2'))")[0][0]
    if int(stations) != 2:
        raise StepFailed("%s station set-ups of the BRV job, not 2" % stations)
    shots = walk.sql("SELECT COUNT(*) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] s ON "
                     "s.TerrestrialSetupID = o.TerrestrialSetupID WHERE s.PointID IN "
                     "(SELECT PointID FROM Point WHERE Name IN ('S1', 'S2'))")[0][0]
    if int(shots) != 5:
        raise StepFailed("%s observations of the BRV job, not 5" % shots)


def open_export_on(walk, tab):
    """Opens Export from the list bar's Common Tasks (scrolled until Export is the third of the
    three items it shows whole) and changes to the tab (its place in dialog units)."""
    main = walk.main
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(main, *LIST_BAR_SCROLL_DOWN)
    time.sleep(0.5)
    walk.click(main, LIST_BAR_FIRST_ITEM[0], LIST_BAR_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    dialog = walk.window("Export")
    time.sleep(0.5)
    width, height, _ = walk.layouts[EXPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    time.sleep(0.5)
    return dialog


def export_the_points_as_a_brv_job(walk):
    """File > Export of every point into a Kestrum BRV job: the list bar's Export task, the "Kestrum
    BRV Job" entry of the Survey tab (the Quenby GPS export's options looked at on the way), its
    options and a file chosen in the save dialog. Each point of the BRV
    job just imported must come back with its name and its position to the millimetre, and the
    file must read whole as items "code=value" in lines ending CR LF."""
    main = walk.main
    dialog = open_export_on(walk, SURVEY_TAB)
    # On the way: the Quenby GPS export's options, looked at and cancelled.
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "M5 G")
    time.sleep(0.5)
    walk.click_control(dialog, EXPORT, 1270)
    quenby = walk.window("Quenby GPS Export Options", 20)
    time.sleep(0.5)
    walk.screenshot("quenby-export-options.png")
    walk.key(quenby, "Escape")
    walk.gone(quenby, 10, "Quenby GPS Export Options (Escape)")
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "Kestrum")
    time.sleep(0.5)
    walk.screenshot("brv-export-filter.png")
    # The filter's options: only the length unit can be chosen; confirmed as they come.
    walk.click_control(dialog, EXPORT, 1270)
    options = walk.window("Kestrum Export Options", 20)
    time.sleep(0.5)
    walk.screenshot("brv-export-options.png")
    walk.key(options, "Return")
    walk.gone(options, 10, "Kestrum Export Options (OK)")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    path = os.path.join(walk.work, "points.brv")
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(path) or None, 60, "no BRV job was written to " + path)
    walk.until(lambda: not walk.windows("Export"), 30, "the Export dialog stayed open after the BRV export")
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(main, *LIST_BAR_SCROLL_UP)
        time.sleep(0.4)
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    if lines[-1] != b"" or any(b"\n" in line or b"=" not in line for line in lines[:-1]):
        raise StepFailed("the BRV job %s is not made of CR LF lines of code=value items" % path)
    written, name = {}, None
    for line in lines[:-1]:
        code, value = line.decode("latin-1").split("=", 1)
        if code == "5":
            name = value
            written[name] = {}
        elif name is not None:
            written[name][code] = value
    jobs = os.path.join(walk.out, "brv")
    for row in (line.split() for line in open(os.path.join(jobs, "stations.expected"))):
        if row[0] != "point":
            continue
        got = written.get(row[1], {})
        want = walk.sql("SELECT printf('%%.3f', Northing), printf('%%.3f', Easting) FROM Point WHERE Name = '%s' "
                        "AND Northing IS NOT NULL" % row[1])
        walk.note("BRV export of %s: 37=%s 38=%s, project %s" % (row[1], got.get("37"), got.get("38"), want))
        if not want or [got.get("37"), got.get("38")] != list(want[0]):
            raise StepFailed("the BRV job gives %s for %s, the project %s" % (got, row[1], want))
    walk.note("BRV job %s: %d points, %d bytes" % (path, len(written), len(data)))


LIST_BAR_SCROLL_DOWN = (167, 294)  # the open Common Tasks group's scroll arrow: one item a click
LIST_BAR_ITEM_SPACING = 65         # between the items of an open list bar group
COMMON_TASKS_EXPORT = 6            # Export among the Common Tasks (command 32995)
EXPORT = 2022                      # the Export dialog's template
DRAWING_SETTINGS = 1539            # the drawing export's settings
OTHER_TAB = (114, 14)              # the "Other" tab of the filter dialogs, in dialog units


def export_the_plan_as_dxf(walk):
    """File > Export of the plan as a drawing: the list bar's Export task, the
    "DXF Drawing" entry of the Other tab, its settings dialog (confirmed as it comes: ASCII DXF,
    version 13), and a file chosen in the save dialog. The drawing must read strictly in ezdxf,
    pass its audit and hold one insertion per point of the project that has coordinates."""
    dialog = open_export_on(walk, OTHER_TAB)
    # The entry is found by its name, wherever the tab's other entries put it.
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "DXF")
    time.sleep(0.5)
    walk.screenshot("dxf-export-filter.png")
    walk.click_control(dialog, EXPORT, 1270)
    settings = walk.window("DWG/DXF Export", 20)
    time.sleep(0.5)
    walk.screenshot("dxf-export-settings.png")
    walk.key(settings, "Return")
    walk.gone(settings, 10, "DWG/DXF Export (OK)")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    path = os.path.join(walk.work, "plan.dxf")
    chooser = walk.window("Save As", 20)
    walk.screenshot("dxf-export-save.png")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(path) or None, 60, "no drawing was written to " + path)
    walk.note("the drawing is written")
    walk.until(lambda: not walk.windows("Export"), 30, "the Export dialog stayed open after the export")
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Northing IS NOT NULL AND Easting IS NOT NULL "
                          "AND Northing < 1e300 AND Easting < 1e300")[0][0])
    # The version as the file states it (ezdxf reads a version 13 drawing as a version 2000 one).
    check = ("import ezdxf, re, sys\n"
             "doc = ezdxf.readfile(sys.argv[1])\n"
             "a = doc.audit()\n"
             "v = re.search(r'\\$ACADVER\\s+1\\s+(AC\\d+)', open(sys.argv[1], encoding='latin-1').read()).group(1)\n"
             "print(len(a.errors), len(a.fixes), len(doc.modelspace().query('INSERT')), v)\n")
    out = walk.run(["/usr/bin/python3", "-c", check, path]).split()
    walk.note("exported drawing %s: audit errors, fixes, insertions, version %s; %d points" % (path, out, points))
    if out != ["0", "0", str(points), "AC1012"]:
        raise StepFailed("the drawing gives %s (audit errors, fixes, insertions, version), not 0 0 %d AC1012"
                         % (out, points))


def open_the_line_and_text_entry(walk):
    # The CAD workspace's line entry and Add Text: each opens beside the plan on its packet and
    # closes again without writing.
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    lines = walk.sql("SELECT COUNT(*) FROM Line")
    texts = walk.sql("SELECT COUNT(*) FROM Text")
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "l"], check=True)
    entry = walk.window("Enter Line Work")
    time.sleep(0.5)
    walk.screenshot("cad-line-entry.png")
    walk.layouts[148] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[148]
    walk.click_control(entry, 148, 2)
    walk.gone(entry, 10, "Enter Line Work (Close)")
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    text = walk.window("Text")
    time.sleep(0.5)
    walk.screenshot("cad-add-text.png")
    walk.key(text, "Escape")
    walk.gone(text, 10, "Text (Escape)")
    if walk.sql("SELECT COUNT(*) FROM Line") != lines or walk.sql("SELECT COUNT(*) FROM Text") != texts:
        raise StepFailed("closing the entry dialogs wrote records")


def send_the_points_to_the_terrain_model_link(walk):
    """CAD > Terrain Model Link: a new surface "Ground" of every point with north, east and
    elevation (nothing is selected), which the link reads back from the exchange folder; then CAD >
    Terrain Model List shows it, chosen as the surface used last, and is cancelled; so is CAD > Road
    Points Export."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "k"], check=True)
    dialog = walk.window("New Terrain Surface")
    time.sleep(0.5)
    walk.type(dialog, "Ground")
    walk.screenshot("terrain-new-surface.png")
    walk.key(dialog, "Return")
    walk.answer_messages(3)
    walk.until(lambda: not walk.windows("New Terrain Surface"), 60, "the new surface dialog stayed open")
    surface = os.path.join(walk.project, "Vantrel - Halvic", "sparm1")
    walk.until(lambda: os.path.exists(surface) or None, 30, "the link made no surface file " + surface)
    record = dict(line.rstrip("\n").split("=", 1) for line in open(surface) if "=" in line)
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Northing < 1e300 AND Easting < 1e300 AND "
                          "Elevation < 1e300")[0][0])
    walk.note("terrain surface %s: %s; the project has %d points with north, east and elevation"
              % (surface, record, points))
    if record.get("name") != "Ground" or int(record.get("points", "-1")) != points:
        raise StepFailed("the link read %s points for %s, the project has %d" % (record.get("points"),
                                                                                record.get("name"), points))
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "s"], check=True)
    opened = walk.window("Open Terrain Surface")
    time.sleep(0.5)
    walk.screenshot("terrain-open-surface.png")
    walk.key(opened, "Escape")
    walk.gone(opened, 10, "Open Terrain Surface (Escape)")
    # CAD > Road Points Export (its mnemonic is shared with Apply Annotation Template, so the key
    # moves to it the second time); cancelled, so the road link program is not started.
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "p", "p", "Return"], check=True)
    road = walk.window("Road Points Export")
    time.sleep(0.5)
    walk.screenshot("road-points-export.png")
    walk.key(road, "Escape")
    walk.gone(road, 10, "Road Points Export (Escape)")


OTHER_TAB = (150, 14)   # the Import dialog's Other tab, in dialog units
LIST_BAR_SCROLL_UP = (167, 98)  # the scroll arrow of the list bar's open folder, in the main window
NMEA_FILES = 1          # the NMEA filter's row on that tab (after the geographic comma-delimited one)


def import_an_nmea_log(walk):
    """File > Import of a receiver's NMEA log: three GGA fixes near the points the jobs brought,
    an RMC line passed over and a GGA line with a wrong checksum reported; each fix becomes a
    point named by its time of day with a WGS-84 coordinate."""
    rows = walk.sql("SELECT Latitude, Longitude FROM Point WHERE Name = 'D1' AND Latitude IS NOT NULL")
    lat, lon = (float(rows[0][0]), float(rows[0][1])) if rows else (35.6663, 139.7922)

    def sentence(body):
        total = 0
        for c in body:
            total ^= ord(c)
        return "$%s*%02X" % (body, total)

    def angle(value, width, hemispheres):
        degrees = int(abs(value))
        return "%0*d%010.7f,%s" % (width, degrees, (abs(value) - degrees) * 60.0, hemispheres[value < 0])

    fixes = {"101500": (lat + 0.0003, lon + 0.0001), "101501": (lat + 0.0003, lon + 0.0003),
             "101502": (lat + 0.0001, lon + 0.0004)}
    lines = []
    for i, (name, (la, lo)) in enumerate(sorted(fixes.items())):
        lines.append(sentence("GPGGA,%s.%d0,%s,%s,4,12,0.8,%.3f,M,36.478,M,1.0,0000" %
                              (name, 5 * (i % 2), angle(la, 2, "NS"), angle(lo, 3, "EW"), 40.0 + i)))
        if i == 0:
            lines.append(sentence("GPRMC,%s.00,A,%s,%s,0.0,0.0,191226,,," % (name, angle(la, 2, "NS"), angle(lo, 3, "EW"))))
    lines.append("$GPGGA,101503.00,%s,%s,4,12,0.8,43.000,M,36.478,M,1.0,0000*00" % (angle(lat, 2, "NS"), angle(lon, 3, "EW")))
    path = os.path.join(walk.work, "receiver.nmea")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    main = walk.main
    # Back to the Survey workspace (the View menu's first item; its mnemonic is also the status
    # bar's), whose list bar starts with Import.
    walk.click(main, *VIEW_MENU)
    time.sleep(0.5)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    # The earlier steps left its Common Tasks scrolled down: its scroll arrow back to Import.
    for _ in range(4):
        walk.click(main, *LIST_BAR_SCROLL_UP)
        time.sleep(0.4)
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    width, height, _ = walk.layouts[IMPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, OTHER_TAB[0] * pw / width, OTHER_TAB[1] * ph / height)
    time.sleep(0.5)
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, NMEA_FILES)
    time.sleep(0.5)
    walk.screenshot("nmea-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the NMEA import")
    got = walk.until(lambda: walk.sql("SELECT p.Name, c.Latitude, c.Longitude, c.EllipsoidHeight FROM Point p "
                                      "JOIN LLCoordinate c ON c.PointID = p.PointID WHERE p.Name LIKE '1015%' "
                                      "ORDER BY p.Name") or None, 30, "no point of the NMEA log in the project")
    walk.note("NMEA points: %s" % got)
    if [r[0] for r in got] != sorted(fixes):
        raise StepFailed("the NMEA log gave the points %s" % [r[0] for r in got])
    for i, (name, la, lo, h) in enumerate(got):
        want = fixes[name]
        if abs(float(la) - want[0]) > 1e-8 or abs(float(lo) - want[1]) > 1e-8 or abs(float(h) - (76.478 + i)) > 1e-6:
            raise StepFailed("the NMEA point %s is at %s %s %s, the log gives %s" % (name, la, lo, h, want))
    time.sleep(1.0)
    walk.screenshot("nmea-imported.png")


SURVEY_TAB = (40, 14)              # the "Survey" tab of the filter dialogs, in dialog units


def survey_filter_row(table_row):
    """The Import dialog's row of a filter of the survey library's filter table (its row there):
    after the data collector filter come the table's rows before it that are listed on the Survey
    tab, read from the importRow entries the survey library fills."""
    rows = set()
    for folder, _, files in os.walk(os.path.join(SOURCE, "survey")):
        if os.sep + "tests" in folder:
            continue
        for name in files:
            if name.endswith(".cpp"):
                text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
                rows.update(int(k) for k in re.findall(r"importRow\[(\d+)\]\s*=", text))
                for loop in re.findall(r"for \(int row : \{([\d, ]+)\}\)\s*\n\s*seams\.importRow", text):
                    rows.update(int(k) for k in loop.split(","))
    return DATA_COLLECTOR_FILES + 1 + len([k for k in rows if 2 <= k < table_row and k not in OTHER_TAB_ROWS])


def map_row():
    """The map interface file filter's row in the Import dialog: row 16 of the survey library's
    filter table, after the data collector filter and the rows of that table before it."""
    return survey_filter_row(16)


def import_a_map_interface_file(walk):
    # A mapping package's map: three points on their layer, two lines and a text, in the
    # project's own system (no coordinate system block, so no question is asked).
    path = os.path.join(walk.out, "yard.dat")
    def k(keyword, value=""):
        return (keyword.ljust(16) + value if value else keyword) + "\r\n"
    points = [("MAP1", 1000.0, 2000.0, 50.0), ("MAP2", 1010.0, 2000.0, 50.5), ("MAP3", 1010.0, 2010.0, 51.0)]
    text = "SDRmap INTERFACE FILE VERSION 2.1\r\n" + k("UNITS", "Metres")
    for name, east, north, height in points:
        text += k("POINTREC") + k("NAME", name) + k("COORDS (XYZ)", "%.3f,%.3f,%.3f" % (east, north, height)) + \
            k("CODE", "FENCE") + k("LAYER", "Yard") + k("END")
    for a, b in (("MAP1", "MAP2"), ("MAP2", "MAP3")):
        text += k("LINEREC") + k("FROM - TO", a + ", " + b) + k("LAYER", "Yard") + k("END")
    text += k("TEXTREC") + k("COORDS (X,Y)", "1005.0,2005.0") + k("TEXT", "Yard") + k("ROTATION", "0") + k("END")
    with open(path, "w", newline="") as f:
        f.write(text)
    lines = int(walk.sql("SELECT COUNT(*) FROM Line")[0][0])
    dialog = open_import_on(walk, SURVEY_TAB, map_row())
    time.sleep(0.5)
    walk.screenshot("map-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the map import")
    for name, east, north, _ in points:
        rows = walk.until(lambda: walk.sql("SELECT Easting, Northing FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL" % name), 60,
                          "the map point %s has no position" % name)
        got = tuple(float(v) for v in rows[0])
        worst = max(abs(got[0] - east), abs(got[1] - north))
        walk.note("map point %s: %s, map %s, %.4f m apart" % (name, got, (east, north), worst))
        if worst > 0.001:
            raise StepFailed("the map point %s is at %s, the map gives %s" % (name, got, (east, north)))
    added = int(walk.sql("SELECT COUNT(*) FROM Line")[0][0]) - lines
    if added != 2:
        raise StepFailed("the map import added %d lines, not 2" % added)
    if walk.sql("SELECT COUNT(*) FROM Text WHERE TextExpression = 'Yard'") != [["1"]]:
        raise StepFailed("the map's text is not in the project")
    if walk.sql("SELECT COUNT(*) FROM Layer WHERE Name = 'Yard'") != [["1"]]:
        raise StepFailed("the map's layer is not in the project")
    time.sleep(1)
    walk.screenshot("map-imported.png")


def choose_filter_row(walk, dialog, row):
    """Selects a row of the Import dialog's filter list that may lie below its visible part: the
    first row is clicked, then the arrow key moves the selection down (the list scrolls with it)."""
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, 0)
    time.sleep(0.3)
    for _ in range(row):
        walk.run(["xdotool", "key", "Down"], check=True)
        time.sleep(0.05)
    time.sleep(0.3)


def open_import_on(walk, tab, row, scroll_up=COMMON_TASKS_EXPORT - 3):
    """Opens Import from the first item of the list bar's Common Tasks (scrolled back up to it
    first, from where the earlier steps left it), changes to the tab (its place in dialog units:
    the dialog opens on the tab of the filter used last) and selects the filter row there."""
    main = walk.main
    for _ in range(scroll_up):
        walk.click(main, *LIST_BAR_SCROLL_UP)
        time.sleep(0.4)
    time.sleep(0.5)
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    width, height, _ = walk.layouts[IMPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    time.sleep(0.5)
    choose_filter_row(walk, dialog, row)
    return dialog


def datasheet_row():
    """The datasheet filter's row in the Import dialog: row 5 of the survey library's filter table,
    after the data collector filter and the rows of that table before it on the Survey tab."""
    return survey_filter_row(5)


def import_an_ngs_datasheet(walk):
    # The datasheet of the import's tests: three stations, one of them with a malformed position
    # line. The project's datum is not NAD 83, so the import asks first (answered Yes).
    sheet = os.path.join(SOURCE, "survey", "imports", "tests", "data", "datasheet", "stations.dat")
    dialog = open_import_on(walk, SURVEY_TAB, datasheet_row())
    time.sleep(0.5)
    walk.screenshot("datasheet-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, sheet)
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the datasheet import")
    rows = walk.until(lambda: walk.sql("SELECT p.Name, l.Latitude, l.Longitude FROM Point p JOIN LLCoordinate l "
                                       "ON l.PointID = p.PointID WHERE p.Description = 'AB1234'"), 30,
                      "the datasheet station AB1234 is not in the project")
    name, latitude, longitude = rows[0][0], float(rows[0][1]), float(rows[0][2])
    walk.note("datasheet station AB1234: %s at %.9f %.9f" % (name, latitude, longitude))
    if name != "A(1)".replace("(", "_").replace(")", "_") or abs(latitude - 40.086762686) > 1e-8 \
            or abs(longitude + 8.209602192) > 1e-8:
        raise StepFailed("the datasheet station AB1234 is %s at %s %s" % (name, latitude, longitude))
    time.sleep(1)
    walk.screenshot("datasheet-imported.png")


def result_file_row():
    """The result file filter's row in the Import dialog: row 6 of the survey library's filter
    table, after the data collector filter and the rows of that table before it on the Survey tab."""
    return survey_filter_row(6)


def import_a_baseline_result_file(walk):
    # The static result file of the import's tests: one baseline between BASE1 and ROVER1.
    path = os.path.join(SOURCE, "survey", "imports", "tests", "data", "ssf", "baseline.ssf")
    vectors = int(walk.sql("SELECT COUNT(*) FROM Vector")[0][0])
    dialog = open_import_on(walk, SURVEY_TAB, result_file_row())
    time.sleep(0.5)
    walk.screenshot("ssf-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the result file import")
    rows = walk.until(lambda: walk.sql("SELECT v.DeltaX, v.DeltaY, v.DeltaZ FROM Vector v JOIN [Point Obs Pair] p "
                                       "ON p.PointObsPairID = v.PointObsPairID JOIN [Point Obs] o "
                                       "ON o.PointObservationID = p.PtObsID1 JOIN Point b ON b.PointID = o.PointID "
                                       "WHERE b.Name = 'BASE1'"), 30,
                      "the baseline from BASE1 is not in the project")
    got = tuple(float(v) for v in rows[0])
    walk.note("result file vector from BASE1: %s; vectors %d before" % (got, vectors))
    want = (792.46, -442.526, 86.579)
    if max(abs(a - b) for a, b in zip(got, want)) > 1e-6:
        raise StepFailed("the baseline from BASE1 is %s, the file gives %s" % (got, want))
    if int(walk.sql("SELECT COUNT(*) FROM Vector")[0][0]) != vectors + 1:
        raise StepFailed("the result file import did not add one vector")
    time.sleep(1)
    walk.screenshot("ssf-imported.png")


LEVEL_REVIEW, LEVEL_FILTER = 7510, 7511   # the level import's review and its run filter
LEVEL_FILTER_BUTTON = 7594


def level_row():
    """The digital level file filter's row in the Import dialog: row 8 of the survey library's
    filter table, after the data collector filter and the rows of that table before it."""
    return survey_filter_row(8)


def import_a_level_file(walk):
    # A Leica digital level file of two runs: LV1 (known 100 m) over the turning point LVT to LV2
    # with an intermediate sight LVI, then LVC to lv2 (the point LV2 again, in other letter case).
    def w(head, data, sign="+"):
        return head + sign + data.rjust(8, "0") + " "
    lines = [w("410001", "?......1"), w("110001", "00000LV1") + w("83..10", "00100000"),
             w("110001", "00000LV1") + w("32...0", "00020000") + w("331..0", "00001500"),
             w("110001", "00000LVI") + w("32...0", "00010000") + w("333..0", "00001100"),
             w("110001", "00000LVT") + w("32...0", "00020000") + w("332..0", "00000500"),
             w("110001", "00000LVT") + w("32...0", "00015000") + w("331..0", "00001200"),
             w("110001", "00000LV2") + w("32...0", "00015000") + w("332..0", "00001000"),
             w("110001", "00000LVC") + w("32...0", "00010000") + w("331..0", "00002000"),
             w("110001", "00000lv2") + w("32...0", "00010000") + w("332..0", "00001000")]
    path = os.path.join(walk.out, "line.gsi")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    runs = int(walk.sql("SELECT COUNT(*) FROM [Level Run]")[0][0])
    survey = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))
    walk.layouts[LEVEL_REVIEW] = survey[LEVEL_REVIEW]
    walk.layouts[LEVEL_FILTER] = survey[LEVEL_FILTER]
    dialog = open_import_on(walk, SURVEY_TAB, level_row(), scroll_up=0)
    time.sleep(0.5)
    walk.screenshot("level-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    review = walk.window(r"Import Level File \(line\.gsi\)", 30)
    time.sleep(1.0)
    walk.screenshot("level-import-review.png")
    # The run filter over the two runs; cancelled, so that every row stays ticked.
    walk.click_control(review, LEVEL_REVIEW, LEVEL_FILTER_BUTTON)
    run_filter = walk.window("Level Run Filter", 20)
    time.sleep(0.5)
    walk.screenshot("level-run-filter.png")
    walk.key(run_filter, "Escape")
    walk.gone(run_filter, 10, "Level Run Filter (Escape)")
    walk.click_control(review, LEVEL_REVIEW, 1)
    walk.gone(review, 20, "the level import review")
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the level import")
    rows = walk.sql("SELECT f.Name, t.Name, round(r.DeltaElevation, 4), r.NumberOfTurns FROM [Level Run] r "
                    "JOIN Point f ON f.PointID = r.FromPointID JOIN Point t ON t.PointID = r.ToPointID "
                    "WHERE f.Name LIKE 'LV%' ORDER BY r.LevelRunID")
    walk.note("level runs: %s" % rows)
    want = [["LV1", "LVI", "0.4", "1"], ["LV1", "LVT", "1.0", "1"], ["LVT", "LV2", "0.2", "1"],
            ["LVC", "LV2", "1.0", "1"]]
    if rows != want:
        raise StepFailed("the level runs are %s, not %s" % (rows, want))
    added = int(walk.sql("SELECT COUNT(*) FROM [Level Run]")[0][0]) - runs
    if added != 4:
        raise StepFailed("the level import added %d level runs, not 4" % added)
    height = walk.sql("SELECT Elevation FROM Point WHERE Name = 'LV1'")
    if not height or abs(float(height[0][0]) - 100.0) > 1e-9:
        raise StepFailed("the benchmark LV1 has the elevation %s, not 100" % height)


def open_the_curve_and_arc_entry(walk):
    # The CAD menu's curve and arc entry open the line work dialog on their own tab, each beside
    # the plan, and close again without writing.
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    counts = [walk.sql(f"SELECT COUNT(*) FROM {table}") for table in ("Line", "Curve", "Arc")]
    walk.layouts[148] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[148]
    for key, shot in (("u", "cad-edit-packet.png"), ("a", "cad-edit-arc.png")):
        walk.click(main, *CAD_MENU)
        walk.run(["xdotool", "key", key], check=True)
        entry = walk.window("Enter Line Work")
        time.sleep(0.5)
        walk.screenshot(shot)
        walk.click_control(entry, 148, 2)
        walk.gone(entry, 10, "Enter Line Work (Close)")
    if [walk.sql(f"SELECT COUNT(*) FROM {table}") for table in ("Line", "Curve", "Arc")] != counts:
        raise StepFailed("closing the curve and arc entry wrote records")


def export_the_points_as_gis_shapefiles(walk):
    """File > Export of the points as GIS shapefiles: the list bar's Export task, the tab after
    Other (reached with the arrow key), the "GIS shapefile" entry, its options (file format 0
    fixed; confirmed as they come) and a file chosen in the save dialog. The project has no
    feature attribute tables, so every point with coordinates is one "PntPosn" feature; GDAL must
    read them all without a complaint."""
    dialog = open_export_on(walk, OTHER_TAB)
    walk.key(dialog, "Right")
    time.sleep(0.5)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "GIS s")
    time.sleep(0.5)
    walk.screenshot("gis-export-filter.png")
    walk.click_control(dialog, EXPORT, 1270)
    options = walk.window("GIS Export Options", 20)
    time.sleep(0.5)
    walk.screenshot("gis-export-options.png")
    walk.key(options, "Return")
    walk.gone(options, 10, "GIS Export Options (OK)")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    folder = os.path.join(walk.work, "gis")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "points.dbf")
    chooser = walk.window("Save As", 20)
    walk.screenshot("gis-export-save.png")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    shp = os.path.join(folder, "PntPosn.shp")
    walk.until(lambda: not walk.windows("Export") or None, 60, "the Export dialog stayed open after the GIS export")
    walk.until(lambda: os.path.exists(shp) or None, 10, "no shapefile was written to " + folder)
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Northing IS NOT NULL AND Easting IS NOT NULL "
                          "AND Northing < 1e300 AND Easting < 1e300")[0][0])
    result = subprocess.run(["ogr2ogr", "-f", "GeoJSON", "/vsistdout/", shp], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    features = result.stdout.count('"type": "Feature"')
    walk.note("exported shapefile %s: %d features, %d points, GDAL said %r" % (shp, features, points, result.stderr))
    if result.returncode != 0 or result.stderr.strip() or features != points:
        raise StepFailed("the shapefile gives %d features (GDAL: %r), not %d" % (features, result.stderr, points))


def export_the_feature_code_library_to_the_data_collector(walk):
    """File > Export of a feature code library to the data collector: the list bar's Export task,
    the "Feature and Attribute Library (FCX)" entry of the Survey tab, its options (the data
    collector version dialog, closed with Escape), then OK and a file named in the project's Export
    folder: the feature code library chooser opens and its OK takes the library it offers. The feature file is written in the project's Export
    folder and sent to the field device; no device is connected, so the upload fails and a
    message box tells why (answered). The local file is gone after the failed upload too."""
    dialog = open_export_on(walk, SURVEY_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "Feature and")
    time.sleep(0.5)
    walk.screenshot("feature-library-export-filter.png")
    walk.click_control(dialog, EXPORT, 1270)
    versions = walk.window("Data Collector Version", 20)
    time.sleep(0.5)
    walk.screenshot("feature-library-export-version.png")
    walk.key(versions, "Escape")
    walk.gone(versions, 10, "Data Collector Version (Escape)")
    walk.click_control(dialog, EXPORT, 1)
    folder = os.path.join(walk.project, "Export")
    save = walk.window("Save As", 20)
    time.sleep(0.5)
    walk.screenshot("feature-library-export-save.png")
    walk.key(save, "ctrl+a")
    walk.type(save, os.path.join(folder, "library.fcx"))
    walk.key(save, "Return")
    chooser = walk.window("Feature Code Library", 20)
    time.sleep(0.5)
    walk.screenshot("feature-library-export-chooser.png")
    walk.key(chooser, "Return")
    walk.gone(chooser, 10, "the library chooser (OK)")
    answered = walk.answer_messages(15)
    if answered == 0:
        raise StepFailed("no message told why the feature file could not be sent")
    if walk.windows("Export"):
        walk.key(walk.windows("Export")[0], "Escape")
    walk.until(lambda: not walk.windows("Export") or None, 20, "the Export dialog stayed open")
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)
        time.sleep(0.4)
    left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    walk.note("feature library export: %d message boxes answered, Export folder holds %s" % (answered, left))
    if any(name.upper().endswith((".FCX", ".DDF", ".TXT")) for name in left):
        raise StepFailed("the feature file stayed in %s after the failed upload: %s" % (folder, left))


DXF_IMPORT_OTHER_TAB = (150, 14)   # the Import dialog's Other tab, in dialog units
DXF_FILES = 2                       # the drawing filter's row there: after the comma-delimited and NMEA rows


def import_a_dxf_drawing(walk):
    """File > Import of a designer's DXF drawing (written with ezdxf beside the project's points):
    a kerb LINE and a light-weight polyline with an arc on layer "Design", a manhole CIRCLE, a TEXT,
    and an insertion of a block of two lines turned a quarter turn. Every entity becomes project
    points, lines, arcs and a text on the drawing's layer; the block's lines land where ezdxf puts
    them."""
    rows = walk.sql("SELECT Easting, Northing FROM Point WHERE Easting < 1e300 AND Northing < 1e300 "
                    "AND Easting IS NOT NULL AND Northing IS NOT NULL LIMIT 1")
    e0, n0 = (float(rows[0][0]), float(rows[0][1])) if rows else (1000.0, 2000.0)
    path = os.path.join(walk.work, "design.dxf")
    make = ("import ezdxf, sys\n"
            "e, n = float(sys.argv[2]), float(sys.argv[3])\n"
            "doc = ezdxf.new('R2000')\n"
            "doc.layers.add('Design', color=1)\n"
            "msp = doc.modelspace()\n"
            "a = {'layer': 'Design'}\n"
            "msp.add_line((e + 5, n + 5), (e + 25, n + 5), dxfattribs=a)\n"
            "msp.add_lwpolyline([(e + 25, n + 5, 0, 0, 0.5), (e + 25, n + 15, 0, 0, 0), (e + 5, n + 15, 0, 0, 0)],"
            " format='xyseb', dxfattribs=a)\n"
            "msp.add_circle((e + 15, n + 10), 1.5, dxfattribs=a)\n"
            "msp.add_text('Kerb design', dxfattribs={'layer': 'Design', 'insert': (e + 6, n + 6), 'height': 1.0})\n"
            "b = doc.blocks.new('POSTS')\n"
            "b.add_line((0, 0), (4, 0))\n"
            "b.add_line((4, 0), (4, 2))\n"
            "msp.add_blockref('POSTS', (e + 30, n + 5), dxfattribs={'layer': 'Design', 'rotation': 90})\n"
            "doc.saveas(sys.argv[1])\n")
    walk.run(["/usr/bin/python3", "-c", make, path, repr(e0), repr(n0)], check=True)
    before = {t: int(walk.sql("SELECT COALESCE(MAX([%s]), 0) FROM [%s]" % (k, t))[0][0])
              for t, k in (("Line", "Line ID"), ("Arc", "Arc ID"), ("Text", "Text ID"))}
    main = walk.main
    # The Survey workspace (the View menu's first item), its Common Tasks scrolled back to Import.
    walk.click(main, *VIEW_MENU)
    time.sleep(0.5)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    dialog = open_import_on(walk, DXF_IMPORT_OTHER_TAB, DXF_FILES, scroll_up=max(4, COMMON_TASKS_EXPORT - 3))
    time.sleep(0.5)
    walk.screenshot("dxf-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the drawing import")
    lines = walk.until(lambda: walk.sql("SELECT printf('%%.3f %%.3f %%.3f %%.3f', a.Easting - %r, a.Northing - %r, "
                                        "b.Easting - %r, b.Northing - %r), l.Name FROM Line x JOIN Point a ON "
                                        "a.PointID = x.StartPointID JOIN Point b ON b.PointID = x.EndPointID JOIN Layer l "
                                        "ON l.LayerID = x.LayerID WHERE x.[Line ID] > %d ORDER BY 1"
                                        % (e0, n0, e0, n0, before["Line"])) or None, 30,
                       "the drawing's lines are not in the project")
    walk.note("drawing lines relative to (%.3f, %.3f): %s" % (e0, n0, lines))
    # The block's lines turned a quarter turn about its insertion point (30, 5): (30, 5)-(30, 9)
    # and (30, 9)-(28, 9), as ezdxf's virtual entities give them.
    want = sorted([["5.000 5.000 25.000 5.000", "Design"], ["25.000 15.000 5.000 15.000", "Design"],
                   ["30.000 5.000 30.000 9.000", "Design"], ["30.000 9.000 28.000 9.000", "Design"]])
    if sorted(lines) != want:
        raise StepFailed("the drawing gave the lines %s, not %s" % (lines, want))
    arcs = walk.sql("SELECT COUNT(*) FROM Arc WHERE [Arc ID] > %d" % before["Arc"])
    texts = walk.sql("SELECT TextExpression FROM Text WHERE [Text ID] > %d" % before["Text"])
    if arcs != [["2"]] or texts != [["Kerb design"]]:
        raise StepFailed("the drawing gave %s arcs and the texts %s, not 2 and 'Kerb design'" % (arcs, texts))
    time.sleep(1)
    walk.screenshot("dxf-imported.png")
    # The plan of the CAD workspace with the drawing's records among the project's.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(2)
    walk.screenshot("dxf-imported-plan.png")


def adjust_the_network(walk):
    """Survey > Adjust > Adjust Network on the project the walk has made: back in the Survey
    workspace, the Adjust popup is opened (its picture kept) and the adjustment run. Every message
    the run shows is answered and kept. The run either tells why it cannot adjust in a message box
    or writes its results: an adjustment source row (type 50), a Point Adjustment Info row per
    adjusted point and the "Network Adjustment Params" row."""
    main = walk.main
    # The View menu's first item is the Survey workspace (its letter is the status bar's too).
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    before = walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 50")[0][0]
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(0.8)
    walk.screenshot("adjust-menu.png")
    walk.run(["xdotool", "key", "a"], check=True)
    answered = walk.answer_messages(15)
    if not walk.alive():
        raise StepFailed("the program ended during the adjustment")
    sources = walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 50")[0][0]
    infos = walk.sql("SELECT COUNT(*) FROM [Point Adjustment Info]")[0][0]
    params = walk.sql("SELECT COUNT(*) FROM [Network Adjustment Params]")[0][0]
    walk.note("adjustment: %s message boxes, %s adjustment sources (%s before), %s point adjustment rows, "
              "%s network parameter rows" % (answered, sources, before, infos, params))
    time.sleep(0.5)
    walk.screenshot("adjust-done.png")
    if int(sources) == 1 and int(infos) > 0 and int(params) == 1:
        return
    if answered == 0:
        raise StepFailed("the adjustment wrote no results (%s sources, %s point rows, %s parameter rows) and "
                         "told nothing" % (sources, infos, params))


def look_at_the_weighting_strategy(walk):
    """Survey > Adjust > Weighting Strategy after the adjustment. The command builds the network
    first: where that refuses (the walk's project has vectors the network cannot take) it tells why
    in message boxes, answered and kept; otherwise the dialog shows the GPS tab with its strategy,
    weighting kind and the category's observations. Cancel writes nothing."""
    main = walk.main
    settings = os.path.join(walk.project, "qvx_v160.ini")
    before = open(settings, encoding="latin-1").read() if os.path.exists(settings) else ""
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(0.8)
    walk.run(["xdotool", "key", "w"], check=True)
    answered = 0
    end = time.monotonic() + 20
    dialog = None
    while time.monotonic() < end and not dialog:
        dialog = (walk.windows("Weighting Strategy") or [None])[0]
        if not dialog:
            answered += walk.answer_messages(2)
    walk.note("weighting strategy: %s message boxes answered, dialog %s" % (answered, "shown" if dialog else "not shown"))
    if dialog:
        time.sleep(0.8)
        walk.screenshot("weighting-strategy.png")
        walk.key(dialog, "Escape")
        walk.gone(dialog, 10, "Weighting Strategy (Escape)")
    elif answered == 0:
        raise StepFailed("the weighting strategy neither opened nor told why")
    after = open(settings, encoding="latin-1").read() if os.path.exists(settings) else ""
    changed = [line for line in after.splitlines() if line not in before.splitlines() and
               not line.startswith("Current Category")]
    if changed:
        raise StepFailed("the weighting strategy closed without OK wrote " + "; ".join(changed))

NAV_MATCHING, NAV_GRID, NAV_BROWSE = 7504, 1572, 1671   # the navigation file matching dialog
NAV_ROW = 19                                             # its grid's row height in pixels
NAV_SCROLL_BAR = 17                                      # its vertical scroll bar's width in pixels


def nav_cell(walk, matching, arrow=False):
    """Clicks the navigation file cell of the matching dialog's first row (the right half of the
    grid, below the header row), or the arrow at its right end that opens its list."""
    width, height, controls = walk.layouts[NAV_MATCHING]
    pw, ph = walk.size(matching)
    x, y, w, _ = controls[NAV_GRID]
    at = (x + w) * pw / width - NAV_SCROLL_BAR - 10 if arrow else (x + w * 0.75) * pw / width
    walk.click(matching, at, y * ph / height + 2 + NAV_ROW * 1.5)


def import_rinex_with_a_navigation_file_elsewhere(walk):
    """File > Import of a RINEX observation file whose navigation file lies in another folder: the
    matching dialog asks for it, Browse finds it, the conversion and the raw data review follow,
    and the station comes into the project with its session."""
    gnss = os.path.join(SOURCE, "baseline", "engine", "observations", "tests", "data", "gnss")
    observations, navigation = os.path.join(walk.work, "rinex", "obs"), os.path.join(walk.work, "rinex", "nav")
    os.makedirs(observations)
    os.makedirs(navigation)
    obs = os.path.join(observations, "07590920.05o")
    nav = os.path.join(navigation, "07590920.05n")
    shutil.copyfile(os.path.join(gnss, "07590920.05o"), obs)
    shutil.copyfile(os.path.join(gnss, "07590920.05n"), nav)
    walk.layouts[NAV_MATCHING] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[NAV_MATCHING]
    sessions = int(walk.sql("SELECT COUNT(*) FROM CDB")[0][0])
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(7))
    time.sleep(0.5)
    walk.screenshot("rinex-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, obs)
    matching = walk.window("Match Navigation Files", 30)
    time.sleep(1.0)
    walk.screenshot("rinex-nav-matching.png")
    # The row's cell made current, then Browse: the file chosen fills it.
    nav_cell(walk, matching)
    time.sleep(0.5)
    walk.click_control(matching, NAV_MATCHING, NAV_BROWSE)
    choose_file(walk, nav)
    time.sleep(1.0)
    nav_cell(walk, matching, arrow=True)
    time.sleep(0.8)
    walk.screenshot("rinex-nav-matching-list.png")
    walk.key(matching, "Escape")
    time.sleep(0.3)
    walk.click_control(matching, NAV_MATCHING, 1)
    walk.gone(matching, 20, "the navigation file matching dialog")
    review = walk.window("Review Raw Data", 60)
    time.sleep(1.0)
    walk.screenshot("rinex-review.png")
    walk.click_control(review, REVIEW, 1)
    walk.gone(review, 20, "the raw data review")
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 90, "the Import dialog stayed open after the RINEX import")
    walk.until(lambda: int(walk.sql("SELECT COUNT(*) FROM CDB")[0][0]) > sessions or None, 30,
               "no session of the RINEX file in the project")
    station = walk.sql("SELECT p.Name FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID WHERE p.Name = '0759'")
    walk.note("RINEX station occupations: %s" % station)
    if not station:
        raise StepFailed("the RINEX station 0759 has no occupation in the project")
    filed = os.path.join(walk.project, "Data Files", "RINEX Files", "07590920.05o")
    walk.until(lambda: os.path.exists(filed) or None, 20, "the RINEX file was not filed in " + filed)
    time.sleep(1.0)
    walk.screenshot("rinex-imported.png")


PROCESSING, PROCESSING_LIST, PROCESSING_STOP = 5132, 6074, 6063   # the processing window, its list, Stop/Save
PROCESSING_REPORT = 6089                                           # its Report button
PROCESSING_HEADER, PROCESSING_ROW = 20, 17                         # its list's header and row heights in pixels
SELECT_MENU = (259, 8)                                             # the Survey workspace's Select menu


def check_baseline_report(walk, folder, montage="gps-report-pictures.png"):
    """The baseline report's pages in the folder: one baseline's body, index and frame pages and the
    summary, each read by xmllint without a complaint and without a field code left in it, every
    picture and link they name a file, every JPEG one for ImageMagick; a montage of the pictures is
    kept under the name given. Answers the summary's table cells."""
    import html.parser

    class Page(html.parser.HTMLParser):
        def __init__(self):
            super().__init__()
            self.links, self.cells, self.cell = [], [], None

        def handle_starttag(self, tag, attrs):
            for name, value in attrs:
                if (tag, name) in (("img", "src"), ("a", "href"), ("frame", "src"), ("iframe", "src")) and value:
                    self.links.append(value)
            if tag == "td":
                self.cell = ""

        def handle_endtag(self, tag):
            if tag == "td" and self.cell is not None:
                self.cells.append(self.cell.strip())
                self.cell = None

        def handle_data(self, data):
            if self.cell is not None:
                self.cell += data

    pages = sorted(f for f in os.listdir(folder) if f.endswith(".html"))
    bodies = [f for f in pages if f != "Summary.html" and not f.startswith(("Contents", "Frame"))]
    if len(bodies) != 1 or sorted([bodies[0], "Contents" + bodies[0], "Frame" + bodies[0], "Summary.html"]) != pages:
        raise StepFailed("the baseline report wrote %s" % pages)
    summary = []
    for name in pages:
        path = os.path.join(folder, name)
        r = subprocess.run(["xmllint", "--html", "--noout", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True)
        if r.returncode != 0 or r.stdout.strip():
            raise StepFailed("xmllint does not read %s: %s" % (name, r.stdout.strip()[:300]))
        text = open(path, encoding="utf-8", errors="replace").read()
        if "[$" in text:
            raise StepFailed("%s shows a field code: %s" % (name, re.findall(r"\[\$[^]]*\]", text)[:5]))
        page = Page()
        page.feed(text)
        for link in page.links:
            target = link.split("#")[0]
            if target and not os.path.isfile(target if os.path.isabs(target) else os.path.join(folder, target)):
                raise StepFailed("%s names %s, which is not a file" % (name, link))
        if name == "Summary.html":
            summary = page.cells
    pictures = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.lower().endswith(".jpg"))
    for picture in pictures:
        r = subprocess.run(["identify", picture], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0 or " JPEG " not in r.stdout:
            raise StepFailed("%s is no JPEG: %s" % (picture, r.stdout.strip()[:200]))
    if pictures:
        subprocess.run(["montage"] + pictures + ["-tile", "3x", "-geometry", "+4+4",
                                                 os.path.join(walk.out, montage)], check=True)
    walk.note("baseline report: %s with %d pictures (%s); summary row %s" %
              (pages, len(pictures), ", ".join(os.path.basename(p) for p in pictures), summary))
    return summary


def process_the_gps_baselines(walk):
    """Survey > GPS Processing > Process Baselines over the GEONET pair: the second station's RINEX
    file (its navigation file beside it) is imported through the Import dialog, so that the project
    holds the 0759-3040 session pair; the command with no baseline selected processes every
    unprocessed one in the processing window, whose list fills as the solutions arrive; when the run
    has finished its Stop button has become Save, which keeps the ticked solutions; before that
    its Report button reports the first solution (see check_baseline_report). The stored
    vector, its quality and solution rows are read back: the vector between the two stations runs
    as their RINEX headers' positions do (within a metre) and is accepted; the report's slope
    distance is its length."""
    gnss = os.path.join(SOURCE, "baseline", "engine", "observations", "tests", "data", "gnss")
    folder = os.path.join(walk.work, "rinex3040")
    os.makedirs(folder)
    obs = os.path.join(folder, "30400920.05o")
    for name in ("30400920.05o", "30400920.05n"):
        shutil.copyfile(os.path.join(gnss, name), os.path.join(folder, name))
    walk.layouts[NAV_MATCHING] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[NAV_MATCHING]
    walk.layouts[PROCESSING] = dialog_layouts(os.path.join(SOURCE, "resources", "solvane", "Solvane.ui"))[PROCESSING]
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(7))
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, obs)
    # The navigation file lies beside the observations: the matching dialog, if it comes, has it.
    shown = walk.until(lambda: (walk.windows("Match Navigation Files") or walk.windows("Review Raw Data") or [None])[0],
                       60, "neither the navigation file matching nor the raw data review came up")
    if walk.windows("Match Navigation Files"):
        time.sleep(1.0)
        walk.screenshot("gps-processing-nav-matching.png")
        walk.click_control(shown, NAV_MATCHING, 1)
        walk.gone(shown, 20, "the navigation file matching dialog")
    review = walk.window("Review Raw Data", 60)
    time.sleep(1.0)
    walk.click_control(review, REVIEW, 1)
    walk.gone(review, 20, "the raw data review")
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 90, "the Import dialog stayed open after the RINEX import")
    walk.until(lambda: walk.sql("SELECT o.PointObservationID FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                                "WHERE p.Name = '3040'") or None, 30, "the RINEX station 3040 has no occupation")
    pair_sql = ("SELECT q.PointObsPairID FROM [Point Obs Pair] q JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 "
                "JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 JOIN Point pa ON pa.PointID = a.PointID "
                "JOIN Point pb ON pb.PointID = b.PointID WHERE (pa.Name = '0759' AND pb.Name = '3040') "
                "OR (pa.Name = '3040' AND pb.Name = '0759')")
    pairs = walk.until(lambda: walk.sql(pair_sql) or None, 30, "no session pair of 0759 and 3040 in the project")
    walk.note("GEONET session pairs: %s" % pairs)
    vectors_before = int(walk.sql("SELECT COUNT(*) FROM Vector")[0][0])
    time.sleep(1.0)
    # Survey > GPS Processing > Process Baselines, with nothing selected: every unprocessed pair.
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    # Select > Clear Selection: what earlier steps selected (an occupation of the timeline) is no
    # baseline to process.
    walk.click(main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.0)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "g"], check=True)
    time.sleep(0.8)
    walk.screenshot("gps-processing-menu.png")
    walk.run(["xdotool", "key", "p"], check=True)

    def processing_window():
        for w in walk.windows("GPS Processing"):
            width, height = walk.size(w)
            if width > 400 and height > 250:   # not a message box of that title
                return w
        return None

    window = walk.until(processing_window, 60, "the processing window did not come up")
    time.sleep(1.0)
    # Windows of that title now (the window's own); a later one is a message box of the run.
    own = set(walk.windows("GPS Processing"))

    def refused():
        # A message box of the window's title: the engine stopped and says why.
        boxes = [w for w in walk.windows("GPS Processing") if w not in own]
        if boxes:
            walk.screenshot("gps-processing-refused.png")
            raise StepFailed("the run stopped with a message box (gps-processing-refused.png)")

    # The run is over when the engine's log of the run says how long it took; its last
    # notification then turns the Stop button into Save. (The solutions are in the project as they
    # arrive, in the run's open step: other readers see them once it is saved.)
    log = os.path.join(walk.project, "Baseline Processing", "ferrix.log")

    def ended():
        try:
            return "Elapsed processing time" in open(log, encoding="latin-1").read()
        except OSError:
            return False

    walk.until(lambda: refused() or ended(), 300, "the run did not end (no end in %s)" % log)
    time.sleep(2.0)
    refused()
    walk.screenshot("gps-processing-finished.png")
    if int(walk.sql("SELECT COUNT(*) FROM Vector")[0][0]) != vectors_before:
        raise StepFailed("the run's vectors are in the project before it is saved")
    # The first row's Use box is ticked, whatever the quality check decided (a tick of its own
    # when it was ticked already would untick it: its pixels tell).
    lx, ly, lw, lh = walk.layouts[PROCESSING][2][PROCESSING_LIST]
    pw, ph = walk.size(window)
    width, height, _ = walk.layouts[PROCESSING]
    box = (lx * pw / width + 11, ly * ph / height + PROCESSING_HEADER + PROCESSING_ROW / 2)
    path = walk.screenshot("gps-processing-window.png")

    def box_pixels(path):
        info = walk.run(["xwininfo", "-id", window])
        wx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        wy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        sw, _, raw = walk.pixels(path)
        dark = 0
        for yy in range(int(wy + box[1]) - 3, int(wy + box[1]) + 4):
            for xx in range(int(wx + box[0]) - 3, int(wx + box[0]) + 4):
                i = (yy * sw + xx) * 3
                dark += sum(raw[i:i + 3]) < 200
        return dark

    before = box_pixels(path)
    if before < 3:
        walk.click(window, *box)
        time.sleep(0.8)
        path = walk.screenshot("gps-processing-ticked.png")
        walk.note("the first solution's Use box: %d dark pixels before the click, %d after" % (before, box_pixels(path)))
    # The first row selected (a click beside its Use box) and reported with the window's Report
    # button: the report of the run's solution, its tracking and residual pictures.
    walk.click(window, lx * pw / width + 120, ly * ph / height + PROCESSING_HEADER + PROCESSING_ROW / 2)
    time.sleep(0.8)
    walk.click_control(window, PROCESSING, PROCESSING_REPORT)
    reports = os.path.join(walk.project, "Reports", "7")
    walk.until(lambda: os.path.isdir(reports) and any(f.startswith("Frame") for f in os.listdir(reports)) or None, 60,
               "the processing window's Report wrote no pages in %s" % reports)
    time.sleep(2.0)
    walk.answer_messages(2)
    summary = check_baseline_report(walk, reports)
    # Save: the ticked solutions are kept and the window goes. Save recomputes the project, whose
    # log is shown when the recompute has something to say; with no web browser here the program
    # says where the page is, and the window goes once that box is answered.
    walk.click_control(window, PROCESSING, PROCESSING_STOP)
    end = time.monotonic() + 60
    while window in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        if time.monotonic() > end:
            raise StepFailed("the processing window stayed open after Save (60 s)")
        walk.answer_messages(1)
    walk.answer_messages(3)
    time.sleep(1.0)
    walk.screenshot("gps-processing-saved.png")
    pair_ids = {p[0] for p in pairs}
    # The processing store writes the components in DeltaX to DeltaZ, where the recompute reads
    # them, and the from end's earth-centred position in DeltaNorth to DeltaUp.
    rows = walk.sql("SELECT v.VectorID, v.DeltaX, v.DeltaY, v.DeltaZ, v.DeltaNorth, v.DeltaEast, v.DeltaUp, "
                    "v.fVectorFlag1, v.PointObsPairID, pf.Name, pt.Name, "
                    "(SELECT COUNT(*) FROM [Vector Quality] q WHERE q.VectorID = v.VectorID), "
                    "(SELECT COUNT(*) FROM Solution s WHERE s.SolutionID = v.SolutionID) "
                    "FROM Vector v JOIN [Point Obs Pair] q ON q.PointObsPairID = v.PointObsPairID "
                    "JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 "
                    "JOIN Point pf ON pf.PointID = a.PointID JOIN Point pt ON pt.PointID = b.PointID "
                    "ORDER BY v.VectorID")
    walk.note("vectors after Save: %s" % rows)
    geonet = [r for r in rows if r[8] in pair_ids]
    if len(geonet) != 1:
        raise StepFailed("the project holds %d vectors of the 0759-3040 pair after Save: %s" % (len(geonet), rows))
    v = geonet[0]
    header = {"0759": (-3976219.5082, 3382372.5671, 3652512.9849), "3040": (-3978242.4348, 3382841.1715, 3649902.7667)}
    if {v[9], v[10]} != {"0759", "3040"}:
        raise StepFailed("the GEONET vector runs from %s to %s" % (v[9], v[10]))
    # The pair's first end to its second, or back when the run turned it.
    names = (v[9], v[10])
    components = [float(c) for c in v[1:4]]
    position = [float(c) for c in v[4:7]]
    a, b = header[names[0]], header[names[1]]
    forward = [components[i] - (b[i] - a[i]) for i in range(3)]
    backward = [components[i] + (b[i] - a[i]) for i in range(3)]
    if max(abs(d) for d in backward) < max(abs(d) for d in forward):
        names = (names[1], names[0])
        forward = backward
    walk.note("GEONET vector %s to %s: %.4f %.4f %.4f (length %.4f m), off the header positions' difference by "
              "%.3f %.3f %.3f m; from end %.3f %.3f %.3f" %
              (names[0], names[1], components[0], components[1], components[2],
               sum(c * c for c in components) ** 0.5, forward[0], forward[1], forward[2], *position))
    if max(abs(d) for d in forward) > 1.0:
        raise StepFailed("the GEONET vector %s is off its stations' header positions by %s m" % (components, forward))
    start = header[names[0]]
    if max(abs(position[i] - start[i]) for i in range(3)) > 5.0:
        raise StepFailed("the GEONET vector's from end %s is not near %s's header position" % (position, names[0]))
    if v[7] in ("0", ""):
        raise StepFailed("the saved GEONET vector is not accepted although its Use box was ticked")
    if v[11] == "0" or v[12] != "1":
        raise StepFailed("the saved GEONET vector has %s quality rows and %s solution rows" % (v[11], v[12]))
    # The report's slope distance is the length of that vector, in the project's metres to the millimetre.
    length = sum(c * c for c in components) ** 0.5
    distance = re.match(r"\s*([-0-9.]+)", summary[3]) if len(summary) > 3 else None
    if not distance or abs(float(distance.group(1)) - length) > 0.0006:
        raise StepFailed("the report's slope distance %s is not the vector's length %.4f m" % (summary, length))


SELECT_BY_QUERY, QUERY_LIST, QUERY_PARAMETERS = 253, 1193, 254   # the query dialogs, their list
BASELINES_USING_RECEIVER = 12   # "Baselines using receiver..." among the shipped selection queries


def report_the_selected_baseline(walk):
    """The saved GEONET vector selected and reported: the plan draws no observation (its vectors
    become line work only through the CAD menu's survey data layers, and that line work is Line
    records, not baselines), so Select > Select by Query's "Baselines using receiver..." with the
    stations' receiver serial selects the 0759-3040 pair; the Survey menu's GPS Processing >
    Baseline Report is lit then and reports the stored vector from its result file. Its pages
    are read as the processing window's report is (see check_baseline_report), and the summary
    row names the two stations with the saved vector's length."""
    geonet = ("FROM Vector v JOIN [Point Obs Pair] q ON q.PointObsPairID = v.PointObsPairID "
              "JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 "
              "JOIN Point pa ON pa.PointID = a.PointID JOIN Point pb ON pb.PointID = b.PointID "
              "JOIN CDB c ON c.CDBID = a.[CDB ID] "
              "JOIN [GPS Equipment Info] e ON e.GPSEquipmentInfoID = c.GPSReceiverEquipmentID "
              "WHERE (pa.Name = '0759' AND pb.Name = '3040') OR (pa.Name = '3040' AND pb.Name = '0759')")
    serials = walk.sql("SELECT DISTINCT e.SerialName " + geonet)
    if not serials or not serials[0][0]:
        raise StepFailed("the saved vector's receiver has no serial name: %s" % serials)
    main = walk.main
    walk.click(main, *SELECT_MENU)
    time.sleep(0.8)
    walk.screenshot("baseline-select-menu.png")
    walk.run(["xdotool", "key", "q"], check=True)
    dialog = walk.window("Select by Query", 20)
    time.sleep(0.8)
    walk.click_control(dialog, SELECT_BY_QUERY, QUERY_LIST, 0)
    walk.key(dialog, "Home", *(["Down"] * BASELINES_USING_RECEIVER))
    time.sleep(0.5)
    walk.screenshot("baseline-select-by-query.png")
    walk.click_control(dialog, SELECT_BY_QUERY, 1)
    parameters = walk.window("Query Parameters", 20)
    time.sleep(0.8)
    # A click on the parameter's value edits it (its text chosen whole); the serial is typed in.
    _, line = walk.control(parameters, QUERY_PARAMETERS, 30101, 0)
    walk.click(parameters, walk.size(parameters)[0] * 0.75, line)
    walk.type(parameters, serials[0][0])
    walk.screenshot("baseline-query-parameters.png")
    walk.click_control(parameters, QUERY_PARAMETERS, 1)
    walk.gone(parameters, 20, "the query parameters")
    walk.until(lambda: not walk.windows("Select by Query") or None, 20, "the Select by Query dialog stayed open")
    walk.answer_messages(2)
    time.sleep(0.5)
    # Survey > GPS Processing > Baseline Report.
    reports = os.path.join(walk.project, "Reports", "7")
    began = time.time()
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "g"], check=True)
    time.sleep(0.8)
    walk.screenshot("baseline-report-menu.png")
    walk.run(["xdotool", "key", "b"], check=True)

    def written(name):
        # A page of this report (the folder is emptied first; a page is renamed into place when
        # it is complete, the summary once the frame page has been offered to be shown).
        def new():
            pages = [os.path.join(reports, f) for f in os.listdir(reports) if name(f)] if os.path.isdir(reports) else []
            return any(os.path.getmtime(p) >= began - 1 for p in pages) or None
        return new

    walk.until(written(lambda f: f.startswith("Frame")), 60,
               "Baseline Report wrote no frame page in %s (was the baseline selected?)" % reports)
    time.sleep(2.0)
    walk.screenshot("baseline-report-written.png")
    walk.answer_messages(2)
    walk.until(written(lambda f: f == "Summary.html"), 20, "Baseline Report wrote no summary in %s" % reports)
    summary = check_baseline_report(walk, reports, "baseline-report-pictures.png")
    rows = walk.sql("SELECT v.DeltaX, v.DeltaY, v.DeltaZ " + geonet)
    if len(rows) != 1:
        raise StepFailed("the project holds %d vectors of the GEONET pair: %s" % (len(rows), rows))
    length = sum(float(c) ** 2 for c in rows[0]) ** 0.5
    distance = re.match(r"\s*([-0-9.]+)", summary[3]) if len(summary) > 3 else None
    if not distance or abs(float(distance.group(1)) - length) > 0.0006:
        raise StepFailed("the selected baseline's report summary %s does not give the saved vector's length %.4f m" %
                         (summary, length))
    # The stored vector is reported as a stored solution: the row names both ends.
    if not {"0759", "3040"} <= {c.strip() for c in summary}:
        raise StepFailed("the selected baseline's report summary %s does not name both ends" % (summary,))
    walk.note("the selected baseline's report: summary row %s, the saved vector %.4f m long" % (summary, length))
    # Nothing left selected for the steps after: with the pair still selected the timeline step
    # found no occupation where it looks.
    walk.click(main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.0)


SHEET_ANTENNA_TAB = (140, 23)     # the occupation sheet's Antenna tab, from its upper left corner
SHEET_HEIGHT = (244, 65)          # the antenna page's height box, from the sheet's upper left corner
SHEET_OK_BUTTON = (138, 23)       # the sheet's OK, from its lower right corner


def find_a_run(walk, path, colour, top=0):
    """The first horizontal run of at least 9 pixels of the colour in the main window's workspace
    below the top (window coordinates): (left, right, y), or None."""
    main = walk.main
    info = walk.run(["xwininfo", "-id", main])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    mw, mh = walk.size(main)
    width, _, raw = walk.pixels(path)
    for y in range(my + max(top, 60), my + mh - 25):
        row = y * width * 3
        run = None
        for x in range(mx + 185, mx + mw - 20):
            i = row + x * 3
            if colour(raw[i], raw[i + 1], raw[i + 2]):
                run = (run[0], x) if run else (x, x)
            elif run and run[1] - run[0] >= 8:
                return run[0] - mx, run[1] - mx, y - my
            else:
                run = None
    return None


TIMELINE_ROW_BOX = (209, 308)       # the first receiver row's expand box, in the main window
TIMELINE_DATA_START = (318, 312)    # the start of the data in the main view, in the main window
TIMELINE_ROWS = (300, 290, 590, 345)  # the main view's first rows, in the main window


def an_occupation_in_the_timeline(walk, picture):
    """Where an occupation of the shown timeline lies (window coordinates of a point on its bar):
    when no occupation shows in the first rows, the first receiver's row is collapsed (or
    expanded again) with its box, so that its occupations lie in its file's bar (dark blue)."""
    navy = lambda r, g, b: r < 20 and g < 20 and 100 < b < 150
    left, top, right, bottom = TIMELINE_ROWS

    info = walk.run(["xwininfo", "-id", walk.main])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))

    def bar_in(path):
        # The row of the band with the most dark blue pixels (the station's name may be written
        # over the bar): (its leftmost, rightmost, y), or None with fewer than 8.
        width, _, raw = walk.pixels(path)
        best = None
        for y in range(top, bottom):
            xs = [x for x in range(left - 20, right)
                  if navy(*raw[((my + y) * width + mx + x) * 3:((my + y) * width + mx + x) * 3 + 3])]
            if len(xs) >= 8 and (not best or len(xs) > best[3]):
                best = (xs[0], xs[-1], y, len(xs))
        return best[:3] if best else None

    shown = walk.screenshot(picture + "-shown.png")
    bar = bar_in(shown)
    if not bar:
        walk.click(walk.main, *TIMELINE_ROW_BOX)
        time.sleep(1.5)
        toggled = walk.screenshot(picture + "-toggled.png")
        bar = bar_in(toggled)
        if not bar:
            raise StepFailed("no occupation in the first row of the timeline (%s, %s)" % (shown, toggled))
    walk.note("timeline: occupation bar at %s" % (bar,))
    return (bar[0] + bar[1]) / 2, bar[2] + 1


def edit_an_antenna_height_in_the_timeline(walk):
    """View > Timeline, zoomed in about the start of the data by the wheel, the first
    receiver's row collapsed with its box (its occupations then lie in the file's bar), a double
    click on an occupation opens its sheet; on the Antenna page the height typed and OK write it
    to the occupation's [Antenna Setup] row, and to no other."""
    main = walk.main
    before = {r[0]: r[1] for r in walk.sql("SELECT AntennaSetupID, [Antenna Height] FROM [Antenna Setup]")}
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    time.sleep(2.5)
    # Wheel notches over the start of the data zoom in about it, where the raw data file's
    # occupations lie.
    walk.run(["xdotool", "mousemove", "--window", main, str(TIMELINE_DATA_START[0]), str(TIMELINE_DATA_START[1])],
             check=True)
    time.sleep(0.3)
    for _ in range(4):
        walk.run(["xdotool", "click", "4"], check=True)
        time.sleep(0.8)
    x, y = an_occupation_in_the_timeline(walk, "timeline-antenna")
    walk.click(main, x, y)
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    sheet = walk.window("Occupation.*", 20)
    time.sleep(1.0)
    walk.screenshot("occupation-sheet.png")
    walk.click(sheet, *SHEET_ANTENNA_TAB)
    time.sleep(1.0)
    walk.click(sheet, *SHEET_HEIGHT)
    walk.key(sheet, "ctrl+a")
    walk.type(sheet, "1.234")
    time.sleep(0.5)
    walk.screenshot("occupation-sheet-antenna.png")
    width, height = walk.size(sheet)
    walk.click(sheet, width - SHEET_OK_BUTTON[0], height - SHEET_OK_BUTTON[1])
    walk.gone(sheet, 20, "the occupation sheet (OK)")
    time.sleep(1.0)

    def heights():
        return {r[0]: r[1] for r in walk.sql("SELECT AntennaSetupID, [Antenna Height] FROM [Antenna Setup]")}
    try:
        after = walk.until(lambda: heights() if heights() != before else None, 20, "no antenna height changed")
    except StepFailed:
        after = heights()
    changed = {k: (before.get(k), v) for k, v in after.items() if before.get(k) != v}
    walk.note("antenna set-ups changed by the sheet: %s" % changed)
    if len(changed) != 1 or float(list(changed.values())[0][1]) != 1.234:
        raise StepFailed("the antenna height of one occupation should be 1.234 m; the set-ups changed: %s" % changed)
    walk.screenshot("timeline-antenna-edited.png")
    # The workspace as before: the timeline hidden again and nothing selected.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    time.sleep(1.5)
    walk.click(main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.0)


def open_the_road_link(walk):
    """CAD > Road Link starts the road link program on the desktop's project through automation:
    its main window opens on that project, with the road data folder made in the project folder;
    closing it ends the program and leaves the desktop running."""
    main = walk.main
    road_link = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "road", "program", "vesqor")
    # Every start registers the automation class; /RegServer does only that.
    walk.run([road_link, "/RegServer"], check=True)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    link = walk.window("Corvane Vantrel - .*", 60)
    time.sleep(1.5)
    walk.screenshot("road-link.png")
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    if not any(os.path.isfile(os.path.join(f, "STATDAT.INI")) for f in folders):
        raise StepFailed("the road link made no road data folder in the project")
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def gsi_line(name, words):
    """A GSI-16 measurement line: the point number word, then 23-character data words given as
    (index, unit digit, data)."""
    text = "*110001+" + name.rjust(16, "0") + " "
    for index, unit, data in words:
        sign = "-" if data.startswith("-") else "+"
        text += "%02d..0%s%s%s " % (index, unit, sign, data.lstrip("-").rjust(16, "0"))
    return text + "\r\n"


def import_another_makers_field_file(walk):
    """The field file importer installed as scripts/run installs it, then Import of a Leica GSI-16
    job through "Datenrekorder-Dateien anderer Hersteller": the converter recognises the file the
    desktop's open dialog picked, and the job reaches the project as a data collector file would:
    the station, its observations and the coordinates the job held."""
    build = os.path.dirname(os.path.dirname(walk.program))
    walk.run([os.path.join(build, "importer", "tessaly_install"), os.path.join(build, "libtessaly.so")], check=True)
    path = os.path.join(walk.work, "leica.gsi")
    with open(path, "w", newline="") as job:
        job.write(gsi_line("G901", [(84, "0", "1000000"), (85, "0", "2000000"), (86, "0", "100000"), (88, "0", "1500")]))
        job.write(gsi_line("G902", [(21, "3", "0"), (22, "3", "9000000"), (31, "0", "100000"), (87, "0", "1600")]))
        job.write(gsi_line("G903", [(21, "3", "9000000"), (22, "3", "9000000"), (31, "0", "50000"), (87, "0", "1600")]))
        job.write(gsi_line("G904", [(81, "0", "1010000"), (82, "0", "2010000"), (83, "0", "101000")]))
    main = walk.main
    walk.click(main, *VIEW_MENU)
    time.sleep(0.5)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    dialog = open_import_on(walk, SURVEY_TAB, 0, scroll_up=max(4, COMMON_TASKS_EXPORT - 3))
    # The list finds the entry by its first letters, wherever the desktop's filters put it.
    walk.run(["xdotool", "type", "--delay", "40", "Datenrekorder"], check=True)
    time.sleep(0.8)
    walk.screenshot("field-file-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    # The desktop's open dialog offers the converter's entry; the converter then detects the format.
    walk.window("Open", 30)
    time.sleep(1.0)
    walk.screenshot("field-file-open-dialog.png")
    choose_file(walk, path)
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the field file import")
    want = {"G901": (2000.0, 1000.0, 100.0), "G904": (2010.0, 1010.0, 101.0)}
    for name, position in sorted(want.items()):
        rows = walk.until(lambda: walk.sql("SELECT Northing, Easting, Elevation FROM Point WHERE Name = '%s' AND "
                                           "Northing IS NOT NULL" % name), 60,
                          "the field file's point %s is not in the project" % name)
        got = tuple(float(v) for v in rows[0])
        walk.note("field file point %s: %s" % (name, got))
        if max(abs(a - b) for a, b in zip(got, position)) > 0.0005:
            raise StepFailed("the field file's point %s is at %s, not %s" % (name, got, position))
    observations = walk.sql("SELECT COUNT(*) FROM [Terrestrial Observation] o JOIN [Terrestrial Setup] s ON "
                            "s.TerrestrialSetupID = o.TerrestrialSetupID WHERE s.PointID IN "
                            "(SELECT PointID FROM Point WHERE Name = 'G901')")[0][0]
    walk.note("observations from the station G901: %s" % observations)
    if int(observations) < 2:
        raise StepFailed("the station G901 has %s observations in the project, not the job's 2" % observations)
    time.sleep(1.0)
    walk.screenshot("field-file-imported.png")


LIST_BAR_TOOLS = (92, 428)    # the Survey workspace's closed Tools group, in the main window
LIST_BAR_COMMON_TASKS = (92, 72)  # the Common Tasks group's header, in the main window
TOOLS_FIRST_ITEM = (92, 235)  # the first item of the open Tools group (its header then above it)
TOOLS_SCROLL_DOWN = (167, 425)  # the open Tools group's scroll arrow: one item a click
TOOLS_FEATURE_CODES = 6       # the feature code library editor among the Tools (command 34017)
EDITOR_POINT_STYLES_TAB = (209, 57)  # the editor's Point Styles page tab, in its window
EDITOR_FIRST_ICON = (57, 88)  # the first item of a page's list shown as large icons
EDITOR_EMPTY_LIST = (330, 300)  # a place of that list beside its items


def open_the_feature_code_editor(walk):
    """The list bar's Tools > Feature Codes starts the feature code library editor: its window
    shows a new library from the template on the Feature Codes page, the View menu turns the list
    to details, and the Point Styles page shows the template's style. A right press on the style
    opens the item pop-up, whose Rename edits its caption in place (the library becomes modified);
    one beside it opens the view pop-up, whose Details turns the list. Closing the window asks to
    save, No ends the editor and leaves the desktop running."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    time.sleep(0.5)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    walk.click(main, *LIST_BAR_TOOLS)
    time.sleep(1.0)
    # The group shows three items whole: scrolled until Feature Codes is the third.
    for _ in range(TOOLS_FEATURE_CODES - 3):
        walk.click(main, *TOOLS_SCROLL_DOWN)
    time.sleep(0.5)
    walk.screenshot("feature-editor-tools.png")
    walk.click(main, TOOLS_FIRST_ITEM[0], TOOLS_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    editor = walk.window("Untitled - Tamsel", 60)
    time.sleep(1.5)
    walk.screenshot("feature-editor.png")
    # View > Details.
    walk.key(editor, "alt+v")
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(1.0)
    walk.screenshot("feature-editor-details.png")
    # The template's point style on its page, as large icons.
    walk.click(editor, *EDITOR_POINT_STYLES_TAB)
    time.sleep(1.0)
    walk.screenshot("feature-editor-point-styles.png")
    # A right press on the style opens the item pop-up; its Rename edits the caption in place,
    # and Enter renames the style (the library is then modified).
    walk.click(editor, *EDITOR_FIRST_ICON)
    walk.click(editor, *EDITOR_FIRST_ICON, button=3)
    time.sleep(0.8)
    walk.screenshot("feature-editor-item-popup.png")
    walk.run(["xdotool", "key", "m"], check=True)
    time.sleep(0.8)
    walk.key(editor, "ctrl+a")
    walk.run(["xdotool", "type", "--delay", "60", "Marker"], check=True)
    time.sleep(0.3)
    walk.screenshot("feature-editor-rename.png")
    walk.run(["xdotool", "key", "Return"], check=True)
    walk.window("Untitled - Tamsel\\*", 10)
    # A right press beside the items opens the other pop-up; its Details turns the list.
    walk.click(editor, *EDITOR_EMPTY_LIST, button=3)
    time.sleep(0.8)
    walk.screenshot("feature-editor-list-popup.png")
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(1.0)
    walk.screenshot("feature-editor-renamed.png")
    walk.key(editor, "alt+F4")
    time.sleep(1.0)
    # The renamed style made the library modified: No to the save question.
    walk.run(["xdotool", "key", "alt+n"], check=True)
    walk.gone(editor, 20, "the feature code library editor (Alt+F4, No to the save question)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the feature code library editor")


CATEGORIES, PARAMETER_GROUPS, PARAMETER_GROUP, VARIANCE_GROUPS = 4025, 4049, 4048, 4019  # adjustment templates
GROUP_EDIT, CATEGORY_TABS = 4016, 4106


def look_through_the_observation_groups(walk):
    """Survey > Adjust > Observations, Parameter Groups and Variance Component Groups: the
    observation categories open on the GPS tab (picture kept), the geoid tab is chosen with the
    arrow keys (picture kept) and the dialog cancelled; the parameter groups show the GPS default
    group, whose member dialog opens with Edit (both pictures kept) and is cancelled; the variance
    component groups are shown (picture kept). The managers save on closing: the project then holds
    its three default parameter group rows. Each command first builds the network; when the
    project's network cannot be loaded the command tells why in a message box (kept) and shows no
    dialog, as the adjustment does."""
    walk.layouts.update(dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui")))
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)

    def command(letter, title):
        """The command's dialog; None when a message box told why the network did not load."""
        walk.click(main, *SURVEY_MENU)
        walk.run(["xdotool", "key", "d"], check=True)
        time.sleep(0.5)
        walk.run(["xdotool", "key", letter], check=True)
        end = time.monotonic() + 20 * walk.scale
        told = 0
        while time.monotonic() < end:
            shown = walk.windows(title)
            if shown:
                return shown[0]
            told += walk.answer_messages(1)
            if told and not walk.windows("Corvane Fenwold"):
                time.sleep(1)
                if not walk.windows(title):
                    return None
        raise StepFailed("no window titled \"%s\" appeared and no message told why" % title)

    categories = command("o", "Observation Categories")
    if categories is None:
        walk.note("observation groups: the network did not load; its message is kept")
        return
    time.sleep(1)
    walk.screenshot("category-gps.png")
    # The first tab takes the focus; the arrow keys go on to the geoid tab.
    _, y = walk.control(categories, CATEGORIES, CATEGORY_TABS)
    walk.click(categories, 24, y)
    walk.key(categories, "Right", "Right")
    time.sleep(0.8)
    walk.screenshot("category-geoid.png")
    walk.key(categories, "Escape")
    walk.gone(categories, 10, "the observation categories")

    groups = command("p", "Parameter Groups")
    if groups is None:
        raise StepFailed("the network loaded for the observations but not for the parameter groups")
    time.sleep(1)
    walk.screenshot("parameter-groups.png")
    walk.click_control(groups, PARAMETER_GROUPS, GROUP_EDIT)
    members = walk.window("Parameter Group")
    time.sleep(1)
    walk.screenshot("parameter-group-members.png")
    walk.key(members, "Escape")
    walk.gone(members, 10, "the parameter group's members")
    walk.key(groups, "Escape")
    walk.gone(groups, 10, "the parameter groups")

    variances = command("v", "Variance Component Groups")
    if variances is None:
        raise StepFailed("the network loaded for the observations but not for the variance component groups")
    time.sleep(1)
    walk.screenshot("variance-groups.png")
    walk.key(variances, "Escape")
    walk.gone(variances, 10, "the variance component groups")
    if not walk.alive():
        raise StepFailed("the program ended while the groups were shown")
    defaults = walk.sql("SELECT COUNT(*) FROM [Transformation Parameter Group] WHERE COALESCE(Name, '') = ''")[0][0]
    walk.note("observation groups: %s default parameter group rows" % defaults)
    if int(defaults) != 3:
        raise StepFailed("the project holds %s default parameter group rows, not 3" % defaults)


def add_and_undo_a_feature_code_in_the_editor(walk):
    """The feature code library editor again from the list bar's Tools: Edit > New on its Feature
    Codes page adds a new feature code and opens its Properties dialog (picture kept); OK keeps the
    code, selected; Edit > Undo twice takes the dialog's change and then the code away again; closing
    asks to save the library and No ends the editor, leaving the desktop running."""
    main = walk.main
    walk.click(main, TOOLS_FIRST_ITEM[0], TOOLS_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    editor = walk.window("Untitled - Tamsel", 60)
    time.sleep(1.5)
    walk.key(editor, "alt+e")
    walk.run(["xdotool", "key", "n"], check=True)
    properties = walk.window("Feature Code - .*", 20)
    time.sleep(1.0)
    walk.screenshot("feature-editor-new-code-properties.png")
    walk.key(properties, "Return")
    walk.gone(properties, 10, "the new feature code's Properties (OK)")
    time.sleep(1.0)
    walk.window("Untitled - Tamsel\\*", 10)
    walk.screenshot("feature-editor-new-code.png")
    # Edit > Undo, the menu's first item: the dialog's change, then the new code.
    for _ in range(2):
        walk.key(editor, "alt+e")
        walk.run(["xdotool", "key", "Return"], check=True)
        time.sleep(1.0)
    walk.screenshot("feature-editor-new-code-undone.png")
    walk.key(editor, "alt+F4")
    time.sleep(1.0)
    walk.screenshot("feature-editor-save-question.png")
    walk.run(["xdotool", "key", "alt+n"], check=True)
    walk.gone(editor, 20, "the feature code library editor (No to the save question)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the feature code library editor")


def open_the_adjustment_report(walk):
    """Survey > Adjust > Report Options... shows the seven section groups of the adjustment report,
    all checked in a new program (its picture kept), and OK closes it. Then Survey > Adjust >
    Adjustment Report: on a project whose adjustment wrote results the three report pages appear in
    the reports folder and xmllint reads them; where the adjustment wrote nothing the command is
    greyed and nothing is written."""
    main = walk.main
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(0.8)
    walk.run(["xdotool", "key", "t"], check=True)
    dialog = walk.window("Adjustment Report Options", 20)
    time.sleep(0.8)
    walk.screenshot("report-options.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 10, "Adjustment Report Options")
    sources = int(walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 50")[0][0])
    folder = os.path.join(walk.project, "Reports", "3")
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(0.8)
    walk.screenshot("report-menu.png")
    walk.run(["xdotool", "key", "r"], check=True)
    time.sleep(1.0)
    answered = walk.answer_messages(5)
    # A greyed item leaves the popup open.
    walk.run(["xdotool", "key", "Escape", "Escape", "Escape"], check=True)
    time.sleep(0.5)
    pages = ["AdjustmentReport.html", "AdjustContents.html", "AdjustmentFrame.html"]
    present = [p for p in pages if os.path.exists(os.path.join(folder, p))]
    walk.note("adjustment report: %d adjustment sources, %d message boxes, pages written: %s" %
              (sources, answered, present or "none"))
    if sources == 0:
        if present:
            raise StepFailed("the report of a project without an adjustment wrote " + ", ".join(present))
        return
    if present != pages:
        raise StepFailed("the adjustment report wrote %s of its three pages" % (present or "none"))
    for page in pages:
        r = subprocess.run(["xmllint", "--html", "--noout", os.path.join(folder, page)], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise StepFailed("xmllint does not read %s: %s" % (page, r.stdout.strip()[:300]))


def open_the_feature_code_processing(walk):
    # CAD > Feature Code Processing stays greyed while the project has neither a current selection
    # nor a stored selection set (the walk's imports leave none): its letter opens no dialog and
    # nothing is written. (The dialog itself is pictured by fc_dialogs_shot.)
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    lines = walk.sql("SELECT COUNT(*) FROM Line")
    walk.click(main, *CAD_MENU)
    time.sleep(0.5)
    walk.screenshot("fc-processing-menu.png")
    walk.run(["xdotool", "key", "f"], check=True)
    time.sleep(2.0)
    if walk.windows("Feature Code Processing"):
        raise StepFailed("the greyed feature code processing opened its dialog")
    walk.run(["xdotool", "key", "Escape"], check=True)
    time.sleep(0.3)
    if walk.sql("SELECT COUNT(*) FROM Line") != lines:
        raise StepFailed("the greyed feature code processing wrote line work")


def create_calibration_points_from_the_adjustment(walk):
    """Survey > Adjust > Create Calibration Points: on a WGS-84 adjustment the naming dialog opens
    (its picture kept) and OK with the kept names makes the derived coordinates (source type 54) or
    tells in a message box that there are no adjusted WGS-84 coordinates; otherwise the item is
    greyed and nothing is written."""
    main = walk.main
    before = int(walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 54")[0][0])
    # The survey view first: the step before leaves the CAD view, whose menu bar has no Survey menu
    # where this one is.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(0.8)
    walk.run(["xdotool", "key", "n"], check=True)
    time.sleep(1.0)
    dialogs = walk.windows("Calibration Points")
    if not dialogs:
        # A greyed item leaves the popup open.
        walk.run(["xdotool", "key", "Escape", "Escape", "Escape"], check=True)
        time.sleep(0.5)
        after = int(walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 54")[0][0])
        walk.note("calibration points: the command is greyed; type-54 sources %d before, %d after" % (before, after))
        if after != before:
            raise StepFailed("a greyed calibration points command wrote a source")
        return
    dialog = dialogs[0]
    time.sleep(0.5)
    walk.screenshot("calibration-naming.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 10, "Calibration Points")
    answered = walk.answer_messages(5)
    if not walk.alive():
        raise StepFailed("the program ended while creating calibration points")
    rows = int(walk.sql("SELECT COUNT(*) FROM LLCoordinate c JOIN SourceReference s ON "
                        "s.ExternalFileReferenceID = c.HorizSourceRefID WHERE s.Type = 54")[0][0])
    walk.note("calibration points: %d message boxes, %d derived coordinates" % (answered, rows))
    if rows == 0 and answered == 0:
        raise StepFailed("calibration points wrote nothing and told nothing")


def new_save_and_close_a_road_in_the_road_link(walk):
    """In the road link, File > New Road asks for a name, a start station and a surface; OK opens
    the new road (its name in the main window's title bar). Save Road on a road without two IPs is
    refused with a message and the road stays open; Close Road closes it, and New Road is offered
    again. The pictures: the dialog, the open road, the refusal and the closed road."""
    main = walk.main
    road_link = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "road", "program", "vesqor")
    walk.run([road_link, "/RegServer"], check=True)
    # A dialog an earlier step's keys may have opened goes first, so that the menus answer.
    for other in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        title = walk.run(["xdotool", "getwindowname", other]).strip()
        if other != main and title and not title.endswith("Corvane Fenwold"):
            walk.note("closed a window left open before the road link: " + title)
            walk.key(other, "alt+F4")
            walk.gone(other, 10, "the window \"%s\" left open before the road link" % title)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    link = walk.window("Corvane Vantrel - .*", 60)
    time.sleep(1.5)

    def new_window(before, seconds, what):
        return walk.until(lambda: next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                                        if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None),
                          seconds, "no %s appeared" % what)

    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    dialog = walk.window("New  Road", 20)
    time.sleep(0.5)
    walk.type(dialog, "Main Road")
    walk.key(dialog, "Tab")
    walk.key(dialog, "ctrl+a")
    walk.type(dialog, "100")
    walk.screenshot("vesqor-new-road.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the New Road dialog (OK)")
    time.sleep(1.0)
    walk.screenshot("vesqor-road-open.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "s"], check=True)
    box = new_window(before, 20, "message refusing to save a road without IPs")
    time.sleep(0.5)
    walk.screenshot("vesqor-road-save-refused.png")
    walk.key(box, "Return")
    walk.gone(box, 10, "the refusal to save")
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "l"], check=True)
    time.sleep(1.0)
    walk.screenshot("vesqor-road-closed.png")
    # With no road open, New Road comes up again; Escape leaves it.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    again = walk.window("New  Road", 20)
    walk.key(again, "Escape")
    walk.gone(again, 10, "the New Road dialog (Escape)")
    walk.key(link, "alt+F4")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


STYLE_LIBRARY = (250, 150, {30111: (7, 20, 170, 122), 30114: (185, 38, 58, 14)})  # the library dialog
# The sheet's tabs (from its top left) and the picture of each page.
STYLE_PAGES = [((57, 26), "style-controls.png"), ((169, 26), "style-precision.png"),
               ((309, 26), "style-obs-defaults.png"), ((438, 26), "style-station-errors.png")]


def look_through_an_adjustment_style(walk):
    """Survey > Adjust > Adjustment Styles: the style library lists its styles; Edit on the first
    one opens the style's sheet, whose four pages (controls, relative precision, observation
    defaults, station errors) are shown one after the other by their tabs (a picture of each kept),
    and Cancel closes it, leaving the library, which is closed too."""
    main = walk.main
    walk.layouts[30110] = STYLE_LIBRARY
    # A dialog left open by an earlier step's keys in the CAD menu goes first (the calibration
    # step's Survey menu keys open the survey data layers there).
    for left in walk.windows("Survey Data Layers"):
        walk.key(left, "Escape")
        time.sleep(0.5)
        if left in walk.windows("Survey Data Layers"):
            walk.key(left, "Escape")
            time.sleep(0.5)
        if left in walk.windows("Survey Data Layers"):
            walk.key(left, "alt+F4")
            time.sleep(1.0)
    if walk.windows("Survey Data Layers"):
        walk.note("adjustment style sheet: not walked, the survey data layers left open by an earlier step "
                  "would not close")
        return
    # The survey view first: its menu bar holds the Survey menu.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(0.8)
    walk.run(["xdotool", "key", "s"], check=True)
    library = walk.window("Style Library", 20)
    time.sleep(0.8)
    before = set(walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split())
    walk.click_control(library, 30110, 30111, 0)
    walk.click_control(library, 30110, 30114)
    sheet = walk.until(lambda: next(iter(set(walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split())
                                         - before), None), 20, "Edit showed no style sheet")
    title = walk.run(["xdotool", "getwindowname", sheet]).strip()
    time.sleep(1.0)
    for tab, picture in STYLE_PAGES:
        walk.click(sheet, *tab)
        time.sleep(0.8)
        walk.screenshot(picture)
    walk.key(sheet, "Escape")
    walk.gone(sheet, 10, title)
    if not walk.alive():
        raise StepFailed("the program ended while the style sheet was open")
    walk.key(library, "Escape")
    walk.gone(library, 10, "Style Library")
    walk.note("adjustment style sheet: \"%s\" shown on its four pages and cancelled" % title)


def look_at_the_point_constraints(walk):
    """Survey > Adjust > Point Constraints: the network's points in the grid with their grid
    coordinates and what holds each (its picture kept), or, when the network does not build, the
    message that tells why; Cancel closes it and nothing is written either way."""
    main = walk.main
    before = walk.sql("SELECT group_concat(NetworkFlowOut || FlowOut2 || FlowOut3) FROM Point")
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    time.sleep(0.8)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(2.0)
    dialogs = walk.windows("Point Constraints")
    if dialogs:
        dialog = dialogs[0]
        time.sleep(1.0)
        walk.screenshot("constraints-grid.png")
        walk.key(dialog, "Escape")
        walk.gone(dialog, 10, "Point Constraints")
    else:
        # A network that does not build is told instead (the walk's result file vector lies far
        # outside the project's coordinate system, so its base has no position to start from).
        walk.screenshot("constraints-refused.png")
        answered = walk.answer_messages(5)
        walk.note("point constraints: the network did not build, %d message boxes answered" % answered)
        if answered == 0:
            raise StepFailed("the point constraints neither opened nor told why")
    if not walk.alive():
        raise StepFailed("the program ended while the point constraints were open")
    if walk.sql("SELECT group_concat(NetworkFlowOut || FlowOut2 || FlowOut3) FROM Point") != before:
        raise StepFailed("cancelling the point constraints changed what holds the points")
    if dialogs:
        walk.note("point constraints: the grid shown and cancelled, nothing written")


def open_a_road_and_see_its_alignment_in_the_plan(walk):
    """A road of four IPs (two curves, one with spirals) is put into the project's road data folder;
    in the road link, File > Open Road lists it and Enter opens it: the plan window shows its
    alignment, zoomed to it. The picture: vesqor-road-plan.png."""
    main = walk.main
    road_link = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "road", "program", "vesqor")
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    folders = [f for f in folders if os.path.isfile(os.path.join(f, "STATDAT.INI"))]
    if not folders:
        raise StepFailed("the project has no road data folder")
    fixture = os.path.join(SOURCE, "road", "display", "tests", "data", "bypass")
    for name in ("RDEF001", "ROADSTAT"):
        shutil.copyfile(os.path.join(fixture, name), os.path.join(folders[0], name))
    walk.run([road_link, "/RegServer"], check=True)
    for other in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        title = walk.run(["xdotool", "getwindowname", other]).strip()
        if other != main and title and not title.endswith("Corvane Fenwold"):
            walk.note("closed a window left open before the road link: " + title)
            walk.key(other, "alt+F4")
            walk.gone(other, 10, "the window \"%s\" left open before the road link" % title)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    link = walk.window("Corvane Vantrel - .*", 60)
    time.sleep(1.5)
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    box = (max(lx, 0), max(ly + 50, 0), lx + lw - 2, ly + lh - 30)

    def drawn_in_plan(shot):
        width, height, raw = walk.pixels(shot)
        left, top, right, bottom = plan_area(width, height, raw, box, 0)
        if right - left < 100 or bottom - top < 100:
            raise StepFailed("no plan window in the road link (%s)" % shot)
        drawn = 0
        for y in range(top + 3, bottom - 3):
            row = y * width * 3
            for x in range(left + 3, right - 3):
                i = row + x * 3
                if raw[i] + raw[i + 1] + raw[i + 2] > 240:
                    drawn += 1
        return (left, top, right, bottom), drawn

    area, before = drawn_in_plan(walk.screenshot("vesqor-plan-before-road.png"))
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "p"], check=True)
    dialog = walk.window("Open Road", 20)
    time.sleep(0.5)
    walk.screenshot("vesqor-open-road.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the Open Road dialog (Enter)")
    time.sleep(2.0)
    area, after = drawn_in_plan(walk.screenshot("vesqor-road-plan.png"))
    walk.note("road link plan area %s: %d drawn pixels before the road, %d with it" % (area, before, after))
    if after < before + 150:
        raise StepFailed("the plan shows no alignment of the opened road: %d drawn pixels, %d before" %
                         (after, before))
    # The opened road counts as changed (its natural sections are to be computed): closing asks
    # whether to keep the changes, and No leaves the road's files as they were.
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    deadline = time.monotonic() + 10 * walk.scale
    while time.monotonic() < deadline and link in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        asked = [i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                 if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()]
        if asked:
            time.sleep(0.5)
            walk.screenshot("vesqor-road-close-question.png")
            walk.note("closing the road link asked: " + walk.run(["xdotool", "getwindowname", asked[0]]).strip())
            walk.key(asked[0], "n")
            walk.gone(asked[0], 10, "the question on closing the road link (No)")
            break
        time.sleep(0.3)
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


# The centres of the element grid's columns in the Horizontal dialog.
ELEMENT_COLUMNS = (50, 119, 185, 251, 317, 383, 449, 520)
# The road link's Export dialog: the second entry of its Road page (DC file) and OK.
ROAD_EXPORT_DC_FILE, ROAD_EXPORT_OK = (80, 76), (371, 42)

def start_the_road_link(walk):
    """The road link started from the CAD menu of the desktop (its server registered first, any
    window an earlier step left open closed); its main window."""
    main = walk.main
    road_link = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "road", "program", "vesqor")
    walk.run([road_link, "/RegServer"], check=True)
    for other in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        title = walk.run(["xdotool", "getwindowname", other]).strip()
        if other != main and title and not title.endswith("Corvane Fenwold"):
            walk.note("closed a window left open before the road link: " + title)
            walk.key(other, "alt+F4")
            walk.gone(other, 10, "the window \"%s\" left open before the road link" % title)
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "r"], check=True)
    link = walk.window("Corvane Vantrel - .*", 60)
    time.sleep(1.5)
    return link


def new_road_in_the_road_link(walk, link, name):
    """File > New Road in the road link with the name typed and OK."""
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    dialog = walk.window("New  Road", 20)
    time.sleep(0.5)
    walk.type(dialog, name)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the New Road dialog (OK)")



def edit_a_new_roads_horizontal_alignment(walk):
    """In the road link, a new road's Road > Horizontal opens the "Horizontal" dialog on its
    element page with the start point row. A start point, a straight by its bearing and length
    (Tab in the last cell adds the row) and Apply solve the elements; the PI tab shows the two PIs
    made of them. Close leaves the road open with its two PIs; Alt+F4 on the road link asks
    about the unsaved road, which is not saved. The pictures: the empty element page, the typed
    and applied elements, the PI page and the question."""
    link = start_the_road_link(walk)
    new_road_in_the_road_link(walk, link, "Ring Road")
    time.sleep(1.0)
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "h"], check=True)
    horizontal = walk.window("^Horizontal$", 20)
    time.sleep(1.0)
    walk.screenshot("vesqor-horizontal-elements.png")
    # The cells of the element grid, by their centres in the dialog: the start point's easting and
    # northing, Insert for the straight after it, its bearing and length; a click on the first
    # row's type cell commits the last value.
    def cell(col, row):
        return (ELEMENT_COLUMNS[col], 98 + 20 * row)
    for (col, row), text in (((1, 1), "1000"), ((2, 1), "2000")):
        walk.click(horizontal, *cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *cell(0, 1))
    walk.click(horizontal, 66, 344)  # Insert
    time.sleep(0.5)
    for (col, row), text in (((3, 2), "45"), ((5, 2), "500")):
        walk.click(horizontal, *cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *cell(0, 1))
    walk.key(horizontal, "alt+y")
    time.sleep(1.0)
    walk.screenshot("vesqor-horizontal-elements-applied.png")
    # The PI tab, at the left of the inner page control (the Master page's tabs lie above it).
    walk.click(horizontal, 34, 72)
    time.sleep(1.0)
    walk.screenshot("vesqor-horizontal-pi.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(horizontal, "alt+c")
    time.sleep(1.0)
    box = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if box:
        walk.screenshot("vesqor-horizontal-close-warning.png")
        walk.note("closing the Horizontal dialog asked: " + walk.run(["xdotool", "getwindowname", box]).strip())
        walk.key(box, "Return")
        walk.gone(box, 10, "the warning on closing the Horizontal dialog")
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    time.sleep(0.5)
    walk.screenshot("vesqor-horizontal-closed.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.screenshot("vesqor-horizontal-unsaved-question.png")
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def import_and_export_dialogs_of_the_road_link(walk):
    """In the road link, File > Import opens the "Import" dialog on its pages of filters; Cancel
    closes it. With a new road open, File > Export opens the "Export" dialog, closed with Cancel.
    Alt+F4 on the road link asks about the unsaved road, which is not saved. The pictures: the
    import dialog and the export dialog."""
    link = start_the_road_link(walk)
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "i"], check=True)
    dialog = walk.window("^Import$", 20)
    time.sleep(1.0)
    walk.screenshot("vesqor-import-dialog.png")
    walk.key(dialog, "Escape")
    walk.gone(dialog, 20, "the Import dialog (Cancel)")
    time.sleep(0.5)
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    new_road = walk.window("New  Road", 20)
    time.sleep(0.5)
    walk.type(new_road, "Spur")
    walk.key(new_road, "Return")
    walk.gone(new_road, 20, "the New Road dialog (OK)")
    time.sleep(1.0)
    # "E&xport" shares its key with "E&xit": the key is pressed once, and a menu left open with
    # the item only marked is closed again.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "x"], check=True)
    time.sleep(1.0)
    shown = walk.windows("^Export$")
    if shown:
        walk.screenshot("vesqor-export-dialog.png")
        walk.key(shown[0], "Escape")
        walk.gone(shown[0], 20, "the Export dialog (Cancel)")
    else:
        walk.note("the Export key only marked the item; the menu is closed again")
        walk.run(["xdotool", "key", "Escape"], check=True)
        time.sleep(0.3)
        walk.run(["xdotool", "key", "Escape"], check=True)
    time.sleep(0.5)
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def assign_templates_along_a_new_road(walk):
    """In the road link, a new road's Road > Templates opens the "Templates" window with one
    region from the road's start and no template on either side; a click on the left template
    cell shows its list, dropped with Alt+Down; Cancel closes the window and leaves the road as
    it was. The pictures: the window and its dropped list."""
    link = start_the_road_link(walk)
    new_road_in_the_road_link(walk, link, "Link Road")
    time.sleep(1.0)
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "t"], check=True)
    templates = walk.window("^Templates$", 20)
    time.sleep(1.0)
    walk.screenshot("vesqor-templates.png")
    # The first row's left template cell: the grid starts 8, 40 in the window, its columns are
    # 130 wide and its rows 20 high.
    walk.click(templates, 8 + 130 + 65, 40 + 20 + 10)
    walk.key(templates, "alt+Down")
    time.sleep(0.8)
    walk.screenshot("vesqor-templates-list.png")
    walk.key(templates, "Escape")
    time.sleep(0.3)
    if templates in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        walk.key(templates, "alt+c")
    walk.gone(templates, 20, "the Templates window (Cancel)")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def open_the_template_editor_in_the_road_link(walk):
    """In the road link, Utilities > Template Editor opens "Edit Template" over the project's
    template library with its Library, Template and Surface menus, and the "Draw Template" window
    beside it; Cancel closes both. The picture: the editor and the drawing window."""
    link = start_the_road_link(walk)
    walk.key(link, "alt+u")
    walk.run(["xdotool", "key", "t"], check=True)
    editor = walk.window("^Edit Template$", 20)
    time.sleep(1.0)
    walk.screenshot("vesqor-edit-template-walk.png")
    walk.key(editor, "Escape")
    walk.gone(editor, 20, "the Edit Template window (Cancel)")
    time.sleep(0.5)
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def edit_a_new_roads_vertical_profile(walk):
    """In the road link, a new road's Road > Vertical opens the "Vertical Profile" dialog: the new
    road has no VPIs, so its fields show 0, the VPI selector is empty and Delete is greyed. Close
    leaves the road open; Alt+F4 on the road link asks about the unsaved road, which is not saved.
    The pictures: the empty dialog and the road link after it closed."""
    link = start_the_road_link(walk)
    new_road_in_the_road_link(walk, link, "Profile")
    time.sleep(1.0)
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "v"], check=True)
    vertical = walk.window("^Vertical Profile$", 20)
    time.sleep(1.0)
    walk.screenshot("vesqor-vertical-empty.png")
    walk.key(vertical, "alt+c")
    walk.gone(vertical, 20, "the Vertical Profile dialog (Close)")
    time.sleep(0.5)
    walk.screenshot("vesqor-vertical-closed.png")
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.screenshot("vesqor-vertical-unsaved-question.png")
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def export_the_plan_as_a_map_interface_file(walk):
    """File > Export of the plan for the map product: the list bar's Export task, the "Map
    Interface File" entry of the Other tab, all records, and a file chosen in the save dialog. The
    file must end its lines in CR LF, open with the header and the project's coordinate system
    record, and hold one point record for every point of the project."""
    # Back in the Survey workspace (the View menu's first item), its list bar's Common Tasks open
    # again (the Tools step leaves Tools open) and scrolled back to the top.
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    time.sleep(1.5)
    walk.click(walk.main, *LIST_BAR_COMMON_TASKS)
    time.sleep(1.0)
    for _ in range(4):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)
        time.sleep(0.3)
    dialog = open_export_on(walk, OTHER_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "Map")
    time.sleep(0.5)
    walk.screenshot("map-interface-export-filter.png")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    path = os.path.join(walk.work, "plan-map.dat")
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    answered = 0
    end = time.monotonic() + 60
    while time.monotonic() < end and not os.path.exists(path):
        answered += walk.answer_messages(1)
    if not os.path.exists(path):
        raise StepFailed("no map interface file was written to %s (%d messages answered)" % (path, answered))
    walk.until(lambda: not walk.windows("Export"), 30, "the Export dialog stayed open after the export")
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    points = int(walk.sql("SELECT COUNT(*) FROM Point")[0][0])
    # The project's points, not the generated ones ("=-1", ...) an arc without a centre point gets.
    records = sum(1 for i, line in enumerate(lines[:-1])
                  if line == b"POINTREC" and not lines[i + 1][16:].startswith(b"="))
    bare = data.replace(b"\r\n", b"").count(b"\n")
    walk.note("map interface file %s: %d lines, %d point records for %d points, first lines %s"
              % (path, len(lines), records, points, lines[:5]))
    if bare or not lines[0].startswith(b"VELDRAN INTERFACE FILE VERSION 1.0") or b"PROJECTION REC" not in lines:
        raise StepFailed("the map interface file does not open with its header and coordinate system record "
                         "in CR LF lines: %s" % lines[:6])
    if records != points:
        raise StepFailed("the map interface file holds %d point records for %d points" % (records, points))


def write_a_new_roads_alignment_report(walk):
    """In the road link, a new road's Road > Reports > Road writes the road's alignment report into
    the project's report folder, where xmllint reads it, and hands it to the desktop's opener;
    where no opener is installed a message box says so and is answered. Alt+F4 on the road link
    asks about the unsaved road, which is not saved. The pictures: the Reports menu and any
    message box."""
    link = start_the_road_link(walk)
    new_road_in_the_road_link(walk, link, "Survey Lane")
    time.sleep(1.0)
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "r"], check=True)
    time.sleep(0.8)
    walk.screenshot("vesqor-reports-menu.png")
    walk.run(["xdotool", "key", "r"], check=True)
    time.sleep(1.5)
    for box in [i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()]:
        walk.screenshot("vesqor-road-report-message.png")
        walk.note("the road report showed: " + walk.run(["xdotool", "getwindowname", box]).strip())
        walk.key(box, "Return")
        walk.gone(box, 10, "the road report's message box")
    pages = [os.path.join(folder, name) for folder, _, names in os.walk(walk.work) for name in names
             if name == "Survey Lane-Alignment.htm"]
    if not pages:
        raise StepFailed("Road > Reports > Road wrote no \"Survey Lane-Alignment.htm\"")
    walk.note("the road report was written: " + pages[0])
    r = subprocess.run(["xmllint", "--html", "--noout", pages[0]], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        raise StepFailed("xmllint does not read the road report: " + r.stdout.strip()[:300])
    before = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next((i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                     if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")

def straight_in_the_horizontal_editor(walk, link, start, straight):
    """Road > Horizontal on the road link's open road: the start point (easting, northing), Insert,
    a straight by its bearing and length, a click on the first row's type cell to commit the last
    value, and Apply. Answers the dialog, left open."""
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "h"], check=True)
    horizontal = walk.window("^Horizontal$", 20)
    time.sleep(1.0)

    def cell(col, row):
        return (ELEMENT_COLUMNS[col], 98 + 20 * row)
    for (col, row), text in (((1, 1), start[0]), ((2, 1), start[1])):
        walk.click(horizontal, *cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *cell(0, 1))
    walk.click(horizontal, 66, 344)  # Insert
    time.sleep(0.5)
    for (col, row), text in (((3, 2), straight[0]), ((5, 2), straight[1])):
        walk.click(horizontal, *cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *cell(0, 1))
    walk.key(horizontal, "alt+y")
    time.sleep(1.0)
    return horizontal


def close_a_saved_road_and_see_its_line_work_in_the_plan(walk):
    """In the road link, a new road gets a straight of two PIs in Road > Horizontal (a start point,
    a bearing and a length, Apply, Close), File > Save Road saves it and File > Close Road closes
    it: the plan keeps the road's line work, joined to the design points at its ends, on the
    road's own layer. Closing the road just saved asks nothing more; a road without natural
    cross-sections says so when its station points are plotted (answered with Enter). The saved
    road is one of the project's: File > Open Road offers it (Escape). The pictures: the road's
    elements, the saved road open, the message on closing, the closed road's line work and the
    Open Road dialog."""
    link = start_the_road_link(walk)
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    box = (max(lx, 0), max(ly + 50, 0), lx + lw - 2, ly + lh - 30)

    def drawn_in_plan(shot):
        width, height, raw = walk.pixels(shot)
        left, top, right, bottom = plan_area(width, height, raw, box, 0)
        if right - left < 100 or bottom - top < 100:
            raise StepFailed("no plan window in the road link (%s)" % shot)
        drawn = 0
        for y in range(top + 3, bottom - 3):
            row = y * width * 3
            for x in range(left + 3, right - 3):
                i = row + x * 3
                if raw[i] + raw[i + 1] + raw[i + 2] > 240:
                    drawn += 1
        return drawn

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def answer_new_windows(before, seconds, picture):
        """Every window that comes up within the time and is not one of before, answered with
        Enter; the first one's picture kept. The titles answered."""
        titles = []
        end = time.monotonic() + seconds * walk.scale
        while time.monotonic() < end:
            shown = [i for i in visible() if i not in before and i != link
                     and walk.run(["xdotool", "getwindowname", i]).strip()]
            if not shown:
                time.sleep(0.3)
                continue
            if not titles:
                time.sleep(0.5)
                walk.screenshot(picture)
            title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
            titles.append(title)
            walk.key(shown[0], "Return")
            walk.gone(shown[0], 10, "the message \"%s\"" % title)
            end = time.monotonic() + 2 * walk.scale
        return titles

    new_road_in_the_road_link(walk, link, "Quarry Road")
    time.sleep(1.0)
    empty = drawn_in_plan(walk.screenshot("vesqor-quarry-new.png"))
    horizontal = straight_in_the_horizontal_editor(walk, link, ("1000", "2000"), ("60", "400"))
    walk.screenshot("vesqor-quarry-horizontal.png")
    before = visible()
    walk.key(horizontal, "alt+c")
    time.sleep(1.0)
    for title in answer_new_windows(before + [horizontal], 2, "vesqor-quarry-horizontal-close.png"):
        walk.note("closing the Horizontal dialog asked: " + title)
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    time.sleep(0.5)
    before = visible()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "s"], check=True)
    time.sleep(1.5)
    for title in answer_new_windows(before, 3, "vesqor-quarry-save-message.png"):
        walk.note("saving the road showed: " + title)
    opened = drawn_in_plan(walk.screenshot("vesqor-quarry-saved.png"))
    before = visible()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "l"], check=True)
    time.sleep(1.5)
    closing = answer_new_windows(before, 3, "vesqor-quarry-close-message.png")
    for title in closing:
        walk.note("closing the road showed: " + title)
    if len(closing) > 1:
        raise StepFailed("closing the road just saved asked more than its one message: %s" % closing)
    time.sleep(1.0)
    closed = drawn_in_plan(walk.screenshot("vesqor-quarry-closed.png"))
    walk.note("road link plan: %d drawn pixels with the new road, %d saved with its PIs, %d after it closed" %
              (empty, opened, closed))
    if opened < empty + 100:
        raise StepFailed("the saved road shows no line work: %d drawn pixels, %d before its PIs" % (opened, empty))
    if closed < empty + 100:
        raise StepFailed("the closed road left no line work in the plan: %d drawn pixels, %d before" %
                         (closed, empty))
    # The saved road counts among the project's roads: Open Road is there and offers it.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "p"], check=True)
    chooser = walk.window("^Open Road$", 20)
    time.sleep(0.5)
    walk.screenshot("vesqor-quarry-open-road.png")
    walk.key(chooser, "Escape")
    walk.gone(chooser, 10, "the Open Road dialog (Escape)")
    # With no road open, New Road comes up again; Escape leaves it, and the road link closes
    # without a question.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    again = walk.window("New  Road", 20)
    walk.key(again, "Escape")
    walk.gone(again, 10, "the New Road dialog (Escape)")
    before = visible()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next((i for i in visible() if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()),
                    None)
    if question:
        walk.note("closing the road link asked: " + walk.run(["xdotool", "getwindowname", question]).strip())
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def export_a_new_road_to_a_data_collector_file(walk):
    """In the road link, a new road gets a straight of two PIs in Road > Horizontal (a start point,
    a bearing and a length, Apply, Close); File > Export opens the "Export" dialog, a click on its
    "DC file" entry and OK start the export. The road has no templates, which is asked about (OK
    goes on); it has no natural cross-sections either (no natural surface), so its station values
    cannot be written and a message says so. The export has failed: the dialog comes back, no
    save dialog came and no data collector file was written; Escape closes the dialog. Alt+F4 on
    the road link asks about the unsaved road, which is not saved. The pictures: the dialog with
    the entry chosen, the question, the message and the dialog shown again."""
    link = start_the_road_link(walk)

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def new_windows(before):
        return [i for i in visible() if i not in before and i != link and walk.run(["xdotool", "getwindowname", i]).strip()]

    new_road_in_the_road_link(walk, link, "Field Road")
    time.sleep(1.0)
    horizontal = straight_in_the_horizontal_editor(walk, link, ("5000", "3000"), ("30", "250"))
    before = visible()
    walk.key(horizontal, "alt+c")
    time.sleep(1.0)
    for box in new_windows(before + [horizontal]):
        walk.note("closing the Horizontal dialog asked: " + walk.run(["xdotool", "getwindowname", box]).strip())
        walk.key(box, "Return")
        walk.gone(box, 10, "the message on closing the Horizontal dialog")
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    time.sleep(0.5)
    # "E&xport" shares its key with "E&xit": the key marks the item, Return opens it.
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "x"], check=True)
    time.sleep(0.5)
    if not walk.windows("^Export$"):
        walk.run(["xdotool", "key", "Return"], check=True)
    dialog = walk.window("^Export$", 20)
    time.sleep(1.0)
    walk.click(dialog, *ROAD_EXPORT_DC_FILE)
    time.sleep(0.5)
    walk.screenshot("vesqor-export-dc-file.png")
    def collector_files():
        return [os.path.join(folder, name) for folder, _, names in os.walk(walk.work) for name in names
                if name.lower().endswith(".dc")]
    # The data collector files earlier steps imported stay; the export must add none.
    dc_before = set(collector_files())
    before = visible()
    walk.click(dialog, *ROAD_EXPORT_OK)
    # The question and the message, each answered with Enter, until the dialog is back.
    boxes = []
    again = None
    end = time.monotonic() + 30 * walk.scale
    while time.monotonic() < end and again is None:
        shown = [i for i in new_windows(before) if i != dialog]
        if not shown:
            time.sleep(0.3)
            continue
        time.sleep(0.5)
        title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
        if title == "Export":
            again = shown[0]
            break
        if title == "Save As":
            raise StepFailed("a save dialog came for a road whose station values cannot be written")
        boxes.append(title)
        walk.screenshot("vesqor-export-dc-question.png" if len(boxes) == 1 else "vesqor-export-dc-message.png")
        if len(boxes) > 2:
            raise StepFailed("more than the question and the message came: %s" % ", ".join(boxes))
        walk.key(shown[0], "Return")
        walk.gone(shown[0], 10, "the message \"%s\"" % title)
        before = before + [shown[0]]
    walk.note("the data collector export showed: " + ", ".join(boxes))
    if again is None:
        raise StepFailed("the Export dialog did not come back after the export failed (boxes: %s)" % ", ".join(boxes))
    if len(boxes) != 2:
        raise StepFailed("the export showed %d boxes, not the question and the message: %s" %
                         (len(boxes), ", ".join(boxes)))
    time.sleep(0.5)
    walk.screenshot("vesqor-export-dc-again.png")
    written = sorted(set(collector_files()) - dc_before)
    if written:
        raise StepFailed("the failed export wrote a data collector file: %s" % written)
    walk.key(again, "Escape")
    walk.gone(again, 20, "the Export dialog (Cancel)")
    before = visible()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next(iter(new_windows(before)), None)
    if question:
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


# The road link's Import dialog: the fifth entry of its Road page (TDF file) and OK.
ROAD_IMPORT_TDF_FILE, ROAD_IMPORT_OK = (80, 115), (371, 42)


# The Zoom In and Zoom Out tools of the road link's view tool bar, in its main window.
ROAD_ZOOM_IN_TOOL, ROAD_ZOOM_OUT_TOOL = (464, 31), (526, 31)


def zoom_the_plan_with_the_pointer(walk, link):
    """The pointer in the road link's plan, on the imported road (a red straight across the plan):
    Extents (Ctrl+E); the Zoom In tool and a drag of a box beside the alignment zoom to the box, so
    that the alignment's crossing of the plan's middle row lies several times further from the
    centre; a notch of the wheel up over the centre zooms in about the pointer and two down zoom
    out; the Zoom Out tool and a click zoom out about the point clicked; and the status bar's cursor
    read-out follows the pointer. The pictures: the plan after each of them."""
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    lw, lh = walk.size(link)
    box = (max(lx, 0), max(ly + 50, 0), lx + lw - 2, ly + lh - 30)
    width, height, raw = walk.pixels(walk.screenshot("vesqor-zoom-plan.png"))
    left, top, right, bottom = plan_area(width, height, raw, box, 0)
    if right - left < 300 or bottom - top < 200:
        raise StepFailed("no plan window in the road link")
    cx, cy = (left + right) // 2, (top + bottom) // 2
    # The box dragged: centred 40 pixels left of the plan's centre, a third of the plan wide.
    bx, bw, bh = cx - 40, (right - left) // 3, (bottom - top) // 3

    def move(x, y):
        walk.run(["xdotool", "mousemove", str(int(x)), str(int(y))], check=True)
        time.sleep(0.2)

    def crossing(name, centre):
        """The alignment's mean crossing of the plan's middle rows, from the centre given."""
        width, height, raw = walk.pixels(walk.screenshot(name))
        xs = []
        for y in range(cy - 3, cy + 4):
            row = y * width * 3
            for x in range(left + 3, right - 3):
                i = row + x * 3
                if raw[i] > 200 and raw[i + 1] < 60 and raw[i + 2] < 60:
                    xs.append(x)
        return sum(xs) / len(xs) - centre if xs else None

    def settled(name, centre, test, what):
        seen = []

        def check():
            d = crossing(name, centre)
            seen.append(d)
            return d is not None and test(abs(d))
        try:
            walk.until(check, 15, what)
        except StepFailed:
            raise StepFailed("%s: the alignment crossed the middle row at %s pixels from the centre" % (what, seen[-1]))
        walk.note("%s: the alignment %.1f pixels from the centre" % (name, abs(seen[-1])))
        return abs(seen[-1])

    move(cx, cy)
    walk.key(link, "ctrl+e")
    extents = settled("vesqor-zoom-extents.png", bx, lambda d: d > 10 and d < bw / 2,
                      "Extents left the alignment beside the box to be dragged")
    walk.click(link, *ROAD_ZOOM_IN_TOOL)
    move(bx - bw / 2, cy - bh / 2)
    walk.run(["xdotool", "mousedown", "1"], check=True)
    for k in range(1, 9):
        move(bx - bw / 2 + bw * k / 8, cy - bh / 2 + bh * k / 8)
    walk.run(["xdotool", "mouseup", "1"], check=True)
    zoomed = settled("vesqor-zoom-in-dragged.png", cx, lambda d: d > 2 * extents,
                     "a drag with Zoom In did not zoom to the box")
    # The wheel over the centre: the point under the pointer stays, the rest moves out and in.
    move(cx + 1, cy)
    move(cx, cy)
    walk.run(["xdotool", "click", "4"], check=True)
    up = settled("vesqor-zoom-wheel-up.png", cx, lambda d: d > zoomed * 1.1, "a notch of the wheel up did not zoom in")
    walk.run(["xdotool", "click", "5"], check=True)
    time.sleep(0.3)
    walk.run(["xdotool", "click", "5"], check=True)
    down = settled("vesqor-zoom-wheel-down.png", cx, lambda d: d < up / 1.2,
                   "two notches of the wheel down did not zoom out")
    # Zoom Out and a click at the centre.
    walk.click(link, *ROAD_ZOOM_OUT_TOOL)
    move(cx, cy)
    walk.run(["xdotool", "click", "1"], check=True)
    settled("vesqor-zoom-out-clicked.png", cx, lambda d: d < down * 0.85, "a click with Zoom Out did not zoom out")
    # The cursor read-out in the status bar at two places of the plan.
    strip = (max(lx, 0), ly + lh - 28, lx + lw - 2, ly + lh - 2)

    def status(name):
        width, height, raw = walk.pixels(walk.screenshot(name))
        return b"".join(raw[(y * width + strip[0]) * 3:(y * width + strip[2]) * 3] for y in range(strip[1], strip[3]))

    move(left + 60, top + 60)
    first = walk.until(lambda: status("vesqor-zoom-pointer-top-left.png"), 5, "no status bar")
    move(right - 60, bottom - 60)
    walk.until(lambda: status("vesqor-zoom-pointer-bottom-right.png") != first, 10,
               "the status bar's cursor read-out stayed when the pointer moved over the plan")
    # The whole road again.
    walk.key(link, "ctrl+e")
    time.sleep(1.0)


def import_a_road_from_a_tdf_file(walk):
    """In the road link, File > Import, the Road page's "TDF file" and OK open the file chooser; the
    chosen TDF file (a straight road of 300 m with a profile and one template) becomes a new road
    of the project, opened: its definition file is written in the road data folder and the plan
    shows its alignment. Any message the import shows (the opened road has no natural
    cross-sections yet) is answered with Enter and named in the log; the pointer zooms the plan and
    moves its cursor read-out (zoom_the_plan_with_the_pointer); Road > Vertical shows its profile
    in the Long Section window; Alt+F4 on the road link, with No to a question. The pictures: the
    Import dialog with the entry selected, the plan with the imported road and its long section."""
    path = os.path.join(walk.work, "walk_road.tdf")
    shutil.copyfile(os.path.join(DATA, "walk_road.tdf"), path)
    link = start_the_road_link(walk)
    # The road link makes the project's road data folder when it first opens the project.
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    folders = [f for f in folders if os.path.isfile(os.path.join(f, "STATDAT.INI"))]
    if not folders:
        raise StepFailed("the project has no road data folder")

    def definitions():
        return sorted(n for n in os.listdir(folders[0]) if re.fullmatch(r"RDEF\d{3}", n))

    defined = definitions()

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "i"], check=True)
    dialog = walk.window("^Import$", 20)
    time.sleep(1.0)
    walk.click(dialog, *ROAD_IMPORT_TDF_FILE)
    time.sleep(0.5)
    walk.screenshot("vesqor-import-tdf.png")
    seen = visible()
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, path)
    # Messages of the import, each answered, until the Import dialog has gone and no new one has
    # come for a while (the road's opening may show one after the plan is drawn).
    answered = []

    def answer_messages(quiet_seconds):
        before = seen
        quiet = time.monotonic() + quiet_seconds * walk.scale
        end = time.monotonic() + 40 * walk.scale
        while time.monotonic() < end and (time.monotonic() < quiet or dialog in visible()):
            shown = [i for i in visible() if i not in before and i not in (link, dialog)
                     and walk.run(["xdotool", "getwindowname", i]).strip()]
            if not shown:
                time.sleep(0.3)
                continue
            time.sleep(0.5)
            title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
            answered.append(title)
            walk.screenshot("vesqor-import-tdf-message-%d.png" % len(answered))
            walk.key(shown[0], "Return")
            walk.gone(shown[0], 10, "the window \"%s\" of the TDF import" % title)
            before.append(shown[0])
            quiet = time.monotonic() + 3 * walk.scale
            if len(answered) > 5:
                raise StepFailed("the TDF import showed more than five windows: %s" % ", ".join(answered))

    answer_messages(6)
    if dialog in visible():
        raise StepFailed("the Import dialog stayed after the TDF import")
    made = [n for n in definitions() if n not in defined]
    if not made:
        raise StepFailed("the TDF import wrote no road definition in " + folders[0])
    walk.note("the TDF import made the road " + ", ".join(made))
    walk.screenshot("vesqor-import-tdf-plan.png")
    answer_messages(2)
    if answered:
        walk.note("the TDF import showed: " + ", ".join(answered))
    zoom_the_plan_with_the_pointer(walk, link)
    # Road > Vertical on the imported road opens the Long Section window with the road's profile
    # (a red grade line on black) beside the "Vertical Profile" dialog; Close.
    info = walk.run(["xwininfo", "-id", link])
    lx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    ly = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    walk.key(link, "alt+r")
    walk.run(["xdotool", "key", "v"], check=True)
    vertical = walk.window("^Vertical Profile$", 20)
    dx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", walk.run(["xwininfo", "-id", vertical])).group(1))

    def profile_pixels():
        width, height, raw = walk.pixels(walk.screenshot("vesqor-import-tdf-long-section.png"))
        red = 0
        # Below the plan window's top edge and right of its left edge, where the long section
        # window lies over it, and left of the dialog.
        for y in range(max(ly + 100, 0), min(ly + 480, height)):
            row = y * width * 3
            for x in range(max(lx + 40, 0), min(dx - 5, width)):
                i = row + x * 3
                if raw[i] > 150 and raw[i + 1] < 90 and raw[i + 2] < 90:
                    red += 1
        return red

    red = walk.until(profile_pixels, 20, "the Long Section window shows no profile of the imported road")
    walk.note("the long section drew the imported road's profile in %d red pixels" % red)
    walk.key(vertical, "alt+c")
    walk.gone(vertical, 20, "the Vertical Profile dialog (Close)")
    before = visible()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next((i for i in visible() if i not in before and walk.run(["xdotool", "getwindowname", i]).strip()), None)
    if question:
        walk.note("closing the road link asked: " + walk.run(["xdotool", "getwindowname", question]).strip())
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def write_a_tilted_terrain_model(folder, code, name, north, east, rows, cols, step):
    """A terrain model of the plane z = 100 + 0.02 (n - north) - 0.01 (e - east) over a grid of
    rows x cols cells of the step, each cut by its diagonal: its COORD, DSTRI and SPARM files."""
    import struct
    n = (rows + 1) * (cols + 1)
    coord = bytearray(54 * (n + 2))
    struct.pack_into("<hi", coord, 1, 2, n)
    struct.pack_into("<dd", coord, 7, north, east)
    struct.pack_into("<dd", coord, 54 + 1, north + rows * step, east + cols * step)
    for r in range(rows + 1):
        for c in range(cols + 1):
            at = (r * (cols + 1) + c + 2) * 54 + 1
            pn, pe = north + r * step, east + c * step
            struct.pack_into("<i", coord, at, r * (cols + 1) + c + 1)
            struct.pack_into("<ddd", coord, at + 8, pn, pe, 100 + 0.02 * (pn - north) - 0.01 * (pe - east))
    t = rows * cols * 2
    tri = bytearray(25 * (t + 1))
    struct.pack_into("<hi", tri, 1, 1, t)
    none = 2147483647
    index = lambda c, r: r * (cols + 1) + c + 2
    number = lambda c, r, h: 2 * (r * cols + c) + h + 1
    i = 0
    for r in range(rows):
        for c in range(cols):
            for h in range(2):
                at = (i + 1) * 25
                if h == 0:
                    nb = (number(c, r - 1, 1) if r > 0 else none, number(c + 1, r, 1) if c + 1 < cols else none,
                          number(c, r, 1))
                    v = (index(c, r), index(c + 1, r), index(c + 1, r + 1))
                else:
                    nb = (number(c, r, 0), number(c, r + 1, 0) if r + 1 < rows else none,
                          number(c - 1, r, 0) if c > 0 else none)
                    v = (index(c, r), index(c + 1, r + 1), index(c, r + 1))
                struct.pack_into("<iii", tri, at + 1, *nb)
                struct.pack_into("<iii", tri, at + 13, *v)
                i += 1
    with open(os.path.join(folder, "COORD" + code), "wb") as f:
        f.write(coord)
    with open(os.path.join(folder, "DSTRI" + code), "wb") as f:
        f.write(tri)
    with open(os.path.join(folder, "SPARM" + code), "w") as f:
        f.write("[Header]\nSurfaceName=%s\n" % name)


def compute_a_new_roads_natural_sections_from_a_terrain_model(walk):
    """A terrain model "Meadow" (a tilted plane) is put into the project's road data folder. In the
    road link, File > New Road lists it among the surfaces; the new road takes it, gets a straight
    of two PIs in Road > Horizontal (Apply, Close) and File > Save Road: the save computes the
    road's natural cross-sections from the terrain model, so its natural section file holds
    sections (it had none before). Alt+F4 on the road link closes it. The pictures: the New Road
    dialog with the surface chosen and the saved road."""
    link = start_the_road_link(walk)
    folders = [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs if d == "Vantrel - Halvic"]
    folders = [f for f in folders if os.path.isfile(os.path.join(f, "STATDAT.INI"))]
    if not folders:
        raise StepFailed("the project has no road data folder")
    folder = folders[0]
    codes = {name[5:] for name in os.listdir(folder) if name.upper().startswith("SPARM")}
    code = next("%03d" % k for k in range(1, 1000) if "%03d" % k not in codes)
    # The road runs from (E 3000, N 6000) on bearing 45 for 300: the plane covers it and 100 beyond.
    write_a_tilted_terrain_model(folder, code, "Meadow", 5900.25, 2900.5, 42, 42, 10)

    def section_files():
        return {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)
                if name.upper().startswith("NATXS")}
    before_files = section_files()

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def answer_new_windows(before, seconds, picture):
        titles = []
        end = time.monotonic() + seconds * walk.scale
        while time.monotonic() < end:
            shown = [i for i in visible() if i not in before and i != link
                     and walk.run(["xdotool", "getwindowname", i]).strip()]
            if not shown:
                time.sleep(0.3)
                continue
            if not titles and picture:
                time.sleep(0.5)
                walk.screenshot(picture)
            title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
            titles.append(title)
            walk.key(shown[0], "Return")
            walk.gone(shown[0], 10, "the message \"%s\"" % title)
            end = time.monotonic() + 2 * walk.scale
        return titles

    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "w"], check=True)
    dialog = walk.window("New  Road", 20)
    time.sleep(0.5)
    walk.type(dialog, "Meadow Lane")
    # The name, the start station, the surface list: its first item is "(None)", the terrain
    # models follow in the folder's order.
    walk.key(dialog, "Tab")
    walk.key(dialog, "Tab")
    time.sleep(0.3)
    walk.type(dialog, "Meadow")
    time.sleep(0.5)
    walk.screenshot("vesqor-new-road-surface.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the New Road dialog (OK)")
    time.sleep(1.0)
    horizontal = straight_in_the_horizontal_editor(walk, link, ("3000", "6000"), ("45", "300"))
    before = visible()
    walk.key(horizontal, "alt+c")
    time.sleep(1.0)
    for title in answer_new_windows(before + [horizontal], 2, None):
        walk.note("closing the Horizontal dialog asked: " + title)
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    time.sleep(0.5)
    before = visible()
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "s"], check=True)
    time.sleep(2.0)
    for title in answer_new_windows(before, 3, None):
        walk.note("saving the road showed: " + title)
    walk.screenshot("vesqor-meadow-saved.png")
    after_files = section_files()
    grown = {name: size for name, size in after_files.items() if size > before_files.get(name, 0)}
    walk.note("natural section files before: %s, after: %s" % (before_files, after_files))
    if not grown:
        raise StepFailed("saving the road wrote no natural cross-sections (section files: %s)" % after_files)
    if max(grown.values()) < 4000:
        raise StepFailed("the road's natural section file holds too little for sections: %s" % grown)
    before = visible()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    for title in answer_new_windows(before, 2, None):
        walk.note("closing the road link asked: " + title)
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def export_a_road_with_natural_sections_to_a_data_collector_file(walk):
    """In the road link, File > Open Road opens "Meadow Lane" (saved with natural cross-sections by
    the step before); File > Export, the "DC file" entry and OK start the export. The road has no
    templates, which is asked about (Enter goes on); any other message is answered with Enter and
    named in the log. The "Export DC File" save dialog takes a file name and the data collector
    file is written there (the folder holds it after, not before): every line is a record (its
    kind in two hexadecimal digits and two letters), the first the header, the job and alignment
    name records name the road, the start record holds its start point and a straight record its
    bearing of 45 and length of 300. Alt+F4 on the road link, with No to a question. The pictures:
    the opened road, the save dialog and the road link after the export."""
    link = start_the_road_link(walk)

    def visible():
        return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()

    def new_windows(before):
        return [i for i in visible() if i not in before and i != link
                and walk.run(["xdotool", "getwindowname", i]).strip()]

    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "p"], check=True)
    dialog = walk.window("Open Road", 20)
    time.sleep(0.5)
    walk.type(dialog, "Meadow")
    time.sleep(0.3)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the Open Road dialog (Enter)")
    time.sleep(2.0)
    walk.screenshot("vesqor-meadow-opened.png")
    folder = os.path.join(walk.work, "field")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "meadow.dc")

    def collector_files():
        return sorted(name for name in os.listdir(folder) if name.lower().endswith(".dc"))
    if collector_files():
        raise StepFailed("the field folder holds data collector files before the export: %s" % collector_files())
    walk.key(link, "alt+f")
    walk.run(["xdotool", "key", "x"], check=True)
    time.sleep(0.5)
    if not walk.windows("^Export$"):
        walk.run(["xdotool", "key", "Return"], check=True)
    export = walk.window("^Export$", 20)
    time.sleep(1.0)
    walk.click(export, *ROAD_EXPORT_DC_FILE)
    time.sleep(0.5)
    before = visible()
    walk.click(export, *ROAD_EXPORT_OK)
    boxes = []
    chooser = None
    end = time.monotonic() + 60 * walk.scale
    while time.monotonic() < end and chooser is None:
        shown = [i for i in new_windows(before) if i != export]
        if not shown:
            time.sleep(0.3)
            continue
        time.sleep(0.5)
        title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
        if title == "Export DC File":
            chooser = shown[0]
            break
        if title == "Export":
            raise StepFailed("the Export dialog came back without a save dialog (boxes: %s)" % ", ".join(boxes))
        boxes.append(title)
        if len(boxes) > 3:
            raise StepFailed("more messages than expected before the save dialog: %s" % ", ".join(boxes))
        walk.key(shown[0], "Return")
        walk.gone(shown[0], 10, "the message \"%s\"" % title)
        before = before + [shown[0]]
    walk.note("before the save dialog the data collector export showed: " + ", ".join(boxes))
    if chooser is None:
        raise StepFailed("no \"Export DC File\" save dialog came (boxes: %s)" % ", ".join(boxes))
    time.sleep(0.5)
    walk.screenshot("vesqor-export-dc-save.png")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(path) or None, 60, "no data collector file was written to " + path)
    # The export ends: any message is answered and named, the Export dialog closed if it stayed.
    before = visible() + [chooser]
    end = time.monotonic() + 3 * walk.scale
    while time.monotonic() < end:
        shown = [i for i in new_windows(before) if i != export]
        if not shown:
            time.sleep(0.3)
            continue
        title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
        walk.note("after the save dialog the export showed: " + title)
        walk.key(shown[0], "Return")
        walk.gone(shown[0], 10, "the message \"%s\"" % title)
        before.append(shown[0])
    walk.screenshot("vesqor-export-dc-written.png")
    for left in walk.windows("^Export$"):
        walk.note("the Export dialog stayed open after the export")
        walk.key(left, "Escape")
        walk.gone(left, 20, "the Export dialog (Cancel)")
    if collector_files() != ["meadow.dc"]:
        raise StepFailed("the field folder holds %s after the export, not meadow.dc" % collector_files())
    data = open(path, "rb").read()
    lines = data.decode("latin-1").splitlines()
    walk.note("data collector file %s: %d lines, %d bytes" % (path, len(lines), len(data)))
    for line in lines:
        walk.note("    " + line.rstrip())
    bad = [line for line in lines if not re.match(r"^[0-9A-F]{2}[A-Z]{2}", line)]
    if not lines or bad:
        raise StepFailed("the data collector file has lines that are no records: %s" % bad[:3])
    kinds = [line[:2] for line in lines]
    if kinds[0] != "00":
        raise StepFailed("the data collector file does not begin with its header: %s" % lines[0])
    # The job and the alignment are named after the road; the start record holds its start point.
    for kind, what in (("10", "job record"), ("28", "alignment name record")):
        if not any(k == kind and line[4:].startswith("Meadow Lane") for k, line in zip(kinds, lines)):
            raise StepFailed("no %s names the road: %s" % (what, [line for line in lines if line[:2] == kind]))
    if not any(k == "84" and "3000.000000" in line and "6000.000000" in line for k, line in zip(kinds, lines)):
        raise StepFailed("no start record holds the start point E 3000, N 6000: %s" %
                         [line for line in lines if line[:2] == "84"])
    straights = [line for line in lines if line[:2] == "31"]
    walk.note("straight records: %s" % straights)
    if not any(line[4:].startswith("45.0") and "300.0" in line for line in straights):
        raise StepFailed("no straight record holds the bearing 45 and the length 300: %s" % straights)
    before = visible()
    walk.key(link, "alt+F4")
    time.sleep(1.0)
    question = next(iter(new_windows(before)), None)
    if question:
        walk.note("closing the road link asked: " + walk.run(["xdotool", "getwindowname", question]).strip())
        walk.key(question, "n")
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


SURVEY_DATA_LAYERS, SURVEY_DATA_LAYERS_GRID = 2031, 1572  # the survey data layers dialog and its grid
SURVEY_DATA_ROW = 19             # its rows' height in pixels (the header row first)
SURVEY_DATA_KIND_COLUMN = 150    # the width of its first column (the kinds), in pixels
TERRESTRIAL_ROW = 3              # the terrestrial observations' row, after the two kinds of vectors


def project_settings(walk):
    """The project's settings file, read as the program writes it (sections of key=value)."""
    import configparser
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    ini.read(os.path.join(walk.project, "qvx_v160.ini"), encoding="latin-1")
    return ini


def road_data_folders(walk):
    """The project's road data folders: those holding the road link's settings file."""
    return [os.path.join(root, d) for root, dirs, _ in os.walk(walk.work) for d in dirs
            if os.path.isfile(os.path.join(root, d, "STATDAT.INI"))]


def folder_held(folder):
    """Whether another process holds the exclusive lock on the folder (the try is let go at once)."""
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        return True
    finally:
        os.close(fd)
    return False


def the_road_data_folder_is_held_while_the_road_link_is_open(walk):
    """While the road link has the project open, the project's road data folder is held by the
    road link's exclusive lock on it, so a second copy would be asked whether to try again: a try
    to take the lock from here is refused. Closing the road link lets it go. The picture:
    vesqor-road-data-held.png."""
    before = [f for f in road_data_folders(walk) if folder_held(f)]
    if before:
        raise StepFailed("road data folders held before the road link starts: %s" % ", ".join(before))
    link = start_the_road_link(walk)
    held = walk.until(lambda: [f for f in road_data_folders(walk) if folder_held(f)], 20,
                      "no road data folder of the project is held while the road link is open")
    walk.note("held by the road link: " + ", ".join(held))
    walk.screenshot("vesqor-road-data-held.png")
    shown = walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
    walk.key(link, "alt+F4")
    deadline = time.monotonic() + 10 * walk.scale
    while time.monotonic() < deadline and link in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        asked = [i for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                 if i not in shown and walk.run(["xdotool", "getwindowname", i]).strip()]
        if asked:
            walk.note("closing the road link asked: " + walk.run(["xdotool", "getwindowname", asked[0]]).strip())
            walk.key(asked[0], "n")
            walk.gone(asked[0], 10, "the question on closing the road link (No)")
            break
        time.sleep(0.3)
    walk.gone(link, 20, "the road link's main window (Alt+F4)")
    walk.until(lambda: not any(folder_held(f) for f in held), 20,
               "the road data folder is still held after the road link closed")
    if not walk.alive():
        raise StepFailed("the desktop ended with the road link")


def draw_the_observations_on_a_layer(walk):
    """CAD > Survey Data Layers: the surveyor opens the terrestrial observations' layer cell, drops
    its list of the project's layers down and takes the second (the first is where the line work
    goes while nothing is chosen); OK keeps the choice in the project settings and draws every
    observed pair of points once as a Line on that layer, in one undoable step."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    layers = sorted(walk.sql("SELECT Name, LayerID FROM Layer"), key=lambda row: row[0].encode())
    if not layers:
        raise StepFailed("the project has no layers to choose from")
    name, layer = layers[1 if len(layers) > 1 else 0]
    # The observed pairs of points, each once: terrestrial and laser observations between the
    # points of their set-ups, reduced ones between their points; excluded ones left out.
    pairs = int(walk.sql(
        "SELECT COUNT(*) FROM (SELECT DISTINCT MIN(a, b), MAX(a, b) FROM ("
        " SELECT s.PointID AS a, t.PointID AS b FROM [Terrestrial Observation] o"
        "  JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.TerrestrialSetupID"
        "  JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID WHERE o.ObservationStatus = 0"
        " UNION ALL SELECT s.PointID, t.PointID FROM [Laser Observation] o"
        "  JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.InstrumentSetupID"
        "  JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID WHERE o.ObservationStatus = 0"
        " UNION ALL SELECT FromPointID, ToPointID FROM [Reduced Observation] WHERE ObservationStatus = 0)"
        " WHERE a <> 0 AND b <> 0)")[0][0])
    before = int(walk.sql("SELECT COUNT(*) FROM Line WHERE LayerID = %s" % layer)[0][0])
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    dialog = walk.window("Survey Data Layers")
    time.sleep(0.5)
    walk.layouts[SURVEY_DATA_LAYERS] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[
        SURVEY_DATA_LAYERS]
    width, height, controls = walk.layouts[SURVEY_DATA_LAYERS]
    pw, ph = walk.size(dialog)
    x, y, w, h = controls[SURVEY_DATA_LAYERS_GRID]
    cell = (x * pw / width + 2 + SURVEY_DATA_KIND_COLUMN + 60,
            y * ph / height + 2 + SURVEY_DATA_ROW * TERRESTRIAL_ROW + SURVEY_DATA_ROW / 2)
    # A click makes the cell current, the next one opens its list box, a third gives that the
    # keyboard, and F4 drops the list down (the project's layers by name, then None); the second
    # layer is taken.
    walk.click(dialog, *cell)
    walk.click(dialog, *cell)
    time.sleep(0.5)
    walk.click(dialog, cell[0] + 60, cell[1])
    time.sleep(0.8)
    walk.run(["xdotool", "key", "F4"], check=True)
    time.sleep(0.8)
    walk.screenshot("survey-data-layers.png")
    walk.run(["xdotool", "key", "Home"] + ["Down"] * (len(layers) > 1) + ["Return"], check=True)
    time.sleep(0.5)
    walk.screenshot("survey-data-layers-chosen.png")
    walk.click_control(dialog, SURVEY_DATA_LAYERS, 1)
    walk.gone(dialog, 30, "Survey Data Layers (OK)")
    # The dialog goes from the screen first; the settings and the line work are written after it,
    # so both are waited for (a loaded machine took longer than one look).
    deadline = time.time() + 30
    while True:
        kept = project_settings(walk).get("Survey Data Layers", "TerrObs Layer ID", fallback=None)
        lines = int(walk.sql("SELECT COUNT(*) FROM Line WHERE LayerID = %s" % layer)[0][0]) - before
        if (kept == layer and lines >= pairs) or time.time() > deadline:
            break
        time.sleep(0.5)
    walk.note("survey data layers: %s chosen (layer %s), the settings keep %s; %s observed pairs"
              % (name, layer, kept, pairs))
    if kept != layer:
        raise StepFailed("the settings keep layer %s for the terrestrial observations, not %s (%s)" % (kept, layer, name))
    walk.note("line work on %s: %d new lines" % (name, lines))
    if pairs == 0 or lines != pairs:
        raise StepFailed("%d new lines on %s for %d observed point pairs" % (lines, name, pairs))
    time.sleep(1.0)
    walk.screenshot("survey-data-layers-drawn.png")


KEYIN_POINT = 2076               # the key-in point dialog
KEYIN_NAME, KEYIN_EAST, KEYIN_NORTH, KEYIN_ELEVATION, KEYIN_ADD = 1795, 1445, 1446, 1447, 7540
LAYER_VISIBILITY, LAYER_LIST = 118, 1026  # the layer visibility dialog and its list of layers


def plan_pixels(walk, shot, box):
    """The drawn (not white) pixels of the plan in a box of the screen, and the plan's area."""
    width, height, raw = walk.pixels(shot)
    left, top, right, bottom = plan_area(width, height, raw, box)
    drawn = 0
    for y in range(top + 2, bottom - 2):
        row = y * width * 3
        for x in range(left + 2, right - 2):
            i = row + x * 3
            if not (raw[i] == 255 and raw[i + 1] == 255 and raw[i + 2] == 255):
                drawn += 1
    return drawn, (left, top, right, bottom)


def mdi_box(walk):
    """Where the workspace windows lie on the screen: the main window right of the list bar,
    below the tool bars and above the status bar."""
    info = walk.run(["xwininfo", "-id", walk.main])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    mw, mh = walk.size(walk.main)
    return mx + 200, my + 60, mx + mw - 2, my + mh - 30


def key_in_a_point_in_the_cad_plan(walk):
    """The list bar's Tools > Key In Point over the CAD workspace's plan: a point typed in by its
    grid coordinates among the project's points is written with Add and drawn in the open plan at
    once, its name beside it; Close leaves it there."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    rows = walk.sql("SELECT AVG(Easting), AVG(Northing) FROM Point WHERE Easting < 1e300 AND Northing < 1e300")
    east, north = float(rows[0][0]) + 3.0, float(rows[0][1]) - 4.0
    box = mdi_box(walk)
    before, area = plan_pixels(walk, walk.screenshot("keyin-plan-before.png"), box)
    walk.click(main, *LIST_BAR_TOOLS)
    time.sleep(1.0)
    walk.click(main, *TOOLS_FIRST_ITEM)
    dialog = walk.window("Key In Point")
    time.sleep(0.5)
    walk.layouts[KEYIN_POINT] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[KEYIN_POINT]
    for control, text in ((KEYIN_NAME, "KP1"), (KEYIN_EAST, "%.3f" % east), (KEYIN_NORTH, "%.3f" % north),
                          (KEYIN_ELEVATION, "12.500")):
        walk.click_control(dialog, KEYIN_POINT, control)
        walk.key(dialog, "ctrl+a")
        walk.type(dialog, text)
    walk.screenshot("keyin-in-cad.png")
    walk.click_control(dialog, KEYIN_POINT, KEYIN_ADD)
    point = walk.until(lambda: walk.sql("SELECT Easting, Northing FROM Point WHERE Name = 'KP1'") or None, 20,
                       "the keyed-in point KP1 is not in the project")
    walk.note("keyed-in point KP1 at %s (typed %.3f %.3f)" % (point, east, north))
    if abs(float(point[0][0]) - east) > 0.001 or abs(float(point[0][1]) - north) > 0.001:
        raise StepFailed("KP1 was stored at %s, not at %.3f %.3f" % (point, east, north))
    walk.click_control(dialog, KEYIN_POINT, 2)
    walk.gone(dialog, 10, "Key In Point (Close)")
    time.sleep(1.5)
    after, area_after = plan_pixels(walk, walk.screenshot("keyin-plan-after.png"), box)
    walk.note("the plan %s drew %d pixels before the key-in, %d after (%s)" % (area, before, after, area_after))
    if after <= before:
        raise StepFailed("the open plan did not draw the keyed-in point: %d drawn pixels before, %d after"
                         % (before, after))


def hide_a_layer_in_one_of_two_plan_windows(walk):
    """Window > New Window opens a second window onto the CAD plan, Window > Tile puts the two side
    by side; CAD > Layer Visibility in the new window hides the layer of the observation line work
    and the drawing: that window no longer draws them, the first still does. The second window is
    closed again."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    time.sleep(1.5)
    # The Window menu, four to the right of the CAD menu.
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "Right", "Right", "Right", "Right", "n"], check=True)
    time.sleep(1.5)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "Right", "Right", "Right", "Right", "t"], check=True)
    time.sleep(1.5)
    x0, y0, x1, y1 = mdi_box(walk)
    halves = [(x0, y0, (x0 + x1) // 2, y1), ((x0 + x1) // 2, y0, x1, y1)]
    shot = walk.screenshot("two-plan-windows.png")
    shown = [plan_pixels(walk, shot, half)[0] for half in halves]
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "v"], check=True)
    dialog = walk.window("Layer Visibility")
    time.sleep(0.5)
    walk.layouts[LAYER_VISIBILITY] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[
        LAYER_VISIBILITY]
    walk.screenshot("layer-visibility.png")
    walk.key(dialog, "alt+h")
    time.sleep(0.3)
    walk.screenshot("layer-visibility-hidden.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 10, "Layer Visibility (OK)")
    time.sleep(1.5)
    shot = walk.screenshot("two-plan-windows-hidden.png")
    hidden = [plan_pixels(walk, shot, half)[0] for half in halves]
    walk.note("two plan windows: %s drawn pixels, %s after hiding every layer in the active one" % (shown, hidden))
    # The points of the field files lie on no layer and stay; the line work and the drawing go.
    kept = [i for i in range(2) if abs(hidden[i] - shown[i]) <= shown[i] * 0.02]
    lost = [i for i in range(2) if shown[i] - hidden[i] >= max(100, shown[i] * 0.1)]
    if len(kept) != 1 or len(lost) != 1:
        raise StepFailed("hiding the layers in one window changed the plans from %s to %s drawn pixels" % (shown, hidden))
    # The new window closes again (Ctrl+F4), the first stays.
    walk.run(["xdotool", "key", "ctrl+F4"], check=True)
    time.sleep(1.0)


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("choose a feature code library on the property sheet's feature page", choose_a_library_on_the_feature_page),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import the SDR file", import_the_sdr_file),
    ("import the DC file", import_the_dc_file),
    ("undo and redo the recompute from the toolbar", undo_and_redo_the_recompute),
    ("recompute again and every point stays where it is", recompute_again_and_nothing_moves),
    ("the plan shows the points", the_plan_shows_the_points),
    ("a hostile field file fails and the program goes on", a_hostile_file_fails_and_the_program_goes_on),
    ("import an M5 job", import_an_m5_job),
    ("import a raw GPS data file", import_a_raw_data_file),
    ("show the timeline below the plan", show_the_timeline_below_the_plan),
    ("open a sky plot from the timeline's summary list", open_a_sky_plot_from_the_timeline_summary),
    ("the same raw GPS data file shows locked in the review", review_an_imported_file_again),
    ("label the points with a new annotation template", label_the_points),
    ("import a BRV job", import_a_brv_job),
    ("export the points as a BRV job", export_the_points_as_a_brv_job),
    ("export the feature code library to the data collector", export_the_feature_code_library_to_the_data_collector),
    ("export the plan as a DXF drawing", export_the_plan_as_dxf),
    ("open the line entry and Add Text in the CAD workspace", open_the_line_and_text_entry),
    ("send the points to the terrain model link from the CAD menu", send_the_points_to_the_terrain_model_link),
    ("import an NMEA log", import_an_nmea_log),
    ("import a map interface file", import_a_map_interface_file),
    ("import an NGS datasheet", import_an_ngs_datasheet),
    ("import a baseline result file", import_a_baseline_result_file),
    ("import a digital level file and review its runs", import_a_level_file),
    ("open the curve and arc entry in the CAD workspace", open_the_curve_and_arc_entry),
    ("export the points as GIS shapefiles", export_the_points_as_gis_shapefiles),
    ("import RINEX with its navigation file in another folder", import_rinex_with_a_navigation_file_elsewhere),
    ("process the GEONET baseline from the Survey menu and save it", process_the_gps_baselines),
    ("select the saved baseline by query and report it from the Survey menu", report_the_selected_baseline),
    ("edit an occupation's antenna height in the timeline", edit_an_antenna_height_in_the_timeline),
    ("import a DXF drawing", import_a_dxf_drawing),
    ("adjust the network from the Survey menu", adjust_the_network),
    ("the weighting strategy after the adjustment", look_at_the_weighting_strategy),
    ("open the road link from the CAD workspace", open_the_road_link),
    ("import another maker's field file", import_another_makers_field_file),
    ("open the feature code library editor from the list bar's Tools", open_the_feature_code_editor),
    ("look through the observation groups from the Survey menu", look_through_the_observation_groups),
    ("add a feature code in the editor and undo it", add_and_undo_a_feature_code_in_the_editor),
    ("the adjustment report's options and the report from the Survey menu", open_the_adjustment_report),
    ("feature code processing is greyed in the CAD menu without a selection", open_the_feature_code_processing),
    ("create calibration points from the WGS-84 adjustment", create_calibration_points_from_the_adjustment),
    ("new road, save and close in the road link", new_save_and_close_a_road_in_the_road_link),
    ("look through an adjustment style's pages from the Survey menu", look_through_an_adjustment_style),
    ("the point constraints grid from the Survey menu", look_at_the_point_constraints),
    ("open a road in the road link and see its alignment in the plan", open_a_road_and_see_its_alignment_in_the_plan),
    ("edit a new road's horizontal alignment in the road link", edit_a_new_roads_horizontal_alignment),
    ("the import and export dialogs of the road link", import_and_export_dialogs_of_the_road_link),
    ("assign templates along a new road in the road link", assign_templates_along_a_new_road),
    ("open the template editor in the road link", open_the_template_editor_in_the_road_link),
    ("open a new road's vertical profile in the road link", edit_a_new_roads_vertical_profile),
    ("export the plan as a map interface file", export_the_plan_as_a_map_interface_file),
    ("write a new road's alignment report in the road link", write_a_new_roads_alignment_report),
    ("close a saved road in the road link and see its line work in the plan",
     close_a_saved_road_and_see_its_line_work_in_the_plan),
    ("export a new road without natural cross-sections to a data collector file in the road link",
     export_a_new_road_to_a_data_collector_file),
    ("import a road from a TDF file in the road link", import_a_road_from_a_tdf_file),
    ("compute a new road's natural cross-sections from a terrain model in the road link",
     compute_a_new_roads_natural_sections_from_a_terrain_model),
    ("export a road with natural cross-sections to a data collector file in the road link",
     export_a_road_with_natural_sections_to_a_data_collector_file),
    ("the road data folder is held while the road link has the project open",
     the_road_data_folder_is_held_while_the_road_link_is_open),
    ("draw the observations as line work on a layer from CAD > Survey Data Layers", draw_the_observations_on_a_layer),
    ("key in a point in the list bar's Tools and see it in the open CAD plan", key_in_a_point_in_the_cad_plan),
    ("hide the layers in one of two plan windows from CAD > Layer Visibility", hide_a_layer_in_one_of_two_plan_windows),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--timeout-scale", type=float, default=float(os.environ.get("WALKTHROUGH_TIMEOUT_SCALE", "1")))
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("walkthrough: no X display; run it under xvfb-run", file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    walk = Walk(os.path.abspath(args.program), os.path.abspath(args.out), args.timeout_scale)
    failed = None
    try:
        for number, (name, step) in enumerate(STEPS, 1):
            began = time.monotonic()
            try:
                step(walk)
            except StepFailed as e:
                failed = "step %d \"%s\" FAILED: %s" % (number, name, e)
            except Exception as e:  # a fault of the walk itself names its step too
                failed = "step %d \"%s\" FAILED: %s: %s" % (number, name, type(e).__name__, e)
            if failed:
                try:
                    walk.screenshot("failed.png")
                    shown = ["%s \"%s\"" % (i, walk.run(["xdotool", "getwindowname", i]).strip())
                             for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()]
                    walk.note("windows on the screen: " + ", ".join(shown))
                    print("windows on the screen: " + ", ".join(shown))
                except Exception:
                    pass
                break
            line = "step %d \"%s\": passed in %.1f s" % (number, name, time.monotonic() - began)
            print(line, flush=True)
            walk.note(line)
    finally:
        walk.stop()
    if failed:
        print(failed, flush=True)
        walk.note(failed)
        print("The program's standard error (%s), last lines:" % walk.stderr_path)
        with open(walk.stderr_path, errors="replace") as f:
            for line in f.readlines()[-30:]:
                print("    " + line.rstrip())
        print("Screenshots and the log: " + args.out)
        return 1
    print("The walk-through passed; screenshots in " + args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
