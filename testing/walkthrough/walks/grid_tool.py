#!/usr/bin/python3
"""The grid tool on grids of its own, started as the suite installs it: an NGS latitude shift grid
south-west of the origin (25 columns of one minute, 7 rows of 90 seconds, in a folder and under a
name of non-ASCII letters and blanks) and a big-endian Geoid99 geoid grid north-east of it
(6 rows, 5 columns at intervals that are no whole seconds), each converted from File > Import
Grids with the proposed name and a description of our own. Each grid file written is read back by
a reader of its own here: every header field the conversion sets and every node's value against
the input's. Each grid opened and View > Value typed at nodes and between them (read as a screen
reader reads the dialog) gives its description and the value of an independent bilinear or
biquadratic interpolation of the input's nodes; a position outside it gives no value. The shift
grid under an HPGN name reads back and evaluates with the opposite sign. The geoid
grid's combined grid, given a third of its intervals in Edit > Properties and saved, holds at every
node the biquadratic interpolation of the input there, with its value range after the values; File >
Print Map prints the map through the print dialog to the print system's PDF queue. An
NTv2 file of our own west of Greenwich, read by GDAL first, converted into a folder of our choice:
its two shift grids in degrees east, each row turned to run from the west, and their values. A
Geoid99 file cut short is refused, naming it, and leaves no grid file. A published NTv2 grid of
the machine's PROJ grids, across Greenwich, converted: its nodes and its Value against GDAL's.

    /usr/bin/python3 grid_tool.py --program <build>/desktop/brannock --out <folder>
"""
import math
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import printing  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import feet_project as reader  # noqa: E402

UI = os.path.join(walklib.SOURCE, "resources", "drummel", "Drummel.ui")
IMPORT_DIALOG, OUTPUT_DIALOG, EVALUATE_DIALOG = 108, 171, 110
TEMPLATE_LIST, IMPORT_BUTTON, IMPORT_OK = 1067, 3, 1
OUTPUT_NAME, OUTPUT_DESCRIPTION = 1148, 1149
EVAL_LAT, EVAL_LON = 1212, 1213
NADCON_ENTRY = "NGS NADCON/Geoid Grid File (.las;.los;.geo)"
GEOID99_ENTRY = "Geoid99 Files (*.bin)"
HEADER = 146


class Grid:
    """One grid of our own: the input file's geometry and values as the converter must keep them."""

    def __init__(self, name, folder, south, west, lat_step, lon_step, rows, columns, value, description):
        self.name, self.folder = name, folder
        self.south, self.west = south, west
        self.lat_step, self.lon_step = lat_step, lon_step
        self.rows, self.columns = rows, columns
        # Values as 32-bit floats, the input's precision: rows from the south, columns from the west.
        self.values = [[struct.unpack("<f", struct.pack("<f", value(r, c)))[0] for c in range(columns)]
                       for r in range(rows)]
        self.description = description

    @property
    def north(self):
        return self.south + (self.rows - 1) * self.lat_step

    @property
    def east(self):
        return self.west + (self.columns - 1) * self.lon_step

    def fractional(self, lat, lon):
        return ((self.columns - 1) / (self.east - self.west) * (lon - self.west),
                (self.rows - 1) / (self.north - self.south) * (lat - self.south))

    def bilinear(self, lat, lon):
        fx, fy = self.fractional(lat, lon)
        i, j = min(int(math.floor(fx)), self.columns - 2), min(int(math.floor(fy)), self.rows - 2)
        a, b = fx - i, fy - j
        v = self.values
        return ((1 - a) * (1 - b) * v[j][i] + a * (1 - b) * v[j][i + 1] + a * b * v[j + 1][i + 1]
                + (1 - a) * b * v[j + 1][i])

    def biquadratic(self, lat, lon):
        """Newton's forward differences over the three nodes nearest each way."""
        fx, fy = self.fractional(lat, lon)

        def first(f, count):
            nearest = int(f) + (1 if f - int(f) > 0.5 else 0)
            return min(max(nearest - 1, 0), count - 3)
        c0, r0 = first(fx, self.columns), first(fy, self.rows)

        def q(p, t):
            return p[0] + t * (p[1] - p[0]) + t * (t - 1) / 2 * ((p[2] - p[1]) - (p[1] - p[0]))
        across = [q(self.values[r0 + k][c0:c0 + 3], fx - c0) for k in range(3)]
        return q(across, fy - r0)


def write_nadcon(grid, path):
    """An NGS grid: a header record as long as a row record (64 bytes of text, the counts, the
    first longitude and its step, the first latitude and its step), then one record a row, each a
    leading word and the row's values, rows from the south."""
    record = 4 * grid.columns + 4
    head = b"NADCON EXTRACTED REGION  walk grid of its own".ljust(56) + b"NADGRD  "
    head += struct.pack("<iiiffffff", grid.columns, grid.rows, 1, grid.west, grid.lon_step, grid.south,
                        grid.lat_step, 0.0, 0.0)
    if len(head) > record:
        raise StepFailed("the NGS grid needs 23 columns or more for its header record")
    with open(path, "wb") as f:
        f.write(head.ljust(record, b"\0"))
        for row in grid.values:
            f.write(struct.pack("<i", 0) + struct.pack("<%df" % grid.columns, *row))


def write_geoid99_big_endian(grid, path):
    with open(path, "wb") as f:
        f.write(struct.pack(">ddddiii", grid.south, grid.west, grid.lat_step, grid.lon_step, grid.rows, grid.columns, 1))
        for row in grid.values:
            f.write(struct.pack(">%df" % grid.columns, *row))


# A latitude shift grid (seconds of arc) south-west of the origin: one minute between columns and
# 90 seconds between rows, stored as the floats nearest them, which the converter rounds to whole
# seconds of arc.
SHIFT = Grid("Küste Süd.las", "grillas de ñuble", -41.5, -72.5, 90 / 3600.0, 1 / 60.0, 7, 25,
             lambda r, c: 0.412 + 0.0173 * c - 0.0291 * r + 0.0009 * c * r - 0.00031 * c * c,
             "Breitenverschiebung Süd")
# A geoid grid (metres) north-east of the origin, cubic along the columns so that the biquadratic
# interpolation is no exact fit.
GEOID = Grid("Höhenbezug Zürich.bin", "grillas de ñuble", 47.25, 8.4, 0.05, 0.08, 6, 5,
             lambda r, c: 48.5 + 0.31 * c - 0.27 * r + 0.04 * c * r + 0.013 * c ** 3 - 0.02 * r * r,
             "Geoid Zürich 2027")


def make_the_grids(walk):
    """The two input files, written here from the grids' own values."""
    walk.grids = os.path.join(walk.home, SHIFT.folder)
    os.makedirs(walk.grids, exist_ok=True)
    write_nadcon(SHIFT, os.path.join(walk.grids, SHIFT.name))
    write_geoid99_big_endian(GEOID, os.path.join(walk.grids, GEOID.name))
    walk.note("input grids: %s" % sorted(os.listdir(walk.grids)))


def type_text(walk, window, text):
    """Types a text with letters beyond ASCII: the ASCII runs typed, each other letter pressed as
    its own key symbol (xdotool's typing of several such letters in a row drops some)."""
    for run in re.findall(r"[\x20-\x7e]+|[^\x20-\x7e]", text):
        if run.isascii():
            walk.type(window, run)
        else:
            walk.run(["xdotool", "key", "U%04X" % ord(run)], check=True)


def type_checked(walk, window, title, text, set_if_lost=False, tries=10):
    """The text typed over the focused field of the window of that title until the field holds it
    (read as a screen reader reads it): a letter beyond ASCII pressed while the keyboard map changes
    can be lost, and the text is then typed again."""
    for attempt in range(tries):
        if attempt:
            walk.retried("%r typed again into \"%s\" (attempt %d)" % (text, title, attempt + 1))
        walk.key(window, "ctrl+a")
        type_text(walk, window, text)
        walk.settle()
        if text in reader.window_texts(walk, title):
            return
    # On a loaded machine the key map's change for such a letter can reach the program after its
    # key, every time. The file choice's field (the toolkit's own) then takes the text as
    # assistive technology enters it, and must hold it as before; the tool's own fields take only
    # what is typed.
    if not set_if_lost:
        raise StepFailed("the field of \"%s\" does not hold %r after %d tries" % (title, text, tries))
    walk.retried("%r entered into the focused field of \"%s\" over the accessibility bus" % (text, title))
    r = subprocess.run(["/usr/bin/python3", "-c", SET_FOCUSED_TEXT, walk.env["DBUS_SESSION_BUS_ADDRESS"], title, text],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    walk.settle()
    if r.returncode == 0 and text in reader.window_texts(walk, title):
        return
    raise StepFailed("the field of \"%s\" does not hold %r after %d tries and its text set over the "
                     "accessibility bus (%s)" % (title, text, tries, (r.stdout + r.stderr).strip()[-200:]))


# The focused editable text inside the window of that title, its contents set through the
# accessibility bus's editable text interface.
SET_FOCUSED_TEXT = r"""
import dbus, sys
bus = dbus.bus.BusConnection(sys.argv[1])
a11y = dbus.bus.BusConnection(str(bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")))
ACC = "org.a11y.atspi.Accessible"
FOCUSED = 12   # the state set's bit of a focused object
def find(name, path, depth, inside):
    o = a11y.get_object(name, path)
    try:
        text = str(o.Get(ACC, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        children = o.GetChildren(dbus_interface=ACC)
        states = o.GetState(dbus_interface=ACC)
    except dbus.DBusException:
        return None
    inside = inside or (text == sys.argv[2] and o.GetRoleName(dbus_interface=ACC) in ("dialog", "frame", "window"))
    if inside and states and int(states[0]) & (1 << FOCUSED):
        try:
            if o.SetTextContents(sys.argv[3], dbus_interface="org.a11y.atspi.EditableText"):
                return True
        except dbus.DBusException:
            pass
    if depth < 14:
        for child_name, child_path in children:
            if find(str(child_name), str(child_path), depth + 1, inside):
                return True
    return None
sys.exit(0 if find("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", 0, False) else 1)
"""


def choose(walk, path, title):
    """The path typed into the file choice of that title and taken with Enter. A choice that
    answers "File not found" for a path that is there (its folder still being listed when the
    keys came) is answered and the path typed again."""
    chooser = walk.window(title, 30)
    walk.idle()
    shown_title = title_of(walk, chooser)
    for attempt in range(3):
        if attempt:
            walk.retried("the path %s typed into \"%s\" again (attempt %d)" % (path, shown_title, attempt + 1))
        type_checked(walk, chooser, shown_title, path, set_if_lost=True, tries=3)
        walk.key(chooser, "Return")

        def outcome():
            if chooser not in tool_windows(walk):
                return "taken"
            boxes = [w for w in tool_windows(walk) if w != chooser and title_of(walk, w) == shown_title]
            return boxes[0] if boxes else None
        seen = walk.until(outcome, 30, "the file choice with %s typed stayed open" % path)
        if seen == "taken":
            return
        walk.note("the file choice said %s: %s" % (box_texts(walk, shown_title),
                                                   walk.screenshot("grid-tool-chooser-message-%d.png" % attempt)))
        walk.key(seen, "Return")
        walk.gone(seen, 10, "the file choice's message")
    raise StepFailed("the file choice did not take the path %s" % path)


# The reader of feet_project's window texts for the windows of one role: the tool's message boxes
# bear its main window's title.
READ_BOX = reader.READ_WINDOW.replace('("dialog", "frame", "window")', 'sys.argv[3].split(",")')


def box_texts(walk, title):
    r = subprocess.run(["/usr/bin/python3", "-c", READ_BOX, walk.env["DBUS_SESSION_BUS_ADDRESS"], title, "alert message,alert,dialog"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed("the box could not be read over the accessibility bus: " + r.stderr.strip()[-300:])
    return r.stdout.splitlines()


def message_boxes(walk):
    """The tool's message boxes: they bear its main window's title (its progress window does not)."""
    return [w for w in tool_windows(walk) if w != walk.main and title_of(walk, w) == "Pallister"]


def tool_windows(walk):
    return [w for w in walk.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(walk.app.pid),
                                 "--name", "."]).split() if w.isdigit()]


def title_of(walk, window):
    return walk.run(["xdotool", "getwindowname", window]).strip()


def start_the_grid_tool(walk):
    """The grid tool of the build started alone (with a session bus for a screen reader): its map
    window comes, and the file choice it opens at its start for grids to show is cancelled."""
    walklib.a_session_bus_for_a_screen_reader(walk)
    walk.layouts = dialog_layouts(UI)
    program = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "gridtool", "program", "drummel")
    if not os.path.isfile(program):
        raise StepFailed("the grid tool %s is not in the build of %s" % (program, walk.program))
    walk.wm = subprocess.Popen(["openbox"], env=walk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    walk.until(lambda: walk.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).find("window id") >= 0, 20,
               "the window manager openbox did not start")
    walk.app = subprocess.Popen([program], env=walk.env, cwd=walk.home, stdout=subprocess.DEVNULL,
                                stderr=open(walk.stderr_path, "w"))

    def chooser():
        if walk.app.poll() is not None:
            raise StepFailed("the grid tool ended at its start (status %s)" % walk.app.returncode)
        shown = [w for w in tool_windows(walk) if re.search("open", title_of(walk, w), re.I)]
        return shown[0] if shown else None
    first = walk.until(chooser, 60, "the grid tool asked for no grids at its start")
    walk.screenshot("grid-tool-start.png")
    walk.key(first, "Escape")
    walk.gone(first, 20, "the start's file choice")
    walk.main = walk.until(lambda: (tool_windows(walk) or [None])[0], 20, "the grid tool showed no window")
    walk.anchor(walk.main)
    walk.note("the grid tool's window: %s" % title_of(walk, walk.main))


def read_grid_file(path):
    """The header fields and the node values of a grid file (rows from the south, columns from the
    west), read by the file's layout."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER:
        raise StepFailed("%s is %d bytes, shorter than a grid header" % (path, len(data)))
    h = {"hasValueRange": struct.unpack_from("<h", data, 0)[0], "signature": data[2:16],
         "description": data[16:48].split(b"\0")[0].strip().decode("utf-8", "replace")}
    names = ["minLat", "maxLat", "minLon", "maxLon", "latInterval", "lonInterval"]
    h.update(zip(names, struct.unpack_from("<6d", data, 48)))
    h["rowCount"], h["columnCount"] = struct.unpack_from("<ii", data, 96)
    h.update(zip(["northPole", "southPole", "missing", "scaleDivisor"], struct.unpack_from("<4d", data, 104)))
    h["interpolationPoints"] = struct.unpack_from("<h", data, 136)[0]
    h["flags"], _, h["method"], h["valueType"], h["recordOrder"], h["valueOrder"] = data[138:144]
    size = {0x08: 4, 0x10: 8}.get(h["valueType"])
    if size is None:
        raise StepFailed("%s: value type 0x%02x, not the 32-bit floats the input holds" % (path, h["valueType"]))
    rows, columns = h["rowCount"], h["columnCount"]
    fmt = "<%d%s" % (rows * columns, "f" if size == 4 else "d")
    if len(data) < HEADER + rows * columns * size:
        raise StepFailed("%s holds %d bytes, the header's %d x %d values need %d" %
                         (path, len(data), rows, columns, HEADER + rows * columns * size))
    flat = struct.unpack_from(fmt, data, HEADER)
    values = [[0.0] * columns for _ in range(rows)]
    for k, v in enumerate(flat):
        record, position = divmod(k, rows if h["flags"] & 0x40 else columns)
        r, c = (position, record) if h["flags"] & 0x40 else (record, position)
        if not h["recordOrder"] & 1 if not h["flags"] & 0x40 else not h["valueOrder"] & 1:
            r = rows - 1 - r
        if not h["valueOrder"] & 1 if not h["flags"] & 0x40 else not h["recordOrder"] & 1:
            c = columns - 1 - c
        if h["flags"] & 0x02:
            v /= h["scaleDivisor"]
        values[r][c] = v
    return h, values, len(data)


def check_grid_file(walk, grid, path, expected):
    """The written file's header fields against the conversion's, its size that of a grid without
    a value-range trailer, and every node's value the input's."""
    h, values, length = read_grid_file(path)
    walk.note("%s: %s" % (os.path.basename(path), {k: v for k, v in h.items()}))
    if h["signature"] != b"VRZ GRID FILE\0":
        raise StepFailed("%s: signature %r" % (path, h["signature"]))
    wanted = dict(expected, description=grid.description, rowCount=grid.rows, columnCount=grid.columns,
                  hasValueRange=0)
    for field, value in wanted.items():
        got = h[field]
        same = abs(got - value) <= 1e-12 * max(1.0, abs(value)) if isinstance(value, float) else got == value
        if not same:
            raise StepFailed("%s: %s is %r, the conversion must write %r" % (os.path.basename(path), field, got, value))
    if length != HEADER + grid.rows * grid.columns * 4:
        raise StepFailed("%s is %d bytes; a header and %d x %d floats are %d" %
                         (path, length, grid.rows, grid.columns, HEADER + grid.rows * grid.columns * 4))
    worst = max(abs(values[r][c] - grid.values[r][c]) for r in range(grid.rows) for c in range(grid.columns))
    if worst != 0:
        raise StepFailed("%s: a node's value differs from the input's by %g" % (path, worst))


def import_grid(walk, grid, entry):
    """File > Import Grids, the converter's entry chosen in the list, Import, the input typed into
    the file choice; the output name dialog proposes the input's stem in the last grid folder (or
    none) in upper case, and takes our description; the box after it says the file was imported.
    The grid file's path, as the dialog gave it."""
    walk.key(walk.main, "ctrl+i")
    dialog = walk.window("Grid Import", 20)
    walk.idle()
    texts = reader.window_texts(walk, "Grid Import")
    if entry not in texts:
        raise StepFailed("the Grid Import list has no entry %r: %s" % (entry, texts))
    # The entry chosen as a user does in a sorted list: its first row clicked, then its first
    # letters typed (the list's keyboard search).
    walk.click_control(dialog, IMPORT_DIALOG, TEMPLATE_LIST, 0)
    walk.type(dialog, entry[:9])
    walk.screenshot("grid-tool-import-%s.png" % entry.split()[0].lower())
    walk.click_control(dialog, IMPORT_DIALOG, IMPORT_BUTTON)
    choose(walk, os.path.join(walk.grids, grid.name), "Please select the grid file.*")
    output = walk.window("Output File Name & Description", 30)
    walk.idle()
    texts = reader.window_texts(walk, "Output File Name & Description")
    walk.note("the output name dialog: %s" % texts)
    walk.screenshot("grid-tool-output-%s.png" % entry.split()[0].lower())
    walk.click_control(output, OUTPUT_DIALOG, OUTPUT_DESCRIPTION)
    type_checked(walk, output, "Output File Name & Description", grid.description)
    proposed = [t for t in texts if t.upper().endswith((".DGF", ".GGF")) or t.upper().endswith("LAT.DGF")]
    walk.key(output, "Return")
    walk.gone(output, 30, "the output name dialog")
    box = walk.until(lambda: message_boxes(walk) or None, 60,
                     "the conversion ended with no box")[0]
    said = box_texts(walk, title_of(walk, box))
    walk.screenshot("grid-tool-imported-%s.png" % entry.split()[0].lower())
    walk.note("the import said: %s" % said)
    if not any("The file has been imported." in t for t in said):
        raise StepFailed("the import said %s, not that the file was imported" % said)
    walk.key(box, "Return")
    walk.gone(box, 20, "the import's box")
    walk.key(dialog, "Escape")
    walk.gone(dialog, 20, "the Grid Import dialog")
    if not proposed:
        raise StepFailed("the output name dialog proposed no grid file name: %s" % texts)
    return proposed[0]


def in_mode(walk, mode, downs):
    """File > Close Grids, then View's grid mode chosen from the menu (its entries have no letters
    of their own, and they are offered only while no grid is open); the status bar's last pane
    names it."""
    walk.key(walk.main, "ctrl+c")
    walk.answer_windows([walk.main], picture="grid-tool-close-grids.png", seconds=30)
    walk.key(walk.main, "alt+v")
    walk.menu_open()
    walk.press(*(["Down"] * downs + ["Return"]))
    walk.until(lambda: reader.window_texts(walk, "Pallister")[-1:] == [mode], 20,
               "the status bar does not show %s after View > %s" % (mode, mode))


def open_grid(walk, path):
    """File > Open Grids with the grid file's path typed: the map's status shows it open."""
    walk.key(walk.main, "ctrl+o")
    choose(walk, path, "Open Grid File")
    walk.idle()
    walk.answer_windows([walk.main], picture="grid-tool-open-message.png", seconds=30)


def evaluate(walk, latitude, longitude):
    """View > Value with the position typed: the texts its Value and Grid fields show."""
    walk.key(walk.main, "alt+v")
    walk.menu_open()
    # "&Value..." shares its letter with nothing else in the View menu.
    walk.press("v")
    dialog = walk.window("Evaluate Grid Value", 20)
    walk.idle()
    for control, text in ((EVAL_LAT, latitude), (EVAL_LON, longitude)):
        walk.click_control(dialog, EVALUATE_DIALOG, control)
        walk.press("ctrl+a")
        walk.type(dialog, text)
        walk.press("Tab")
    walk.idle()
    texts = reader.window_texts(walk, "Evaluate Grid Value")
    walk.note("Evaluate at %s %s: %s" % (latitude, longitude, texts))
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the Evaluate dialog")
    # The fields in the dialog's order: latitude, longitude, value, grid (the labels come between).
    fields = [t for t in texts if t not in ("Evaluate Grid Value", "OK") and not t.startswith(("L", "&L", "Value", "Grid"))]
    return texts, fields


def dms(value, positive, negative):
    """Degrees, minutes and seconds with the hemisphere letter, as a surveyor types them."""
    letter = positive if value >= 0 else negative
    seconds = round(abs(value) * 3600, 4)
    d, rest = divmod(seconds, 3600)
    m, s = divmod(rest, 60)
    return "%d %02d %s %s" % (d, m, ("%.4f" % s).rstrip("0").rstrip("."), letter)


def check_values(walk, grid, interpolate, positions, picture):
    """Evaluate at each (row, column) position, fractional between nodes: the value shown to five
    decimals is the independent interpolation of the input's nodes, and the grid named is ours."""
    for r, c in positions:
        lat, lon = grid.south + r * grid.lat_step, grid.west + c * grid.lon_step
        texts, _ = evaluate(walk, dms(lat, "N", "S"), dms(lon, "E", "W"))
        wanted = interpolate(lat, lon)
        shown = [float(t) for t in texts if re.fullmatch(r"-?\d+\.\d{5}", t)]
        if grid.description not in texts:
            raise StepFailed("Evaluate at row %g, column %g names no grid %r: %s" % (r, c, grid.description, texts))
        if len(shown) != 1 or abs(shown[0] - wanted) > 0.5e-5 + 1e-9:
            raise StepFailed("Evaluate at row %g, column %g (%s, %s) shows %s; the interpolation of the nodes gives %.6f" %
                             (r, c, dms(lat, "N", "S"), dms(lon, "E", "W"), texts, wanted))
        walk.note("row %g column %g: shown %.5f, computed %.7f" % (r, c, shown[0], wanted))
    walk.screenshot(picture)


def outside_gives_no_value(walk, grid):
    """A position a row north of the grid: Evaluate shows no value."""
    lat, lon = grid.north + grid.lat_step, grid.west + 2 * grid.lon_step
    texts, _ = evaluate(walk, dms(lat, "N", "S"), dms(lon, "E", "W"))
    if [t for t in texts if re.fullmatch(r"-?\d+\.\d{5}", t)] or grid.description in texts:
        raise StepFailed("Evaluate outside the grid shows %s" % texts)


def convert_the_shift_grid(walk):
    """The NGS latitude shift grid imported with its converter: the name proposed is the input's
    stem and LAT.DGF; the file written holds the input's geometry with its intervals rounded to
    whole seconds (60" and 90"), bilinear with 2 points, 32-bit floats with the rows from the
    south, and every node's value as the input's."""
    walk.shift = import_grid(walk, SHIFT, NADCON_ENTRY)
    walk.note("the shift grid written: %s" % walk.shift)
    if os.path.basename(walk.shift).upper() != "KÜSTE SÜDLAT.DGF":
        raise StepFailed("the proposed name is %s, not the input's stem and LAT.DGF" % walk.shift)
    if not os.path.isfile(walk.shift):
        raise StepFailed("no grid file %s" % walk.shift)
    check_grid_file(walk, SHIFT, walk.shift, {
        "minLat": -41.5, "maxLat": -41.5 + 6 * 90 / 3600.0, "minLon": -72.5, "maxLon": -72.5 + 24 * 60 / 3600.0,
        "latInterval": 90 / 3600.0, "lonInterval": 60 / 3600.0, "scaleDivisor": 0.0, "interpolationPoints": 2,
        "flags": 0, "method": 0x02, "valueType": 0x08, "recordOrder": 1, "valueOrder": 1})


def evaluate_the_shift_grid(walk):
    """Datum Grid Mode, the shift grid opened; Evaluate at a node, between nodes each way, on the
    north-east corner and beside it: the bilinear interpolation of the input's nodes (western
    longitudes typed with W, which the tool takes as east of 180)."""
    in_mode(walk, "Datum Grid Mode", 1)
    open_grid(walk, walk.shift)
    walk.screenshot("grid-tool-shift-open.png")
    check_values(walk, SHIFT, SHIFT.bilinear, [(3, 10), (2.5, 10.4), (5.2, 22.75), (6, 24), (0.2, 0.6)],
                 "grid-tool-shift-evaluated.png")
    outside_gives_no_value(walk, SHIFT)


HPGN_ENTRY = "NGS HPGN Grid File (.las;.los)"


def an_hpgn_grid_turns_its_sign(walk):
    """The same NGS shift grid under an HPGN name (wyhpgn.las) imported with the
    HPGN converter: the name proposed is the stem's first two letters and HPGNLAT.DGF, the file
    holds the input's floats as they are with the scale divisor -1, so that every node reads back
    with the opposite sign, and Value between nodes gives the negated bilinear interpolation."""
    path = os.path.join(walk.grids, "wyhpgn.las")
    write_nadcon(SHIFT, path)
    turned = Grid("wyhpgn.las", SHIFT.folder, SHIFT.south, SHIFT.west, SHIFT.lat_step, SHIFT.lon_step, SHIFT.rows,
                  SHIFT.columns, lambda r, c: -SHIFT.values[r][c], "HPGN Süd")
    turned.name = "wyhpgn.las"
    written = import_grid(walk, turned, HPGN_ENTRY)
    walk.note("the HPGN grid written: %s" % written)
    if os.path.basename(written) != "WYHPGNLAT.DGF" or not os.path.isfile(written):
        raise StepFailed("the HPGN conversion wrote %s, not WYHPGNLAT.DGF" % written)
    check_grid_file(walk, turned, written, {
        "minLat": -41.5, "maxLat": -41.5 + 6 * 90 / 3600.0, "minLon": -72.5, "maxLon": -72.5 + 24 * 60 / 3600.0,
        "latInterval": 90 / 3600.0, "lonInterval": 60 / 3600.0, "scaleDivisor": -1.0, "interpolationPoints": 2,
        "flags": 0x02, "method": 0x02, "valueType": 0x08, "recordOrder": 1, "valueOrder": 1})
    # Stored as the input holds them: the raw floats are the input's.
    with open(written, "rb") as f:
        f.seek(HEADER)
        raw = struct.unpack("<%df" % SHIFT.columns, f.read(4 * SHIFT.columns))
    if list(raw) != SHIFT.values[0]:
        raise StepFailed("the HPGN grid's first row is stored as %s, not as the input's %s" % (raw[:3], SHIFT.values[0][:3]))
    in_mode(walk, "Datum Grid Mode", 1)
    open_grid(walk, written)
    check_values(walk, turned, turned.bilinear, [(2.5, 10.4), (4.1, 3.3)], "grid-tool-hpgn-evaluated.png")


def convert_the_geoid_grid(walk):
    """The Geoid99 grid stored big-endian imported with its converter: the name proposed is the
    input's stem and .GGF; the file written holds the input's geometry, biquadratic with 3 points,
    little-endian 32-bit floats with the rows from the south, every node's value as the input's."""
    walk.geoid = import_grid(walk, GEOID, GEOID99_ENTRY)
    walk.note("the geoid grid written: %s" % walk.geoid)
    if not os.path.isfile(walk.geoid):
        raise StepFailed("no grid file %s" % walk.geoid)
    check_grid_file(walk, GEOID, walk.geoid, {
        "minLat": 47.25, "maxLat": 47.25 + 5 * 0.05, "minLon": 8.4, "maxLon": 8.4 + 4 * 0.08,
        "latInterval": 0.05, "lonInterval": 0.08, "scaleDivisor": 0.0, "interpolationPoints": 3,
        "flags": 0, "method": 0x08, "valueType": 0x08, "recordOrder": 1, "valueOrder": 1})


def evaluate_the_geoid_grid(walk):
    """Geoid Grid Mode, the geoid grid opened; Evaluate at a node and between nodes near each edge:
    the biquadratic interpolation of the input's nodes."""
    in_mode(walk, "Geoid Grid Mode", 0)
    open_grid(walk, walk.geoid)
    walk.screenshot("grid-tool-geoid-open.png")
    check_values(walk, GEOID, GEOID.biquadratic, [(2, 3), (0.25, 0.5), (4.6, 3.55), (2.4, 1.3), (5, 4)],
                 "grid-tool-geoid-evaluated.png")
    outside_gives_no_value(walk, GEOID)


def value_opens_where_the_mouse_was(walk):
    """The mouse moved over the geoid grid on the map, then View > Value: the dialog opens on the
    position last under the mouse (inside the grid, so it shows the grid's value and name)."""
    walk.run(["xdotool", "mousemove", "--window", walk.main, "400", "330"], check=True)
    walk.idle()
    walk.key(walk.main, "alt+v")
    walk.menu_open()
    walk.press("v")
    dialog = walk.window("Evaluate Grid Value", 20)
    walk.idle()
    texts = reader.window_texts(walk, "Evaluate Grid Value")
    walk.screenshot("grid-tool-value-at-the-mouse.png")
    walk.note("Value opened after the mouse moved over the map: %s" % texts)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the Evaluate dialog")
    north = [t for t in texts if re.fullmatch(r"47\u00b0\d\d'[\d.]+\"N", t)]
    east = [t for t in texts if re.fullmatch(r"8\u00b0\d\d'[\d.]+\"E", t)]
    if not north or not east:
        raise StepFailed("Value did not open on the position under the mouse (47 N, 8 E): %s" % texts)
    if GEOID.description not in texts:
        raise StepFailed("Value at the mouse's position names no grid %r: %s" % (GEOID.description, texts))


# An NTv2 file of one sub-grid west of Greenwich, 90" by 2' (13 rows, 16 columns), its name field
# "NS 1" and four blanks; its nodes' shifts (seconds of arc, the longitude shift positive west as
# the format keeps it) vary each way so that a reversed row shows.
NTV2_NAME = b"NS 1    "
NTV2 = Grid("übergang neuschottland.gsb", SHIFT.folder, 44.5, -64.0, 90 / 3600.0, 120 / 3600.0, 13, 16,
            lambda r, c: 0.2213 + 0.0107 * r - 0.0031 * c + 0.0004 * r * c, "NS1 (latitude)")
NTV2_LON = [[struct.unpack("<f", struct.pack("<f", -3.172 + 0.0219 * c + 0.0052 * r - 0.0003 * c * c))[0]
             for c in range(NTV2.columns)] for r in range(NTV2.rows)]


def write_ntv2(path):
    """The published layout: an overview of eleven 16-byte records, a sub-grid header of eleven,
    the nodes from the south, each row from east to west, and the end record."""
    def text(label, value):
        return label.ljust(8).encode() + value.ljust(8)

    def integer(label, value):
        return label.ljust(8).encode() + struct.pack("<ii", value, 0)

    def real(label, value):
        return label.ljust(8).encode() + struct.pack("<d", value)
    g = NTV2
    out = [integer("NUM_OREC", 11), integer("NUM_SREC", 11), integer("NUM_FILE", 1), text("GS_TYPE", b"SECONDS"),
           text("VERSION", b"NTv2.0"), text("SYSTEM_F", b"ATS77"), text("SYSTEM_T", b"NAD83"),
           real("MAJOR_F", 6378135.0), real("MINOR_F", 6356750.304922),
           real("MAJOR_T", 6378137.0), real("MINOR_T", 6356752.314140),
           text("SUB_NAME", NTV2_NAME), text("PARENT", b"NONE"), text("CREATED", b"02012027"),
           text("UPDATED", b"02012027"), real("S_LAT", g.south * 3600), real("N_LAT", g.north * 3600),
           real("E_LONG", -g.east * 3600), real("W_LONG", -g.west * 3600), real("LAT_INC", g.lat_step * 3600),
           real("LONG_INC", g.lon_step * 3600), integer("GS_COUNT", g.rows * g.columns)]
    for r in range(g.rows):
        for c in reversed(range(g.columns)):
            out.append(struct.pack("<4f", g.values[r][c], NTV2_LON[r][c], 0.01, 0.01))
    out.append(b"END     " + bytes(8))
    with open(path, "wb") as f:
        f.write(b"".join(out))


def the_ntv2_file_read_by_gdal(walk):
    """The NTv2 file of our own, read by GDAL first: its sub-grid's extent and its nodes' shifts
    are the ones meant (the file is a sound NTv2 file, not one only our reader takes)."""
    from osgeo import gdal
    path = os.path.join(walk.grids, NTV2.name)
    write_ntv2(path)
    ds = gdal.Open(path)
    if ds is None:
        raise StepFailed("GDAL does not read the NTv2 file written here")
    x0, dx, _, y0, _, dy = ds.GetGeoTransform()
    # GDAL gives the pixels' outer corner: the nodes lie half an interval inside.
    west, north = x0 + dx / 2, y0 + dy / 2
    walk.note("GDAL: %d x %d, west %.9f north %.9f, steps %.9f %.9f" % (ds.RasterXSize, ds.RasterYSize, west, north, dx, dy))
    if (ds.RasterXSize, ds.RasterYSize) != (NTV2.columns, NTV2.rows) or abs(west - NTV2.west) > 1e-9 or \
            abs(north - NTV2.north) > 1e-9 or abs(dx - NTV2.lon_step) > 1e-12 or abs(-dy - NTV2.lat_step) > 1e-12:
        raise StepFailed("GDAL reads the NTv2 file as %d x %d from %.9f, %.9f" % (ds.RasterXSize, ds.RasterYSize, west, north))
    latitude = ds.GetRasterBand(1).ReadAsArray()
    for r in range(NTV2.rows):
        for c in range(NTV2.columns):
            if latitude[NTV2.rows - 1 - r][c] != NTV2.values[r][c]:
                raise StepFailed("GDAL reads the latitude shift of row %d column %d as %r, not %r" %
                                 (r, c, latitude[NTV2.rows - 1 - r][c], NTV2.values[r][c]))


def import_ntv2(walk, path, out, picture):
    """Grid Import's "NTv2 Canada" on the file, the folder typed in the folder choice; what the box
    at the end said."""
    os.makedirs(out, exist_ok=True)
    walk.key(walk.main, "ctrl+i")
    dialog = walk.window("Grid Import", 20)
    walk.idle()
    walk.click_control(dialog, IMPORT_DIALOG, TEMPLATE_LIST, 0)
    walk.type(dialog, "NTv2")
    walk.click_control(dialog, IMPORT_DIALOG, IMPORT_BUTTON)
    choose(walk, path, "Please select the grid file.*")
    choose(walk, out, "Please select a folder.*")
    box = walk.until(lambda: message_boxes(walk) or None, 120,
                     "the conversion ended with no box")[0]
    said = box_texts(walk, title_of(walk, box))
    walk.screenshot("grid-tool-imported-%s.png" % picture)
    walk.note("the import said: %s" % said)
    walk.key(box, "Return")
    walk.gone(box, 20, "the import's box")
    walk.key(dialog, "Escape")
    walk.gone(dialog, 20, "the Grid Import dialog")
    return said


def convert_the_ntv2_file(walk):
    """The NTv2 file imported with "NTv2 Canada", the grid files' folder typed in the folder
    choice: a latitude and a longitude shift grid named by the sub-grid's name without its blanks
    (NS1lat.dgf, NS1lon.dgf) and described by it; each holds the sub-grid's extent in degrees east
    (the format's west longitudes turned), bilinear 32-bit floats with the rows from the south and
    each row from the west, and every node's shift as the file holds it."""
    out = os.path.join(walk.home, "ntv2 grids")
    said = import_ntv2(walk, os.path.join(walk.grids, NTV2.name), out, "ntv2")
    written = sorted(os.listdir(out))
    walk.note("the NTv2 conversion wrote %s" % written)
    if not any("The file has been imported." in t for t in said):
        raise StepFailed("the import said %s, not that the file was imported" % said)
    if written != ["NS1lat.dgf", "NS1lon.dgf"]:
        raise StepFailed("the NTv2 conversion wrote %s, not NS1lat.dgf and NS1lon.dgf" % written)
    header = {"minLat": NTV2.south, "maxLat": NTV2.north, "minLon": NTV2.west, "maxLon": NTV2.east,
              "latInterval": NTV2.lat_step, "lonInterval": NTV2.lon_step, "scaleDivisor": 0.0,
              "interpolationPoints": 2, "flags": 0, "method": 0x02, "valueType": 0x08, "recordOrder": 1, "valueOrder": 1}
    check_grid_file(walk, NTV2, os.path.join(out, "NS1lat.dgf"), header)
    lon = Grid(NTV2.name, NTV2.folder, NTV2.south, NTV2.west, NTV2.lat_step, NTV2.lon_step, NTV2.rows, NTV2.columns,
               lambda r, c: NTV2_LON[r][c], "NS1 (longitude)")
    check_grid_file(walk, lon, os.path.join(out, "NS1lon.dgf"), header)
    walk.ntv2 = os.path.join(out, "NS1lon.dgf")
    walk.ntv2_lon = lon


def evaluate_the_ntv2_longitude_grid(walk):
    """The longitude shift grid opened in Datum Grid Mode; Evaluate between nodes near its east
    and west edges: the bilinear interpolation of the file's nodes."""
    in_mode(walk, "Datum Grid Mode", 1)
    open_grid(walk, walk.ntv2)
    check_values(walk, walk.ntv2_lon, walk.ntv2_lon.bilinear, [(0.3, 14.6), (11.7, 0.45), (6, 8)],
                 "grid-tool-ntv2-evaluated.png")


def a_cut_geoid_file_is_refused(walk):
    """The Geoid99 file cut short (its header and half its values, as a broken download leaves
    it), imported the same way: the converter says it cannot read the file, naming it, the import
    says the file was not imported, and no grid file of that name is left."""
    cut = os.path.join(walk.grids, "höhenbezug kurz.bin")
    with open(os.path.join(walk.grids, GEOID.name), "rb") as f:
        data = f.read()
    with open(cut, "wb") as f:
        f.write(data[:44 + GEOID.rows * GEOID.columns * 2])
    before = set(os.listdir(walk.home)) | set(os.listdir(walk.grids))
    walk.key(walk.main, "ctrl+i")
    dialog = walk.window("Grid Import", 20)
    walk.idle()
    walk.click_control(dialog, IMPORT_DIALOG, TEMPLATE_LIST, 0)
    walk.type(dialog, GEOID99_ENTRY[:9])
    walk.click_control(dialog, IMPORT_DIALOG, IMPORT_BUTTON)
    choose(walk, cut, "Please select the grid file.*")
    output = walk.window("Output File Name & Description", 30)
    walk.idle()
    proposed = [t for t in reader.window_texts(walk, "Output File Name & Description") if t.upper().endswith(".GGF")]
    walk.click_control(output, OUTPUT_DIALOG, OUTPUT_DESCRIPTION)
    type_checked(walk, output, "Output File Name & Description", "kurz")
    walk.key(output, "Return")
    walk.gone(output, 30, "the output name dialog")
    said = []
    for _ in range(2):
        box = walk.until(lambda: message_boxes(walk) or None, 60,
                         "the cut file's conversion ended with no box")[0]
        said.append(box_texts(walk, title_of(walk, box)))
        walk.screenshot("grid-tool-cut-file-%d.png" % len(said))
        walk.key(box, "Return")
        walk.gone(box, 20, "the import's box")
    walk.note("the cut file's import said: %s" % said)
    walk.key(dialog, "Escape")
    walk.gone(dialog, 20, "the Grid Import dialog")
    first, second = " ".join(said[0]), " ".join(said[1])
    if "Error reading the file." not in first or cut not in first:
        raise StepFailed("the cut file's conversion said %s, not that it cannot read %s" % (said[0], cut))
    if "File not imported." not in second:
        raise StepFailed("the import of the cut file said %s, not that it was not imported" % said[1])
    left = (set(os.listdir(walk.home)) | set(os.listdir(walk.grids))) - before
    if left or (proposed and os.path.exists(proposed[0])):
        raise StepFailed("the refused conversion left %s" % (sorted(left) or proposed))


# A published NTv2 file of the machine's PROJ grids: France's NTF to RGF93 grid, one sub-grid
# "FRANCE" from 5.5 degrees west to 10 east, across Greenwich.
FRANCE = "/usr/share/proj/ntf_r93.gsb"


def a_published_ntv2_grid_against_gdal(walk):
    """The published French NTv2 grid converted the same way: FRANClat.dgf and FRANClon.dgf (the
    name's first five letters) described "FRANCE (latitude)" and "FRANCE (longitude)", each with
    the extent GDAL gives the sub-grid (west of Greenwich negative) and every node's shift the one
    GDAL reads there. Opened in Datum Grid Mode, the latitude shift grid evaluated near Paris, on
    either side of Greenwich and at the south-west corner gives the bilinear interpolation of
    GDAL's nodes."""
    from osgeo import gdal
    if not os.path.isfile(FRANCE):
        raise StepFailed("the PROJ grid %s is not installed (Debian's proj-data)" % FRANCE)
    ds = gdal.Open(FRANCE)
    x0, dx, _, y0, _, dy = ds.GetGeoTransform()
    columns, rows = ds.RasterXSize, ds.RasterYSize
    west, north = x0 + dx / 2, y0 + dy / 2
    south, east = north + (rows - 1) * dy, west + (columns - 1) * dx
    bands = [ds.GetRasterBand(b).ReadAsArray() for b in (1, 2)]
    out = os.path.join(walk.home, "proj grids")
    said = import_ntv2(walk, FRANCE, out, "france")
    written = sorted(os.listdir(out))
    walk.note("the French grid's conversion wrote %s" % written)
    if not any("The file has been imported." in t for t in said):
        raise StepFailed("the import said %s, not that the file was imported" % said)
    if written != ["FRANClat.dgf", "FRANClon.dgf"]:
        raise StepFailed("the conversion wrote %s, not FRANClat.dgf and FRANClon.dgf" % written)
    grids = []
    for name, band, description in (("FRANClat.dgf", bands[0], "FRANCE (latitude)"),
                                     ("FRANClon.dgf", bands[1], "FRANCE (longitude)")):
        h, values, length = read_grid_file(os.path.join(out, name))
        walk.note("%s: %s" % (name, h))
        for field, value in (("minLat", south), ("maxLat", north), ("minLon", west), ("maxLon", east),
                             ("latInterval", -dy), ("lonInterval", dx)):
            if abs(h[field] - value) > 1e-9:
                raise StepFailed("%s: %s is %r, GDAL gives %r" % (name, field, h[field], value))
        if (h["rowCount"], h["columnCount"], h["description"], h["method"]) != (rows, columns, description, 0x02):
            raise StepFailed("%s: %d x %d, %r, method 0x%02x" % (name, h["rowCount"], h["columnCount"], h["description"],
                                                                h["method"]))
        worst = max(abs(values[r][c] - float(band[rows - 1 - r][c])) for r in range(rows) for c in range(columns))
        if worst != 0:
            raise StepFailed("%s: a node's shift differs from GDAL's by %g" % (name, worst))
        grid = Grid(name, out, south, west, -dy, dx, rows, columns, lambda r, c: float(band[rows - 1 - r][c]), description)
        grids.append((os.path.join(out, name), grid))
    walk.note("both grids hold GDAL's %d x %d nodes" % (rows, columns))
    in_mode(walk, "Datum Grid Mode", 1)
    path, grid = grids[0]
    open_grid(walk, path)
    # Paris; a node west of Greenwich and one east of it; between nodes at the south-west corner.
    check_values(walk, grid, grid.bilinear, [((48.85 - south) / -dy, (2.35 - west) / dx), (70, 50), (70, 60.5),
                                             (0.4, 0.7)], "grid-tool-france-evaluated.png")


# The combined grid saved at a third of the geoid grid's intervals (one minute by 1'36"): its
# nodes fall a third and two thirds of the way between the source's, never half way, where the
# biquadratic neighbourhood's choice would hang on the last bit of a coordinate.
FINE_LAT, FINE_LON = "0 1 0", "0 1 36"
FINE = "Geoid Zürich fein"


def save_the_combined_grid_finer(walk):
    """Edit > Properties on the combined grid: its intervals typed as a third of the geoid grid's
    and OK; File > Save Combined Grid As under a name of non-ASCII letters, our description in the
    description dialog. The file written holds the geoid grid's limits at the new intervals (16
    rows, 13 columns), the value-range trailer after the values, and at every node the biquadratic
    interpolation of the input's nodes there, the trailer the least and greatest of them."""
    walk.key(walk.main, "alt+Return")
    dialog = walk.window("(Combined )?Grid Properties", 20)
    walk.idle()
    # The dialog opens on the open grid; Next Grid goes on to the combined grid.
    for _ in range(4):
        if title_of(walk, dialog) == "Combined Grid Properties":
            break
        walk.note("the properties of %s: %s" % (title_of(walk, dialog), reader.window_texts(walk, title_of(walk, dialog))))
        walk.click_control(dialog, 105, 202)
        walk.idle()
    if title_of(walk, dialog) != "Combined Grid Properties":
        raise StepFailed("Next Grid did not reach the combined grid's properties")
    walk.note("the combined grid's properties: %s" % reader.window_texts(walk, "Combined Grid Properties"))
    for control, text in ((506, FINE_LAT), (507, FINE_LON)):
        walk.click_control(dialog, 105, control)
        type_checked(walk, dialog, "Combined Grid Properties", text)
        walk.press("Tab")
    walk.idle()
    texts = reader.window_texts(walk, "Combined Grid Properties")
    walk.note("the combined grid's properties after the intervals: %s" % texts)
    walk.screenshot("grid-tool-combined-properties.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the Combined Grid Properties dialog")
    path = os.path.join(walk.grids, "Zürich fein.ggf")
    walk.key(walk.main, "ctrl+s")
    choose(walk, path, "Save Combined Grid to File")
    describe = walk.window("Grid Description", 30)
    walk.idle()
    type_checked(walk, describe, "Grid Description", FINE)
    walk.key(describe, "Return")
    walk.gone(describe, 20, "the description dialog")
    walk.until(lambda: os.path.isfile(path) and not [w for w in tool_windows(walk) if w != walk.main] or None, 60,
               "the combined grid was not written to %s" % path)
    walk.answer_windows([walk.main], picture="grid-tool-saved-message.png", seconds=30)
    with open(path, "rb") as f:
        data = f.read()
    h, values, length = read_grid_file(path)
    walk.note("the saved combined grid: %s" % h)
    step_lat, step_lon = 1 / 60.0, 96 / 3600.0
    if not data[16:48].startswith(FINE.encode("utf-8")) or data[16:48][len(FINE.encode("utf-8")):].strip(b" \0"):
        raise StepFailed("the saved grid's description field is %r" % data[16:48])
    wanted = {"hasValueRange": 1, "rowCount": 16, "columnCount": 13, "minLat": GEOID.south, "maxLat": GEOID.north,
              "minLon": GEOID.west, "maxLon": GEOID.east, "valueType": 0x08, "recordOrder": 1, "valueOrder": 1}
    for field, value in wanted.items():
        if abs(h[field] - value) > 1e-9:
            raise StepFailed("the saved combined grid's %s is %r, not %r" % (field, h[field], value))
    for field, value in (("latInterval", step_lat), ("lonInterval", step_lon)):
        if abs(h[field] - value) > 1e-12:
            raise StepFailed("the saved combined grid's %s is %r, not the %r typed" % (field, h[field], value))
    if length != HEADER + 16 * 13 * 4 + 16:
        raise StepFailed("the saved combined grid is %d bytes, not a header, 16 x 13 floats and the trailer" % length)
    worst, computed = 0.0, []
    for r in range(16):
        for c in range(13):
            v = GEOID.biquadratic(GEOID.south + r * step_lat, GEOID.west + c * step_lon)
            computed.append(v)
            worst = max(worst, abs(values[r][c] - v))
    walk.note("the saved nodes against the biquadratic interpolation: largest difference %.2g" % worst)
    if worst > 2e-5:
        raise StepFailed("a saved node differs by %.3g from the biquadratic interpolation of the input there" % worst)
    low, high = struct.unpack_from("<2d", data, HEADER + 16 * 13 * 4)
    if abs(low - min(computed)) > 1e-6 or abs(high - max(computed)) > 1e-6:
        raise StepFailed("the trailer gives %r..%r, the nodes %r..%r" % (low, high, min(computed), max(computed)))


def print_the_map_to_the_queue(walk):
    """File > Print Map (Ctrl+P) with the geoid grid open: the print dialog takes the print
    system's PDF queue, and the queue's file is one page with the map drawn on it. (The queue puts
    every page on an upright A4 sheet, a landscape page turned; the page's own orientation is the
    unit tests'.)"""
    printing.the_print_queue_is_there(walk)
    walk.key(walk.main, "ctrl+p")
    pdf = printing.print_to_the_queue(walk, "map")
    info = walk.run(["pdfinfo", pdf])
    pages = re.search(r"^Pages:\s+(\d+)", info, re.M)
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+)", info, re.M)
    if not pages or int(pages.group(1)) != 1 or not size:
        raise StepFailed("the printed map is not one page: %s" % info)
    width, height = float(size.group(1)), float(size.group(2))
    base = os.path.join(walk.out, "grid-tool-printed-map")
    w, h, dark = printing.dark_pixels(walk, pdf, base)
    walk.note("the printed map: %s, %.0f x %.0f points, %d dark pixels of %d at 50 dpi" % (pdf, width, height, len(dark), w * h))
    if len(dark) < 500:
        raise StepFailed("the printed map shows %d dark pixels: no map was drawn on it" % len(dark))


def print_setup_opens_the_print_dialog(walk):
    """File > Print Setup (Ctrl+R): Qt's print dialog comes up for the printer's settings (its
    properties hold the page orientation, landscape by default); Escape cancels it and the tool
    goes on."""
    walk.key(walk.main, "ctrl+r")
    dialog = walk.window("Print", 30)
    walk.idle()
    walk.screenshot("grid-tool-print-setup.png")
    walk.key(dialog, "Escape")
    walk.until(lambda: not walk.windows("Print") or None, 30, "the print setup dialog stayed open")


def exit_the_grid_tool(walk):
    """File > Exit ends the tool with status 0."""
    walk.key(walk.main, "alt+f")
    walk.menu_open()
    # The last key ends the program: it is sent without waiting for the program to answer.
    subprocess.run(["xdotool", "key", "x"], env=walk.env, check=True, timeout=30)
    walk.until_ended(30, "the grid tool did not end on File > Exit", process=walk.app)
    if walk.app.returncode != 0:
        raise StepFailed("the grid tool ended with status %s" % walk.app.returncode)


STEPS = [
    ("two grids of our own written: an NGS shift grid and a big-endian Geoid99 grid", make_the_grids),
    ("the grid tool started alone, the start's file choice cancelled", start_the_grid_tool),
    ("the NGS shift grid converted and its grid file read back", convert_the_shift_grid),
    ("the shift grid opened and evaluated at nodes and between them", evaluate_the_shift_grid),
    ("the same grid under an HPGN name converted: its values read back turned", an_hpgn_grid_turns_its_sign),
    ("the Geoid99 grid converted and its grid file read back", convert_the_geoid_grid),
    ("the geoid grid opened and evaluated at nodes and between them", evaluate_the_geoid_grid),
    ("View > Value opened on the position last under the mouse", value_opens_where_the_mouse_was),
    ("a Geoid99 file cut short refused, naming it, and nothing left", a_cut_geoid_file_is_refused),
    ("the combined grid saved at a third of the intervals and read back", save_the_combined_grid_finer),
    ("File > Print Map to the print system's queue: one page with the map", print_the_map_to_the_queue),
    ("File > Print Setup opens the print dialog and Escape cancels it", print_setup_opens_the_print_dialog),
    ("an NTv2 file of our own read by GDAL", the_ntv2_file_read_by_gdal),
    ("the NTv2 file converted into a folder and its two grid files read back", convert_the_ntv2_file),
    ("the NTv2 longitude shift grid opened and evaluated between nodes", evaluate_the_ntv2_longitude_grid),
    ("the published French NTv2 grid converted, read back against GDAL and evaluated", a_published_ntv2_grid_against_gdal),
    ("File > Exit", exit_the_grid_tool),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
