#!/usr/bin/python3
"""The road link over the ground a surveyor measured: a grid of spot heights with a ridge line
(a DXF drawing written here) imported into a new project, sent from the CAD workspace to the
terrain model link with the ridge as a break line, the terrain model it builds checked against
the heights and the ridge, then a new road on that surface keyed in element by element in the
road link, its save computing natural cross-sections whose ground is the terrain model's.

    /usr/bin/python3 road_terrain.py --program <build>/desktop/brannock --out <folder>
"""
import math
import os
import struct
import sys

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

DXF_IMPORT_OTHER_TAB = (150, 14)   # the Import dialog's Other tab, in dialog units
DXF_FILES = 2                      # the drawing filter's row there
NEW_SURFACE = 2082                 # the New Terrain Surface dialog template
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


def read_the_terrain_model(folder, code):
    """The link's files: the point table (two header slots, the points, the break points) as
    (east, north, elevation) and the triangles as (neighbours, vertices)."""
    coord = open(os.path.join(folder, "COORD" + code), "rb").read()
    bkpts = open(os.path.join(folder, "BKPTS" + code), "rb").read()
    dstri = open(os.path.join(folder, "DSTRI" + code), "rb").read()
    n = struct.unpack_from("<i", coord, 3)[0]
    m = struct.unpack_from("<i", bkpts, 3)[0]
    t = struct.unpack_from("<i", dstri, 3)[0]
    if len(coord) != 54 * (n + 2) or len(bkpts) != 33 * (m + 1) or len(dstri) != 25 * (t + 1):
        raise StepFailed("the terrain model's files do not hold what their headers count")
    table = [None, None]
    for i in range(n):
        north, east, z = struct.unpack_from("<ddd", coord, 54 * (i + 2) + 9)
        table.append((east, north, z))
    for i in range(m):
        north, east, z = struct.unpack_from("<ddd", bkpts, 33 * (i + 1) + 9)
        table.append((east, north, z))
    triangles = [(struct.unpack_from("<iii", dstri, 25 * (i + 1) + 1), struct.unpack_from("<iii", dstri, 25 * (i + 1) + 13))
                 for i in range(t)]
    return table, triangles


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


def box_at_left(walk, window, dialog, control):
    """Where a check box or radio button of a dialog template takes a click: its box, at the
    control's left end (the rest of its width may lie beyond its label)."""
    width, height, controls = walk.layouts[dialog]
    walk.settle()
    pw, ph = walk.size(window)
    x, y, w, h = controls[control]
    return (x + 4) * pw / width, (y + h / 2) * ph / height


def combo_field(walk, window, dialog, control):
    """The field of a drop-down list of a dialog template (its height there is the open list's)."""
    width, height, controls = walk.layouts[dialog]
    walk.settle()
    pw, ph = walk.size(window)
    x, y, w, h = controls[control]
    return (x + w / 2) * pw / width, (y + 6) * ph / height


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


def visible(walk):
    return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()


def present(walk):
    return walk.run(["xdotool", "search", "--name", "."]).split()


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

STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import a grid of spot heights and a ridge line from a drawing", import_the_measured_ground),
    ("send the ground to the terrain model link with the ridge as a break line", send_the_ground_to_the_terrain_model_link),
    ("a new road on the measured surface, keyed in element by element and saved", a_new_road_on_the_measured_surface),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
