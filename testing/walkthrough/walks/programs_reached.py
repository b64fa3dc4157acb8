#!/usr/bin/python3
"""The suite's converters reached from the desktop as a new user reaches them: the Blue Book export
control installed through Export > Other > Customize... > Add..., and, with the GEONET baseline
0759-3040 processed and saved, its sheet opened from the Export list over the project, its pages
filled in with the mouse and the keyboard (a key typed at once after a double click on a cell
adds to its text), and the B and G files it writes read back against the project (the receiver's
serial number in its own field of the receiver record).

    /usr/bin/python3 programs_reached.py --program <build>/desktop/brannock --out <folder>
"""
import glob
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import exports  # noqa: E402
import gnss  # noqa: E402

CUSTOMIZE, CUSTOMIZE_ADD = 7013, 1475          # the converters' Customize dialog and its Add...
CUSTOMIZE_BUTTON = 7047                        # Customize... of the Export dialog
SHEET = "NGS Blue Book Files"


def install_the_blue_book_export(walk):
    """Export, the Other tab, Customize..., Add...: the converter library chosen in the file chooser
    ("Converter libraries (*.so)") installs without a hang or a message, and the Export list then
    offers "NGS Blue Book Files"."""
    walk.layouts[CUSTOMIZE] = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))[CUSTOMIZE]
    dialog = exports.open_export_on(walk, OTHER_TAB)
    walk.export_dialog = dialog
    walk.click_control(dialog, exports.EXPORT, CUSTOMIZE_BUTTON)
    customize = walk.window("Customize", 20)
    walk.click_control(customize, CUSTOMIZE, CUSTOMIZE_ADD)
    walk.window("Add converters", 20)
    library = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(walk.program))), "libnestrow.so")
    # (On a busy machine the first keys can come before the chooser has put the focus in its name
    # field: the helper types the path again while the chooser stays.)
    walklib.choose_file(walk, library, "Add converters")
    if walk.answer_messages(10) or glob.glob(os.path.join(walk.out, "file-chooser-message-*.png")):
        raise StepFailed("installing %s brought up a message" % library)
    walk.screenshot("customize-installed.png")
    walk.click_control(customize, CUSTOMIZE, 1)
    walk.gone(customize, 20, "Customize (OK)")
    walk.click_control(dialog, exports.EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "NGS")
    walk.screenshot("export-blue-book.png")


def the_export_shows_its_own_pages(walk):
    """OK on "NGS Blue Book Files" with all records: the export control's sheet shows its six pages
    made of its own dialogs (the desktop's dialogs of the same numbers are not taken: the program
    ended there), every one marked as still to be filled in."""
    walk.click_control(walk.export_dialog, exports.EXPORT, 1237)  # all records
    walk.click_control(walk.export_dialog, exports.EXPORT, 1)
    walk.sheet = walk.window(SHEET, 60)
    walk.settle()
    walk.screenshot("blue-book-sheet.png")
    if not walk.alive():
        raise StepFailed("the program ended when the export's sheet opened")


# The sheet's pages as the front end lays them out in the sheet's window: a page's dialog units from
# its upper left corner, and the middle of each tab (measured on the walk's screen).
PAGE_ORIGIN, PAGE_SCALE = (9.5, 48.0), (1.875, 1.7)
TABS = {"Project": (45, 26), "Station": (121, 26), "Session Information": (236, 26), "Miscellaneous": (680, 26)}
SHEET_OK = (627, 380)
PROJECT_PAGE, STATION_PAGE, MISC_PAGE, FILE_NAMES = 203, 204, 213, 207
STATION_GRID_ROWS = (83, 102)   # the two stations' rows in the pages' grids
ID_CELL = 198                   # the "4 Character ID" column of the station grid
INITIALS_CELL = 350             # the Initials column of the session information grid
# What the walk fills in, and what the files must then hold.
TYPED = {"title": "First Hour", "organisation": "Harbour Survey Office", "abbreviation": "HSO", "job": "GE",
         "chief": "Smith", "initials": "JS", "chief2": "Jones", "initials2": "AJ", "state": "CO",
         "order": "1 - First Order", "agency": "GSI", "orbit": "IGS"}


def page_control(walk, dialog, control):
    """Where a control of a page shows in the sheet (a list's edit line, not its drop-down)."""
    x, y, w, h = walk.nestrow[dialog][2][control]
    h = min(h, 12)
    return PAGE_ORIGIN[0] + (x + w / 2) * PAGE_SCALE[0], PAGE_ORIGIN[1] + (y + h / 2) * PAGE_SCALE[1]


def type_into(walk, dialog, control, text):
    walk.click(walk.sheet, *page_control(walk, dialog, control))
    walk.key(walk.sheet, "ctrl+a")
    walk.type(walk.sheet, text)


def keys_typed(walk, text):
    """Typed to the widget that has the keyboard (a grid keeps it; activating the window again
    would not)."""
    walk.run(["xdotool", "type", "--delay", "30", "--", text], check=True)


def choose_in_list(walk, dialog, control, start):
    """Opens a list of the page with the mouse and picks the line that starts with the text."""
    walk.click(walk.sheet, *page_control(walk, dialog, control))
    walk.press("alt+Down")
    keys_typed(walk, start)
    walk.press("Return")


def fill_the_project_page(walk):
    """The project page: the organisation, job code and both chiefs of party typed in, the state
    code and an order and class of survey chosen from their lists (from the fifth on the weather
    pages are not required)."""
    walk.nestrow = dialog_layouts(os.path.join(SOURCE, "resources", "nestrow", "Nestrow.ui"))
    for control, key in ((205, "organisation"), (207, "abbreviation"), (210, "job"), (211, "chief"), (213, "initials"),
                         (212, "chief2"), (214, "initials2")):
        type_into(walk, PROJECT_PAGE, control, TYPED[key])
    # A click drops a list down; its line is found by its first letters, or by steps down.
    walk.click(walk.sheet, *page_control(walk, PROJECT_PAGE, 215))
    keys_typed(walk, TYPED["state"].lower())
    walk.press("Return")
    walk.click(walk.sheet, *page_control(walk, PROJECT_PAGE, 216))
    for _ in range(4):
        walk.press("Down")      # to "21 - Second Order, Class I", the fifth line
    walk.press("Return")
    walk.screenshot("blue-book-project.png")


def focus_the_grid(walk, x, rows=STATION_GRID_ROWS):
    """Clicks a grid's column in its second row, then in its first: the grid has the keyboard
    with the first row's cell current (a click on the current cell would start editing it)."""
    walk.click(walk.sheet, x, rows[1])
    walk.click(walk.sheet, x, rows[0])


def pick_in_the_current_cell(walk, start):
    """F2 opens the current cell's list editor, Alt+Down drops its list, the line that starts with
    the text is picked; Tab takes the cell's new text and moves on."""
    walk.press("F2")
    walk.press("alt+Down")
    keys_typed(walk, start)
    walk.press("Return")
    walk.press("Tab")


def fill_the_station_page(walk):
    """The station page: IDs and serial numbers generated by its buttons, every station's order
    picked from the list its cell drops down, with the keyboard; the stations took the project's
    state code when the state list was left."""
    walk.click(walk.sheet, *TABS["Station"])
    walk.click(walk.sheet, *page_control(walk, STATION_PAGE, 223))   # Auto-Generate ID
    walk.click(walk.sheet, *page_control(walk, STATION_PAGE, 222))   # Auto-Generate SN
    focus_the_grid(walk, ID_CELL)
    for _ in range(3):
        walk.press("Right")     # to Order
    pick_in_the_current_cell(walk, TYPED["order"][0])
    walk.press("Down")
    walk.press("Left")
    pick_in_the_current_cell(walk, TYPED["order"][0])
    walk.press("Left")
    walk.screenshot("blue-book-station.png")


def fill_the_session_page(walk):
    """The session information page: the observer's initials typed into each occupation's cell
    (the receiver and antenna come from the project); the first one's last letter typed at once
    after a double click on its cell has opened it again, which adds it to the cell's text."""
    walk.click(walk.sheet, *TABS["Session Information"])
    focus_the_grid(walk, INITIALS_CELL)
    keys_typed(walk, TYPED["initials"][:-1])
    walk.press("Down")
    keys_typed(walk, TYPED["initials"])
    walk.press("Up")
    walk.run(["xdotool", "mousemove", "--window", walk.sheet, str(INITIALS_CELL), str(STATION_GRID_ROWS[0])],
             check=True)
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1", "type", "--delay", "0", "--",
              TYPED["initials"][-1]], check=True)
    walk.idle()
    walk.screenshot("blue-book-session-double-click.png")
    walk.press("Return")
    walk.screenshot("blue-book-session.png")


def fill_the_misc_page(walk):
    """The miscellaneous page: the processing agency and orbit source typed, the coordinate
    reference system, meteorological and ionosphere use chosen from their lists."""
    walk.click(walk.sheet, *TABS["Miscellaneous"])
    for control, key in ((251, "agency"), (293, "orbit")):
        walk.click(walk.sheet, *page_control(walk, MISC_PAGE, control))
        keys_typed(walk, TYPED[key])
    for control, start in ((286, "03"), (287, "02"), (288, "02")):
        choose_in_list(walk, MISC_PAGE, control, start)
    walk.screenshot("blue-book-misc.png")


def export_the_b_and_g_files(walk):
    """OK with every page complete (no question about fields left empty): the file names dialog
    takes the three names, which it completes with the project's Export folder; the export says it
    wrote them (and that the heights a geoid model would give were left blank); Close, saving the
    work, ends the export with the program running."""
    export = os.path.join(walk.project, "Export")
    for name in ("geonet.b", "geonet.g", "geonet.s"):
        if os.path.exists(os.path.join(export, name)):
            os.remove(os.path.join(export, name))
    walk.click(walk.sheet, *SHEET_OK)
    names = walk.until(lambda: (walk.windows("Blue Book File Names") or [None])[0] or
                       (walk.message_boxes() and "a message"), 30, "the file names dialog")
    if names == "a message":
        walk.screenshot("blue-book-incomplete.png")
        raise StepFailed("OK asked about required fields left empty: blue-book-incomplete.png")
    walk.layouts[FILE_NAMES] = walk.nestrow[FILE_NAMES]
    for control, name in ((251, "geonet.b"), (252, "geonet.g"), (284, "geonet.s")):
        walk.click_control(names, FILE_NAMES, control)
        keys_typed(walk, name)
    walk.press("Tab")   # leaving the last name completes it and lets OK go
    walk.screenshot("blue-book-file-names.png")
    walk.click_control(names, FILE_NAMES, 1)
    box = walk.until(lambda: walk.message_boxes() or None, 60, "the export's closing message")[0]
    # It tells once that the coordinate system's missing geoid model left the heights blank.
    walk.screenshot("blue-book-exported.png")
    walk.key(box, "Return")
    walk.gone(box, 20, "the export's closing message")
    for name in ("geonet.b", "geonet.g", "geonet.s"):
        if not os.path.exists(os.path.join(export, name)):
            raise StepFailed("the export wrote no %s in %s" % (name, export))
    # Close: "Save work before exiting?" Yes.
    walk.key(walk.sheet, "Escape")
    box = walk.until(lambda: walk.message_boxes() or None, 20, "the sheet's question on closing")[0]
    walk.screenshot("blue-book-close.png")
    walk.key(box, "alt+y")
    walk.gone(walk.sheet, 20, SHEET)
    walk.answer_messages(10, until=lambda: not walk.windows(SHEET))
    if not walk.alive():
        raise StepFailed("the program ended when the export's sheet closed")


def the_files_hold_the_project(walk):
    """The B, G and serial number files read by their record layouts against the project database
    (sqlite3) and what was typed: see check_the_b_file and check_the_g_file; the serial number file
    pairs each station's ID with the serial number the B file gives it."""
    export = os.path.join(walk.project, "Export")
    stations = {r[0]: tuple(float(v) for v in r[1:]) for r in
                walk.sql("SELECT Name, Latitude, Longitude, EllipsoidHeight FROM Point WHERE Name IN ('0759', '3040')")}
    ssn, codes = check_the_b_file(walk, os.path.join(export, "geonet.b"), TYPED, stations)
    check_the_g_file(walk, os.path.join(export, "geonet.g"), TYPED, ssn, codes)
    with open(os.path.join(export, "geonet.s"), "rb") as f:
        serfil = [line.decode("ascii") for line in f.read().split(b"\r\n") if line.strip()]
    walk.note("serial number file: %r" % serfil)
    pairs = {line[11:].strip(): line[7:11].strip() for line in serfil}
    if pairs != {name: number.strip() for name, number in ssn.items()}:
        raise StepFailed("the serial number file %r does not pair the stations with the B file's numbers %s" % (serfil, ssn))


def number_at_start(field):
    text = field.strip()
    end = 0
    while end < len(text) and (text[end].isdigit() or text[end] in "+-."):
        end += 1
    return float(text[:end]) if end else None


def the_coordinates_file_holds_the_stations(walk):
    """The work the control saved keeps a copy of the coordinates file the desktop wrote for it
    (PointInfo.sav in the project folder): one line per point in columns of 32 characters, every
    field expanded, the stations of the baseline with the latitude and longitude the project holds
    for them in signed decimal degrees and their ellipsoid heights with the unit."""
    saved = os.path.join(walk.project, "PointInfo.sav")
    walk.until(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 20, "PointInfo.sav")
    with open(saved, "rb") as f:
        lines = [line.rstrip(b"\r\n").decode("cp437") for line in f.read().split(b"\n") if line.strip()]
    walk.note("coordinates file: %d lines; first: %r" % (len(lines), lines[0] if lines else None))
    names = {line[0:32].strip(): line for line in lines}
    projected = dict((row[0], row[1:]) for row in walk.sql("SELECT Name, Latitude, Longitude, EllipsoidHeight FROM Point"))
    if sorted(names) != sorted(projected):
        raise StepFailed("the coordinates file names %s, the project %s" % (sorted(names), sorted(projected)))
    for line in lines:
        if "[" in line or "]" in line:
            raise StepFailed("a field of the format left as written: %r" % line)
    for station in ("0759", "3040"):
        line = names.get(station)
        latitude, longitude, height = (float(v) for v in projected[station])
        if line is None or len(line) < 258:
            raise StepFailed("no full line for %s: %r" % (station, line))
        walk.note("%s: %r" % (station, line))
        for first, expected in ((32, latitude), (64, longitude), (96, latitude), (128, longitude)):
            field = line[first:first + 32]
            value = number_at_start(field)
            if value is None or abs(value - expected) > 1e-6 or field.strip()[0] not in "+-":
                raise StepFailed("%s: columns %d-%d read %r, the project holds %.11f"
                                 % (station, first + 1, first + 32, field, expected))
        for first in (160, 193):
            field = line[first:first + 32]
            value = number_at_start(field)
            if value is None or abs(value - height) > 0.01 or not field.rstrip().endswith(" m"):
                raise StepFailed("%s: the height in columns %d-%d reads %r, the project holds %.4f"
                                 % (station, first + 1, first + 32, field, height))


# ---- the B and G files read back by their record layouts -------------------------------------

def fields(line, first, last):
    """Columns first..last (numbered from 1) of a record."""
    return line[first - 1:last]


def records(path):
    """The file's records: lines ended by CR LF, each 80 characters."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\r\n"):
        raise StepFailed("%s does not end its last record with CR LF" % path)
    lines = data[:-2].decode("ascii").split("\r\n")
    for number, line in enumerate(lines, 1):
        if len(line) != 80:
            raise StepFailed("%s record %d has %d characters, not 80: %r" % (os.path.basename(path), number, len(line), line))
    return lines


def angle_of(text, degrees):
    """A position of the *80* record (DDMMSSsssss and N/S, or DDDMMSSsssss and E/W) in signed degrees."""
    d, m, s = int(text[:degrees]), int(text[degrees:degrees + 2]), int(text[degrees + 2:-1].replace(" ", "0"))
    value = d + m / 60.0 + s / 1e5 / 3600.0
    return -value if text[-1] in "SW" else value


def rinex_serial(path):
    """The receiver's serial number in a RINEX header: the first 20 columns of REC # / TYPE / VERS."""
    for line in open(path, encoding="latin-1"):
        if line[60:].startswith("REC # / TYPE / VERS"):
            return line[:20].strip()
    return None


def check_the_b_file(walk, path, typed, stations):
    """The B file against the project: the header, title and personnel records from the pages; the
    WGS 84 datum record; one occupation record per station with the initials typed and its weather
    records with the antenna height (check_the_weather_records); each station's position and ellipsoid
    height from the project's Point rows (within the format's 0.00001 arc second and 1 mm)."""
    b = records(path)
    walk.note("B file: %d records; first: %r" % (len(b), b[0]))
    for number, line in enumerate(b, 1):
        if fields(line, 1, 6) != "%06d" % (10 * number) or line[6] != "*" or line[9] != "*":
            raise StepFailed("B record %d has no sequence number %06d and record code: %r" % (number, 10 * number, line))
    codes = [fields(line, 8, 9) for line in b]
    if codes[0] != typed["job"] or codes[-1] != typed["job"] or fields(b[0], 11, 18) != "HZTLOBS ":
        raise StepFailed("the B file's first and last records are not the job's header and end: %r, %r" % (b[0], b[-1]))
    if fields(b[0], 19, 24).rstrip() != typed["abbreviation"] or fields(b[0], 25, 66).rstrip() != typed["organisation"]:
        raise StepFailed("the header does not name the organisation typed: %r" % b[0])
    by_code = {}
    for line in b:
        by_code.setdefault(fields(line, 8, 9), []).append(line)
    if fields(by_code["10"][0], 11, 80).rstrip() != typed["title"]:
        raise StepFailed("the title record does not hold the project's title %r: %r" % (typed["title"], by_code["10"][0]))
    twelve = by_code["12"][0]
    chief = "%s %s %s" % (typed["chief"], typed["initials"][0], typed["initials"][1])
    second = "%s %s %s" % (typed["chief2"], typed["initials2"][0], typed["initials2"][1])
    if (fields(twelve, 23, 25).rstrip(), fields(twelve, 26, 43).rstrip(), fields(twelve, 44, 46).rstrip(),
            fields(twelve, 47, 64).rstrip()) != (typed["initials"], chief, typed["initials2"], second):
        raise StepFailed("the personnel record does not hold the chiefs of party typed: %r" % twelve)
    if fields(twelve, 77, 78) != typed["state"] or fields(twelve, 79, 80) != "21":
        raise StepFailed("the personnel record does not hold the state code and order chosen: %r" % twelve)
    datum = by_code["13"][0]
    if (fields(datum, 11, 34).rstrip(), fields(datum, 35, 50).rstrip(), fields(datum, 51, 60), fields(datum, 61, 70),
            fields(datum, 71, 80)) != ("WGS84", "WGS84", "6378137000", " " * 10, "6356752314"):
        raise StepFailed("the datum record is not WGS 84's (semi-major axis in 51-60, 61-70 blank, "
                         "semi-minor axis in 71-80): %r" % datum)
    # The receiver record of the stations' receiver: the catalogue's texts of its type, and the
    # serial number the RINEX headers give (REC #) in its own field, not as the model.
    serial = rinex_serial(os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss",
                                       "07590920.05o"))
    receivers = by_code.get("70", [])
    walk.note("receiver records: %r; the RINEX header's serial %r" % (receivers, serial))
    if len(receivers) != 1 or fields(receivers[0], 71, 80).rstrip() != serial or \
            serial in fields(receivers[0], 11, 70):
        raise StepFailed("the receiver record does not hold the serial number %r in columns 71-80 alone: %r" %
                         (serial, receivers))
    occupations = by_code.get("25", [])
    if len(occupations) != 2 or any(fields(o, 25, 27).rstrip() != typed["initials"] for o in occupations):
        raise StepFailed("the occupation records do not hold the two stations with the initials typed: %r" % occupations)
    ssn = {}
    for line in by_code.get("80", []):
        ssn[fields(line, 15, 44).rstrip()] = fields(line, 11, 14)
    check_the_weather_records(walk, b, {number: name for name, number in ssn.items()})
    if sorted(ssn) != sorted(stations):
        raise StepFailed("the station records name %s, the project %s" % (sorted(ssn), sorted(stations)))
    heights = {fields(line, 11, 14): line for line in by_code.get("86", [])}
    for line in by_code["80"]:
        name = fields(line, 15, 44).rstrip()
        latitude, longitude, height = stations[name]
        got = angle_of(fields(line, 45, 56), 2), angle_of(fields(line, 57, 69), 3)
        walk.note("B %s: %r -> %.10f, %.10f; the project %.10f, %.10f" % (name, line, got[0], got[1], latitude, longitude))
        if abs(got[0] - latitude) > 1e-8 or abs(got[1] - longitude) > 1e-8:
            raise StepFailed("%s: the B file's position %s %s is not the project's %.10f %.10f"
                             % (name, fields(line, 45, 56), fields(line, 57, 69), latitude, longitude))
        if fields(line, 77, 78) != typed["state"] or fields(line, 79, 79) != typed["order"][0] or fields(line, 80, 80) != "A":
            raise StepFailed("%s: the station's state code, order and type are not those chosen: %r" % (name, line))
        eighty_six = heights.get(fields(line, 11, 14))
        if eighty_six is None or abs(int(fields(eighty_six, 46, 52)) / 1000.0 - height) > 0.0011:
            raise StepFailed("%s: the ellipsoid height record %r is not the project's %.4f m" % (name, eighty_six, height))
        # The project's coordinate system has no geoid model (its coordinates file names "None"):
        # the orthometric and geoid heights are unknown, their fields and codes blank.
        if fields(eighty_six, 17, 43).strip():
            raise StepFailed("%s: with no geoid model the height record gives an orthometric or geoid height: %r" %
                             (name, eighty_six))
    if len(set(ssn.values())) != len(ssn) or any(not v.strip() for v in ssn.values()):
        raise StepFailed("the stations' serial numbers are not distinct: %s" % ssn)
    return ssn, {fields(o, 11, 14): fields(o, 15, 24) for o in occupations}


def check_the_weather_records(walk, b, station_of):
    """Each occupation's two *27* records, after its *25*, hold the occupation's antenna height
    from the project (metres, in [Antenna Setup]) in millimetres truncated, right in columns 25-29;
    columns 56-80 are blank."""
    heights = dict(walk.sql("SELECT p.Name, s.[Antenna Height] FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                            "JOIN [Antenna Setup] s ON s.AntennaSetupID = o.[AntennaSetup ID]"))
    for number, line in enumerate(b):
        if fields(line, 7, 10) != "*25*":
            continue
        weather = b[number + 1:number + 3]
        name = station_of.get(fields(line, 11, 14))
        if name not in heights or [fields(w, 7, 14) for w in weather] != ["*27*" + fields(line, 11, 14)] * 2:
            raise StepFailed("occupation %r is not followed by its two weather records: %r" % (line, weather))
        millimetres = int(float(heights[name]) * 1000 + 1e-6)
        walk.note("%s: antenna height %s m; weather records %r" % (name, heights[name], weather))
        for w in weather:
            if fields(w, 25, 29) != "%5d" % millimetres or fields(w, 56, 80).strip():
                raise StepFailed("%s: the weather record %r does not hold the antenna height %s m as %5d in "
                                 "columns 25-29 with 56-80 blank" % (name, w, heights[name], millimetres))


def check_the_g_file(walk, path, typed, ssn, occupation_codes):
    """The G file: the job's A record, then for the one baseline its B, C and D records; the C
    record holds the project's vector in 0.1 mm between the stations' serial numbers, with the
    standard deviations of its covariances and the occupation codes of the B file."""
    g = records(path)
    walk.note("G file: %d records; first: %r" % (len(g), g[0]))
    if [line[0] for line in g] != ["A", "B", "C", "D"]:
        raise StepFailed("the G file's records are %s, not A B C D" % [line[0] for line in g])
    if fields(g[0], 2, 3) != typed["job"] or fields(g[0], 20, 78).rstrip() != typed["title"]:
        raise StepFailed("the A record does not hold the job and title: %r" % g[0])
    if (fields(g[1], 43, 47), fields(g[1], 52, 57), fields(g[1], 61, 66).rstrip()) != (typed["orbit"].rjust(5), "030202", typed["agency"]):
        raise StepFailed("the B record does not hold the orbit source, the three lists' lines and the agency chosen: %r" % g[1])
    rows = walk.sql("SELECT pa.Name, pb.Name, v.DeltaX, v.DeltaY, v.DeltaZ, vq.CovarianceXX, vq.CovarianceYY, vq.CovarianceZZ "
                    "FROM Vector v JOIN [Point Obs Pair] q ON q.PointObsPairID = v.PointObsPairID "
                    "JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 "
                    "JOIN Point pa ON pa.PointID = a.PointID JOIN Point pb ON pb.PointID = b.PointID "
                    "LEFT JOIN [Vector Quality] vq ON vq.VectorID = v.VectorID")
    if len(rows) != 1:
        raise StepFailed("the project holds %d vectors, the walk expects the one baseline: %s" % (len(rows), rows))
    start, end = rows[0][0], rows[0][1]
    delta = [float(v) for v in rows[0][2:5]]
    c = g[2]
    walk.note("G C record %r; the project's vector %s -> %s %s" % (c, start, end, delta))
    ends = {v: k for k, v in ssn.items()}
    frm, to = ends.get(fields(c, 2, 5)), ends.get(fields(c, 6, 9))
    if {frm, to} != {start, end}:
        raise StepFailed("the C record's stations %r %r are not the baseline's %s %s" % (fields(c, 2, 5), fields(c, 6, 9), start, end))
    sign = 1 if frm == start else -1
    for (first, last), value in zip(((10, 20), (26, 36), (42, 52)), delta):
        if abs(int(fields(c, first, last)) - sign * value * 10000) > 0.51:
            raise StepFailed("columns %d-%d of the C record read %r, the project's vector %.4f m" % (first, last, fields(c, first, last), value))
    for (first, last), variance in zip(((21, 25), (37, 41), (53, 57)), rows[0][5:8]):
        if variance and abs(int(fields(c, first, last)) - float(variance) ** 0.5 * 10000) > 0.51:
            raise StepFailed("columns %d-%d of the C record read %r, the project's standard deviation %.5f m"
                             % (first, last, fields(c, first, last), float(variance) ** 0.5))
    codes = [occupation_codes.get(fields(c, 2, 5)), occupation_codes.get(fields(c, 6, 9))]
    if [fields(c, 59, 68), fields(c, 69, 78)] != codes:
        raise StepFailed("the C record's occupation codes %r %r are not the B file's %s" % (fields(c, 59, 68), fields(c, 69, 78), codes))
    if fields(g[3], 2, 7) != "  1  2" or fields(g[3], 17, 22) != "  1  3" or fields(g[3], 32, 37) != "  2  3":
        raise StepFailed("the D record is not the correlations': %r" % g[3])


STEPS = FROM_GEONET + [
    ("install the Blue Book export from the Export dialog", install_the_blue_book_export),
    ("the export shows its own pages", the_export_shows_its_own_pages),
    ("fill in the project page", fill_the_project_page),
    ("fill in the station page", fill_the_station_page),
    ("fill in the session information page", fill_the_session_page),
    ("fill in the miscellaneous page", fill_the_misc_page),
    ("export the B and G files", export_the_b_and_g_files),
    ("the B, G and serial number files hold the project", the_files_hold_the_project),
    ("the coordinates file holds the stations", the_coordinates_file_holds_the_stations),
]

if __name__ == "__main__":
    sys.exit(main(STEPS))
