#!/usr/bin/python3
"""A surveyor's site calibration on data of the walk's own, south and west of the equator: a new
project put on WGS 84 / UTM zone 19S from its property sheet's coordinate system wizard, six GPS
points (latitude, longitude, ellipsoidal height) and two more imported from a geographic
comma-delimited file, and the control coordinates of the six from a comma-delimited file: the UTM
coordinates that PROJ's cs2cs gives the GPS points, moved by a small similarity of the walk's own
(a shift, 0.35 degrees of rotation, a scale of 85 ppm), their elevations an inclined plane below the
ellipsoidal heights, and one pair 5 cm off. Survey > GPS Site Calibration with the six pairs typed
into its point list: the horizontal and vertical adjustment's scale factor, slope and largest
residuals, the report's parameters and each pair's residuals against a numpy least squares of the
same pairs (the blunder's residual the largest), and after OK the two other GPS points stored where
that fit puts them. Then Survey > Coordinate Transformation of a selection by a shift, rotation and
scale of the walk's own: the moved points against the walk's computation, and the toolbar's Undo
and Redo giving the stored rows back (sqlite3).

    /usr/bin/python3 testing/walkthrough/walks/site_calibration.py \\
        --program build-test/desktop/brannock --out /tmp/site_calibration
"""
import math
import os
import re
import shutil
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib as wt  # noqa: E402
from walklib import StepFailed  # noqa: E402
import feet_project as fp  # noqa: E402  (a window read as a screen reader reads it)
import grid_tool as gt  # noqa: E402  (a text of letters beyond ASCII typed until its field holds it)

PROJECT = "Calibración ñandú"
UTM = "+proj=utm +zone=19 +south +datum=WGS84"
UTM_SOUTH_ZONE = 19
# The GPS points (name, latitude, longitude, ellipsoidal height), the first six paired with the
# control points of the same name without the "G ".
GPS = [("G ñandú 1", -41.10000, -71.30000, 812.345),
       ("G ñandú 2", -41.10850, -71.28400, 845.120),
       ("G ñandú 3", -41.11900, -71.30950, 790.556),
       ("G ñandú 4", -41.09420, -71.31830, 901.007),
       ("G ñandú 5", -41.11250, -71.29200, 833.333),
       ("G ñandú 6", -41.10400, -71.32500, 870.250)]
OTHERS = [("G lenga 7", -41.10620, -71.30410, 828.800), ("G lenga 8", -41.11580, -71.31770, 808.080)]
BLUNDER = 3                                   # the pair whose control is 5 cm off (3 cm north, 4 cm west)
# The similarity that makes the control: N' = N0 + dN + k (n cos r - e sin r), E' = E0 + dE + k (e cos r + n sin r).
ORIGIN = (5447000.0, 307000.0)
SHIFT = (123.456, -87.654)
ROTATION = math.radians(0.35)
SCALE = 1.0000850
# The control elevations: h + H0 + SN (N - N0) + SE (E - E0).
H0, SLOPE_N, SLOPE_E = -21.37, 12e-6, -8e-6


def utm(points):
    """(N, E, h) of each (name, latitude, longitude, height) on UTM 19S by PROJ's cs2cs."""
    text = "".join("%.9f %.9f %.4f\n" % (lon, lat, h) for _, lat, lon, h in points)
    out = subprocess.run(["cs2cs", "+proj=longlat", "+datum=WGS84", "+to"] + UTM.split() + ["-f", "%.6f"],
                         input=text, capture_output=True, text=True, check=True).stdout
    rows = [line.split() for line in out.splitlines() if line.strip()]
    return [(float(n), float(e), float(h)) for e, n, h in rows]


def similarity(n, e):
    dn, de = n - ORIGIN[0], e - ORIGIN[1]
    return (ORIGIN[0] + SHIFT[0] + SCALE * (dn * math.cos(ROTATION) - de * math.sin(ROTATION)),
            ORIGIN[1] + SHIFT[1] + SCALE * (de * math.cos(ROTATION) + dn * math.sin(ROTATION)))


def control_points():
    """The control (name, N, E, elevation) of the six GPS points, to the millimetre as the file
    writes them. Their names are the GPS points' without the "G " and in plain letters: the walk
    types them into the point list, and on a loaded machine a letter beyond ASCII can lose its key
    to the key map's change (the GPS points keep theirs, read from their file)."""
    out = []
    for i, ((name, *_), (n, e, h)) in enumerate(zip(GPS, utm(GPS))):
        north, east = similarity(n, e)
        if i == BLUNDER:
            north, east = north + 0.030, east - 0.040
        z = h + H0 + SLOPE_N * (north - ORIGIN[0]) + SLOPE_E * (east - ORIGIN[1])
        out.append((name[2:].replace("ñ", "n").replace("ú", "u"), round(north, 3), round(east, 3), round(z, 3)))
    return out


def fit(grid, control):
    """The least squares similarity of the GPS points' grid (N, E) onto the control (N, E) about
    the centroid of the grid positions, linear in a = k cos r, b = k sin r, and the inclined plane
    of the control elevations minus the GPS heights over the moved positions (origin at the first),
    with every pair's horizontal and vertical residual."""
    g = np.array([p[:2] for p in grid], float)
    c = np.array([p[1:3] for p in control], float)
    centre = g.mean(axis=0)
    rows, values = [], []
    for (n, e), (cn, ce) in zip(g - centre, c - centre):
        rows += [[1, 0, n, -e], [0, 1, e, n]]
        values += [cn, ce]
    (tn, te, a, b), *_ = np.linalg.lstsq(np.array(rows), np.array(values), rcond=None)
    plane = dict(centre=centre, tN=tn, tE=te, scale=math.hypot(a, b), rotation=math.atan2(b, a))
    moved = np.array([move(plane, n, e) for n, e in g])
    differences = np.array([p[3] for p in control]) - np.array([p[2] for p in grid])
    design = np.column_stack([np.ones(len(moved)), moved[:, 0] - moved[0, 0], moved[:, 1] - moved[0, 1]])
    (h0, sn, se), *_ = np.linalg.lstsq(design, differences, rcond=None)
    height = dict(origin=moved[0], above=h0, north=sn, east=se)
    horizontal = np.hypot(*(c - moved).T)
    vertical = np.abs(differences - design @ np.array([h0, sn, se]))
    return plane, height, horizontal, vertical


def move(plane, n, e):
    c, k, r = plane["centre"], plane["scale"], plane["rotation"]
    dn, de = n - c[0], e - c[1]
    return (c[0] + plane["tN"] + k * (dn * math.cos(r) - de * math.sin(r)),
            c[1] + plane["tE"] + k * (de * math.cos(r) + dn * math.sin(r)))


def lift(height, n, e):
    o = height["origin"]
    return height["above"] + height["north"] * (n - o[0]) + height["east"] * (e - o[1])


def write_oem(path, lines):
    """A text file as the suite's text imports read them: CR LF line ends, the OEM code page."""
    with open(path, "w", encoding="cp437", newline="") as f:
        for line in lines:
            f.write(line + "\r\n")


def import_text_file(walk, tab, row, path):
    """File > Import (the list bar's first item) of a text file: the tab (its place in dialog units),
    the filter row there, OK and the file."""
    walk.click(walk.main, *wt.LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    width, height, _ = walk.layouts[wt.IMPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    wt.choose_filter_row(walk, dialog, row)
    walk.click_control(dialog, wt.IMPORT, 1)
    wt.choose_file(walk, path)
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))
    walk.idle()


SURVEY_TAB, OTHER_TAB = (50, 14), (150, 14)   # the Import dialog's tabs, in dialog units
COMMA_DELIMITED, GEOGRAPHIC = 0, 0             # the filters' rows on their tabs


def stored(walk):
    """name -> (N, E, elevation) of every point with a grid position."""
    return {name: (float(n), float(e), float(z) if z not in (None, "") else None)
            for name, n, e, z in walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point "
                                          "WHERE Northing IS NOT NULL AND Easting IS NOT NULL")}


SHEET_COORDINATE_SYSTEM_TAB = (160, 24)   # the property sheet's Coordinate System tab, from its upper left corner
SHEET_CHANGE = (75, 321)                  # its page's Change button
WIZARD_SYSTEM = (323, 36)                 # the coordinate system wizard's System list, from its upper left corner
WIZARD_FIRST_ZONE = (166, 86)             # the first row of its Zone list


def new_project_named(walk):
    """New Project as the walk library makes it, the name of letters beyond ASCII typed until the
    dialog's field holds it (on a loaded machine such a letter's key can come before its key map)."""
    real_type = walk.type

    def typed_and_checked(window, text):
        if text != PROJECT:
            return real_type(window, text)
        gt.type_checked(walk, window, "New Project", text)

    walk.type = typed_and_checked
    try:
        wt.new_project(walk)
    finally:
        walk.type = real_type


def a_project_on_utm_19_south(walk):
    """New Project, and on its property sheet's Coordinate System page Change opens the wizard:
    Coordinate System Zone, the system UTM South and its zone 19S, no geoid model, Finish; the page
    names the zone and OK closes the sheet."""
    wt.PROJECT = PROJECT
    new_project_named(walk)
    sheet = walk.window("Project Properties", 30)
    walk.idle()
    walk.click(sheet, *SHEET_COORDINATE_SYSTEM_TAB)
    walk.idle()
    walk.click(sheet, *SHEET_CHANGE)
    wizard = walk.window("^Wizard$", 30)
    walk.idle()
    walk.screenshot("calibration-wizard-kind.png")
    walk.key(wizard, "alt+n")
    walk.idle()
    # The system's list dropped down by a click: UTM South, the entry below UTM North; then a
    # click on the first zone (1S) and down to 19S.
    walk.click(wizard, *WIZARD_SYSTEM)
    walk.menu_open()
    walk.press("Down", "Return")
    walk.idle()
    walk.click(wizard, *WIZARD_FIRST_ZONE)
    walk.key(wizard, *(["Down"] * (UTM_SOUTH_ZONE - 1)))
    walk.idle()
    walk.screenshot("calibration-wizard-zone.png")
    walk.key(wizard, "alt+n")
    walk.idle()
    walk.key(wizard, "alt+f")
    walk.gone(wizard, 30, "the coordinate system wizard (Finish)")
    walk.idle()
    walk.screenshot("calibration-sheet-utm.png")
    wt.close_the_property_sheet(walk)
    walk.idle()
    # (The GPS points' grid positions on cs2cs's UTM 19S, next step, show the zone taken.)


def the_gps_points_and_the_control_imported(walk):
    """The geographic comma-delimited file of the eight GPS points (Import's Other tab) and the
    comma-delimited file of the six control points (its Survey tab), both in the OEM code page the
    text imports read: each GPS point stored on cs2cs's UTM 19S position within a millimetre and its
    ellipsoidal height, each control point on the file's coordinates, every GPS name with its ñ and ú."""
    gps = os.path.join(walk.work, "gps.csv")
    write_oem(gps, ["%s,%.9f,%.9f,%.4f" % p for p in GPS + OTHERS])
    import_text_file(walk, OTHER_TAB, GEOGRAPHIC, gps)
    walk.controls = control_points()
    path = os.path.join(walk.work, "control.csv")
    write_oem(path, ["%s,%.3f,%.3f,%.3f," % p for p in walk.controls])
    import_text_file(walk, SURVEY_TAB, COMMA_DELIMITED, path)
    names = [p[0] for p in GPS + OTHERS] + [p[0] for p in walk.controls]
    got = walk.until(lambda: (lambda s: s if all(n in s for n in names) else None)(stored(walk)), 60,
                     "the files' points did not all reach the project: %s" % walk.sql("SELECT Name FROM Point"))
    walk.grid = utm(GPS + OTHERS)
    wrong = []
    for (name, *_), (n, e, h) in zip(GPS + OTHERS, walk.grid):
        sn, se, sz = got[name]
        if abs(sn - n) > 0.001 or abs(se - e) > 0.001 or sz is None or abs(sz - h) > 0.001:
            wrong.append("%s is stored at N %.4f E %.4f h %s; cs2cs gives N %.4f E %.4f, the file h %.3f"
                         % (name, sn, se, sz, n, e, h))
    for name, n, e, z in walk.controls:
        sn, se, sz = got[name]
        if abs(sn - n) > 0.0005 or abs(se - e) > 0.0005 or sz is None or abs(sz - z) > 0.0005:
            wrong.append("%s is stored at N %.4f E %.4f Z %s; the file gives N %.3f E %.3f Z %.3f"
                         % (name, sn, se, sz, n, e, z))
    walk.screenshot("calibration-points-imported.png")
    if wrong:
        raise StepFailed("; ".join(wrong))


CALIBRATION, POINT_LIST, TRANSFORMATION = 1542, 7515, 255   # the dialog templates (the survey library's)
HORIZONTAL, VERTICAL, POINT_LIST_BUTTON, COMPUTE, REPORT = 1308, 1020, 1214, 1270, 1125
SCALE_FIELD, SLOPE_FIELD, MAX_HORIZONTAL_FIELD, MAX_VERTICAL_FIELD = 1372, 1366, 1367, 1368
INSERT_PAIR = 1025
# The point list's rows: the value column's place, the first row's middle and the rows' pitch,
# in pixels from the dialog's upper left corner. A pair shows its GPS point row, the latitude,
# longitude and height rows typed under it, its control point row and its use row.
LIST_VALUE_X, LIST_FIRST_ROW_Y, LIST_ROW_PITCH = 285, 22, 14
GPS_ROW, LATITUDE_ROW, LONGITUDE_ROW, HEIGHT_ROW, CONTROL_ROW, USE_ROW = 0, 1, 2, 3, 4, 5


def mossel_layouts(walk):
    layouts = wt.dialog_layouts(os.path.join(wt.SOURCE, "resources", "mossel", "Mossel.ui"))
    for dialog in (CALIBRATION, POINT_LIST, TRANSFORMATION):
        walk.layouts[dialog] = layouts[dialog]


def edit_list_row(walk, window, row, text):
    """A double click on the row's value opens its editor; the text typed and Enter."""
    walk.run(["xdotool", "mousemove", "--window", window, str(LIST_VALUE_X), str(LIST_FIRST_ROW_Y + LIST_ROW_PITCH * row),
              "click", "--repeat", "2", "1"], check=True)
    walk.idle()
    walk.type(window, text)  # (over the row's text, which the editor opens selected)
    walk.key(window, "Return")
    walk.idle()


def the_pairs_typed_into_the_point_list(walk):
    """Survey > GPS Site Calibration, Horizontal and Vertical adjustment ticked, Point List: each
    pair's GPS side typed as WGS-84 latitude, longitude and height under its GPS point row (opened
    by a click on the row's caption, its + mark) and its control point by name; each later pair
    typed into a pair inserted above the first row (Insert Pair), so that every row typed stays in
    sight. A control name that names no point is refused with a message, after which the row's
    editor is open again for the right one (the pair, set Not used, gets its use back from its use
    row's list). The list's summary fills as the pairs come; OK goes
    back to the calibration dialog."""
    mossel_layouts(walk)
    walk.click(walk.main, *wt.SURVEY_MENU)
    walk.menu_open()
    walk.press("c")
    dialog = walk.window("^GPS Site Calibration$", 30)
    walk.idle()
    walk.click_control(dialog, CALIBRATION, HORIZONTAL)
    walk.click_control(dialog, CALIBRATION, VERTICAL)
    walk.idle()
    walk.click_control(dialog, CALIBRATION, POINT_LIST_BUTTON)
    pairs = walk.window("^GPS Site Calibration - Point List$", 30)
    walk.idle()
    walk.screenshot("calibration-point-list-empty.png")
    walk.click(pairs, 60, LIST_FIRST_ROW_Y)        # the GPS point row's caption: its rows open
    walk.idle()
    for i, ((_, lat, lon, h), (control, *_)) in enumerate(zip(GPS, walk.controls)):
        if i:
            # A pair inserted above the current one, the pair typed last, at the top.
            walk.click_control(pairs, POINT_LIST, INSERT_PAIR)
            walk.idle()
        edit_list_row(walk, pairs, LATITUDE_ROW, "%.5f" % lat)
        edit_list_row(walk, pairs, LONGITUDE_ROW, "%.5f" % lon)
        edit_list_row(walk, pairs, HEIGHT_ROW, "%.3f" % h)
        if i == 0:
            # A control name that names no point first: the list says so, and after OK on its
            # message the row's editor is open again, its text selected, for the right name.
            edit_list_row(walk, pairs, CONTROL_ROW, "nadie 9")
            box = walk.until(lambda: (walk.message_boxes() or [None])[0], 20,
                             "a control name that names no point was taken without a word")
            walk.screenshot("calibration-point-list-no-such-point.png")
            walk.key(box, "Return")
            walk.gone(box, 20, "the point list's message (OK)")
            walk.idle()
            walk.screenshot("calibration-point-list-edit-again.png")
            walk.type(pairs, control)
            walk.key(pairs, "Return")
            walk.idle()
            # The refused pair was set Not used; its use row's list gives it Horizontal and
            # vertical, the list's first entry, again.
            walk.run(["xdotool", "mousemove", "--window", pairs, str(LIST_VALUE_X),
                      str(LIST_FIRST_ROW_Y + LIST_ROW_PITCH * USE_ROW), "click", "1"], check=True)
            walk.idle()
            walk.press("Home", "Return")
            walk.idle()
            walk.screenshot("calibration-point-list-use-again.png")
        else:
            edit_list_row(walk, pairs, CONTROL_ROW, control)
        if walk.message_boxes():
            walk.screenshot("calibration-point-list-refused.png")
            raise StepFailed("the point list refused pair %d (%s): %s" % (i + 1, control, walk.message_boxes()))
    walk.screenshot("calibration-point-list.png")
    walk.click_control(pairs, POINT_LIST, 1)
    walk.gone(pairs, 20, "the point list (OK)")
    walk.window("^GPS Site Calibration$", 30)
    walk.idle()


TOOLBAR_UNDO, TOOLBAR_REDO = (141, 37), (165, 37)   # the Standard toolbar's Undo and Redo, in the main window
SELECT_MENU = (259, 8)                               # the Survey workspace's Select menu, in the main window


def numbers(text):
    return [float(x) for x in re.findall(r"-?\d+(?:\.\d+)?", text.replace(",", ""))]


def the_calibration_against_numpy(walk):
    """Compute: the dialog's horizontal scale factor, vertical slope and largest horizontal and
    vertical residuals (read as a screen reader reads them) equal to a numpy least squares of the
    same pairs (the similarity about the GPS positions' centroid, the inclined plane of the height
    differences); the largest horizontal residual the blunder's."""
    dialog = walk.window("^GPS Site Calibration$", 30)
    walk.click_control(dialog, CALIBRATION, COMPUTE)
    walk.idle()
    walk.answer_messages(10)
    walk.screenshot("calibration-computed.png")
    grid = walk.grid[:len(GPS)]
    plane, height, horizontal, vertical = fit(grid, walk.controls)
    walk.fit = plane, height
    walk.residuals = horizontal, vertical
    walk.note("numpy: scale %.9f rotation %.8f deg tN %.4f tE %.4f about %s; height %.4f slopes %.3e %.3e; "
              "horizontal residuals %s, vertical %s" % (
                  plane["scale"], math.degrees(plane["rotation"]), plane["tN"], plane["tE"], plane["centre"],
                  height["above"], height["north"], height["east"], np.round(horizontal, 4), np.round(vertical, 4)))
    if int(np.argmax(horizontal)) != BLUNDER:
        raise StepFailed("the walk's own fit does not single out the blunder: %s" % horizontal)
    texts = fp.window_texts(walk, "GPS Site Calibration")
    walk.note("the calibration dialog reads: %s" % texts)
    shown = [n for t in texts for n in numbers(t)]
    slope_ppm = math.hypot(height["north"], height["east"]) * 1e6
    # (The scale factor shows in the precise real format, three decimals unless the user chose
    # more on the Units page.)
    wanted = [("scale factor", plane["scale"], 0.0006), ("slope (ppm)", slope_ppm, 0.0011),
              ("largest horizontal residual", float(horizontal.max()), 0.0011),
              ("largest vertical residual", float(vertical.max()), 0.0011)]
    wrong = ["no %s of %.7f (shown: %s)" % (what, value, texts) for what, value, tol in wanted
             if not any(abs(n - value) <= tol for n in shown)]
    if wrong:
        raise StepFailed("; ".join(wrong))


def the_report_against_numpy(walk):
    """Report: the calibration report (HTML) written into the project lists every pair with its
    horizontal and vertical residual, equal to the numpy fit's within a millimetre, and the
    blunder's pair the largest."""
    before = set(html_files(walk))
    dialog = walk.window("^GPS Site Calibration$", 30)
    walk.click_control(dialog, CALIBRATION, REPORT)
    walk.idle()
    found = walk.until(lambda: sorted(set(html_files(walk)) - before) or
                       [p for p in html_files(walk) if "alibrat" in os.path.basename(p)] or None, 30,
                       "Report wrote no calibration report into the project (its HTML files: %s)" % html_files(walk))
    path = found[-1]
    page = open(path, encoding="utf-8", errors="replace").read()
    walk.note("the calibration report %s" % path)
    shutil.copy(path, os.path.join(walk.out, "calibration-report.html"))
    text = re.sub(r"<[^>]+>", " ", page)
    text = re.sub(r"&nbsp;|&#160;", " ", text)
    horizontal, vertical = walk.residuals
    plane, _ = walk.fit
    wrong = []
    # A pair's rows: its GPS position, the computed grid position with the horizontal, vertical and
    # 3D residuals, then its control point by name with the control coordinates.
    for (name, n, e, z), (gn, ge, _), h, v in zip(walk.controls, walk.grid, horizontal, vertical):
        at = text.find(name)
        if at < 0:
            wrong.append("the report names no %s" % name)
            continue
        before = numbers(text[max(0, at - 400):at])
        if len(before) < 6:
            wrong.append("the report gives %s no computed position and residuals before it" % name)
            continue
        cn, ce, _, rh, rv, _ = before[-6:]
        wn, we = move(plane, gn, ge)
        walk.note("the report's %s: computed N %.3f E %.3f, residuals %.3f %.3f; numpy N %.4f E %.4f, %.4f %.4f"
                  % (name, cn, ce, rh, rv, wn, we, h, v))
        if abs(rh - h) > 0.0011 or abs(rv - v) > 0.0011:
            wrong.append("%s: the report's residuals %.3f and %.3f, numpy's %.4f and %.4f" % (name, rh, rv, h, v))
        if math.hypot(cn - wn, ce - we) > 0.0015:
            wrong.append("%s: the report computes N %.3f E %.3f, numpy's fit N %.4f E %.4f" % (name, cn, ce, wn, we))
    if wrong:
        raise StepFailed("; ".join(wrong))


def html_files(walk):
    return [os.path.join(d, f) for d, _, fs in os.walk(walk.project) for f in fs if f.lower().endswith(".html")]


def the_calibration_applied(walk):
    """OK applies the calibration: the two GPS points outside the pairs are stored where the numpy
    fit puts their UTM positions (within 2 mm), their elevations their heights plus the fit's
    inclined plane there; the control points keep the file's coordinates."""
    dialog = walk.window("^GPS Site Calibration$", 30)
    walk.click_control(dialog, CALIBRATION, 1)
    walk.answer_messages(30, until=lambda: not walk.windows("^GPS Site Calibration$"))
    walk.idle()
    walk.screenshot("calibration-applied.png")
    plane, height = walk.fit
    got = stored(walk)
    wrong = []
    for (name, *_), (n, e, h) in zip(OTHERS, walk.grid[len(GPS):]):
        wn, we = move(plane, n, e)
        wz = h + lift(height, wn, we)
        sn, se, sz = got[name]
        walk.note("%s: stored N %.4f E %.4f Z %s, the fit N %.4f E %.4f Z %.4f" % (name, sn, se, sz, wn, we, wz))
        if math.hypot(sn - wn, se - we) > 0.002 or sz is None or abs(sz - wz) > 0.002:
            wrong.append("%s is stored at N %.4f E %.4f Z %s; the fit puts it at N %.4f E %.4f Z %.4f"
                         % (name, sn, se, sz, wn, we, wz))
    for name, n, e, z in walk.controls:
        sn, se, sz = got[name]
        if abs(sn - n) > 0.0005 or abs(se - e) > 0.0005:
            wrong.append("the control point %s moved to N %.4f E %.4f" % (name, sn, se))
    if wrong:
        raise StepFailed("; ".join(wrong))


# The coordinate transformation of the walk's own: shifts, scale, rotation (degrees) about a point's position.
SHIFT_E, SHIFT_N, T_SCALE, T_ROTATION_DMS, T_ROTATION = 12.345, -23.456, 1.00025, "0.3000", 0.5
T_ORIGIN = "nandu 1"
EAST_SHIFT, NORTH_SHIFT, SCALE_EDIT, ROTATION_EDIT, ORIGIN_EASTING, ORIGIN_NORTHING = 1221, 1220, 1081, 1047, 1209, 1208


def point_rows(walk):
    return walk.sql("SELECT * FROM Point ORDER BY PointID")


def coordinate_rows(walk):
    return {t: walk.sql("SELECT * FROM %s ORDER BY 1" % t) for t in ("NECoordinate", "LLCoordinate")}


def the_coordinate_transformation(walk):
    """Select > Select by Type (every record), then Survey > Coordinate Transformation with the
    walk's shift, scale and rotation (0°30', typed as 0.3000) about the control point nandu 1's
    typed coordinates on the selected items: every point with a grid position moved where the
    walk's own similarity puts it (within a millimetre)."""
    import bulk_edit as be
    walk.before_transformation = point_rows(walk), coordinate_rows(walk)
    be.select_every_record(walk)
    walk.click(walk.main, *wt.SURVEY_MENU)
    walk.menu_open()
    walk.press("t")
    dialog = walk.window("^Coordinate Transformation$", 30)
    walk.idle()
    walk.screenshot("transformation-open.png")
    old = stored(walk)
    n0, e0 = (round(v, 3) for v in old[T_ORIGIN][:2])
    for control, text in ((EAST_SHIFT, "%.3f" % SHIFT_E), (NORTH_SHIFT, "%.3f" % SHIFT_N),
                          (SCALE_EDIT, "%.5f" % T_SCALE), (ROTATION_EDIT, T_ROTATION_DMS),
                          (ORIGIN_EASTING, "%.3f" % e0), (ORIGIN_NORTHING, "%.3f" % n0)):
        walk.click_control(dialog, TRANSFORMATION, control)
        walk.key(dialog, "ctrl+a")
        walk.key(dialog, "BackSpace")
        walk.type(dialog, text)
        walk.idle()
    walk.screenshot("transformation-typed.png")
    walk.click_control(dialog, TRANSFORMATION, 1)
    walk.answer_messages(30, until=lambda: not walk.windows("^Coordinate Transformation$"))
    walk.idle()
    walk.screenshot("transformation-done.png")
    r = math.radians(T_ROTATION)
    got = stored(walk)
    wrong = []
    for name, (n, e, _) in old.items():
        dn, de = n - n0, e - e0
        wn = n0 + SHIFT_N + T_SCALE * (dn * math.cos(r) - de * math.sin(r))
        we = e0 + SHIFT_E + T_SCALE * (de * math.cos(r) + dn * math.sin(r))
        sn, se, _ = got[name]
        if math.hypot(sn - wn, se - we) > 0.001:
            wrong.append("%s moved to N %.4f E %.4f; the transformation puts it at N %.4f E %.4f"
                         % (name, sn, se, wn, we))
    walk.after_transformation = point_rows(walk), coordinate_rows(walk)
    if wrong:
        raise StepFailed("; ".join(wrong))


def undo_and_redo_give_the_rows_back(walk):
    """The toolbar's Undo gives back every stored row of the points and their coordinate records
    as they were before the transformation, and Redo the transformed ones (sqlite3)."""
    for button, wanted, what in ((TOOLBAR_UNDO, walk.before_transformation, "Undo"),
                                 (TOOLBAR_REDO, walk.after_transformation, "Redo")):
        walk.click(walk.main, *button)
        walk.idle()
        walk.until(lambda: (point_rows(walk), coordinate_rows(walk)) == wanted or None, 30,
                   "%s did not give the rows back: points %s, wanted %s" % (what, point_rows(walk)[:3], wanted[0][:3]))
        walk.screenshot("transformation-%s.png" % what.lower())


STEPS = [
    ("a session bus for a screen reader", wt.a_session_bus_for_a_screen_reader),
    ("start the program", wt.start),
    ("close the tip of the day", wt.close_the_tip),
    ("a new project on WGS 84 / UTM zone 19S", a_project_on_utm_19_south),
    ("the GPS points and the control imported", the_gps_points_and_the_control_imported),
    ("the pairs typed into the calibration's point list", the_pairs_typed_into_the_point_list),
    ("the calibration computed against numpy", the_calibration_against_numpy),
    ("the calibration report against numpy", the_report_against_numpy),
    ("OK applies the calibration to the other GPS points", the_calibration_applied),
    ("Survey > Coordinate Transformation of the selection", the_coordinate_transformation),
    ("Undo and Redo give the rows back", undo_and_redo_give_the_rows_back),
    ("File > Exit", wt.exit_the_program),
]

if __name__ == "__main__":
    sys.exit(wt.main(STEPS))
