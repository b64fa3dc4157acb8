#!/usr/bin/python3
"""The tools that take their positions from the plan: on the imported field files, Tools >
Inverse from two clicks on points of the Survey plan (the names picked, the grid azimuth and
distance against atan2(dE, dN) and the distance of the coordinates the project holds, read with
sqlite3), Tools > Measure following the pointer and four clicks on the corners of a square (its
area), and Tools > Pan To with a point's name typed (its coordinates shown, OK centring the plan
on it); Survey > Key In Point's coordinate taking a clicked point's; File > Plot Set-up's origin
following the pointer, given back when the pointer leaves without a click and placed by a click
(the project's settings file keeping it after OK). The dialogs' fields are read as a screen reader
reads them; the plan's extent from the state the program writes (CORVANE_VIEW_STATE).

    /usr/bin/python3 testing/walkthrough/walks/plan_picks.py \\
        --program build-test/desktop/brannock --out /tmp/plan_picks
"""
import math
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib as wt  # noqa: E402
from walklib import StepFailed  # noqa: E402
import plan_mouse as pm  # noqa: E402

INVERSE, MEASURE, PAN_TO, PLOT_SETUP = 1544, 231, 206, 151   # the dialogs' templates
PLOT_EASTING, PLOT_NORTHING, PLOT_SCALE, PLOT_AZIMUTH = 1209, 1208, 1081, 1047
KEY_IN = 2076                                # Survey > Key In Point (the survey library's)
KEY_IN_FIRST_COORDINATE = 1445
KEY_IN_NAME, KEY_IN_CODE = 1795, 1448
INSERT_AZIMUTH, AZIMUTH_FROM, AZIMUTH_TO, AZIMUTH_CLOSE = 9005, 9022, 1559, 3   # Survey > Insert Azimuth
DIALOG_PLACE = (830, 60)                     # beside the main window, off the plan
SCREEN_WIDTH = 1280

READ_EDITS = r"""
import dbus, re, sys
bus = dbus.bus.BusConnection(sys.argv[1])
a11y = dbus.bus.BusConnection(str(bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")))
ACC = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
PROPS = "org.freedesktop.DBus.Properties"
def walk(name, path, depth, inside):
    o = a11y.get_object(name, path)
    try:
        text = str(o.Get(ACC, "Name", dbus_interface=PROPS))
        role = str(o.GetRoleName(dbus_interface=ACC))
        children = o.GetChildren(dbus_interface=ACC)
    except dbus.DBusException as e:
        print("%s %s: %s" % (name, path, e), file=sys.stderr)
        return
    inside = inside or (role in ("frame", "dialog", "window") and re.search(sys.argv[2], text) is not None)
    if inside and role in ("text", "entry"):
        try:
            count = int(o.Get(TEXT, "CharacterCount", dbus_interface=PROPS))
            value = str(o.GetText(0, count, dbus_interface=TEXT))
        except dbus.DBusException:
            value = text
        print(value.replace("\n", " "))
    if depth < 14:
        for child_name, child_path in children:
            walk(str(child_name), str(child_path), depth + 1, inside)
walk("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", 0, False)
"""


def edits(walk, title):
    """The texts of the edit boxes of the window titled so, in the dialog's order, as a screen
    reader reads them."""
    r = subprocess.run(["/usr/bin/python3", "-c", READ_EDITS, walk.env["DBUS_SESSION_BUS_ADDRESS"], title],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed("the dialog %s could not be read over the accessibility bus: %s" % (title, r.stderr.strip()[-300:]))
    return r.stdout.split("\n")[:-1]


def number(text):
    found = re.search(r"-?\d[\d,]*(?:\.\d+)?", text or "")
    return float(found.group(0).replace(",", "")) if found else None


def open_tool(walk, key, title, template, menu="alt+t", resources="brannock/Brannock.ui"):
    """Tools > the tool (or another menu's), its dialog moved beside the main window (off the plan)."""
    walk.key(walk.main, menu)
    if isinstance(key, tuple):
        walk.menu_open()
        walk.press(*key)
    else:
        walk.press(key)
    dialog = walk.window("^%s$" % re.escape(title), 20)
    # As far right as its width lets it stay on the screen.
    width, _ = walk.size(dialog)
    walk.run(["xdotool", "windowmove", dialog, str(min(DIALOG_PLACE[0], SCREEN_WIDTH - width - 4)), str(DIALOG_PLACE[1])], check=True)
    walk.settle()
    if template is not None:
        walk.layouts[template] = wt.dialog_layouts(os.path.join(wt.SOURCE, "resources", *resources.split("/")))[template]
    return dialog


def the_plan(walk):
    state = walk.until(lambda: pm.plan_state(walk), 10, "no plan state")
    return state, pm.plan_origin(walk, state)


def lone_points(walk, state, origin, margin=12):
    """The positioned points shown in the plan's window with no other point within `margin`
    pixels: a click on one picks that one."""
    w, h = state["size"]
    placed = pm.points(walk)
    on_screen = [(p, pm.to_screen(state, origin, p[3], p[2])) for p in placed]
    inside = [(p, xy) for p, xy in on_screen
              if origin[0] + 20 < xy[0] < origin[0] + w - 20 and origin[1] + 20 < xy[1] < origin[1] + h - 20]
    return [(p, xy) for p, xy in inside
            if all(q is p or math.hypot(xy[0] - v[0], xy[1] - v[1]) > margin for q, v in on_screen)]


def click_at(walk, x, y):
    pm.move(walk, x - 3, y - 3)
    pm.move(walk, x, y)
    walk.run(["xdotool", "click", "1"], check=True)
    walk.settle()


def red_along(walk, shot, start, end):
    """How many of the samples along the segment between two screen points have a red pixel
    (the dialogs' lines over the plan) within a pixel of them, and how many samples there were."""
    width, height, raw = walk.pixels(shot)
    samples = [(start[0] + (end[0] - start[0]) * t / 40, start[1] + (end[1] - start[1]) * t / 40) for t in range(8, 33)]
    hits = 0
    for x, y in samples:
        found = False
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                px, py = int(round(x)) + dx, int(round(y)) + dy
                if 0 <= px < width and 0 <= py < height:
                    r, g, b = raw[(py * width + px) * 3:(py * width + px) * 3 + 3]
                    found = found or (r > 150 and g < 100 and b < 100)
        hits += found
    return hits, len(samples)


def dms(text):
    """Degrees of an angle written as degrees, minutes and seconds (or decimal degrees)."""
    parts = [float(v) for v in re.findall(r"\d+(?:\.\d+)?", text or "")]
    if not parts:
        return None
    return parts[0] + (parts[1] / 60 if len(parts) > 1 else 0) + (parts[2] / 3600 if len(parts) > 2 else 0)


def inverse_by_two_clicks_on_points(walk):
    """Tools > Inverse, then a click on one point of the plan and a click on another: From and To
    take their names, and the grid distance is the one of the coordinates the project holds."""
    state, origin = the_plan(walk)
    lone = lone_points(walk, state, origin)
    if len(lone) < 2:
        raise StepFailed("fewer than two points stand apart in the plan: %s" % [p[1] for p, _ in lone])
    # The two points farthest apart.
    a, b = max(((p, q) for p in lone for q in lone if p is not q),
               key=lambda pq: math.hypot(pq[0][1][0] - pq[1][1][0], pq[0][1][1] - pq[1][1][1]))
    dialog = open_tool(walk, "i", "Inverse", INVERSE)
    walk.screenshot("plan-picks-inverse-open.png")
    click_at(walk, *a[1])
    walk.screenshot("plan-picks-inverse-from.png")
    # The pointer on the second point previews the line before the click.
    pm.move(walk, b[1][0] - 2, b[1][1])
    pm.move(walk, *b[1])
    walk.screenshot("plan-picks-inverse-preview.png")
    walk.run(["xdotool", "click", "1"], check=True)
    walk.settle()
    shot = walk.screenshot("plan-picks-inverse.png")
    drawn, samples = red_along(walk, shot, a[1], b[1])
    walk.note("the inverse's line drawn at %d of %d places between %s and %s" % (drawn, samples, a[0][1], b[0][1]))
    if drawn < samples * 0.8:
        raise StepFailed("the plan does not draw the inverse's line from %s to %s (%d of %d places, %s)"
                         % (a[0][1], b[0][1], drawn, samples, shot))
    names = walk.until(lambda: (lambda t: t if len(t) >= 5 and t[1] else None)(edits(walk, "^Inverse$")), 20,
                       "the Inverse dialog's fields could not be read")
    walk.note("Inverse fields after the clicks on %s and %s: %s" % (a[0][1], b[0][1], names))
    if names[0] != a[0][1] or names[1] != b[0][1]:
        raise StepFailed("the clicks on %s and %s gave From %r and To %r (%s)" % (a[0][1], b[0][1], names[0], names[1], shot))
    rows = {r[0]: (float(r[1]), float(r[2])) for r in walk.sql(
        "SELECT Name, Easting, Northing FROM Point WHERE Name IN ('%s', '%s')" % (a[0][1], b[0][1]))}
    (e1, n1), (e2, n2) = rows[a[0][1]], rows[b[0][1]]
    distance = math.hypot(e2 - e1, n2 - n1)
    azimuth = math.degrees(math.atan2(e2 - e1, n2 - n1)) % 360
    # After the two names the hidden field the picks come through (the point under the pointer),
    # then the results: grid azimuth, grid distance, delta elevation and the details.
    results = [t for t in names[3:] if t.strip()]
    shown_distance = next((number(t) for t in results if number(t) is not None and abs(number(t) - distance) < 0.002), None)
    walk.note("stored %s %.4f %.4f, %s %.4f %.4f: grid distance %.4f, atan2 azimuth %.6f deg; the dialog shows %s"
              % (a[0][1], e1, n1, b[0][1], e2, n2, distance, azimuth, results))
    if shown_distance is None:
        raise StepFailed("the Inverse dialog shows no grid distance of %.3f between %s and %s: %s (%s)"
                         % (distance, a[0][1], b[0][1], results, shot))
    # The grid azimuth, to the tenth of a second the dialog shows.
    shown_azimuth = dms(results[0]) if results else None
    if shown_azimuth is None or abs((shown_azimuth - azimuth + 180) % 360 - 180) > 0.06 / 3600:
        raise StepFailed("the Inverse dialog's grid azimuth %s is not atan2(dE, dN) = %.6f deg (%s)"
                         % (results[0] if results else None, azimuth, shot))
    walk.note("the grid azimuth %s reads atan2(dE, dN) = %.6f deg (%.2f\" apart); the grid distance %s, the stored %.4f"
              % (results[0], azimuth, abs((shown_azimuth - azimuth + 180) % 360 - 180) * 3600, shown_distance, distance))
    walk.click_control(dialog, INVERSE, 2)
    walk.gone(dialog, 20, "Inverse (Close)")


def measure_follows_the_pointer_around_a_square(walk):
    """Tools > Measure: the pointer over the plan shows its position in the dialog as it moves;
    clicks on three corners of a square and the pointer on the fourth show the square's area,
    and the fourth click and the pointer back on the first the same."""
    state, origin = the_plan(walk)
    w, h = state["size"]
    placed = [pm.to_screen(state, origin, p[3], p[2]) for p in pm.points(walk)]
    side = 120
    # A square of the plan's window clear of every point (a corner on a point would take it).
    centre = None
    for cx in range(origin[0] + 90, origin[0] + w - 90, 20):
        for cy in range(origin[1] + 90, origin[1] + h - 90, 20):
            corners = [(cx - side / 2, cy - side / 2), (cx + side / 2, cy - side / 2),
                       (cx + side / 2, cy + side / 2), (cx - side / 2, cy + side / 2)]
            if all(math.hypot(x - px, y - py) > 10 for x, y in corners for px, py in placed):
                centre = corners
                break
        if centre:
            break
    if not centre:
        raise StepFailed("no square of %d pixels clear of the points in the plan" % side)
    corners = centre
    dialog = open_tool(walk, "e", "Measure", MEASURE)
    # The pointer moving over the plan: the easting and northing follow it.
    followed = []
    for x, y in ((origin[0] + w * 0.3, origin[1] + h * 0.4), (origin[0] + w * 0.6, origin[1] + h * 0.7)):
        pm.move(walk, x - 2, y)
        pm.move(walk, x, y)
        east, north = pm.to_world(state, origin, round(x), round(y))
        fields = walk.until(lambda: (lambda t: t if len(t) >= 2 and number(t[0]) is not None else None)(edits(walk, "^Measure$")),
                            20, "the Measure dialog shows no position under the pointer")
        followed.append((east, north, fields[:2]))
        per_pixel = (state["extent"][2] - state["extent"][0]) / w
        if abs(number(fields[0]) - east) > 2 * per_pixel or abs(number(fields[1]) - north) > 2 * per_pixel:
            raise StepFailed("with the pointer on %.3f %.3f the Measure dialog shows %s" % (east, north, fields[:2]))
    walk.note("Measure follows the pointer: %s" % followed)
    walk.screenshot("plan-picks-measure-follows.png")
    for x, y in corners[:3]:
        click_at(walk, x, y)
    pm.move(walk, corners[3][0] - 2, corners[3][1])
    pm.move(walk, *corners[3])
    world = [pm.to_world(state, origin, round(x), round(y)) for x, y in corners]
    area = abs(sum(world[i][0] * world[(i + 1) % 4][1] - world[(i + 1) % 4][0] * world[i][1] for i in range(4))) / 2
    shot = walk.screenshot("plan-picks-measure-square.png")
    drawn = [red_along(walk, shot, corners[i], corners[i + 1]) for i in range(3)]
    walk.note("the measured chain drawn at %s places of its three sides" % drawn)
    if any(hits < samples * 0.8 for hits, samples in drawn):
        raise StepFailed("the plan does not draw the measured chain along the square's sides (%s, %s)" % (drawn, shot))
    fields = walk.until(lambda: (lambda t: t if len(t) >= 6 and number(t[5]) is not None else None)(edits(walk, "^Measure$")),
                        20, "the Measure dialog shows no area with three corners clicked (%s)" % shot)
    walk.note("Measure with three corners clicked and the pointer on the fourth: %s; the square's area %.3f" % (fields, area))
    if abs(number(fields[5]) - area) > 0.005 * area:
        raise StepFailed("the Measure dialog's area is %s, the square's %.3f (%s)" % (fields[5], area, shot))
    click_at(walk, *corners[3])
    pm.move(walk, corners[0][0] + 2, corners[0][1])
    pm.move(walk, *corners[0])
    shot = walk.screenshot("plan-picks-measure-closed.png")
    fields = edits(walk, "^Measure$")
    walk.note("Measure with four corners clicked and the pointer on the first: %s" % fields)
    if len(fields) < 6 or number(fields[5]) is None or abs(number(fields[5]) - area) > 0.005 * area:
        raise StepFailed("with the square closed the Measure dialog's area is %s, the square's %.3f (%s)"
                         % (fields[5:6], area, shot))
    perimeter = sum(math.hypot(world[(i + 1) % 4][0] - world[i][0], world[(i + 1) % 4][1] - world[i][1]) for i in range(4))
    if number(fields[4]) is None or abs(number(fields[4]) - perimeter) > 0.005 * perimeter:
        raise StepFailed("with the square closed the Measure dialog's length is %s, the square's perimeter %.3f"
                         % (fields[4], perimeter))
    # No click measured selected anything.
    state = pm.plan_state(walk)
    if state and state["selected"]:
        raise StepFailed("the Measure clicks selected %s" % state["selected"])
    walk.click_control(dialog, MEASURE, 2)
    walk.gone(dialog, 20, "Measure (Close)")


def pan_to_a_typed_point_name(walk):
    """Tools > Pan To with a point's name typed: its easting and northing show, and OK centres
    the plan on it at the same scale."""
    state, origin = the_plan(walk)
    w, h = state["size"]
    x1, y1, x2, y2 = state["extent"]
    placed = pm.points(walk)
    # The point farthest from the plan's centre.
    target = max(placed, key=lambda p: math.hypot(p[3] - (x1 + x2) / 2, p[2] - (y1 + y2) / 2))
    dialog = open_tool(walk, "p", "Pan To", PAN_TO)
    walk.type(dialog, target[1])
    walk.settle()
    fields = walk.until(lambda: (lambda t: t if len(t) >= 3 and number(t[1]) is not None else None)(edits(walk, "^Pan To$")), 20,
                        "Pan To shows no coordinates for the point %s typed" % target[1])
    shot = walk.screenshot("plan-picks-pan-to-typed.png")
    walk.note("Pan To with %s typed: %s (the project holds E %.4f N %.4f)" % (target[1], fields, target[3], target[2]))
    if fields[0] != target[1] or abs(number(fields[1]) - target[3]) > 0.001 or abs(number(fields[2]) - target[2]) > 0.001:
        raise StepFailed("Pan To with %s typed shows %s, not E %.3f N %.3f (%s)" % (target[1], fields, target[3], target[2], shot))
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "Pan To (OK)")

    def centred():
        s = pm.plan_state(walk)
        if not s:
            return None
        cx, cy = (s["extent"][0] + s["extent"][2]) / 2, (s["extent"][1] + s["extent"][3]) / 2
        return s if abs(cx - target[3]) < (x2 - x1) / w and abs(cy - target[2]) < (y2 - y1) / h else None

    moved = walk.until(centred, 20, "OK of Pan To left the plan at %s, not centred on %s" % (pm.plan_state(walk), target[1]))
    walk.screenshot("plan-picks-pan-to.png")
    walk.note("the plan after Pan To %s: extent %s, scale %s (before %s, %s)" %
              (target[1], moved["extent"], moved.get("scale"), state["extent"], state.get("scale")))
    if abs(moved["scale"] - state["scale"]) > 1e-6 * state["scale"]:
        raise StepFailed("Pan To changed the plan's scale from %s to %s" % (state["scale"], moved["scale"]))


def plot_origin_kept(walk):
    """The plot origin of the project's settings file, as far as it is written."""
    path = os.path.join(walk.project, "qvx_v160.ini")
    try:
        with open(path, encoding="latin-1") as f:
            text = f.read()
    except OSError as e:
        return "unread (%s)" % e
    section = re.search(r"^\[Plotting\]\s*$(.*?)(?=^\[|\Z)", text, re.M | re.S)
    lines = re.findall(r"^(OriginX|OriginY)=(.*)$", section.group(1), re.M) if section else []
    return {key: float(value) for key, value in lines if number(value) is not None}


def plot_setup_origin_from_a_click(walk):
    """File > Plot Set-up with the focus in its easting: the origin follows the pointer over the
    plan, comes back when the pointer leaves without a click, and a click places it (the pointer
    passing and leaving again keeps it); OK keeps it in the project's settings."""
    state, origin = the_plan(walk)
    w, h = state["size"]
    per_pixel = (state["extent"][2] - state["extent"][0]) / w
    dialog = open_tool(walk, "u", "Plot Set-up", PLOT_SETUP, menu="alt+f")
    # A new project's plot has no scale, azimuth nor origin yet: the user's own first.
    typed = state["extent"][0] + 10, state["extent"][1] + 10
    for control, text in ((PLOT_SCALE, "500"), (PLOT_AZIMUTH, "90"), (PLOT_NORTHING, "%.3f" % typed[1]),
                          (PLOT_EASTING, "%.3f" % typed[0])):
        walk.click_control(dialog, PLOT_SETUP, control)
        walk.key(dialog, "ctrl+a")
        walk.type(dialog, text)
    walk.settle()

    def origin_shown():
        # Planform, scale, azimuth, easting, northing.
        fields = edits(walk, "^Plot Set-up$")
        return (number(fields[3]), number(fields[4])) if len(fields) >= 5 else None

    before = walk.until(lambda: (lambda o: o if o and o[0] is not None and abs(o[0] - typed[0]) < 0.001 else None)(origin_shown()),
                        20, "the Plot Set-up dialog does not show the origin typed, %.3f %.3f: %s" % (typed[0], typed[1], origin_shown()))
    passing = (origin[0] + w * 0.35, origin[1] + h * 0.45)
    pm.move(walk, passing[0] - 2, passing[1])
    pm.move(walk, *passing)
    east, north = pm.to_world(state, origin, round(passing[0]), round(passing[1]))
    followed = walk.until(lambda: (lambda o: o if o and o[0] is not None and abs(o[0] - east) <= 2 * per_pixel
                                   and abs(o[1] - north) <= 2 * per_pixel else None)(origin_shown()),
                          20, "the plot origin does not follow the pointer to %.3f %.3f: %s" % (east, north, origin_shown()))
    walk.screenshot("plan-picks-plot-follows.png")
    # Off the plan (onto the task pane) without a click: the origin the dialog had.
    pm.move(walk, origin[0] - 40, passing[1])
    back = walk.until(lambda: (lambda o: o if o == before else None)(origin_shown()), 20,
                      "with the pointer gone from the plan the plot origin shows %s, not %s" % (origin_shown(), before))
    placed_at = (origin[0] + w * 0.6, origin[1] + h * 0.6)
    click_at(walk, *placed_at)
    east, north = pm.to_world(state, origin, round(placed_at[0]), round(placed_at[1]))
    pm.move(walk, origin[0] + w * 0.3, origin[1] + h * 0.3)
    pm.move(walk, origin[0] - 40, placed_at[1])
    placed = walk.until(lambda: (lambda o: o if o and o[0] is not None and abs(o[0] - east) <= 2 * per_pixel
                                 and abs(o[1] - north) <= 2 * per_pixel else None)(origin_shown()),
                        20, "the click on %.3f %.3f did not place the plot origin: %s" % (east, north, origin_shown()))
    shot = walk.screenshot("plan-picks-plot-placed.png")
    walk.note("Plot Set-up's origin: %s at the start, %s with the pointer over the plan, %s once it left, %s after a click on "
              "%.3f %.3f and the pointer passing and leaving again (%s)" % (before, followed, back, placed, east, north, shot))
    state = pm.plan_state(walk)
    if state and state["selected"]:
        raise StepFailed("the click for the plot origin selected %s" % state["selected"])
    walk.click_control(dialog, PLOT_SETUP, 1)
    walk.gone(dialog, 20, "Plot Set-up (OK)")
    # The project's settings file keeps the origin clicked.
    kept = walk.until(lambda: (lambda k: k if isinstance(k, dict) and len(k) == 2 else None)(plot_origin_kept(walk)), 20,
                      "the project's settings file holds no plot origin after OK: %s" % (plot_origin_kept(walk),))
    walk.note("the project's settings file after OK: %s" % kept)
    if abs(kept["OriginX"] - placed[0]) > 0.001 or abs(kept["OriginY"] - placed[1]) > 0.001:
        raise StepFailed("OK kept the plot origin %s, not the one clicked, %s" % (kept, placed))


def points_beside(walk, dialog, state, origin):
    """The points standing apart in the plan and not under the dialog."""
    x0, y0, w0, h0 = pm.window_box(walk, dialog)
    return [(p, xy) for p, xy in lone_points(walk, state, origin)
            if not (x0 - 10 <= xy[0] <= x0 + w0 + 10 and y0 - 10 <= xy[1] <= y0 + h0 + 10)]


def insert_azimuth_takes_two_clicked_points(walk):
    """Survey > Insert Azimuth with the focus in From: a click on one point fills From and moves on
    to To, and a click on a second point fills To (From keeps the first); Close writes nothing."""
    state, origin = the_plan(walk)
    before = walk.sql("SELECT COUNT(*) FROM Azimuth")[0][0]
    dialog = open_tool(walk, "a", "Insert Azimuth", INSERT_AZIMUTH, menu="alt+s", resources="mossel/Mossel.ui")
    lone = points_beside(walk, dialog, state, origin)
    if len(lone) < 2:
        raise StepFailed("fewer than two points stand apart in the plan beside the dialog")
    a, b = lone[0], lone[-1]
    walk.click_control(dialog, INSERT_AZIMUTH, AZIMUTH_FROM)
    click_at(walk, *a[1])
    walk.screenshot("plan-picks-azimuth-from.png")
    click_at(walk, *b[1])
    pm.move(walk, origin[0] - 40, b[1][1])
    shot = walk.screenshot("plan-picks-azimuth.png")
    fields = walk.until(lambda: (lambda t: t if len(t) >= 2 and t[1] else None)(edits(walk, "^Insert Azimuth$")), 20,
                        "the Insert Azimuth dialog shows no To point after the second click (%s)" % shot)
    walk.note("Insert Azimuth after clicks on %s and %s: From %r, To %r, azimuth %r" % (a[0][1], b[0][1], fields[0], fields[1],
                                                                                        fields[2] if len(fields) > 2 else None))
    if fields[0] != a[0][1] or fields[1] != b[0][1]:
        raise StepFailed("the clicks on %s and %s gave From %r and To %r (%s)" % (a[0][1], b[0][1], fields[0], fields[1], shot))
    walk.click_control(dialog, INSERT_AZIMUTH, AZIMUTH_CLOSE)
    walk.gone(dialog, 20, "Insert Azimuth (Close)")
    after = walk.sql("SELECT COUNT(*) FROM Azimuth")[0][0]
    if after != before:
        raise StepFailed("the picks in Insert Azimuth wrote azimuths (%s to %s)" % (before, after))


def compute_points_takes_a_clicked_point(walk):
    """Edit > Compute Points with the focus in From point: a click on a point of the plan names it
    there."""
    state, origin = the_plan(walk)
    # Its template names its controls symbolically: the From field, the first, has the focus.
    dialog = open_tool(walk, ("Up", "Return"), "Compute Point", None, menu="alt+e")
    lone = points_beside(walk, dialog, state, origin)
    if not lone:
        raise StepFailed("no point stands apart in the plan beside the dialog")
    point, xy = lone[0]
    click_at(walk, *xy)
    pm.move(walk, origin[0] - 40, xy[1])
    shot = walk.screenshot("plan-picks-compute-points.png")
    fields = walk.until(lambda: (lambda t: t if t and t[0] else None)(edits(walk, "^Compute Point$")), 20,
                        "the Compute Point dialog shows no From point after the click on %s (%s)" % (point[1], shot))
    walk.note("Compute Point after a click on %s: From %r" % (point[1], fields[0]))
    if fields[0] != point[1]:
        raise StepFailed("the click on %s gave From %r (%s)" % (point[1], fields[0], shot))
    walk.key(dialog, "Escape")
    walk.gone(dialog, 20, "Compute Point (Escape)")


BEFORE_THE_START = [("ask the program for its views' state", pm.ask_for_the_views_state),
                    ("a session bus for a screen reader", wt.a_session_bus_for_a_screen_reader)]

def key_in_point_takes_a_clicked_point(walk):
    """Survey > Key In Point with the focus in its coordinate: a click on a point of the plan
    fills the coordinate with the point's northing, easting and elevation as the project holds
    them; Close adds nothing."""
    state, origin = the_plan(walk)
    before = walk.sql("SELECT COUNT(*) FROM Point")[0][0]
    dialog = open_tool(walk, "k", "Key In Point", KEY_IN, menu="alt+s", resources="mossel/Mossel.ui")
    # A point apart from the others, with an elevation, not under the dialog.
    x0, y0, w0, h0 = pm.window_box(walk, dialog)
    lone = [(p, xy) for p, xy in lone_points(walk, state, origin)
            if not (x0 - 10 <= xy[0] <= x0 + w0 + 10 and y0 - 10 <= xy[1] <= y0 + h0 + 10)]
    with_height = [(p, xy) for p, xy in lone if p[4] is not None] or lone
    if not with_height:
        raise StepFailed("no point stands apart in the plan beside the dialog")
    point, xy = with_height[0]
    walk.click_control(dialog, KEY_IN, KEY_IN_FIRST_COORDINATE)
    click_at(walk, *xy)
    # Off the plan again, the group shows the clicked position (not where the pointer left).
    pm.move(walk, origin[0] - 40, xy[1])
    shot = walk.screenshot("plan-picks-key-in.png")
    fields = walk.until(lambda: (lambda t: t if len([v for v in t if number(v) is not None]) >= 2 else None)(edits(walk, "^Key In Point$")),
                        20, "the Key In Point dialog shows no coordinate after the click on %s (%s)" % (point[1], shot))
    walk.note("Key In Point after a click on %s (N %.4f E %.4f Z %s): %s" % (point[1], point[2], point[3], point[4], fields))
    values = [number(v) for v in fields if number(v) is not None]
    for what, value in (("northing", point[2]), ("easting", point[3])) + ((("elevation", point[4]),) if point[4] is not None else ()):
        if not any(abs(v - value) <= 0.001 for v in values):
            raise StepFailed("after a click on %s the Key In Point coordinate shows no %s %.3f: %s (%s)" % (point[1], what, value, fields, shot))
    walk.click_control(dialog, KEY_IN, 2)
    walk.gone(dialog, 20, "Key In Point (Close)")
    after = walk.sql("SELECT COUNT(*) FROM Point")[0][0]
    if after != before:
        raise StepFailed("the picks in Key In Point changed the project's points from %s to %s" % (before, after))


STEPS = BEFORE_THE_START + wt.FROM_FIELD_FILES + [
    ("Inverse by two clicks on points in the plan", inverse_by_two_clicks_on_points),
    ("Measure follows the pointer over four clicks of a square", measure_follows_the_pointer_around_a_square),
    ("Key In Point takes a clicked point's coordinates", key_in_point_takes_a_clicked_point),
    ("Insert Azimuth takes two clicked points as From and To", insert_azimuth_takes_two_clicked_points),
    ("Compute Points takes a clicked point as the one computed from", compute_points_takes_a_clicked_point),
    ("Pan To with a point's name typed", pan_to_a_typed_point_name),
    ("Plot Set-up's origin follows the pointer and a click places it", plot_setup_origin_from_a_click),
]

if __name__ == "__main__":
    sys.exit(wt.main(STEPS))
