#!/usr/bin/python3
"""The desktop's everyday controls, by keys as a surveyor reaches for them: a point clicked in the
plan and deleted with the Delete key (gone from the project, sqlite3), Ctrl+Z bringing it back;
the Units page's choice rows chosen from their lists by keys (Alt+Down, F4, Down, Enter) with the
sheet staying open until OK, the project closed and opened again showing feet in the List Window
and in its stored settings; a point's Properties opened and closed, a name typed there written
when another point is clicked and undone with Ctrl+Z, View > Utility Panel showing and hiding the
panel, View > Floating View opening its window (a second plan at the plan's scale), closing it
and opening it again, the list bar's splitter strip dragged 30 pixels wider and the width stored at
exit, and File > Exit ending the program (the floating view still open) with status 0 and nothing
on standard error.

    /usr/bin/python3 testing/walkthrough/walks/everyday_controls.py \\
        --program build-test/desktop/brannock --out /tmp/everyday_controls
"""
import configparser
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib as wt  # noqa: E402
from walklib import StepFailed  # noqa: E402
import plan_mouse as pm  # noqa: E402  (the plan's state, its place on the screen, a point's place)

LIST_BAR_HEADER = 22                                     # the height of a list bar group's header
LIST_BAR_PROJECTS = (92, wt.LIST_BAR_TOOLS[1] - 5 * LIST_BAR_HEADER)  # the closed Projects group, second of seven
PROPERTY_SHEET_UNITS_TAB = (257, 24)   # the Units tab, from the sheet's upper left corner
UNITS_DEGREES_FORMAT = (100, 216)      # the Units page's Degrees format row, by its name (its twelfth row;
#                                        a click on the value drops its list)
DEGREES_ROW, DISTANCE_ROW, COORDINATE_ROW = 11, 5, 0
US_SURVEY_FOOT = 1200.0 / 3937.0       # metres
CHOSEN = "C3"                           # the field book's point the steps work on


def units_section(walk):
    parser = configparser.RawConfigParser(strict=False)
    parser.optionxform = str
    try:
        parser.read_string(open(os.path.join(walk.project, "qvx_v160.ini"), encoding="latin-1").read())
    except OSError:
        return {}
    return dict(parser.items("Units")) if parser.has_section("Units") else {}


def click_the_point(walk):
    """Clicks the chosen point in the plan; answers it (id, name, northing, easting, height) once
    the plan shows it selected."""
    state = walk.until(lambda: pm.plan_state(walk), 20, "no plan state")
    origin = pm.plan_origin(walk, state)
    target = next(p for p in pm.points(walk) if p[1] == CHOSEN)
    x, y = pm.to_screen(state, origin, target[3], target[2])
    pm.move(walk, x, y)
    walk.run(["xdotool", "click", "1"], check=True)
    walk.until(lambda: (lambda s: s and s["selected"] == [(pm.POINT_TYPE, target[0])])(pm.plan_state(walk)),
               10, "a click on %s did not select it: %s" % (target[1], pm.plan_state(walk)))
    return target


def navigator_names_beside_their_points(walk):
    """The list bar's zoom navigator writes each name beside its own point: level with its mark or
    a line above or below it, never two lines away where it reads as another point's."""
    def labels():
        found = pm.navigator_labels(walk)
        return found or None

    found = walk.until(labels, 20, "the zoom navigator wrote no names")
    pts = {p[1]: p for p in pm.points(walk)}
    east = [p[3] for p in pts.values()]
    north = [p[2] for p in pts.values()]
    side = max(max(east) - min(east), max(north) - min(north), 1.0)
    ce, cn = (max(east) + min(east)) / 2, (max(north) + min(north)) / 2
    away = []
    for (left, top, right, bottom), name in found:
        if name not in pts:
            continue
        x = 64 + (pts[name][3] - ce) * 128 / side
        y = 64 - (pts[name][2] - cn) * 128 / side
        across = min(abs(left - x), abs(right - x))
        down = 0 if top <= y <= bottom else min(abs(top - y), abs(bottom - y))
        if across > 8 or down > 8:
            away.append("%s at (%.0f, %.0f), its name at %s" % (name, x, y, (left, top, right, bottom)))
    walk.note("navigator names: %s" % found)
    if away:
        raise StepFailed("in the zoom navigator names stand away from their points: " + "; ".join(away))
    walk.screenshot("everyday-navigator.png")


def delete_then_undo(walk):
    """A click on a point, the Delete key: the point is gone from the project (sqlite3) and from
    the plan; Ctrl+Z brings it back with its coordinates. The same with the plan's right-button
    menu's Delete."""
    target = click_the_point(walk)
    before = walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point WHERE PointID = %d" % target[0])
    walk.key(walk.main, "Delete")
    walk.until(lambda: not walk.sql("SELECT PointID FROM Point WHERE PointID = %d" % target[0]) or None, 20,
               "the Delete key left %s in the project" % target[1])
    walk.until(lambda: (lambda s: s and not s["selected"])(pm.plan_state(walk)), 10,
               "the plan still shows %s selected after its deletion: %s" % (target[1], pm.plan_state(walk)))
    walk.screenshot("everyday-deleted.png")
    walk.key(walk.main, "ctrl+z")
    walk.until(lambda: walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point WHERE PointID = %d" % target[0]) == before or None,
               20, "Ctrl+Z did not bring %s back as it was %s: %s" % (
                   target[1], before, walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point WHERE Name = '%s'" % target[1])))
    walk.idle()
    walk.screenshot("everyday-undone.png")
    # The plan's right-button menu: Properties, then Delete.
    state = walk.until(lambda: pm.plan_state(walk), 20, "no plan state")
    origin = pm.plan_origin(walk, state)
    x, y = pm.to_screen(state, origin, target[3], target[2])
    pm.move(walk, x, y)
    walk.run(["xdotool", "click", "3"], check=True)
    walk.screenshot("everyday-plan-menu.png")
    walk.run(["xdotool", "key", "Down", "Down", "Return"], check=True)
    walk.until(lambda: not walk.sql("SELECT PointID FROM Point WHERE PointID = %d" % target[0]) or None, 20,
               "the right button's Delete left %s in the project" % target[1])
    walk.key(walk.main, "ctrl+z")
    walk.until(lambda: walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point WHERE PointID = %d" % target[0]) == before or None,
               20, "Ctrl+Z did not bring %s back after the right button's Delete" % target[1])
    walk.idle()


def choose_from_the_list(walk, up, drop, downs, shot):
    """From the row under the pointer's last click, `up` rows up, the row's list dropped down by
    `drop` (keys), `downs` entries down and Enter."""
    for _ in range(up):
        walk.run(["xdotool", "key", "Up"], check=True)
    walk.run(["xdotool", "key", drop], check=True)
    walk.idle()
    walk.screenshot(shot)
    for _ in range(downs):
        walk.run(["xdotool", "key", "Down"], check=True)
    walk.run(["xdotool", "key", "Return"], check=True)
    walk.idle()


def units_chosen_by_keys(walk):
    """The list bar's Projects > Project Properties, its Units page: Distance units chosen from
    the row's list by Alt+Down, Down and Enter (US survey feet), the coordinates' units by F4 the
    same way; Enter ends the row's edit and leaves the sheet open; OK stores them."""
    main = walk.main
    walk.click(main, *LIST_BAR_PROJECTS)
    walk.idle()
    walk.click(main, wt.LIST_BAR_FIRST_ITEM[0], wt.LIST_BAR_FIRST_ITEM[1] - 1 + 2 * LIST_BAR_HEADER)
    sheet = walk.window("Project Properties", 30)
    walk.idle()
    walk.click(sheet, *PROPERTY_SHEET_UNITS_TAB)
    walk.idle()
    walk.click(sheet, *UNITS_DEGREES_FORMAT)
    walk.idle()
    # Distance units, in the list's order: ... Links, Meters, Namibian meters, US survey feet.
    choose_from_the_list(walk, DEGREES_ROW - DISTANCE_ROW, "alt+Down", 2, "everyday-units-distance-list.png")
    if not walk.windows("Project Properties"):
        raise StepFailed("Enter on the Distance units list closed the property sheet")
    # Coordinate units: International feet, Links, Meters, Namibian meters, US survey feet.
    choose_from_the_list(walk, DISTANCE_ROW - COORDINATE_ROW, "F4", 2, "everyday-units-coordinate-list.png")
    if not walk.windows("Project Properties"):
        raise StepFailed("Enter on the Coordinate units list closed the property sheet")
    walk.screenshot("everyday-units-chosen.png")
    wt.close_the_property_sheet(walk)
    walk.until(lambda: (lambda u: u.get("Distance") == "7" and u.get("Coordinate") == "7" or None)(units_section(walk)), 20,
               "the Units page did not store US survey feet: %s" % units_section(walk))


def the_reopened_project_shows_feet(walk):
    """File > Close Project, then the first recent project: the stored settings keep US survey
    feet, and the List Window shows a clicked point's coordinates in feet (the project's metres
    divided by the US survey foot)."""
    title = re.escape(wt.PROJECT) + r" - Corvane Fenwold( - \[Survey\])?"
    walk.key(walk.main, "alt+f")
    walk.key(walk.main, "c")
    walk.answer_messages(60, until=lambda: not walk.windows(title))
    walk.until(lambda: not walk.windows(title) or None, 60, "the project stayed open after File > Close Project")
    walk.idle()
    walk.key(walk.main, "alt+f")
    walk.key(walk.main, "1")
    walk.answer_messages(60, until=lambda: walk.windows(title))
    walk.window(title, 60)
    walk.idle()
    units = units_section(walk)
    walk.note("the Units section after the reopening: %s" % units)
    if units.get("Distance") != "7" or units.get("Coordinate") != "7":
        raise StepFailed("the reopened project's settings lost US survey feet: %s" % units)
    target = click_the_point(walk)
    rows = walk.until(lambda: (lambda r: r if r and len(r) == 2 else None)(pm.list_window(walk)), 10,
                      "the List Window does not list the one selected point: %s" % pm.list_window(walk))
    walk.note("List Window: %s" % rows)
    row = dict(zip(rows[0], rows[1]))
    for caption, metres in (("Northing", target[2]), ("Easting", target[3])):
        shown = re.sub(r"[^0-9.\-]", "", row.get(caption, ""))
        if not shown or abs(float(shown) - metres / US_SURVEY_FOOT) > 0.01:
            raise StepFailed("the List Window shows %s %r for %s, not %.3f US survey feet (%.4f m)" % (
                caption, row.get(caption), target[1], metres / US_SURVEY_FOOT, metres))
    walk.click(walk.main, *wt.VIEW_MENU)
    walk.run(["xdotool", "key", "w"], check=True)
    walk.idle()
    walk.screenshot("everyday-feet.png")
    # The List Window goes again: it would cover the point in the plan.
    walk.click(walk.main, *wt.VIEW_MENU)
    walk.run(["xdotool", "key", "w"], check=True)
    walk.idle()


def properties_opened_and_closed(walk):
    """A double click on the point opens its properties (its name and coordinates, now in feet);
    Escape closes the window again."""
    state = walk.until(lambda: pm.plan_state(walk), 10, "no plan state")
    origin = pm.plan_origin(walk, state)
    target = next(p for p in pm.points(walk) if p[1] == CHOSEN)
    x, y = pm.to_screen(state, origin, target[3], target[2])
    pm.move(walk, x, y)
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    window = walk.until(lambda: (lambda l: l and "shown 1" in l and ("record %d %d" % (pm.POINT_TYPE, target[0])) in l)(pm.property_window(walk))
                        and walk.windows("^Properties$"), 20, "a double click on %s did not open its properties" % target[1])[0]
    walk.idle()
    walk.screenshot("everyday-properties.png")
    walk.key(window, "Escape")
    walk.gone(window, 10, "the property window (Escape)")


def a_name_typed_in_properties_is_written_and_undone(walk):
    """A point renamed in its Properties by keys (the name field has the keyboard when the window
    opens): a click on another point of the plan writes the new name into the project (sqlite3),
    its coordinates as they were; Ctrl+Z gives the old name back."""
    state = walk.until(lambda: pm.plan_state(walk), 10, "no plan state")
    origin = pm.plan_origin(walk, state)
    points = pm.points(walk)
    target = next(p for p in points if p[1] == CHOSEN)
    other = next(p for p in points if p[1] != CHOSEN and abs(p[2] - target[2]) + abs(p[3] - target[3]) > 1)
    row = "SELECT Name, Northing, Easting, Elevation FROM Point WHERE PointID = %d" % target[0]
    before = walk.sql(row)
    x, y = pm.to_screen(state, origin, target[3], target[2])
    pm.move(walk, x, y)
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    window = walk.until(lambda: (lambda l: l and "shown 1" in l and ("record %d %d" % (pm.POINT_TYPE, target[0])) in l)(pm.property_window(walk))
                        and walk.windows("^Properties$"), 20, "a double click on %s did not open its properties" % target[1])[0]
    walk.idle()
    walk.key(window, "ctrl+a")
    walk.type(window, "C3-KERB")
    walk.idle()
    # The window stands beside the main window, so that the plan's points can be clicked.
    walk.run(["xdotool", "windowmove", "--sync", window, str(walk.size(walk.main)[0] + 8), "0"], check=True)
    walk.idle()
    walk.screenshot("everyday-renamed.png")
    x, y = pm.to_screen(state, origin, other[3], other[2])
    pm.move(walk, x, y)
    walk.run(["xdotool", "click", "1"], check=True)
    renamed = walk.until(lambda: (lambda r: r and r[0][0] == "C3-KERB" and r)(walk.sql(row)), 20,
                         "the name typed into the properties of %s was not written when %s was clicked: %s"
                         % (target[1], other[1], walk.sql(row)))
    if renamed[0][1:] != before[0][1:]:
        raise StepFailed("renaming %s moved it: %s, before %s" % (target[1], renamed, before))
    walk.note("renamed in its properties: %s -> %s" % (before, renamed))
    walk.key(walk.main, "ctrl+z")
    walk.until(lambda: walk.sql(row) == before or None, 20,
               "Ctrl+Z did not give %s its name back: %s" % (target[1], walk.sql(row)))
    walk.idle()
    walk.screenshot("everyday-rename-undone.png")
    # The point selected again, as the steps after this one expect.
    x, y = pm.to_screen(state, origin, target[3], target[2])
    pm.move(walk, x, y)
    walk.run(["xdotool", "click", "1"], check=True)
    walk.until(lambda: (lambda s: s and s["selected"] == [(pm.POINT_TYPE, target[0])])(pm.plan_state(walk)),
               10, "a click on %s did not select it again: %s" % (target[1], pm.plan_state(walk)))
    walk.key(window, "Escape")
    walk.gone(window, 10, "the property window (Escape)")


LIST_BAR_EXPORT = (92, wt.LIST_BAR_TOOLS[1] - LIST_BAR_HEADER)  # the closed Export group, sixth of seven
LIST_BAR_EXPORT_FIRST = wt.LIST_BAR_FIRST_ITEM[1] + 5 * LIST_BAR_HEADER    # its first item once open, below five headers
LIST_BAR_EXPORT_SCROLL = (167, 403)                                    # the open Export group's scroll arrow


def the_list_bars_shapefile_opens_the_shapefile_writer(walk):
    """The list bar's Export > Shapefile: the shapefile writer's save dialog comes at once (no
    export dialog to choose in), and the selected point goes to a shapefile that ogrinfo reads."""
    main = walk.main
    walk.click(main, *LIST_BAR_EXPORT)
    walk.idle()
    walk.screenshot("everyday-list-bar-export.png")
    # Its fourth item, Shapefile, once the group's scroll arrow has moved it up by one.
    walk.click(main, *LIST_BAR_EXPORT_SCROLL)
    walk.idle()
    walk.click(main, wt.LIST_BAR_FIRST_ITEM[0], LIST_BAR_EXPORT_FIRST - 1 + 2 * wt.LIST_BAR_ITEM_SPACING)
    chooser = walk.window("Save As", 20)
    if walk.windows("^Export$"):
        raise StepFailed("the list bar's Shapefile opened the export dialog, not the shapefile writer")
    walk.screenshot("everyday-shapefile-save.png")
    folder = os.path.join(walk.work, "shapes")
    os.makedirs(folder, exist_ok=True)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, os.path.join(folder, "points.dbf"))
    walk.key(chooser, "Return")
    walk.answer_messages(30, until=lambda: any(f.lower().endswith(".shp") for f in os.listdir(folder)))
    shapes = [f for f in os.listdir(folder) if f.lower().endswith(".shp")]
    if not shapes:
        raise StepFailed("the shapefile writer wrote no shapefile in %s: %s" % (folder, os.listdir(folder)))
    walk.until(lambda: not walk.windows("Save As") or None, 30, "the save dialog stayed")
    # The point clicked last is the selection: the export takes it alone, as the export dialog's
    # "Selected records" would.
    counted, names = 0, []
    for shape in shapes:
        info = walk.run(["ogrinfo", "-ro", "-al", os.path.join(folder, shape)])
        if "Geometry: 3D Point" not in info and "Geometry: Point" not in info:
            continue
        found = re.search(r"Feature Count: (\d+)", info)
        counted += int(found.group(1)) if found else 0
        names += re.findall(r"^\s+\w*Name\w* \(String\) = (.*)$", info, re.M)
    walk.note("the list bar's Shapefile wrote %s: %d point features, named %s" % (sorted(os.listdir(folder)), counted, names))
    if counted != 1 or CHOSEN not in names:
        raise StepFailed("the shapefiles hold %d point features named %s, not the selected point %s" % (counted, names, CHOSEN))


def main_window_origin(walk):
    info = walk.run(["xwininfo", "-id", walk.main])
    return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1)),
            int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1)))


def the_utility_panel_shows_and_hides_from_the_view_menu(walk):
    """View > Utility Panel shows the panel along the bottom, over what was the plan's foot (the
    plan's white gives way to the panel's face); a double click on its face floats it at 400 x 74
    and another docks it again; chosen again from the menu it hides."""
    mx, my = main_window_origin(walk)
    mw, mh = walk.size(walk.main)

    def white_at_the_foot(name):
        shot = walk.screenshot(name)
        width, _, raw = walk.pixels(shot)
        white = total = 0
        for y in range(my + mh - 80, my + mh - 40, 4):
            for x in range(mx + 250, mx + mw - 40, 8):
                at = (y * width + x) * 3
                total += 1
                white += raw[at:at + 3] == b"\xff\xff\xff"
        return white / max(total, 1), shot

    def choose():
        walk.key(walk.main, "alt+v")
        walk.menu_open()
        walk.press("u")
        walk.idle()

    before, shot = white_at_the_foot("utility-panel-hidden.png")
    if before < 0.8:
        raise StepFailed("the plan does not reach the window's foot before the panel is shown (%s)" % shot)
    choose()
    shown, shot = walk.until(lambda: (lambda r: r if r[0] < 0.2 else None)(white_at_the_foot("utility-panel-shown.png")),
                             10, "View > Utility Panel showed no panel at the window's foot")
    # A double click on the panel's face left of its tab window floats it in a window of its own
    # at its floating size; a double click there again docks it back at the foot.
    walk.run(["xdotool", "mousemove", "--window", walk.main, "1", str(mh - 45)], check=True)
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    floating = walk.window("Utility Panel", 10)
    fw, fh = walk.size(floating)
    shot = walk.screenshot("utility-panel-floating.png")
    walk.note("the utility panel floats in a window of %d x %d (%s)" % (fw, fh, shot))
    if not (395 <= fw <= 420 and 70 <= fh <= 110):
        raise StepFailed("the floating utility panel is %d x %d, not its floating size 400 x 74" % (fw, fh))
    walk.run(["xdotool", "mousemove", "--window", floating, "1", str(fh - 20)], check=True)
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    walk.until(lambda: not walk.windows("Utility Panel") or None, 10, "a double click did not dock the utility panel again")
    walk.until(lambda: (lambda r: r if r[0] < 0.2 else None)(white_at_the_foot("utility-panel-docked-again.png")),
               10, "the utility panel docked again is not at the window's foot")
    choose()
    hidden, shot = walk.until(lambda: (lambda r: r if r[0] >= 0.8 else None)(white_at_the_foot("utility-panel-hidden-again.png")),
                              10, "View > Utility Panel chosen again did not hide the panel")
    walk.note("white at the window's foot: %.2f, with the utility panel %.2f, hidden again %.2f" % (before, shown, hidden))


def the_floating_view_opens_and_closes_from_the_view_menu(walk):
    """View > Floating View opens a small window titled "Floating View" over the plan: a second
    plan window of the project at the plan's scale, drawing the project's points; chosen again
    from the menu it closes, and a third time it opens again and is left open for File > Exit."""
    def choose():
        walk.key(walk.main, "alt+v")
        walk.menu_open()
        walk.press("o")
        walk.idle()

    def plan_files():
        folder = pm.state_folder(walk)
        return {n for n in os.listdir(folder) if re.fullmatch(r"plan-\d+\.txt", n)}

    main = walk.until(lambda: pm.plan_state(walk), 10, "no plan state before the floating view")
    before = plan_files()
    choose()
    floating = walk.window("Floating View", 10)
    fw, fh = walk.size(floating)
    # The floating view's own plan window writes a state file of its own.
    new = walk.until(lambda: sorted(plan_files() - before) or None, 10, "the floating view draws no plan")
    copy = walk.until(lambda: pm.plan_state(walk) if pm.plan_state(walk) and pm.plan_state(walk)["size"] != main["size"] else None,
                      10, "the floating view's plan window wrote no state of its own size")
    shot = walk.screenshot("floating-view-open.png")
    walk.note("View > Floating View opened a window of %d x %d (%s); its plan window %s is %d x %d at 1:%.0f, "
              "the plan 1:%.0f; names drawn in it: %s" % (fw, fh, shot, new[0], copy["size"][0], copy["size"][1],
                                                           copy["scale"], main["scale"],
                                                           ", ".join(sorted(t for _, t in copy["labels"]))))
    if not (150 <= fw <= 260 and 100 <= fh <= 200):
        raise StepFailed("the floating view is %d x %d, not about 200 x 150" % (fw, fh))
    if abs(copy["scale"] - main["scale"]) > 1e-6 * main["scale"]:
        raise StepFailed("the floating view shows 1:%.0f, not the plan's 1:%.0f" % (copy["scale"], main["scale"]))
    if not copy["labels"]:
        raise StepFailed("the floating view draws no point names (%s)" % shot)
    choose()
    walk.until(lambda: not walk.windows("Floating View") or None, 10, "View > Floating View chosen again did not close it")
    walk.note("chosen again it closed (%s)" % walk.screenshot("floating-view-closed.png"))
    # The plan window is the active view again: the command opens the floating view at once. It
    # stays open to the end of the walk: File > Exit closes the program with it.
    choose()
    walk.window("Floating View", 10)
    walk.note("chosen a third time it opened again and stays open (%s)" % walk.screenshot("floating-view-again.png"))


def the_list_bars_strip_dragged_right_widens_it(walk):
    """The list bar's splitter strip (the 5 pixels along its right edge) dragged 30 pixels to the
    right: the strip is drawn 30 pixels further right, and the width is stored at exit (the step
    after File > Exit reads it)."""
    mx, my = main_window_origin(walk)
    strip, row = wt.LIST_BAR_WIDTH - 3, 300
    before = walk.screenshot("listbar-before-drag.png")
    width, _, raw = walk.pixels(before)

    def colour(shot_raw, x):
        at = ((my + row) * width + mx + x) * 3
        return tuple(shot_raw[at:at + 3])

    strip_colour = colour(raw, strip)
    if colour(raw, strip + 30) == strip_colour:
        raise StepFailed("the list bar's strip is not told apart from what lies right of it (%s)" % before)
    walk.run(["xdotool", "mousemove", "--window", walk.main, str(strip), str(row), "mousedown", "1",
              "mousemove", "--window", walk.main, str(strip + 15), str(row),
              "mousemove", "--window", walk.main, str(strip + 30), str(row), "mouseup", "1"], check=True)
    walk.idle()

    def moved():
        shot = walk.screenshot("listbar-after-drag.png")
        _, _, after = walk.pixels(shot)
        return colour(after, strip + 30) == strip_colour and colour(after, strip) != strip_colour

    walk.until(moved, 10, "the list bar's strip did not move 30 pixels right (listbar-after-drag.png)")
    walk.note("the list bar's strip moved from x=%d to x=%d, colour %s" % (strip, strip + 30, strip_colour))


def the_list_bars_width_is_stored_at_exit(walk):
    hive = open(os.path.join(walk.settings, "user.hive"), encoding="utf-8", errors="replace").read()
    found = re.search(r'^value "Listbar width" dword (-?\d+)$', hive, re.M)
    if not found or int(found.group(1)) != wt.LIST_BAR_WIDTH + 30:
        raise StepFailed("the settings hold the list bar width %s, not %d" %
                         (found.group(1) if found else "nowhere", wt.LIST_BAR_WIDTH + 30))
    walk.note("stored list bar width: " + found.group(1))


def exit_cleanly(walk):
    """File > Exit after the property window was opened: status 0 and nothing on standard error
    but the platform's own notes."""
    walk.key(walk.main, "alt+f")
    walk.menu_open()
    # The last key ends the program: it is sent without waiting for the program to answer.
    subprocess.run(["xdotool", "key", "x"], env=walk.env, check=True, timeout=30)
    walk.until_ended(60, "the program did not end after File > Exit", key=None)
    with open(walk.stderr_path, errors="replace") as f:
        written = f.read()
    notes = [line for line in written.splitlines() if line.strip() and not line.startswith("qt.qpa.")]
    if walk.app.returncode != 0:
        raise StepFailed("the program ended with status %d after File > Exit: %s" % (walk.app.returncode, written[-2000:]))
    if notes:
        raise StepFailed("the program wrote on standard error: " + "\n".join(notes)[-2000:])


def the_list_bar_file_of_this_build(walk):
    """A list bar file in the program's folder is read as the shipped list while the user has none:
    one an older program wrote there, whose Shapefile item still names the shapefile writer by an
    older name, goes, and this program writes the user's own in the walk's settings folder."""
    path = os.path.join(os.path.dirname(walk.program), "ProjBar.csv")
    try:
        stale = '"Export|Shape Files"' in open(path, encoding="latin-1").read()
    except OSError:
        stale = False
    if stale:
        os.remove(path)
        walk.note("removed the list bar file an older program wrote: " + path)


BEFORE_THE_START = [("ask the program for its views' state", pm.ask_for_the_views_state),
                    ("the list bar file is this build's", the_list_bar_file_of_this_build)]

STEPS = BEFORE_THE_START + wt.FROM_FIELD_FILES + [
    ("the zoom navigator writes each name beside its own point", navigator_names_beside_their_points),
    ("a point clicked and deleted with the Delete key, Ctrl+Z brings it back", delete_then_undo),
    ("the Units page's choices made from their lists by keys", units_chosen_by_keys),
    ("the project closed and opened again shows feet", the_reopened_project_shows_feet),
    ("a point's Properties opened and closed", properties_opened_and_closed),
    ("a name typed into a point's Properties is written when another point is clicked, Ctrl+Z undoes it",
     a_name_typed_in_properties_is_written_and_undone),
    ("the list bar's Shapefile opens the shapefile writer", the_list_bars_shapefile_opens_the_shapefile_writer),
    ("View > Utility Panel shows the panel at the window's foot and hides it again",
     the_utility_panel_shows_and_hides_from_the_view_menu),
    ("View > Floating View opens the floating view and closes it again",
     the_floating_view_opens_and_closes_from_the_view_menu),
    ("the list bar's splitter strip dragged 30 pixels right widens the bar", the_list_bars_strip_dragged_right_widens_it),
    ("File > Exit ends the program with status 0 and a clean standard error", exit_cleanly),
    ("the list bar's new width is stored at exit", the_list_bars_width_is_stored_at_exit),
]

if __name__ == "__main__":
    sys.exit(wt.main(STEPS))
