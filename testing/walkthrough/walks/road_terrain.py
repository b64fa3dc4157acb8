#!/usr/bin/python3
"""The road link over the ground a surveyor measured: a grid of spot heights with a ridge line
(a DXF drawing written here) imported into a new project, sent from the CAD workspace to the
terrain model link with the ridge as a break line, the terrain model it builds checked against
the heights and the ridge, then a new road on that surface keyed in element by element in the
road link and saved with its natural cross-sections, its template built in the template editor,
assigned in Road > Templates and its VPIs typed in the vertical editor, its volumes reported; the
same road with a profile and a template of two 3.5 m lanes at -2.5 % with 1:2 side slopes from a
TDF file, on the measured surface, its
stakeout report's section at 1125 checked against an independent computation (the profile's
level, the lane edges, the catch points on the terrain model's triangles) within 1 mm; after a
restart the keyed road, opened from the recent roads, shows its own library, assignments and
volumes.

    /usr/bin/python3 road_terrain.py --program <build>/desktop/brannock --out <folder>
"""
import math
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


# The measured ground: spot heights every 20 m on the plane z = 100 + 0.02 (n - N0) - 0.01 (e - E0),
# and a ridge 2 m above the plane from R1 to R2 (its ends on no spot height).
E0, N0, STEP, COUNT = 4800.0, 2800.0, 20.0, 31
R1, R2 = (4853.3, 2810.7), (5381.9, 3361.1)
SURFACE = "Measured"
# The road: from station 1000 at (E 4900, N 2900) on the bearing 45, a straight of 150 m, an arc
# of radius 200 m and 100 m, a spiral of 60 m out of it and a straight of 140 m.
ROAD = "Terrain Road"
START_STATION = 1000.0
START = (4900.0, 2900.0)
BEARING = 45.0
ELEMENTS = [("Line", 150.0, None), ("Arc", 100.0, 200.0), ("Spiral", 60.0, None), ("Line", 140.0, None)]

INSERT_ELEMENT = (66, 344)         # the Horizontal dialog's Insert below the element grid


def plane(e, n):
    return 100 + 0.02 * (n - N0) - 0.01 * (e - E0)


def ridge_height(e, n):
    return plane(e, n) + 2


def write_the_measured_ground(walk):
    """The drawing: a POINT with its elevation for each spot height on layer "Spots" and the
    ridge as one 3D LINE on layer "Ridge"."""
    path = os.path.join(walk.work, "measured.dxf")
    make = ("import ezdxf, sys\n"
            "e0, n0, step, count = %r, %r, %r, %d\n"
            "doc = ezdxf.new('R2000')\n"
            "doc.layers.add('Spots', color=3)\n"
            "doc.layers.add('Ridge', color=1)\n"
            "msp = doc.modelspace()\n"
            "for r in range(count):\n"
            "    for c in range(count):\n"
            "        e, n = e0 + c * step, n0 + r * step\n"
            "        msp.add_point((e, n, 100 + 0.02 * (n - n0) - 0.01 * (e - e0)), dxfattribs={'layer': 'Spots'})\n"
            "a, b = %r, %r\n"
            "z = lambda p: 102 + 0.02 * (p[1] - n0) - 0.01 * (p[0] - e0)\n"
            "msp.add_line((a[0], a[1], z(a)), (b[0], b[1], z(b)), dxfattribs={'layer': 'Ridge'})\n"
            "doc.saveas(sys.argv[1])\n" % (E0, N0, STEP, COUNT, R1, R2))
    walk.run(["/usr/bin/python3", "-c", make, path], check=True)
    return path


def import_the_measured_ground(walk):
    """File > Import (the list bar's first item) on the Other tab's drawing filter: the spot
    heights become project points with their elevations and the ridge a line on layer Ridge."""
    path = write_the_measured_ground(walk)
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    width, height, _ = walk.layouts[IMPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, DXF_IMPORT_OTHER_TAB[0] * pw / width, DXF_IMPORT_OTHER_TAB[1] * ph / height)
    choose_filter_row(walk, dialog, DXF_FILES)
    walk.screenshot("terrain-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 120, "the Import dialog stayed open after the drawing import")
    want = COUNT * COUNT + 2

    def imported():
        n = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Elevation < 1e300 AND Northing < 1e300 AND Easting < 1e300")[0][0])
        return n if n >= want else None
    walk.until(imported, 60, "the drawing's %d points are not in the project" % want)
    rows = walk.sql("SELECT Easting, Northing, Elevation FROM Point WHERE Elevation < 1e300")
    worst = max(abs(float(z) - plane(float(e), float(n))) for e, n, z in rows
                if min(math.hypot(float(e) - p[0], float(n) - p[1]) for p in (R1, R2)) > 0.01)
    walk.note("%d points imported; the spot heights lie on the plane to %.4f m" % (len(rows), worst))
    if worst > 0.001:
        raise StepFailed("the imported spot heights are off the plane by %.4f m" % worst)
    ridge = walk.sql("SELECT COUNT(*) FROM Line x JOIN Layer l ON l.LayerID = x.LayerID WHERE l.Name = 'Ridge'")
    if ridge != [["1"]]:
        raise StepFailed("the ridge is not one line on layer Ridge: %s" % ridge)


def height_in_model(table, triangles, e, n):
    """The ground at a point from the triangle under it (barycentric), or None."""
    for _, v in triangles:
        (e1, n1, z1), (e2, n2, z2), (e3, n3, z3) = (table[k] for k in v)
        d = (n2 - n3) * (e1 - e3) + (e3 - e2) * (n1 - n3)
        if d == 0:
            continue
        a = ((n2 - n3) * (e - e3) + (e3 - e2) * (n - n3)) / d
        b = ((n3 - n1) * (e - e3) + (e1 - e3) * (n - n3)) / d
        c = 1 - a - b
        if min(a, b, c) >= -1e-9:
            return a * z1 + b * z2 + c * z3
    return None


def send_the_ground_to_the_terrain_model_link(walk):
    """CAD > Terrain Model Link: a new surface "Measured" of all points, its break lines from the
    layer Ridge. The link builds the terrain model in the road data folder: its triangles cover
    the grid once, none crosses the ridge, and along the ridge the ground is the ridge's height."""
    main = walk.main
    walk.layouts[NEW_SURFACE] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[NEW_SURFACE]
    walk.click(main, *VIEW_MENU)
    walk.press("c")
    walk.click(main, *CAD_MENU)
    walk.press("k")
    dialog = walk.window("New Terrain Surface")
    walk.type(dialog, SURFACE)
    walk.click(dialog, *box_at_left(walk, dialog, NEW_SURFACE, 1472))   # break lines
    walk.click(dialog, *box_at_left(walk, dialog, NEW_SURFACE, 1468))   # from a layer
    walk.click(dialog, *combo_field(walk, dialog, NEW_SURFACE, 1469))   # the layer list
    walk.press("R")
    walk.screenshot("terrain-new-surface-with-ridge.png")
    # Enter takes the layer from the open list; with the list closed it is the dialog's OK.
    walk.press("Return")
    if dialog in visible(walk):
        walk.screenshot("terrain-new-surface-layer-chosen.png")
        walk.click_control(dialog, NEW_SURFACE, 1)
    walk.until_answered(lambda: not walk.windows("New Terrain Surface"), 120, "the new surface dialog stayed open")
    folder = os.path.join(walk.project, "Vantrel - Halvic")
    walk.folder = folder
    walk.until(lambda: os.path.exists(os.path.join(folder, "DSTRI001")) or None, 60,
               "the link built no terrain model in " + folder)
    parameters = open(os.path.join(folder, "SPARM001"), encoding="latin-1").read()
    walk.note("the surface file: " + parameters.replace("\r\n", "; "))
    if "SurfaceName=" + SURFACE not in parameters or "BreakLines=1" not in parameters:
        raise StepFailed("the surface file does not name %s with one break line: %s" % (SURFACE, parameters))
    table, triangles = read_the_terrain_model(folder, "001")
    area = 0.0
    for _, v in triangles:
        (e1, n1, _), (e2, n2, _), (e3, n3, _) = (table[k] for k in v)
        area += abs((e2 - e1) * (n3 - n1) - (n2 - n1) * (e3 - e1)) / 2
    side = STEP * (COUNT - 1)
    walk.note("terrain model: %d points and break points, %d triangles over %.1f m2 (the grid %.1f m2)"
              % (len(table) - 2, len(triangles), area, side * side))
    if abs(area - side * side) > 0.01:
        raise StepFailed("the triangles cover %.3f m2, the grid %.3f m2" % (area, side * side))
    # Along the ridge (every metre) the ground is the ridge's height; halfway between it and a
    # spot height far from it the ground is below it.
    length = math.hypot(R2[0] - R1[0], R2[1] - R1[1])
    worst = 0.0
    for k in range(1, int(length)):
        e = R1[0] + (R2[0] - R1[0]) * k / length
        n = R1[1] + (R2[1] - R1[1]) * k / length
        h = height_in_model(table, triangles, e, n)
        if h is None:
            raise StepFailed("no triangle lies under the ridge at (%.3f, %.3f)" % (e, n))
        worst = max(worst, abs(h - ridge_height(e, n)))
    walk.note("along the ridge the ground is its height to %.4f m" % worst)
    if worst > 0.001:
        raise StepFailed("along the ridge the ground is %.4f m off the ridge's height" % worst)
    walk.model = (table, triangles)


def element_cell(col, row):
    return (ELEMENT_COLUMNS[col], 98 + 20 * row)


def a_new_road_on_the_measured_surface(walk):
    """In the road link, File > New Road offers the surface the link built: the road named, its
    start station 1000, the surface chosen in the list; Road > Horizontal on its element page:
    the start point and the four elements keyed in, Apply, Close; the road's natural
    cross-sections are computed from the terrain model and File > Save Road keeps them."""
    link = start_the_road_link(walk)
    walk.link = link
    walk.key(link, "alt+f")
    walk.press("w")
    dialog = walk.window("New  Road", 20)
    walk.type(dialog, ROAD)
    walk.key(dialog, "Tab")
    walk.key(dialog, "ctrl+a")
    walk.type(dialog, "%g" % START_STATION)
    walk.key(dialog, "Tab")
    walk.type(dialog, SURFACE)
    walk.screenshot("terrain-new-road-surface.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the New Road dialog (OK)")
    walk.key(link, "alt+r")
    walk.press("h")
    horizontal = walk.window("^Horizontal$", 20)
    for (col, row), text in (((1, 1), "%g" % START[0]), ((2, 1), "%g" % START[1])):
        walk.click(horizontal, *element_cell(col, row))
        walk.type(horizontal, text)
    walk.click(horizontal, *element_cell(0, 1))
    for n, (kind, length, radius) in enumerate(ELEMENTS):
        row = n + 2
        walk.click(horizontal, *INSERT_ELEMENT)
        if kind != "Line":
            walk.click(horizontal, *element_cell(0, row))
            walk.press(kind[0].lower())
            walk.press("Return")
        if n == 0:
            walk.click(horizontal, *element_cell(3, row))
            walk.type(horizontal, "%g" % BEARING)
        if radius is not None:
            walk.click(horizontal, *element_cell(4, row))
            walk.type(horizontal, "%g" % radius)
        walk.click(horizontal, *element_cell(5, row))
        walk.type(horizontal, "%g" % length)
        walk.click(horizontal, *element_cell(0, row))
    before = visible(walk)
    walk.key(horizontal, "alt+y")
    titles = walk.answer_windows(before, "terrain-apply-message.png")
    if titles:
        raise StepFailed("Apply of the keyed-in elements showed: " + ", ".join(titles))
    walk.screenshot("terrain-elements-applied.png")
    before = present(walk)
    walk.key(horizontal, "alt+c")
    titles = walk.answer_windows(before, None, until=lambda: horizontal not in visible(walk))
    walk.gone(horizontal, 20, "the Horizontal dialog (Close)")
    if titles:
        walk.note("closing the Horizontal dialog showed: " + ", ".join(titles))
    folder = walk.folder
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("s")
    for title in walk.answer_windows(before, "terrain-save-message.png"):
        walk.note("saving the road showed: " + title)
    walk.screenshot("terrain-road-saved.png")
    sections = {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)
                if name.upper().startswith("NATXS")}
    walk.note("natural section files after the save: %s" % sections)
    if not sections or max(sections.values()) < 4000:
        raise StepFailed("the saved road has no natural cross-sections (section files: %s)" % sections)

# The keyed road's template, built in the template editor: its one surface of a 4 m lane at -3 %
# coded EDGE and a batter of 1:1.5 in cut and 1:3 in fill coded CATCH; assigned on both sides.
KEYED_TEMPLATE = "Keyed Lane"
KEYED_LANE, KEYED_FALL, KEYED_CUT, KEYED_FILL = 4.0, -3.0, "1:1.5", "1:3"
# Its profile, keyed in the vertical editor: VPIs at 1000 (100.0 m), 1220 (103.5 m) and 1450 (101.5 m).
KEYED_VIPS = [(1000.0, 100.0), (1220.0, 103.5), (1450.0, 101.5)]
# The template editor's controls (the window's client): the New button, the element type list,
# the design line's cross fall, offset and code (its method page inside the design sheet), the
# batter's cut and fill slopes and code.
TEMPLATE_MENU = (92, 9)
TEMPLATE_NEW = (293, 282)
TEMPLATE_TYPES = (293, 60)
LINE_CROSS_FALL, LINE_OFFSET, LINE_CODE = (555, 174), (555, 203), (555, 231)
BATTER_CUT, BATTER_FILL, BATTER_CODE = (555, 93), (555, 121), (555, 149)


def template_field(walk, window, at, text):
    walk.click(window, *at)
    walk.key(window, "ctrl+a")
    walk.type(window, text)


def answer_a_name(walk, before, name, what):
    """The input box that came up after the windows before: the name typed, OK."""
    box = walk.until(lambda: next(iter(walk.new_windows(before)), None), 20, what + " asked no name")
    walk.type(box, name)
    walk.key(box, "Return")
    walk.gone(box, 20, what + " (OK)")


def build_the_keyed_roads_template(walk):
    """Utilities > Template Editor: Template > New names a template, which comes with its one
    surface; on the surface's start New adds a design line, its cross fall, offset and code typed
    and applied; New again and the type list's Batter make the batter, its slopes typed as ratios
    and its code; O&K saves the library. A library file of the project holds the template."""
    link = walk.link
    walk.key(link, "alt+u")
    walk.press("t")
    editor = walk.window("^Edit Template$", 20)
    walk.settle()
    before = present(walk)
    # (Re&name shares the letter: n picks New, Enter takes it.)
    walk.menu(editor, TEMPLATE_MENU, "n", "Return")
    answer_a_name(walk, before, KEYED_TEMPLATE, "Template > New")
    walk.screenshot("keyed-template-surface.png")
    walk.click(editor, *TEMPLATE_NEW)
    walk.screenshot("keyed-template-new-line.png")
    template_field(walk, editor, LINE_CROSS_FALL, "%g" % KEYED_FALL)
    template_field(walk, editor, LINE_OFFSET, "%g" % KEYED_LANE)
    template_field(walk, editor, LINE_CODE, "EDGE")
    walk.screenshot("keyed-template-line.png")
    before = present(walk)
    walk.key(editor, "alt+a")
    titles = walk.answer_windows(before, "keyed-template-apply-message.png")
    if titles:
        raise StepFailed("Apply of the template's line showed: " + ", ".join(titles))
    walk.click(editor, *TEMPLATE_NEW)
    walk.click(editor, *TEMPLATE_TYPES)
    walk.press("b")
    walk.screenshot("keyed-template-batter.png")
    # A new batter has a fixed cut slope (its Fixed Cut box ticked): the slopes are typed.
    template_field(walk, editor, BATTER_CUT, KEYED_CUT)
    template_field(walk, editor, BATTER_FILL, KEYED_FILL)
    template_field(walk, editor, BATTER_CODE, "CATCH")
    walk.screenshot("keyed-template-batter-typed.png")
    before = present(walk)
    walk.key(editor, "alt+a")
    titles = walk.answer_windows(before, "keyed-template-batter-message.png")
    if titles:
        raise StepFailed("Apply of the template's batter showed: " + ", ".join(titles))
    before = present(walk)
    walk.key(editor, "alt+k")
    titles = walk.answer_windows(before, "keyed-template-ok-message.png", until=lambda: editor not in present(walk))
    walk.gone(editor, 20, "the Edit Template window (OK)")
    if titles:
        walk.note("closing the template editor showed: " + ", ".join(titles))
    libraries = {n: open(os.path.join(walk.folder, n), "rb").read() for n in os.listdir(walk.folder)
                 if re.fullmatch(r"(?i)templa\d{4}\.dat", n)}
    holding = sorted(n for n, data in libraries.items() if KEYED_TEMPLATE.encode() in data)
    walk.note("template libraries of the project: %s; holding %s: %s" % (sorted(libraries), KEYED_TEMPLATE, holding))
    if not holding:
        raise StepFailed("no template library of the project holds the template " + KEYED_TEMPLATE)
    walk.keyed_library_file = holding[0]


# The Templates window's first row's left and right template cells, its Report and OK buttons.
SECTION_GRID_LEFT, SECTION_GRID_RIGHT = (8 + 130 + 65, 40 + 20 + 10), (8 + 260 + 65, 40 + 20 + 10)
TEMPLATES_REPORT, TEMPLATES_OK = (466, 162), (466, 298)


def templates_report(walk, templates, picture):
    """The Templates window's Report: the rows of the report it writes (station, alignment, left
    and right template)."""
    stamp = time.time()
    before = present(walk)
    walk.click(templates, *TEMPLATES_REPORT)
    walk.answer_windows(before, picture)
    reports = [os.path.join(root, n) for root, _, names in os.walk(walk.work) for n in names
               if n.endswith(" Templates.htm") and os.path.getmtime(os.path.join(root, n)) >= stamp - 1]
    if not reports:
        raise StepFailed("the Templates window's Report wrote no report")
    text = open(sorted(reports, key=os.path.getmtime)[-1], encoding="utf-8", errors="replace").read()
    rows = re.findall(r"<tr><td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td></tr>", text)
    return [tuple(c.strip() for c in r) for r in rows]


TEMPLATES_LIBRARY = (184, 8, 224, 23)   # the Templates window's library list


def library_shown(walk, templates, picture):
    """The pixels of the Templates window's library list in a screenshot (what it shows)."""
    info = walk.run(["xwininfo", "-id", templates])
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    width, _, raw = walk.pixels(walk.screenshot(picture))
    left, top, w, h = TEMPLATES_LIBRARY
    # The list's text, inside its frame and left of its arrow.
    return [bytes(raw[((y + r) * width + x + left + 4) * 3:((y + r) * width + x + left + w - 24) * 3])
            for r in range(top + 4, top + h - 4)]


def assign_the_keyed_template(walk):
    """Road > Templates: the first row's left and right template cells each given the keyed
    template from their lists; its Report names it on both sides from 1000; OK."""
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("t")
    templates = walk.window("^Templates$", 20)
    walk.settle()
    # A click on a template cell puts its list there (the left one stands over the first row's
    # cell from the start, so the click opens it); a click on the list opens it, the template's
    # first letter goes to the template and Enter takes it.
    for cell in (SECTION_GRID_LEFT, SECTION_GRID_RIGHT):
        walk.click(templates, *cell)
        walk.idle()
        if not walk.connection().popups(False):
            walk.click(templates, *cell)
        walk.menu_open()
        walk.press(KEYED_TEMPLATE[0])
        walk.press("Return")
        walk.idle()
    walk.keyed_library_shown = library_shown(walk, templates, "keyed-templates-assigned.png")
    rows = templates_report(walk, templates, "keyed-templates-report-message.png")
    walk.note("the Templates report: %s" % rows)
    if not rows or rows[0][2:] != (KEYED_TEMPLATE, KEYED_TEMPLATE):
        raise StepFailed("the Templates report does not name %s on both sides: %s" % (KEYED_TEMPLATE, rows))
    walk.keyed_assignments = rows
    before = present(walk)
    walk.click(templates, *TEMPLATES_OK)
    titles = walk.answer_windows(before, "keyed-templates-ok-message.png", until=lambda: templates not in present(walk))
    walk.gone(templates, 20, "the Templates window (OK)")
    if titles:
        walk.note("the Templates window's OK showed: " + ", ".join(titles))


def key_the_keyed_profile(walk):
    """Road > Vertical, Insert...: the three VPIs typed one after the other (station, elevation,
    Apply; "After current VPI" stays ticked), Close, Close."""
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("v")
    vertical = walk.window("^Vertical Profile$", 20)
    walk.settle()
    walk.key(vertical, "alt+i")
    insert = walk.window("^Insert VPI.*", 20)
    walk.settle()
    for n, (station, level) in enumerate(KEYED_VIPS):
        walk.click(insert, 160, 31)
        walk.key(insert, "ctrl+a")
        walk.type(insert, "%g" % station)
        walk.click(insert, 160, 59)
        walk.key(insert, "ctrl+a")
        walk.type(insert, "%g" % level)
        before = present(walk)
        walk.key(insert, "Return")
        titles = walk.answer_windows(before, "keyed-vpi-message-%d.png" % n)
        if titles:
            raise StepFailed("inserting the VPI at %g showed: %s" % (station, ", ".join(titles)))
    walk.screenshot("keyed-vpis-inserted.png")
    walk.key(insert, "Escape")
    walk.gone(insert, 20, "the Insert VPI dialog (Close)")
    walk.screenshot("keyed-vertical.png")
    before = present(walk)
    walk.key(vertical, "alt+c")
    walk.answer_windows(before, "keyed-vertical-close-message.png", until=lambda: vertical not in present(walk))
    walk.gone(vertical, 20, "the Vertical Profile dialog (Close)")


def volume_totals(plain):
    """The volume report's Total line: cut, fill and net."""
    for line in plain.splitlines():
        if line.strip().startswith("Total"):
            numbers = re.findall(r"-?\d+\.\d+", line)
            if len(numbers) >= 3:
                return tuple(float(v) for v in numbers[:3])
    return None


def computation_warnings(walk, stamp):
    """The lines of the road's computation report written since the time given (the run's
    errors and warnings), or None when the run wrote none."""
    found = [os.path.join(root, n) for root, _, names in os.walk(walk.work) for n in names
             if n.endswith("-Computation.htm") and os.path.getmtime(os.path.join(root, n)) >= stamp - 1]
    if not found:
        return None
    text = open(sorted(found, key=os.path.getmtime)[-1], encoding="utf-8", errors="replace").read()
    plain = re.sub(r"<[^>]+>", " ", text).replace("&nbsp;", " ")
    return [line.strip() for line in plain.splitlines() if line.strip()]


def keyed_volume_report(walk, picture):
    """The keyed road's volume report: its text, totals and the computation report's lines."""
    stamp = time.time()
    text, titles = volume_report(walk, picture)
    plain = re.sub(r"<[^>]+>", " ", text).replace("&nbsp;", " ")
    open(os.path.join(walk.out, picture + ".txt"), "w").write(plain)
    warnings = computation_warnings(walk, stamp)
    totals = volume_totals(plain)
    walk.note("the keyed road's volume report: totals %s; messages %s; the computation report: %s"
              % (totals, ", ".join(titles) or "none", warnings if warnings is None else " | ".join(warnings[-12:])))
    if warnings and any("No intersection" in line for line in warnings):
        raise StepFailed("the volume run of the keyed road reported stations of no intersection: %s"
                         % [line for line in warnings if "No intersection" in line][:5])
    return plain, totals


def the_keyed_roads_earthworks(walk):
    """Road > Reports > Volumes of the keyed road: cut and fill of its own template over the
    measured ground, and no station without an intersection in the computation report; File >
    Save Road."""
    plain, totals = keyed_volume_report(walk, "keyed-volumes")
    if not totals or totals[0] <= 0 or totals[1] <= 0:
        raise StepFailed("the keyed road's volume report gives no cut and fill: %s (keyed-volumes.txt)" % (totals,))
    walk.keyed_volumes = (plain, totals)
    before = present(walk)
    walk.key(walk.link, "alt+f")
    walk.press("s")
    for title in walk.answer_windows(before, "keyed-save-message.png"):
        walk.note("saving the keyed road showed: " + title)


DESIGN_ROAD = "Design Road"  # a VNK file takes names of up to 13 characters
# The profile: VPIs at 1000 (101.5 m), 1150 (103.0 m, a parabola of 80 m: its in length of 40 m is
# what the TDF line gives) and 1450 (102.0 m).
VIPS = [(1000.0, 101.5, 0.0), (1150.0, 103.0, 80.0), (1450.0, 102.0, 0.0)]
LANE, CROSS_FALL, SIDE_SLOPE = 3.5, -0.025, 0.5


def design_level(station):
    """The profile's level at a station: grades between the VPIs, the parabola over its length."""
    (s0, z0, _), (s1, z1, l1), (s2, z2, _) = VIPS
    g1, g2 = (z1 - z0) / (s1 - s0), (z2 - z1) / (s2 - s1)
    if abs(station - s1) < l1 / 2:
        x = station - (s1 - l1 / 2)
        return z1 - g1 * l1 / 2 + g1 * x + (g2 - g1) * x * x / (2 * l1)
    return z0 + g1 * (station - s0) if station < s1 else z1 + g2 * (station - s1)


def import_the_design_road(walk):
    """File > Import of a TDF file: the same four elements from the same start, the profile of
    three VPIs with an 80 m parabola, a template of a 3.5 m lane at -2.5 % with a 1:2 side slope
    on both sides from the start. Road > Options: a station every 25 m and the measured surface
    (its list offers it); File > Save Road computes the natural cross-sections."""
    link = walk.link
    path = os.path.join(walk.work, "terrain.tdf")
    (_, z0, _), (s1, z1, l1), (s2, z2, _) = VIPS
    lines = ["CLINE FILE V1.00", "METRES", "DEGREES", "START CHAINAGE,%.4f" % START_STATION, "HORIZ",
             "RN," + DESIGN_ROAD, "N,MAIN", "PT,%.6f,%.6f," % START, "R.,%.6f,%.8f," % (ELEMENTS[0][1], BEARING),
             "CC,%.6f,%.6f," % (ELEMENTS[1][1], ELEMENTS[1][2]),
             "CL,%.6f,%.6f," % (ELEMENTS[2][1], math.sqrt(ELEMENTS[2][1] * ELEMENTS[1][2])),
             "R.,%.6f,<CALCUL>," % ELEMENTS[3][1], "", "VERT", "N,MAIN", ",,%.4f,%.4f,,," % (START_STATION, z0),
             ",,%.4f,%.4f,,,,%g," % (s1, z1, l1 / 2), ",,%.4f,%.4f,,," % (s2, z2), "", "TEMPLATE", "N,LANES", "O,0,0",
             "G,%g,%g,N,N,EDGE" % (LANE, CROSS_FALL), "B,%g,%g,0,CATCH" % (SIDE_SLOPE, SIDE_SLOPE), "", "SECTION",
             "%.3f,LANES,LANES" % START_STATION, ""]
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines))
    folder = walk.folder
    defined = sorted(n for n in os.listdir(folder) if re.fullmatch(r"RDEF\d{3}", n))
    walk.key(link, "alt+f")
    walk.press("i")
    dialog = walk.window("^Import$", 20)
    walk.click(dialog, *ROAD_IMPORT_TDF_FILE)
    seen = present(walk)
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, path)
    walk.gone(dialog, 60, "the Import dialog after the TDF import")
    titles = walk.answer_windows(seen + [dialog], "terrain-import-message.png")
    # The display of the road made tells when it has no natural cross-sections (it may come last).
    try:
        walk.until(lambda: next(iter(walk.new_windows(seen + [dialog, walk.main])), None), 10, "no further message")
        titles += walk.answer_windows(seen + [dialog], "terrain-import-display-message.png")
    except StepFailed:
        pass
    if titles:
        walk.note("the TDF import showed: " + ", ".join(titles))
    made = [n for n in sorted(os.listdir(folder)) if re.fullmatch(r"RDEF\d{3}", n) and n not in defined]
    if not made:
        raise StepFailed("the TDF import wrote no road definition in " + folder)
    walk.screenshot("terrain-design-imported.png")
    walk.key(link, "alt+r")
    walk.press("o")
    options = walk.window("^Road Options$", 20)
    walk.click(options, *OPTIONS_INTERVAL)
    walk.key(options, "ctrl+a")
    walk.type(options, "25")
    walk.click(options, *OPTIONS_SURFACE)
    walk.press("M")
    walk.press("Return")
    walk.screenshot("terrain-road-options.png")
    before = present(walk)
    walk.click(options, *OPTIONS_OK)
    titles = walk.answer_windows(before, "terrain-options-message.png", until=lambda: options not in visible(walk))
    if titles:
        walk.note("the road options showed: " + ", ".join(titles))
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("s")
    for title in walk.answer_windows(before, "terrain-design-save-message.png"):
        walk.note("saving the design road showed: " + title)
    walk.screenshot("terrain-design-saved.png")


def the_stakeout_report_at_1125_agrees_with_an_independent_computation(walk):
    """Road > Reports > Stakeout of the design surface (its question about the natural surface's
    material answered Yes): the report's centre points lie on the elements (integrated here) at
    1125, 1200 and 1300, and its section at 1125 gives the centre line at the profile's level, the
    lane edges 3.5 m out 2.5 % below it and the catch points where a 1:2 slope from the edge meets
    the ground of the terrain model's triangles (found here under each point), each within 1 mm."""
    link = walk.link
    stamp = time.time()
    before = present(walk)
    walk.key(link, "alt+r")
    walk.press("r")
    walk.press("s")
    # The sections are computed first; when that computation reported errors or warnings it asks
    # whether to show its report: No.
    def form_or_question():
        for w in walk.new_windows(before):
            title = walk.run(["xdotool", "getwindowname", w]).strip()
            if title in ("Stakeout", "Vesqor"):
                return w, title
        return None
    shown, title = walk.until(form_or_question, 60, "neither the Stakeout form nor a question came up")
    if title == "Vesqor":
        walk.screenshot("terrain-computation-report-question.png")
        walk.note("before the Stakeout form the section computation asked whether to show its report: No")
        walk.key(shown, "n")
        walk.gone(shown, 10, "the computation report question (No)")
    form = walk.window("^Stakeout$", 20)
    walk.key(form, "alt+u")
    walk.screenshot("terrain-stakeout-form.png")
    before = present(walk)
    walk.key(form, "Return")
    titles = walk.answer_windows(before, "terrain-stakeout-message.png", until=lambda: form not in visible(walk))
    walk.note("the stakeout report showed: " + ", ".join(titles))
    reports = [os.path.join(root, n) for root, _, names in os.walk(walk.work) for n in names
               if n.endswith("Stakeout.htm") and os.path.getmtime(os.path.join(root, n)) >= stamp - 1]
    if not reports:
        raise StepFailed("Road > Reports > Stakeout wrote no stakeout report")
    text = open(reports[-1], encoding="utf-8", errors="replace").read()
    sections = {}
    current = None
    for line in text.splitlines():
        m = re.match(r"\s*Station = (-?\d+\.\d+)", line)
        if m:
            current = sections.setdefault(float(m.group(1)), [])
            continue
        m = re.match(r"\s*(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s*(\S*)\s*$", line)
        if m and current is not None:
            current.append(tuple(float(m.group(i)) for i in range(1, 5)) + (m.group(5),))
    walk.note("stakeout report %s: %d sections" % (reports[-1], len(sections)))
    if 1125.0 not in sections or 1200.0 not in sections:
        raise StepFailed("the stakeout report has no section at 1125 or 1200: %s" % sorted(sections))
    walk.note("its section at 1125: %s" % sections[1125.0])
    table, triangles = walk.model
    turn, worst = best_turn(sections)
    walk.turn = turn
    walk.note("the report's centre points agree with the elements (%s) to %.4f m"
              % ("turning right" if turn > 0 else "turning left", worst))
    if worst > 0.001:
        raise StepFailed("the report's centre points are %.4f m from the elements' centre line" % worst)
    east, north, bearing = centre_line(1125.0, turn)
    level = design_level(1125.0)
    # Across the road to the right: offset o is at (east, north) + o (cos b, -sin b).
    across = (math.cos(bearing), -math.sin(bearing))
    expected = [(0.0, level, "")]
    for side in (-1, 1):
        edge = LANE * side
        edge_level = level + CROSS_FALL * LANE
        expected.append((edge, edge_level, "EDGE"))
        ground = lambda o: height_in_model(table, triangles, east + o * across[0], north + o * across[1])
        # The side slope from the edge: down at 1:2 where the ground lies below it, up where above.
        rise = 1 if ground(edge) > edge_level else -1
        slope = lambda o: edge_level + rise * SIDE_SLOPE * (abs(o) - LANE) - ground(o)
        a, b = edge, edge + side * 30.0
        for _ in range(80):
            m = (a + b) / 2
            if (slope(a) > 0) == (slope(m) > 0):
                a = m
            else:
                b = m
        catch = (a + b) / 2
        expected.append((catch, ground(catch), "CATCH"))
    rows = sections[1125.0]
    walk.section_1125 = rows
    walk.note("independently at 1125 (offset, level, east, north): %s" %
              "; ".join("%.4f %.4f %.4f %.4f" % (o, z, east + o * across[0], north + o * across[1])
                        for o, z, _ in expected))
    for o, z, code in expected:
        got = min(rows, key=lambda r: abs(r[0] - o))
        e, n = east + o * across[0], north + o * across[1]
        off = max(abs(got[0] - o), abs(got[1] - z), abs(got[2] - e), abs(got[3] - n))
        if off > 0.001 or got[4] != code:
            raise StepFailed("at 1125 the report gives %s where the independent computation gives %s %.4f %.4f "
                             "%.4f %.4f (%.4f m apart)" % (got, code or "the centre", o, z, e, n, off))


def centre_line(station, turn):
    """The centre line's point and bearing at a station, integrated in small steps from the start
    point along the elements: the arc turns by turn (+1 clockwise), the spiral's curvature falls
    from the arc's to none along its length."""
    at, east, north = START_STATION, START[0], START[1]
    bearing = math.radians(BEARING)
    curvature = 0.0
    for kind, length, radius in ELEMENTS:
        steps = int(length * 100)
        h = length / steps
        for i in range(steps):
            if at + h > station + 1e-9:
                h = station - at
            if h <= 0:
                return east, north, bearing
            if kind == "Line":
                k = 0.0
            elif kind == "Arc":
                k = turn / radius
                curvature = k
            else:
                k = curvature * (1 - (i + 0.5) / steps)
            mid = bearing + k * h / 2
            east += h * math.sin(mid)
            north += h * math.cos(mid)
            bearing += k * h
            at += h
    return east, north, bearing


def best_turn(sections):
    """The arc's sense that the report's centre points follow, and how far they lie from it."""
    best = None
    for turn in (1, -1):
        worst = 0.0
        for station in (1125.0, 1200.0, 1300.0):
            centre = [r for r in sections.get(station, []) if abs(r[0]) < 1e-4]
            if not centre:
                raise StepFailed("the report's section at %.3f has no centre point" % station)
            e, n, _ = centre_line(station, turn)
            worst = max(worst, abs(centre[0][2] - e), abs(centre[0][3] - n))
        if best is None or worst < best[1]:
            best = (turn, worst)
    return best


def the_exports_of_the_road_on_the_measured_ground(walk):
    """The stakeout as a data collector file, the road as a VNK file and as a TDF file, each
    exported from File > Export; the stakeout file holds the catch points of 1125 at the report's
    coordinates, the VNK file the road's name and start, and the TDF file, read back by the road
    link's own TDF import, becomes a road again whose stakeout report at 1125 is the same."""
    out = os.path.join(walk.work, "exported")
    os.makedirs(out, exist_ok=True)
    stake = export_the_road(walk, "stakeout DC file", os.path.join(out, "stakeout.dc"), "terrain-stakeout-export")
    # The stake records: a name of 16, then easting, northing, elevation (16 each), the station.
    staked, names = [], []
    for line in stake.splitlines():
        if line.startswith("69KI"):
            values = line[20:].split()
            staked.append(tuple(float(v) for v in values[:4]))
            names.append(line[4:20].strip())
    # One name a point, the names running on without a gap.
    numbers = sorted(int(n) for n in names if n.isdigit())
    if len(numbers) != len(names) or numbers != list(range(numbers[0], numbers[0] + len(numbers))):
        raise StepFailed("the stake points' names skip or repeat: %s" % ", ".join(names))
    at_1125 = sorted(p for p in staked if abs(p[3] - 1125.0) < 0.0005)
    report = sorted((r[2], r[3], r[1], 1125.0) for r in walk.section_1125)
    walk.note("stakeout file: %d stake records; at 1125: %s" % (len(staked), at_1125))
    if len(at_1125) != len(report) or any(max(abs(a - b) for a, b in zip(p, q)) > 0.001 for p, q in zip(at_1125, report)):
        raise StepFailed("the stakeout file's points at 1125 %s are not the report's %s" % (at_1125, report))
    vnk = export_the_road(walk, "VNK file", os.path.join(out, "terrain.vnk"), "terrain-vnk-export")
    keys = [line.strip() for line in vnk.splitlines()]
    walk.note("VNK file: %d lines: %s" % (len(keys), "; ".join(keys)))
    for want in ("15=" + DESIGN_ROAD, "37=%.5f" % START[1], "38=%.5f" % START[0]):
        if want not in keys:
            raise StepFailed("the VNK file has no line %s" % want)
    # A VNK template is a fixed list of points: the side slopes, which end where they meet the
    # ground, have no place in it, so the export said so and kept the template sections empty.
    after = keys[keys.index("#3.are"):] if "#3.are" in keys else []
    if after != ["#3.are", "#4.are", "#5.are", "#6.are", "#7.are"]:
        raise StepFailed("the VNK file's template sections of a template with side slopes are %s" % after)
    tdf = export_the_road(walk, "TDF file", os.path.join(out, "terrain-out.tdf"), "terrain-tdf-export")
    walk.note("TDF file:\n" + tdf)
    for want in ("PT,%.6f,%.6f," % START, "R.,%.6f,%.8f," % (ELEMENTS[0][1], BEARING),
                 "CC,%.6f,%.6f," % (ELEMENTS[1][1], ELEMENTS[1][2]), ",,%.4f,%.4f,,,,%.4f," % (VIPS[1][0], VIPS[1][1], VIPS[1][2] / 2),
                 "G,%.3f,%.5f,N,N,EDGE" % (LANE, CROSS_FALL), "B,%.5f,%.5f,0.000,CATCH" % (SIDE_SLOPE, SIDE_SLOPE),
                 "%.3f,LANES,LANES" % START_STATION):
        if want not in tdf.splitlines():
            raise StepFailed("the exported TDF file has no line %s" % want)
    # Read back: the road link's TDF import makes a road of it again.
    folder = walk.folder
    defined = sorted(n for n in os.listdir(folder) if re.fullmatch(r"RDEF\d{3}", n))
    link = walk.link
    walk.key(link, "alt+f")
    walk.press("i")
    dialog = walk.window("^Import$", 20)
    walk.click(dialog, *ROAD_IMPORT_TDF_FILE)
    seen = present(walk)
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, os.path.join(out, "terrain-out.tdf"))
    walk.gone(dialog, 60, "the Import dialog after the TDF import")
    titles = walk.answer_windows(seen + [dialog], "terrain-reimport-message.png")
    # The display of the road read back tells when the road has no natural cross-sections.
    try:
        walk.until(lambda: next(iter(walk.new_windows(seen + [dialog, walk.main])), None), 10, "no further message")
        titles += walk.answer_windows(seen + [dialog], "terrain-reimport-display-message.png")
    except StepFailed:
        pass
    if titles:
        walk.note("the TDF import of the exported file showed: " + ", ".join(titles))
    made = [n for n in sorted(os.listdir(folder)) if re.fullmatch(r"RDEF\d{3}", n) and n not in defined]
    walk.screenshot("terrain-reimported.png")
    walk.note("the exported TDF file read back as %s" % made)
    if not made:
        raise StepFailed("the road link's TDF import made no road of the exported file")


def calculate_the_coordinate_at_1200(walk):
    """Road > Horizontal, Calc: Calculate Coordinate at station 1200 on the centre line takes the
    station (it lay outside the road while the road's end station was not kept) and shows no
    message; the easting, northing and elevation the dialog shows (read from the fields' state the
    program writes into the views folder) equal the centre line there as integrated here from the
    elements and the profile's level, within 1 mm."""
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("h")
    horizontal = walk.window("^Horizontal$", 20)
    walk.click(horizontal, *HORIZONTAL_CALC)
    calc = walk.window("^Calculate$", 20)
    walk.click(calc, *CALC_STATION)
    walk.key(calc, "ctrl+a")
    walk.type(calc, "1200")
    walk.click(calc, *CALC_OFFSET)
    walk.key(calc, "ctrl+a")
    walk.type(calc, "0")
    state = os.path.join(walk.env["CORVANE_VIEW_STATE"], "calculator.txt")
    if os.path.exists(state):
        os.remove(state)
    before = present(walk)
    walk.click(calc, *CALC_BUTTON)
    titles = walk.answer_windows(before, "terrain-calculate-message.png")
    walk.screenshot("terrain-calculate-1200.png")
    e, n, _ = centre_line(1200.0, walk.turn)
    z = design_level(1200.0)
    walk.note("at 1200 the elements give E %.4f N %.4f, the profile %.4f" % (e, n, z))
    if titles:
        raise StepFailed("Calculate Coordinate at 1200 showed: " + ", ".join(titles))
    walk.until(lambda: os.path.exists(state), 20, "the Calculate dialog's fields were not written after Calc")
    shown = {}
    with open(state, encoding="utf-8", errors="replace") as f:
        for line in f:
            name, _, text = line.rstrip("\n").partition(" ")
            shown[name] = text
    walk.note("the dialog shows " + ", ".join("%s %r" % kv for kv in sorted(shown.items())))
    for name, wanted in (("easting", e), ("northing", n), ("elevation", z)):
        number = re.fullmatch(r"\s*(-?\d+(?:\.\d+)?)\s*", shown.get(name, "").replace(",", ""))
        if not number:
            raise StepFailed("the Calculate dialog's %s at 1200 is %r, no number" % (name, shown.get(name)))
        if abs(float(number.group(1)) - wanted) > 0.001:
            raise StepFailed("the Calculate dialog's %s at 1200 is %s, the geometry gives %.4f"
                             % (name, number.group(1), wanted))
    walk.key(calc, "Escape")
    before = present(walk)
    walk.key(horizontal, "alt+c")
    walk.answer_windows(before, None, until=lambda: horizontal not in visible(walk))


# ---- a road of our own over a valley of our own, in a second project ------------------------------
# The valley: spot heights every 20 m over 400 m, the floor a break line from VA to VB rising 1 %
# northwards, the sides rising 8 % away from it.
VALLEY_PROJECT, VALLEY_SURFACE = "Valley", "Valley"
VE0, VN0, VSTEP, VCOUNT = 20000.0, 10000.0, 20.0, 21
VA, VB = (VE0 + 140.3, VN0 + 3.7), (VE0 + 259.1, VN0 + 396.2)
# The road: from 2000 at (VE0 + 40, VN0 + 150) on the bearing 100, a straight of 60 m, a spiral of
# 40 m into an arc of radius 250 m to the left and 100 m, a spiral of 40 m out of it, a straight of
# 60 m; the profile -5 % into +4.667 % over a sag parabola of 120 m at 2150; two 3.65 m lanes at
# -2 % with 1:2 side slopes.
VALLEY_ROAD = "Valley Road"
V_START_STATION, V_START, V_BEARING, V_RADIUS = 2000.0, (VE0 + 40.0, VN0 + 150.0), 100.0, 250.0
V_ELEMENTS = [("Line", 60.0), ("SpiralIn", 40.0), ("Arc", 100.0), ("SpiralOut", 40.0), ("Line", 60.0)]
V_VIPS = [(2000.0, 140.5, 0.0), (2150.0, 133.0, 120.0), (2300.0, 140.0, 0.0)]
V_LANE, V_CROSS_FALL, V_SIDE_SLOPE = 3.65, -0.02, 0.5
V_INTERVAL = 10.0


def valley_offset(e, n):
    """The signed distance of a point from the valley's floor line."""
    ax, ay = VB[0] - VA[0], VB[1] - VA[1]
    return ((e - VA[0]) * ay - (n - VA[1]) * ax) / math.hypot(ax, ay)


def valley_height(e, n):
    return 130 + 0.01 * (n - VN0) + 0.08 * abs(valley_offset(e, n))


def valley_level(station):
    """The profile's level: the grades between the VPIs, the parabola over its length."""
    (s0, z0, _), (s1, z1, l1), (s2, z2, _) = V_VIPS
    g1, g2 = (z1 - z0) / (s1 - s0), (z2 - z1) / (s2 - s1)
    if abs(station - s1) <= l1 / 2:
        x = station - (s1 - l1 / 2)
        return z1 - g1 * l1 / 2 + g1 * x + (g2 - g1) * x * x / (2 * l1)
    return z0 + g1 * (station - s0) if station < s1 else z1 + g2 * (station - s1)


def valley_centre(station):
    """The centre line's point and bearing at a station, integrated in steps of 1 cm: the
    curvature grows along the spiral in, holds on the arc and falls along the spiral out; to the
    left, so the bearing falls."""
    at, east, north = V_START_STATION, V_START[0], V_START[1]
    bearing = math.radians(V_BEARING)
    k0 = -1.0 / V_RADIUS
    for kind, length in V_ELEMENTS:
        steps = int(length * 100)
        h = length / steps
        for i in range(steps):
            if at + h > station + 1e-9:
                h = station - at
            if h <= 0:
                return east, north, bearing
            f = (i + 0.5) / steps
            k = {"Line": 0.0, "Arc": k0, "SpiralIn": k0 * f, "SpiralOut": k0 * (1 - f)}[kind]
            mid = bearing + k * h / 2
            east += h * math.sin(mid)
            north += h * math.cos(mid)
            bearing += k * h
            at += h
    return east, north, bearing


def valley_section(walk, station):
    """The design section at a station computed here: the centre at the profile's level, the lane
    edges 3.65 m out 2 % below, the 1:2 slopes from the edges to the ground of the terrain model's
    triangles; (offset, level) from left to right, and the ground along the section."""
    east, north, bearing = valley_centre(station)
    across = (math.cos(bearing), -math.sin(bearing))
    ground = lambda o: walk.valley_ground.height(east + o * across[0], north + o * across[1])
    level = valley_level(station)
    edge_level = level + V_CROSS_FALL * V_LANE
    points = {}
    for side in (-1, 1):
        edge = V_LANE * side
        rise = 1 if ground(edge) > edge_level else -1
        slope = lambda o: edge_level + rise * V_SIDE_SLOPE * (abs(o) - V_LANE) - ground(o)
        a, b = edge, edge + side * 40.0
        for _ in range(60):
            m = (a + b) / 2
            if (slope(a) > 0) == (slope(m) > 0):
                a = m
            else:
                b = m
        catch = (a + b) / 2
        points[side] = (edge, edge_level, catch, ground(catch))
    line = [(points[-1][2], points[-1][3]), (points[-1][0], points[-1][1]), (0.0, level),
            (points[1][0], points[1][1]), (points[1][2], points[1][3])]
    return line, ground


def design_at(line, o):
    for (o1, z1), (o2, z2) in zip(line, line[1:]):
        if o1 - 1e-9 <= o <= o2 + 1e-9:
            return z1 + (z2 - z1) * (o - o1) / (o2 - o1) if o2 > o1 else z1
    return None


def valley_areas(walk, station):
    """The cut and fill areas of the section between its catch points: the ground above the design
    line is cut, below it fill (sampled every 2 cm; the ground is planar between triangle edges)."""
    line, ground = valley_section(walk, station)
    left, right = line[0][0], line[-1][0]
    steps = max(1, int((right - left) / 0.02))
    h = (right - left) / steps
    cut = fill = 0.0
    for i in range(steps):
        o = left + (i + 0.5) * h
        d = ground(o) - design_at(line, o)
        if d > 0:
            cut += d * h
        else:
            fill -= d * h
    return cut, fill


def resources_snapshot(walk):
    """Every file under the program's resources folder (and a resources folder beside the program
    or in its share folder, where an installed program keeps it), and the files beside the desktop
    program and the road link program, with its size and time."""
    program = os.path.abspath(walk.program)
    here = os.path.dirname(program)
    link = os.path.join(os.path.dirname(here), "road", "program")
    trees = [os.path.join(SOURCE, "resources"), os.path.join(here, "resources"),
             os.path.join(here, "..", "share", "corvane", "resources")]
    seen = {}
    for top in trees:
        for root, _, names in os.walk(top):
            for name in names:
                path = os.path.join(root, name)
                st = os.stat(path)
                seen[path] = (st.st_size, st.st_mtime_ns)
    for folder in (here, link):
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                st = os.stat(path)
                seen[path] = (st.st_size, st.st_mtime_ns)
    return seen


def take_the_resources_snapshot(walk):
    walk.resources = resources_snapshot(walk)
    walk.note("the resources folder and the programs' folders hold %d files" % len(walk.resources))


def the_resources_folder_is_unchanged(walk):
    """Nothing the program did in the walk wrote into its own resources folder or beside its
    programs: libraries, quantities, materials and settings went to the project or the home."""
    now = resources_snapshot(walk)
    changed = sorted(p for p in set(now) | set(walk.resources) if now.get(p) != walk.resources.get(p))
    walk.note("files of the resources folder and the programs' folders made or changed by the walk: %s"
              % (changed or "none"))
    if changed:
        raise StepFailed("the walk wrote into the program's own folders: %s" % ", ".join(changed))
    # The libraries the volume run wanted are the project's own.
    made = sorted(n for n in os.listdir(walk.folder) if n.upper() in ("DEQUAN01.DAT", "MATLIB01.DAT"))
    walk.note("the valley project's data folder holds %s" % (", ".join(made) or "neither library"))


def current_template_library(walk):
    statdat = open(os.path.join(walk.folder, "STATDAT.INI"), encoding="latin-1").read()
    found = re.search(r"^CurrentTemplateLibrary=(\d+)", statdat.replace("\r\n", "\n"), re.M)
    return int(found.group(1)) if found else None


def open_the_keyed_road(walk):
    """File > Open Road, the keyed road's name typed, Enter."""
    link = walk.link
    walk.key(link, "alt+f")
    walk.press("p")
    dialog = walk.window("^Open Road$", 20)
    walk.screenshot("terrain-open-road.png")
    walk.type(dialog, ROAD[:7])
    before = present(walk)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the Open Road dialog (Enter)")
    titles = walk.answer_windows(before + [dialog], "terrain-open-keyed-message.png")
    walk.screenshot("terrain-keyed-road-opened.png")
    if titles:
        raise StepFailed("opening the keyed road showed: " + ", ".join(titles))


def the_keyed_road_opened_after_a_restart(walk):
    """The keyed road beside the imported ones: File > Exit of the road link with an imported
    road open (the project's current template library is that road's), the link started again,
    File > Open Road opens the keyed one and File > Exit ends the link (the project's last road
    the keyed one, its current library the keyed road's own, not the imported road's); started
    once more, File, 1 opens the keyed road from the recent roads: Road > Templates shows the
    library it showed when the template was assigned, its Report the same assignments, and the
    volume report the same cut and fill, with no station of no intersection."""
    exit_the_road_link(walk)
    imported = current_template_library(walk)
    statdat = open(os.path.join(walk.folder, "STATDAT.INI"), encoding="latin-1").read()
    walk.note("STATDAT.INI after the imported road: " + statdat.replace("\r\n", "; ").replace("\n", "; "))
    walk.link = start_the_road_link(walk)
    open_the_keyed_road(walk)
    exit_the_road_link(walk)
    keyed = current_template_library(walk)
    statdat = open(os.path.join(walk.folder, "STATDAT.INI"), encoding="latin-1").read()
    walk.note("STATDAT.INI after the keyed road: " + statdat.replace("\r\n", "; ").replace("\n", "; "))
    walk.note("the project's current template library: %s with the imported road, %s with the keyed road"
              % (imported, keyed))
    if keyed is None or keyed == imported:
        raise StepFailed("the keyed road opened after the restart takes the imported road's template library %s"
                         % imported)
    if not re.search(r"^LastRoadEdited=1$", statdat.replace("\r\n", "\n"), re.M):
        raise StepFailed("Open Road did not open the keyed road (road 1): " + statdat)
    # Started again: the keyed road from the head of the recent roads.
    walk.link = start_the_road_link(walk)
    link = walk.link
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("1")
    titles = walk.answer_windows(before, "terrain-keyed-recent-message.png")
    walk.screenshot("terrain-keyed-road-again.png")
    if titles:
        raise StepFailed("opening the keyed road from the recent roads showed: " + ", ".join(titles))
    walk.key(link, "alt+r")
    walk.press("t")
    templates = walk.window("^Templates$", 20)
    walk.settle()
    shown = library_shown(walk, templates, "terrain-keyed-templates-again.png")
    rows = templates_report(walk, templates, "terrain-keyed-templates-report-message.png")
    walk.note("after the restart the Templates report: %s (before: %s); the library list shows %s"
              % (rows, walk.keyed_assignments, "the same library" if shown == walk.keyed_library_shown
                 else "another library"))
    walk.key(templates, "alt+c")
    walk.gone(templates, 20, "the Templates window (Cancel)")
    if shown != walk.keyed_library_shown:
        raise StepFailed("after the restart Road > Templates shows another library than the keyed road's own "
                         "(keyed-templates-assigned.png, terrain-keyed-templates-again.png)")
    if rows != walk.keyed_assignments:
        raise StepFailed("after the restart the keyed road's assignments are %s, they were %s" % (rows, walk.keyed_assignments))
    plain, totals = keyed_volume_report(walk, "keyed-volumes-again")
    walk.note("the keyed road's volumes: cut %.2f, fill %.2f, net %.2f m3 before the restart; cut %.2f, fill %.2f, "
              "net %.2f m3 after it" % (walk.keyed_volumes[1] + (totals or (0, 0, 0))))
    undated = lambda t: re.sub(r"\d{2}/\d{2}/\d{4}\s+\d{1,2}:\d{2}(\s*[AP]M)?", "", t)
    if undated(plain) != undated(walk.keyed_volumes[0]):
        raise StepFailed("the keyed road's volume report after the restart is not the one before it "
                         "(keyed-volumes.txt, keyed-volumes-again.txt)")
    exit_the_road_link(walk)
    # The link stays ended: the next step makes a project of its own.
    walk.link = None


def a_new_project_for_the_valley(walk):
    """The road link ended, the desktop's New Project makes a second project."""
    if getattr(walk, "link", None):
        exit_the_road_link(walk)
    main = walk.main
    walk.key(main, "ctrl+n")
    dialog = walk.window("New Project")
    walk.type(dialog, VALLEY_PROJECT)
    before = present(walk)
    walk.key(dialog, "Return")
    titles = walk.answer_windows(before + [dialog], "valley-new-project-message.png",
                                 until=lambda: dialog not in present(walk))
    walk.note("New Project showed: %s" % (", ".join(titles) or "nothing"))
    walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", VALLEY_PROJECT)
    walk.until(lambda: os.path.exists(walk.database()), 30, "no project database in " + walk.project)
    # The new project's property sheet was answered with its default button (OK) on the way.
    walk.until(lambda: not walk.windows("Project Properties"), 30, "the new project's property sheet stayed open")


def import_the_valley(walk):
    """The valley as a drawing (a POINT with its elevation for each spot height, the floor as one
    3D LINE on layer "Floor") from File > Import, and sent to the terrain model link with the
    floor as a break line; its terrain model read back: the triangles cover the grid once, none
    of no area along its edges, and lie on the valley's two planes."""
    path = os.path.join(walk.work, "valley.dxf")
    make = ("import ezdxf, sys, math\n"
            "e0, n0, step, count = %r, %r, %r, %d\n"
            "a, b = %r, %r\n"
            "ax, ay = b[0] - a[0], b[1] - a[1]\n"
            "d = lambda e, n: ((e - a[0]) * ay - (n - a[1]) * ax) / math.hypot(ax, ay)\n"
            "doc = ezdxf.new('R2000')\n"
            "doc.layers.add('Spots', color=3)\n"
            "doc.layers.add('Floor', color=1)\n"
            "msp = doc.modelspace()\n"
            "for r in range(count):\n"
            "    for c in range(count):\n"
            "        e, n = e0 + c * step, n0 + r * step\n"
            "        msp.add_point((e, n, 130 + 0.01 * (n - n0) + 0.08 * abs(d(e, n))), dxfattribs={'layer': 'Spots'})\n"
            "z = lambda p: 130 + 0.01 * (p[1] - n0)\n"
            "msp.add_line((a[0], a[1], z(a)), (b[0], b[1], z(b)), dxfattribs={'layer': 'Floor'})\n"
            "doc.saveas(sys.argv[1])\n" % (VE0, VN0, VSTEP, VCOUNT, VA, VB))
    walk.run(["/usr/bin/python3", "-c", make, path], check=True)
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    width, height, _ = walk.layouts[IMPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, DXF_IMPORT_OTHER_TAB[0] * pw / width, DXF_IMPORT_OTHER_TAB[1] * ph / height)
    choose_filter_row(walk, dialog, DXF_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 120, "the Import dialog stayed open after the drawing import")
    want = VCOUNT * VCOUNT + 2
    walk.until(lambda: int(walk.sql("SELECT COUNT(*) FROM Point WHERE Elevation < 1e300")[0][0]) >= want or None,
               60, "the valley's %d points are not in the project" % want)
    walk.layouts[NEW_SURFACE] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[NEW_SURFACE]
    walk.click(main, *VIEW_MENU)
    walk.press("c")
    walk.click(main, *CAD_MENU)
    walk.press("k")
    dialog = walk.window("New Terrain Surface")
    walk.type(dialog, VALLEY_SURFACE)
    walk.click(dialog, *box_at_left(walk, dialog, NEW_SURFACE, 1472))
    walk.click(dialog, *box_at_left(walk, dialog, NEW_SURFACE, 1468))
    walk.click(dialog, *combo_field(walk, dialog, NEW_SURFACE, 1469))
    walk.press("F")
    walk.press("Return")
    if dialog in visible(walk):
        walk.click_control(dialog, NEW_SURFACE, 1)
    walk.until_answered(lambda: not walk.windows("New Terrain Surface"), 120, "the new surface dialog stayed open")
    folder = os.path.join(walk.project, "Vantrel - Halvic")
    walk.folder = folder
    walk.until(lambda: os.path.exists(os.path.join(folder, "DSTRI001")) or None, 60,
               "the link built no terrain model in " + folder)
    table, triangles = read_the_terrain_model(folder, "001")
    area, worst, flat = 0.0, 0.0, 0
    for _, v in triangles:
        (e1, n1, z1), (e2, n2, z2), (e3, n3, z3) = (table[k] for k in v)
        a = abs((e2 - e1) * (n3 - n1) - (n2 - n1) * (e3 - e1)) / 2
        if a < 1e-6:
            flat += 1
        area += a
        ce, cn = (e1 + e2 + e3) / 3, (n1 + n2 + n3) / 3
        # Beyond the ends of the floor line the triangles may cross the floor.
        if VA[1] + VSTEP < cn < VB[1] - VSTEP:
            worst = max(worst, abs((z1 + z2 + z3) / 3 - valley_height(ce, cn)))
    side = VSTEP * (VCOUNT - 1)
    walk.note("valley terrain model: %d points, %d triangles (%d of no area) over %.1f m2 (the grid %.1f m2); "
              "the triangles' centroids lie on the ground to %.4f m" % (len(table) - 2, len(triangles), flat, area,
                                                                     side * side, worst))
    if abs(area - side * side) > 0.01:
        raise StepFailed("the valley's triangles cover %.3f m2, the grid %.3f m2" % (area, side * side))
    if worst > 0.001:
        raise StepFailed("a triangle of the valley's model lies %.4f m off the ground" % worst)
    if flat:
        raise StepFailed("the valley's model has %d triangles of no area" % flat)
    walk.valley_ground = GroundIndex(table, triangles)


def import_the_valley_road(walk):
    """The road link started again; File > Import of a TDF file of the road (a left-hand curve
    with spirals, the profile with its sag parabola, the template on both sides); Road > Options:
    a station every 10 m and the valley's surface."""
    walk.link = start_the_road_link(walk)
    link = walk.link
    path = os.path.join(walk.work, "valley.tdf")
    (_, z0, _), (s1, z1, l1), (s2, z2, _) = V_VIPS
    spiral = math.sqrt(40.0 * V_RADIUS)
    lines = ["CLINE FILE V1.00", "METRES", "DEGREES", "START CHAINAGE,%.4f" % V_START_STATION, "HORIZ",
             "RN," + VALLEY_ROAD, "N,MAIN", "PT,%.6f,%.6f," % V_START, "R.,60.000000,%.8f," % V_BEARING,
             "CL,40.000000,%.6f," % spiral, "CC,100.000000,%.6f," % -V_RADIUS, "CL,,%.6f," % spiral,
             "R.,60.000000,<CALCUL>,", "", "VERT", "N,MAIN", ",,%.4f,%.4f,,," % (V_START_STATION, z0),
             ",,%.4f,%.4f,,,,%g," % (s1, z1, l1 / 2), ",,%.4f,%.4f,,," % (s2, z2), "", "TEMPLATE", "N,LANES", "O,0,0",
             "G,%g,%g,N,N,EDGE" % (V_LANE, V_CROSS_FALL), "B,%g,%g,0,CATCH" % (V_SIDE_SLOPE, V_SIDE_SLOPE), "",
             "SECTION", "%.3f,LANES,LANES" % V_START_STATION, ""]
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines))
    walk.key(link, "alt+f")
    walk.press("i")
    dialog = walk.window("^Import$", 20)
    walk.click(dialog, *ROAD_IMPORT_TDF_FILE)
    seen = present(walk)
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, path)
    walk.gone(dialog, 60, "the Import dialog after the TDF import")
    titles = walk.answer_windows(seen + [dialog], "valley-import-message.png")
    # The display of the road made tells when it has no natural cross-sections (it may come last).
    try:
        walk.until(lambda: next(iter(walk.new_windows(seen + [dialog, walk.main])), None), 10, "no further message")
        titles += walk.answer_windows(seen + [dialog], "valley-import-display-message.png")
    except StepFailed:
        pass
    if titles:
        walk.note("the TDF import showed: " + ", ".join(titles))
    walk.key(link, "alt+r")
    walk.press("o")
    options = walk.window("^Road Options$", 20)
    walk.click(options, *OPTIONS_INTERVAL)
    walk.key(options, "ctrl+a")
    walk.type(options, "%g" % V_INTERVAL)
    walk.click(options, *OPTIONS_SURFACE)
    walk.press("V")
    walk.press("Return")
    walk.screenshot("valley-road-options.png")
    before = present(walk)
    walk.click(options, *OPTIONS_OK)
    titles = walk.answer_windows(before, "valley-options-message.png", until=lambda: options not in visible(walk))
    if titles:
        walk.note("the road options showed: " + ", ".join(titles))


def calculate_before_the_save(walk):
    """With the road's new options not yet saved, Calculate Coordinate at 2045 (no section there
    yet) beside the centre line: the road is saved with a section at 2045 added, and the dialog
    shows the lane's level there, with no message; File > Save Road then shows nothing."""
    station, offset = 2045.0, -2.0
    shown, titles = calculate(walk, station, offset, "valley-calculate-unsaved")
    line, _ = valley_section(walk, station)
    z = design_at(line, offset)
    walk.note("at %.3f offset %.3f before the save the dialog shows %s; the section here gives %.4f" % (station, offset, shown, z))
    if titles:
        raise StepFailed("Calculate before the road's save showed: " + ", ".join(titles))
    got = shown.get("elevation")
    if not shown_agrees(got, z):
        raise StepFailed("at %.3f offset %.3f the Calculate dialog's elevation is %r, the section gives %.4f" % (station, offset, got, z))
    link = walk.link
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("s")
    titles = walk.answer_windows(before, "valley-save-message.png")
    walk.note("saving the valley road showed: %s" % (", ".join(titles) or "nothing"))
    walk.screenshot("valley-road-saved.png")
    if titles:
        raise StepFailed("saving the road of one surface showed: " + ", ".join(titles))


def the_level_at_the_vertex_station(walk):
    """Calculate Coordinate at 2150, the VPI of the sag parabola, on the centre line: the level of
    the parabola there (the VPI's own level plus the middle ordinate), not the VPI's, within 1 mm;
    and a centimetre either side."""
    (s0, z0, _), (s1, z1, l1), (s2, z2, _) = V_VIPS
    ordinate = ((z2 - z1) / (s2 - s1) - (z1 - z0) / (s1 - s0)) * l1 / 8
    for station in (s1, s1 - 0.01, s1 + 0.01):
        shown, titles = calculate(walk, station, 0.0, "valley-calculate-%d" % round(station * 100))
        e, n, _ = valley_centre(station)
        z = valley_level(station)
        walk.note("at %.2f the dialog shows %s; the elements give E %.4f N %.4f, the parabola %.4f (the VPI %.3f, "
                  "its middle ordinate %.4f)" % (station, shown, e, n, z, z1, ordinate))
        if titles:
            raise StepFailed("Calculate at %.2f showed: %s" % (station, ", ".join(titles)))
        for name, wanted in (("easting", e), ("northing", n), ("elevation", z)):
            got = shown.get(name)
            if not shown_agrees(got, wanted):
                raise StepFailed("at %.2f the Calculate dialog's %s is %r, the geometry gives %.4f" % (station, name, got, wanted))


def the_level_beside_the_centre_line(walk):
    """Calculate Coordinate at 2040 halfway along the left side slope and on the right lane: the
    elevation of the slope and of the lane there, computed here from the template and the terrain
    model, within 1 mm."""
    station = 2040.0
    line, _ = valley_section(walk, station)
    slope_offset = (line[0][0] + line[1][0]) / 2
    east, north, bearing = valley_centre(station)
    for offset in (round(slope_offset, 3), 2.0):
        shown, titles = calculate(walk, station, offset, "valley-calculate-offset-%d" % round(offset * 1000))
        z = design_at(line, offset)
        e = east + offset * math.cos(bearing)
        n = north - offset * math.sin(bearing)
        walk.note("at %.3f offset %.3f the dialog shows %s; the section here gives E %.4f N %.4f level %.4f"
                  % (station, offset, shown, e, n, z))
        if titles:
            raise StepFailed("Calculate at %.3f offset %.3f showed: %s" % (station, offset, ", ".join(titles)))
        for name, wanted in (("easting", e), ("northing", n), ("elevation", z)):
            got = shown.get(name)
            if not shown_agrees(got, wanted):
                raise StepFailed("at %.3f offset %.3f the Calculate dialog's %s is %r, the section gives %.4f"
                                 % (station, offset, name, got, wanted))


def the_volume_report_agrees_with_an_average_end_area_sum(walk):
    """Road > Reports > Volumes: a row for every section station and totals of cut and fill
    within 0.5 % of the average end areas summed here over the same stations."""
    text, titles = volume_report(walk, "valley-volumes")
    walk.note("the volume report showed: %s" % (", ".join(titles) or "nothing"))
    plain = re.sub(r"<[^>]+>", " ", text).replace("&nbsp;", " ")
    open(os.path.join(walk.out, "valley-volumes.txt"), "w").write(plain)
    # Every 10 m and the station the calculation before the save added.
    stations = sorted([V_START_STATION + V_INTERVAL * i for i in range(int(300 / V_INTERVAL) + 1)] + [2045.0])
    areas = {s: valley_areas(walk, s) for s in stations}
    cut = sum((areas[a][0] + areas[b][0]) / 2 * (b - a) for a, b in zip(stations, stations[1:]))
    fill = sum((areas[a][1] + areas[b][1]) / 2 * (b - a) for a, b in zip(stations, stations[1:]))
    walk.note("independently: cut %.1f m3, fill %.1f m3 over %d sections (areas at 2000 %.3f/%.3f, 2150 %.3f/%.3f)"
              % (cut, fill, len(stations), areas[2000.0][0], areas[2000.0][1], areas[2150.0][0], areas[2150.0][1]))
    # A row for each station after the first: the station, the interval's cut and fill, its net
    # and the net so far.
    rows = {}
    for line in plain.splitlines():
        m = re.match(r"\s*(2\d{3}(?:\.\d+)?)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s*$", line)
        if m:
            rows[float(m.group(1))] = tuple(float(m.group(i)) for i in range(2, 6))
    walk.valley_volumes = (plain, cut, fill)
    want = stations[1:]
    if sorted(rows) != want:
        raise StepFailed("the volume report's rows are at %s, the sections at %s" % (sorted(rows), want))
    worst = 0.0
    for a, b in zip(stations, stations[1:]):
        here = ((areas[a][0] + areas[b][0]) / 2 * (b - a), (areas[a][1] + areas[b][1]) / 2 * (b - a))
        for got, wanted, kind in ((rows[b][0], here[0], "cut"), (rows[b][1], here[1], "fill")):
            off = abs(got - wanted)
            worst = max(worst, off)
            if off > 0.005 * wanted + 0.1:
                raise StepFailed("the report's %s from %g to %g is %.2f m3, the sum here %.2f m3" % (kind, a, b, got, wanted))
    got_cut = sum(r[0] for r in rows.values())
    got_fill = sum(r[1] for r in rows.values())
    net = rows[want[-1]][3]
    walk.note("the report: %d rows, cut %.2f m3 (here %.2f, %.3f %%), fill %.2f m3 (here %.2f, %.3f %%), net %.2f m3 "
              "(here %.2f); the rows agree with the sums here to %.2f m3"
              % (len(rows), got_cut, cut, 100 * (got_cut - cut) / cut, got_fill, fill, 100 * (got_fill - fill) / fill,
                 net, cut - fill, worst))
    for kind, got, wanted in (("cut", got_cut, cut), ("fill", got_fill, fill)):
        if abs(got - wanted) > 0.005 * wanted:
            raise StepFailed("the report's %s is %.2f m3, the average end areas give %.2f m3" % (kind, got, wanted))
    if abs(net - (got_cut - got_fill)) > 0.05:
        raise StepFailed("the report's last net %.2f m3 is not its cut less its fill" % net)


# The road link's Import dialog: the third entry of its Road page (DC file), two rows of 13
# pixels above the TDF file.
ROAD_IMPORT_DC_FILE = (ROAD_IMPORT_TDF_FILE[0], ROAD_IMPORT_TDF_FILE[1] - 2 * 13)
# Its Export dialog's first file entry, "DC file", at the top of the Road page's entries.
ROAD_EXPORT_ENTRY.setdefault("DC file", (80, 76))


def volume_rows(plain):
    """The volume report's station rows: station, the interval's cut, fill, net and the net so far."""
    rows = {}
    for line in plain.splitlines():
        m = re.match(r"\s*(2\d{3}(?:\.\d+)?)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s*$", line)
        if m:
            rows[float(m.group(1))] = tuple(float(m.group(i)) for i in range(2, 6))
    return rows


def the_dc_export_read_back(walk):
    """File > Export of the road to a DC file; the file's side slopes as the template gives them
    (1:2 in cut and in fill, both +50 %); File > Import of that file as a road of its own, the
    valley's surface and 10 m sections taken in its options: its volume report has the same
    sections and volumes (the interval the calculation split at 2045 taken whole). Then the
    valley road opened again from the recent roads (File, 2)."""
    out = os.path.join(walk.work, "exported")
    os.makedirs(out, exist_ok=True)
    target = os.path.join(out, "valley-road.dc")
    dc = export_the_road(walk, "DC file", target, "valley-dc-export")
    slopes = [line for line in dc.splitlines() if re.match(r"(42|47|83|97)KI", line)]
    walk.note("the DC file's side slope records: %s" % slopes)
    if not slopes or any("-50.0" in line or "-25.0" in line for line in slopes):
        raise StepFailed("the DC file's side slopes are not the template's 1:2 in cut and fill: %s" % slopes)
    link = walk.link
    walk.key(link, "alt+f")
    walk.press("i")
    dialog = walk.window("^Import$", 20)
    walk.click(dialog, *ROAD_IMPORT_DC_FILE)
    seen = present(walk)
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, target)
    walk.gone(dialog, 60, "the Import dialog after the DC import")
    titles = walk.answer_windows(seen + [dialog], "valley-dc-import-message.png", keys=("n", "Return"))
    # The display of the road made tells when it has no natural cross-sections (it may come last).
    try:
        walk.until(lambda: next(iter(walk.new_windows(seen + [dialog, walk.main])), None), 10, "no further message")
        titles += walk.answer_windows(seen + [dialog], "valley-dc-import-display-message.png")
    except StepFailed:
        pass
    walk.note("the DC import showed: %s" % (", ".join(titles) or "nothing"))
    walk.screenshot("valley-dc-imported.png")
    walk.key(link, "alt+r")
    walk.press("o")
    options = walk.window("^Road Options$", 20)
    walk.click(options, *OPTIONS_INTERVAL)
    walk.key(options, "ctrl+a")
    walk.type(options, "%g" % V_INTERVAL)
    walk.click(options, *OPTIONS_SURFACE)
    walk.press("V")
    walk.press("Return")
    before = present(walk)
    walk.click(options, *OPTIONS_OK)
    walk.answer_windows(before, "valley-dc-options-message.png", until=lambda: options not in visible(walk))
    text, titles = volume_report(walk, "valley-dc-volumes")
    plain = re.sub(r"<[^>]+>", " ", text).replace("&nbsp;", " ")
    open(os.path.join(walk.out, "valley-dc-volumes.txt"), "w").write(plain)
    original = volume_rows(walk.valley_volumes[0])
    back = volume_rows(plain)
    # The original's extra section at 2045: its two intervals taken as the one from 2040.
    merged = {s: r for s, r in original.items() if s != 2045.0}
    if 2045.0 in original and 2050.0 in original:
        a, b = original[2045.0], original[2050.0]
        merged[2050.0] = (a[0] + b[0], a[1] + b[1], a[2] + b[2], b[3])
    back.pop(2045.0, None)
    walk.note("the DC round trip's totals line: %s" % [line.strip() for line in plain.splitlines() if line.strip().startswith("Total")])
    walk.note("after the DC round trip: %d rows, cut %.2f m3, fill %.2f m3 (before: cut %.2f, fill %.2f)"
              % (len(back), sum(r[0] for r in back.values()), sum(r[1] for r in back.values()),
                 sum(r[0] for r in original.values()), sum(r[1] for r in original.values())))
    if sorted(back) != sorted(merged):
        raise StepFailed("the road read back from its DC file has sections at %s, the road at %s" % (sorted(back), sorted(merged)))
    for station, (cut, fill, _, _) in sorted(merged.items()):
        got = back[station]
        for kind, g, w in (("cut", got[0], cut), ("fill", got[1], fill)):
            if abs(g - w) > 0.01 * w + 0.5:
                raise StepFailed("the road read back from its DC file has %s %.2f m3 to %g, the road %.2f m3 (valley-dc-volumes.txt)"
                                 % (kind, g, station, w))
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("2")
    titles = walk.answer_windows(before, "valley-open-valley-again-message.png")
    if titles:
        walk.note("opening the valley road again showed: " + ", ".join(titles))


def exit_the_road_link_and_start_it_again(walk):
    """File > Exit of the road link, the link again from the CAD menu: the road's template library
    stays the current one (STATDAT.INI) and the volume report of the road is the same."""
    exit_the_road_link(walk)
    statdat = open(os.path.join(walk.folder, "STATDAT.INI"), encoding="latin-1").read()
    walk.note("STATDAT.INI after the exit: " + statdat.replace("\r\n", "; ").replace("\n", "; "))
    if "CurrentTemplateLibrary=1\n" in statdat.replace("\r\n", "\n") or "CurrentTemplateLibrary=" not in statdat:
        raise StepFailed("the project's current template library is not the road's after the exit: " + statdat)
    walk.link = start_the_road_link(walk)
    # File, 1: the road at the head of the recent roads.
    before = present(walk)
    walk.key(walk.link, "alt+f")
    walk.press("1")
    titles = walk.answer_windows(before, "valley-open-again-message.png")
    walk.screenshot("valley-link-again.png")
    if titles:
        raise StepFailed("opening the road again showed: " + ", ".join(titles))
    text, titles = volume_report(walk, "valley-volumes-again")
    plain = re.sub(r"<[^>]+>", " ", text).replace("&nbsp;", " ")
    open(os.path.join(walk.out, "valley-volumes-again.txt"), "w").write(plain)
    totals = lambda t: [line.strip() for line in t.splitlines() if line.strip().startswith("Total")]
    walk.note("the volume report's totals before the restart %s, after it %s" % (totals(walk.valley_volumes[0]), totals(plain)))
    # The same report but for the time it was written.
    undated = lambda t: re.sub(r"\d{2}/\d{2}/\d{4}\s+\d{1,2}:\d{2}(\s*[AP]M)?", "", t)
    if undated(plain) != undated(walk.valley_volumes[0]):
        raise StepFailed("the volume report after the restart is not the one before it (valley-volumes-again.txt)")


def link_plan_drawn(walk, picture):
    """The drawn (not black) pixels of the road link's plan, from a screenshot: the plan is the
    black rectangle of the link's window (the rows and columns of it that are mostly black)."""
    info = walk.run(["xwininfo", "-id", walk.link])
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    w, h = walk.size(walk.link)
    shot = walk.screenshot(picture)
    width, height, raw = walk.pixels(shot)
    cols = range(max(x, 0), min(x + w, width))
    dark = lambda i: raw[i] < 40 and raw[i + 1] < 40 and raw[i + 2] < 40
    rows = [r for r in range(max(y, 0), min(y + h, height))
            if sum(1 for c in cols if dark((r * width + c) * 3)) > len(cols) / 3]
    if len(rows) < 50:
        raise StepFailed("the road link shows no plan")
    top, bottom = rows[0], rows[-1]
    middle = (top + bottom) // 2
    black = [c for c in cols if dark((middle * width + c) * 3)]
    left, right = black[0], black[-1]
    drawn = 0
    for r in range(top + 3, bottom - 3):
        at = r * width * 3
        for c in range(left + 3, right - 3):
            if not dark(at + c * 3):
                drawn += 1
    return drawn


def answer_the_computation_question(walk, before, picture):
    """The question whether to see the computation report (the section computation's warnings)
    answered No; other boxes with their default button."""
    def settled():
        for w in walk.new_windows(before):
            title = walk.run(["xdotool", "getwindowname", w]).strip()
            if title:
                walk.screenshot(picture)
                walk.key(w, "n" if title == "Vesqor" else "Return")
                walk.gone(w, 20, "a box of the road link")
                before.append(w)
                return None
        return True
    walk.until(settled, 120, "a box of the road link stayed open")


def the_plan_draws_the_ground_and_the_linework(walk):
    """The road link's plan draws the road's alignment; View > Surface with the valley chosen adds
    the valley's contours, and Road > Display Linework the lines along the road's sections."""
    link = walk.link
    alone = link_plan_drawn(walk, "valley-plan-alignment.png")
    walk.key(link, "alt+v")
    walk.press("u")
    dialog = walk.window("^View surface$", 20)
    walk.press("V")
    walk.screenshot("valley-view-surface.png")
    before = present(walk)
    walk.key(dialog, "Return")
    walk.answer_windows(before, "valley-view-surface-message.png", until=lambda: dialog not in visible(walk))
    contours = walk.until(lambda: (lambda n: n if n > alone + 2000 else None)(link_plan_drawn(walk, "valley-plan-contours.png")),
                          30, "View > Surface drew no contours of the valley in the plan")
    statdat = open(os.path.join(walk.folder, "STATDAT.INI"), encoding="latin-1").read()
    if "CurrentSurface=001" not in statdat:
        raise StepFailed("the surface chosen for the plan is not the project's current one: " + statdat)
    before = present(walk)
    walk.key(link, "alt+r")
    walk.press("l")
    answer_the_computation_question(walk, before, "valley-linework-message.png")
    lines = walk.until(lambda: (lambda n: n if n > contours + 200 else None)(link_plan_drawn(walk, "valley-plan-linework.png")),
                       60, "Road > Display Linework drew nothing more in the plan")
    walk.note("the link's plan: %d pixels drawn with the alignment alone, %d with the valley's contours, %d with the "
              "road's linework" % (alone, contours, lines))


STEPS = [
    ("the program's resources folder as it is", take_the_resources_snapshot),
    ("start the program", start_with_the_views_state),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import a grid of spot heights and a ridge line from a drawing", import_the_measured_ground),
    ("send the ground to the terrain model link with the ridge as a break line", send_the_ground_to_the_terrain_model_link),
    ("a new road on the measured surface, keyed in element by element and saved", a_new_road_on_the_measured_surface),
    ("the keyed road's template built in the template editor", build_the_keyed_roads_template),
    ("the template assigned on both sides in Road > Templates", assign_the_keyed_template),
    ("the keyed road's VPIs typed in the vertical editor", key_the_keyed_profile),
    ("the keyed road's volume report, and the road saved", the_keyed_roads_earthworks),
    ("import the road's design from a TDF file and take the measured surface in its options", import_the_design_road),
    ("the stakeout report's section at 1125 agrees with an independent computation",
     the_stakeout_report_at_1125_agrees_with_an_independent_computation),
    ("export the stakeout, a VNK file and a TDF file and read them back", the_exports_of_the_road_on_the_measured_ground),
    ("Calculate Coordinate at 1200", calculate_the_coordinate_at_1200),
    ("the keyed road opened beside the imported ones, the link exited and started again and the keyed road opened "
     "from the recent roads: its library, assignments and volumes", the_keyed_road_opened_after_a_restart),
    ("a second project for a valley of our own", a_new_project_for_the_valley),
    ("the valley sent to the terrain model link with its floor as a break line", import_the_valley),
    ("a road with a left-hand curve and spirals over the valley from a TDF file", import_the_valley_road),
    ("Calculate beside the centre line before the road is saved, then save it", calculate_before_the_save),
    ("the level at the vertex station is the parabola's", the_level_at_the_vertex_station),
    ("the level beside the centre line is the side slope's and the lane's", the_level_beside_the_centre_line),
    ("the volume report agrees with an average end area sum", the_volume_report_agrees_with_an_average_end_area_sum),
    ("the road's DC export read back as a road of its own has the same sections and volumes", the_dc_export_read_back),
    ("exit the road link and start it again: the road keeps its templates", exit_the_road_link_and_start_it_again),
    ("the plan draws the alignment, the valley's contours from View > Surface and the linework", the_plan_draws_the_ground_and_the_linework),
    ("the program's resources folder is unchanged", the_resources_folder_is_unchanged),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
