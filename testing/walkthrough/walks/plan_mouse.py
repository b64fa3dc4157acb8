#!/usr/bin/python3
"""The plan views and the mouse: a surveyor imports a field book and works in the Survey
workspace's plan with the pointer only: the wheel zooms about the pointer, the status bar reads
the ground under it with each coordinate's unit, a click on a point selects it (the List Window
lists it, a saved selection set holds it), a double click opens its properties, Select by Type
highlights every point, and no two point names overprint or touch, in the plan nor in the zoom
navigator's thumbnail. Then a receiver's raw data file: the timeline's satellite chart reads the
value and time under the pointer.

What the plan shows is read from the state the program writes when CORVANE_VIEW_STATE names a
folder (the plan's extent, its selection and highlight, its labels with their boxes, the
navigator thumbnail's labels, the List Window's rows, the property window's texts, the status
bar's position) and compared with the project database (sqlite3).

    /usr/bin/python3 testing/walkthrough/walks/plan_mouse.py \\
        --program build-test/desktop/brannock --out /tmp/plan_mouse
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib as wt  # noqa: E402
from walklib import StepFailed  # noqa: E402

POINT_TYPE = 27          # the table type of points in the state files
SELECT_BY_TYPE = 1543    # its dialog template; the record kinds' check list and Check All
SELECT_BY_TYPE_LIST, SELECT_BY_TYPE_ALL = 1026, 3
SAVE_SELECTION = 229     # the dialog naming a new selection set
SELECT_MENU = (259, 8)   # the Survey workspace's Select menu, in the main window


# ---- the program's own account of its views

def state_folder(walk):
    return walk.env["CORVANE_VIEW_STATE"]


def read_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return None


def plan_state(walk):
    """The state of the plan window drawn last: a dict of its lines."""
    folder = state_folder(walk)
    files = [os.path.join(folder, n) for n in os.listdir(folder) if re.fullmatch(r"plan-\d+\.txt", n)]
    if not files:
        return None
    lines = read_lines(max(files, key=os.path.getmtime))
    if not lines:
        return None
    state = {"labels": [], "selected": []}
    for line in lines:
        words = line.split(" ", 5)
        if words[0] == "label" and len(words) == 6:
            state["labels"].append((tuple(int(w) for w in words[1:5]), words[5]))
        elif words[0] == "selected":
            state["selected"].append((int(words[1]), int(words[2])))
        elif words[0] in ("size",):
            state["size"] = (int(words[1]), int(words[2]))
        elif words[0] == "extent":
            state["extent"] = tuple(float(w) for w in words[1:5])
        elif words[0] in ("selection", "highlighted", "tool", "window", "active"):
            state[words[0]] = int(words[1])
        elif words[0] == "scale":
            state["scale"] = float(words[1])
    return state if "extent" in state and "size" in state else None


def list_window(walk):
    lines = read_lines(os.path.join(state_folder(walk), "list-window.txt"))
    return [line.split("\t") for line in lines] if lines else None


def property_window(walk):
    return read_lines(os.path.join(state_folder(walk), "property-window.txt"))


def plan_origin(walk, state):
    """Where the plan's client area lies on the screen: the white area of the plan in the
    workspace window, which must be as large as the plan says it is (found once: the plan's
    window stays where it is, and the List Window shown later is white too)."""
    if getattr(walk, "plan_origin", None):
        return walk.plan_origin
    shot = walk.screenshot("plan-mouse-find.png")
    width, height, raw = walk.pixels(shot)
    # The Survey window fills the workspace: its plan reaches from the list bar's splitter and the
    # tool bars to the main window's right edge and the status bar's top, just past the box the
    # workspace windows are looked for in (the status bar's message pane is white too).
    x0, y0, x1, y1 = wt.mdi_box(walk)
    left, top, right, bottom = wt.plan_area(width, height, raw, (x0 - 15, y0 - 8, x1 + 2, y1 + 7))
    w, h = state["size"]
    if abs((right - left) - w) > 3 or abs((bottom - top) - h) > 3:
        raise StepFailed("the plan on the screen (%d x %d at %d,%d) is not the plan's client area of %d x %d" %
                         (right - left, bottom - top, left, top, w, h))
    walk.plan_origin = (left, top)
    return left, top


def to_screen(state, origin, east, north):
    x1, y1, x2, y2 = state["extent"]
    w, h = state["size"]
    return (origin[0] + (east - x1) / (x2 - x1) * w, origin[1] + (y2 - north) / (y2 - y1) * h)


def to_world(state, origin, x, y):
    x1, y1, x2, y2 = state["extent"]
    w, h = state["size"]
    return (x1 + (x - origin[0]) / w * (x2 - x1), y2 - (y - origin[1]) / h * (y2 - y1))


def move(walk, x, y):
    walk.run(["xdotool", "mousemove", str(int(round(x))), str(int(round(y)))], check=True)


def points(walk):
    rows = walk.sql("SELECT PointID, Name, Northing, Easting, Elevation FROM Point "
                    "WHERE Northing IS NOT NULL AND Easting IS NOT NULL ORDER BY PointID")
    return [(int(r[0]), r[1], float(r[2]), float(r[3]), float(r[4]) if r[4] else None) for r in rows]


def overlapping(labels, gap=3):
    """Two labels whose boxes overlap, or stand side by side less than `gap` pixels apart (two
    names with no room between them read as one)."""
    for i, (a, ta) in enumerate(labels):
        for b, tb in labels[i + 1:]:
            if a[0] < b[2] + gap and b[0] < a[2] + gap and a[1] < b[3] and b[1] < a[3]:
                return (ta, a, tb, b)
    return None


# ---- the steps

def ask_for_the_views_state(walk):
    walk.env["CORVANE_VIEW_STATE"] = os.path.join(walk.work, "views")
    os.makedirs(walk.env["CORVANE_VIEW_STATE"], exist_ok=True)


def the_plan_writes_every_point_name_readable(walk):
    """After the import the plan shows every positioned point's name, and no two label boxes of
    the plan overlap."""
    names = {p[1] for p in points(walk)}

    def labelled():
        state = plan_state(walk)
        return state if state and names <= {text for _, text in state["labels"]} else None

    try:
        state = walk.until(labelled, 30, "the plan did not write every point's name")
    except StepFailed:
        state = plan_state(walk)
        raise StepFailed("the plan wrote the labels %s, the project's points are %s" %
                         (state and [t for _, t in state["labels"]], sorted(names)))
    walk.screenshot("plan-mouse-labels.png")
    clash = overlapping(state["labels"])
    if clash:
        raise StepFailed("the labels %r at %s and %r at %s overprint or touch each other" % clash)
    walk.note("labels: %s" % state["labels"])


def the_navigator_shows_the_plan_with_readable_names(walk):
    """After the import the list bar's zoom navigator shows the plan: its thumbnail wrote point
    names, no two of them overprint, and each stands inside the thumbnail."""
    names = {p[1] for p in points(walk)}

    def drawn():
        lines = read_lines(os.path.join(state_folder(walk), "navigator.txt")) or []
        labels = []
        for line in lines:
            words = line.split(" ", 5)
            if words[0] == "label" and len(words) == 6:
                labels.append((tuple(int(w) for w in words[1:5]), words[5]))
        return labels if labels and {t for _, t in labels} & names else None

    labels = walk.until(drawn, 20, "the zoom navigator drew no thumbnail of the plan with its point names")
    walk.note("navigator labels: %s" % labels)
    clash = overlapping(labels)
    if clash:
        raise StepFailed("in the zoom navigator the labels %r at %s and %r at %s overprint or touch each other" % clash)
    outside = [(t, box) for box, t in labels if box[0] < 0 or box[1] < 0 or box[2] > 128 or box[3] > 128]
    if outside:
        raise StepFailed("in the zoom navigator the labels %s stand out of its thumbnail" % outside)
    walk.screenshot("plan-mouse-navigator.png")


def navigator_labels(walk):
    labels = []
    for line in read_lines(os.path.join(state_folder(walk), "navigator.txt")) or []:
        words = line.split(" ", 5)
        if words[0] == "label" and len(words) == 6:
            labels.append((tuple(int(w) for w in words[1:5]), words[5]))
    return labels


def the_navigator_names_the_outermost_points_inside(walk):
    """The thumbnail fits the plan's extent, so the westmost and eastmost points (C4 and C2) stand
    on its left and right edges: each still has its name, beside its mark on the side inside the
    thumbnail (C2's name left of its mark, not cut off on its right)."""
    pts = points(walk)
    east = [p[3] for p in pts]
    north = [p[2] for p in pts]
    side = max(max(east) - min(east), max(north) - min(north), 1.0)
    ce, cn = (max(east) + min(east)) / 2, (max(north) + min(north)) / 2
    labels = {text: box for box, text in navigator_labels(walk)}
    for point in (min(pts, key=lambda p: p[3]), max(pts, key=lambda p: p[3])):
        name = point[1]
        x = 64 + (point[3] - ce) * 128 / side
        y = 64 - (point[2] - cn) * 128 / side
        box = labels.get(name)
        walk.note("navigator: %s at (%.1f, %.1f), its name at %s" % (name, x, y, box))
        if box is None:
            raise StepFailed("the zoom navigator left out the name of %s, the plan's outermost point at x %.1f" % (name, x))
        if box[0] < 0 or box[2] > 128:
            raise StepFailed("in the zoom navigator %s's name %s stands out of the thumbnail" % (name, box))
        inner = box[0] > x if x < 64 else box[2] < x
        if not inner or not (box[1] - 34 < y < box[3] + 34) or min(abs(box[0] - x), abs(box[2] - x)) > 8:
            raise StepFailed("in the zoom navigator %s's name %s is not beside its mark at (%.1f, %.1f) on the side "
                             "inside the thumbnail" % (name, box, x, y))


def wheel_zoom_about_the_pointer(walk):
    """A notch of the wheel forward over the plan shows it closer (the extent shrinks) with the
    ground under the pointer kept under it; two notches back show it further away again."""
    state = walk.until(lambda: plan_state(walk), 10, "no plan state")
    origin = plan_origin(walk, state)
    w, h = state["size"]
    # Beside the point the next steps click (it stays in the plan however far it zooms).
    c3 = next(p for p in points(walk) if p[1] == "C3")
    x, y = to_screen(state, origin, c3[3], c3[2])
    at = (x + 10, y - 10)
    move(walk, at[0] + 2, at[1])
    move(walk, *at)
    before = to_world(state, origin, *at)
    width = state["extent"][2] - state["extent"][0]
    walk.run(["xdotool", "click", "4"], check=True)
    zoomed = walk.until(lambda: (lambda s: s if s and s["extent"][2] - s["extent"][0] < width * 0.9 else None)(plan_state(walk)),
                        10, "a notch of the wheel forward did not zoom the plan in (extent width %g)" % width)
    after = to_world(zoomed, origin, *at)
    walk.note("wheel: extent width %g -> %g, ground under the pointer %s -> %s" %
              (width, zoomed["extent"][2] - zoomed["extent"][0], before, after))
    pixel = width / w
    if abs(after[0] - before[0]) > 2 * pixel or abs(after[1] - before[1]) > 2 * pixel:
        raise StepFailed("the wheel moved the ground under the pointer from %s to %s" % (before, after))
    walk.screenshot("plan-mouse-wheel-in.png")
    narrow = zoomed["extent"][2] - zoomed["extent"][0]
    walk.run(["xdotool", "click", "5"], check=True)
    walk.run(["xdotool", "click", "5"], check=True)
    walk.until(lambda: (lambda s: s and s["extent"][2] - s["extent"][0] > narrow * 1.9)(plan_state(walk)), 10,
               "two notches of the wheel back did not zoom the plan out")
    # Two forward again: the plan closer than it first showed, for the steps that follow.
    for _ in range(2):
        walk.run(["xdotool", "click", "4"], check=True)
    walk.until(lambda: (lambda s: s and s["extent"][2] - s["extent"][0] < width * 0.9)(plan_state(walk)), 10,
               "two notches of the wheel forward did not zoom the plan in again")


def status_bar(walk):
    lines = read_lines(os.path.join(state_folder(walk), "status-bar.txt"))
    state = {}
    for line in lines or []:
        key, _, value = line.partition(" ")
        state[key] = value
    return state if "position" in state else None


def the_readout_gives_each_coordinate_with_its_unit(walk):
    """The pointer over a point: the status bar reads its grid coordinates, each number with its
    unit, within a few pixels' ground of the point, and the pane shows the whole text."""
    state = walk.until(lambda: plan_state(walk), 10, "no plan state")
    origin = plan_origin(walk, state)
    c3 = next(p for p in points(walk) if p[1] == "C3")
    x, y = to_screen(state, origin, c3[3], c3[2])
    move(walk, x + 1, y)
    move(walk, x, y)
    number = r"(-?[0-9][0-9,]*\.[0-9]+)"

    def read():
        s = status_bar(walk)
        if not s or s.get("mode") != "1":
            return None
        found = re.fullmatch(r"\s*%s m, %s m\s*" % (number, number), s["position"])
        if not found:
            return None
        first, second = (float(v.replace(",", "")) for v in found.groups())
        pixel = (state["extent"][2] - state["extent"][0]) / state["size"][0]
        near = lambda a, b: abs(a - b) <= 3 * pixel
        return s if (near(first, c3[3]) and near(second, c3[2])) or (near(first, c3[2]) and near(second, c3[3])) else None

    s = walk.until(read, 10, "the status bar does not read C3's coordinates (E %.3f, N %.3f), each with its unit: %s" %
                   (c3[3], c3[2], status_bar(walk)))
    inner, text = (int(v) for v in s["width"].split())
    walk.note("readout: %r, pane %d pixels inside its border for a text of %d" % (s["position"], inner, text))
    if inner < text:
        raise StepFailed("the status bar's pane is %d pixels wide inside its border, its text %r needs %d" % (inner, s["position"], text))
    walk.screenshot("plan-mouse-readout.png")


def click_a_point_and_it_is_selected(walk):
    """A click on a point of the field book selects it: the plan highlights it, the List Window
    lists it with its coordinates, and a selection set saved from the Select menu holds it and,
    chosen again from the menu's recent sets after the selection was cleared, selects it again."""
    state = walk.until(lambda: plan_state(walk), 10, "no plan state")
    origin = plan_origin(walk, state)
    target = next(p for p in points(walk) if p[1] == "C3")
    walk.point = target
    x, y = to_screen(state, origin, target[3], target[2])
    move(walk, x, y)
    walk.run(["xdotool", "click", "1"], check=True)
    walk.until(lambda: (lambda s: s and s["selected"] == [(POINT_TYPE, target[0])] and s["highlighted"] >= 1)(plan_state(walk)),
               10, "a click on %s did not select it: %s" % (target[1], plan_state(walk)))
    rows = walk.until(lambda: (lambda r: r if r and len(r) == 2 else None)(list_window(walk)), 10,
                      "the List Window does not list the one selected point: %s" % list_window(walk))
    walk.note("List Window: %s" % rows)
    row = dict(zip(rows[0], rows[1]))
    if row.get("Name") != target[1]:
        raise StepFailed("the List Window lists %s, not the point clicked (%s)" % (rows, target[1]))
    for caption, value in (("Northing", target[2]), ("Easting", target[3])):
        shown = re.sub(r"[^0-9.\-]", "", row.get(caption, ""))
        if not shown or abs(float(shown) - value) > 0.001:
            raise StepFailed("the List Window shows %s %r for %s, the project %.4f" % (caption, row.get(caption), target[1], value))
    # View > List Window shows it below the plan.
    walk.click(walk.main, *wt.VIEW_MENU)
    walk.run(["xdotool", "key", "w"], check=True)
    walk.screenshot("plan-mouse-selected.png")
    # The selection as the project keeps it: saved as a set from the Select menu.
    walk.click(walk.main, *SELECT_MENU)
    walk.run(["xdotool", "key", "s"], check=True)
    dialog = walk.window("Save Selection Set")
    walk.type(dialog, "Clicked")
    walk.key(dialog, "Return")
    walk.gone(dialog, 10, "Save Selection Set")
    saved = walk.until(lambda: walk.sql("SELECT d.[Table name], d.[Record ID] FROM [Selection Set Data] d JOIN [Selection Set Name] n "
                                        "ON n.[Selection set name ID] = d.[Selection set name ID] "
                                        "WHERE n.[Selection set name] = 'Clicked'"),
                       10, "no selection set Clicked in the project")
    if [(r[0], int(r[1])) for r in saved] != [("Point", target[0])]:
        raise StepFailed("the saved selection holds %s, not point %s (%d)" % (saved, target[1], target[0]))
    # Select > Clear Selection, then the Select menu's recent entry of the set brings it back.
    walk.click(walk.main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.until(lambda: (lambda s: s and s["selected"] == [])(plan_state(walk)), 10, "Clear Selection left the point selected")
    walk.click(walk.main, *SELECT_MENU)
    walk.menu_open()
    walk.screenshot("plan-mouse-select-recent.png")
    walk.run(["xdotool", "key", "1"], check=True)
    walk.until(lambda: (lambda s: s and s["selected"] == [(POINT_TYPE, target[0])])(plan_state(walk)), 10,
               "the recent selection set Clicked did not select point %s again" % target[1])


def double_click_opens_the_properties(walk):
    """A double click on the point opens the property window on it: its name and its coordinates
    as the project holds them."""
    state = walk.until(lambda: plan_state(walk), 10, "no plan state")
    origin = plan_origin(walk, state)
    w, h = state["size"]

    def shown(p):
        x, y = to_screen(state, origin, p[3], p[2])
        return origin[0] + 15 < x < origin[0] + w - 15 and origin[1] + 15 < y < origin[1] + h - 15

    # The point clicked before, or, when the List Window below the plan now covers it, the field
    # book's point nearest to it in the plan's window (the later steps take that one too).
    target = walk.point
    if not shown(target):
        visible = [p for p in points(walk) if p[1] in ("C1", "C2", "C4", "C5", "ST1", "FENCE1", "D3") and shown(p)]
        if not visible:
            raise StepFailed("no point of the field book in the plan's window: %s" % state)
        target = min(visible, key=lambda p: (p[2] - walk.point[2]) ** 2 + (p[3] - walk.point[3]) ** 2)
        walk.point = target
    x, y = to_screen(state, origin, target[3], target[2])
    move(walk, x, y)
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)

    def shown():
        lines = property_window(walk)
        return lines if lines and "shown 1" in lines and ("record %d %d" % (POINT_TYPE, target[0])) in lines else None

    lines = walk.until(shown, 15, "a double click on %s did not open its properties: %s" % (target[1], property_window(walk)))
    texts = [line.split(" ", 3)[3] for line in lines if len(line.split(" ", 3)) == 4 and line.split(" ")[2] == "1"]
    walk.note("property window: %s" % texts)
    if target[1] not in texts:
        raise StepFailed("the property window does not show the name %s: %s" % (target[1], texts))
    numbers = [float(m) for t in texts for m in re.findall(r"-?\d+\.\d+", t.replace(",", ""))]
    for what, value in (("northing", target[2]), ("easting", target[3])):
        if not any(abs(n - value) <= 0.001 for n in numbers):
            raise StepFailed("the property window shows no %s %.4f for %s: %s" % (what, value, target[1], texts))
    walk.screenshot("plan-mouse-properties.png")


def the_right_buttons_menu_opens_the_properties(walk):
    """The right button on another point selects it and offers Properties, which show it."""
    state = walk.until(lambda: plan_state(walk), 10, "no plan state")
    origin = plan_origin(walk, state)
    w, h = state["size"]

    def shown(p):
        x, y = to_screen(state, origin, p[3], p[2])
        return origin[0] + 15 < x < origin[0] + w - 15 and origin[1] + 15 < y < origin[1] + h - 15

    # Another point of the field book in the plan's window.
    other = next(p for p in points(walk) if p[1] in ("C1", "C2", "C4", "C5", "ST1", "FENCE1") and shown(p))
    x, y = to_screen(state, origin, other[3], other[2])
    move(walk, x, y)
    walk.run(["xdotool", "click", "3"], check=True)
    walk.screenshot("plan-mouse-menu.png")
    walk.run(["xdotool", "key", "Down", "Return"], check=True)

    def opened():
        lines = property_window(walk)
        return lines if lines and "shown 1" in lines and ("record %d %d" % (POINT_TYPE, other[0])) in lines else None

    walk.until(opened, 15, "the right button's Properties did not show %s: %s" % (other[1], property_window(walk)))
    walk.until(lambda: (lambda s: s and s["selected"] == [(POINT_TYPE, other[0])])(plan_state(walk)), 10,
               "the right button did not select %s: %s" % (other[1], plan_state(walk)))


def select_by_type_highlights_every_point(walk):
    """Select > Select by Type with Check All: the current selection holds every record of the
    plan's kinds, and the plan highlights each positioned point of it."""
    # The property window stays above the main window it belongs to, over the plan: closed first
    # (Alt+F4, by the window manager), as a surveyor does before going back to the plan.
    for window in walk.windows("Properties"):
        walk.key(window, "alt+F4")
        walk.gone(window, 10, "Properties (Alt+F4)")
    # The wheel back until the plan shows every positioned point again.
    state = walk.until(lambda: plan_state(walk), 10, "no plan state")
    origin = plan_origin(walk, state)
    w, h = state["size"]
    move(walk, origin[0] + w / 2, origin[1] + h / 2)

    def everything_shown():
        s = plan_state(walk)
        return s if s and all(s["extent"][0] < p[3] < s["extent"][2] and s["extent"][1] < p[2] < s["extent"][3]
                              for p in points(walk)) else None

    for _ in range(4):
        if everything_shown():
            break
        walk.run(["xdotool", "click", "5"], check=True)
    walk.until(everything_shown, 10, "the wheel back did not show every point again")
    walk.click(walk.main, *SELECT_MENU)
    for _ in range(5):
        walk.run(["xdotool", "key", "Down"], check=True)
    walk.run(["xdotool", "key", "Return"], check=True)
    dialog = walk.window("Select by Type")
    walk.layouts[SELECT_BY_TYPE] = wt.dialog_layouts(os.path.join(wt.SOURCE, "resources", "brannock", "Brannock.ui"))[SELECT_BY_TYPE]
    walk.click_control(dialog, SELECT_BY_TYPE, SELECT_BY_TYPE_ALL)
    walk.screenshot("plan-mouse-select-by-type.png")
    walk.click_control(dialog, SELECT_BY_TYPE, 1)
    walk.gone(dialog, 10, "Select by Type (OK)")
    placed = len(points(walk))
    everything = int(walk.sql("SELECT COUNT(*) FROM Point")[0][0])
    state = walk.until(lambda: (lambda s: s if s and s["selection"] >= everything and s["highlighted"] >= placed else None)(plan_state(walk)),
                       10, "Select by Type did not highlight the %d points: %s" % (placed, plan_state(walk)))
    drawn = sum(1 for t, _ in state["selected"] if t == POINT_TYPE)
    walk.note("select by type: %d records, %d points, %d highlighted of %d placed" %
              (state["selection"], drawn, state["highlighted"], placed))
    if drawn != everything:
        raise StepFailed("Select by Type selected %d points, the project has %d" % (drawn, everything))
    rows = walk.until(lambda: (lambda r: r if r and len(r) == state["selection"] + 1 else None)(list_window(walk)), 10,
                      "the List Window does not list the %d selected records" % state["selection"])
    walk.screenshot("plan-mouse-list-window.png")
    walk.note("List Window rows: %d" % (len(rows) - 1))


def drag_a_point_out_of_the_plan(walk):
    """A selected point dragged out of the plan and dropped on the workspace's background: the
    selection leaves as a data collector file, which the main window's drop imports again (a
    second point of that name at the same place)."""
    state = walk.until(lambda: plan_state(walk), 10, "no plan state")
    origin = plan_origin(walk, state)
    target = walk.point
    x, y = to_screen(state, origin, target[3], target[2])
    move(walk, x, y)
    walk.run(["xdotool", "click", "1"], check=True)
    walk.until(lambda: (lambda s: s and s["selected"] == [(POINT_TYPE, target[0])])(plan_state(walk)), 10,
               "a click on %s did not select it" % target[1])
    before = walk.sql("SELECT COUNT(*) FROM Point WHERE Name = '%s'" % target[1])[0][0]
    # (A press soon after the click would be its double click: the library keeps them apart.)
    walk.run(["xdotool", "mousedown", "1"], check=True)
    # Out of the plan's window, left and down to the workspace's edge beside the list bar.
    for k in range(1, 12):
        move(walk, x + (origin[0] - 3 - x) * k / 11, y + 5 * k)
    walk.run(["xdotool", "mouseup", "1"], check=True)
    walk.answer_messages(3)
    rows = walk.until(lambda: (lambda r: r if len(r) == int(before) + 1 else None)(
        walk.sql("SELECT Northing, Easting FROM Point WHERE Name = '%s'" % target[1])), 30,
        "the point dropped was not imported again")
    for north, east in rows:
        if abs(float(north) - target[2]) > 0.001 or abs(float(east) - target[3]) > 0.001:
            raise StepFailed("a point %s at %s, %s after the drop, not at %.4f, %.4f" % (target[1], north, east, target[2], target[3]))
    walk.screenshot("plan-mouse-dropped.png")
    # The dragged selection left as a file named after the project, in the program's temporary folder.
    dragged = sorted(f for f in os.listdir(walk.tmp) if f.endswith(".dc"))
    walk.note("the drag's data collector files in %s: %s" % (walk.tmp, dragged))
    if dragged != [wt.PROJECT + ".dc"]:
        raise StepFailed("the drag left the data collector files %s in the temporary folder %s" % (dragged, walk.tmp))


TIMELINE_FIRST_SATELLITE = (284, 384)   # the first satellite label of the shown timeline (the Survey window
                                         # filled with the List Window below; the timeline pane its
                                         # lower third less 20), in the main window
RAW_SATELLITES = (3, 7, 11, 19)          # the satellites the raw data file of the gnss walk tracks


def window_box(walk, window):
    info = walk.run(["xwininfo", "-id", window])
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    w, h = walk.size(window)
    return x, y, w, h


def dark_pixels(walk, shot, box):
    width, height, raw = walk.pixels(shot)
    left, top, right, bottom = box
    n = 0
    for y in range(max(0, top), min(height, bottom)):
        for x in range(max(0, left), min(width, right)):
            r, g, b = raw[(y * width + x) * 3:(y * width + x) * 3 + 3]
            n += r < 100 and g < 100 and b < 100
    return n


def import_a_receivers_raw_data(walk):
    """File > Import of a receiver's raw data file, as the gnss walk imports it."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import gnss
    gnss.import_a_raw_data_file(walk)


def the_satellite_chart_of_a_tracked_satellite(walk):
    """View > Timeline, the right button's menu of the first satellite label, Satellite Chart: a
    window of its own, titled after the file's session and that satellite, one the file tracks;
    its value and time panes are empty until the pointer is over the chart and show text then.
    The chart is closed again and the timeline hidden."""
    main = walk.main
    walk.click(main, *wt.VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    walk.idle()
    walk.screenshot("plan-mouse-timeline.png")
    walk.click(main, *TIMELINE_FIRST_SATELLITE, button=3)
    walk.screenshot("plan-mouse-satellite-menu.png")
    walk.run(["xdotool", "key", "c"], check=True)
    chart = walk.window(".* - satellite [0-9]+ - Chart 1", 20)
    name = walk.run(["xdotool", "getwindowname", chart]).strip()
    session = os.path.splitext(walk.sql("SELECT Name FROM CDB")[0][0])[0]
    found = re.fullmatch(r"(.*) - satellite (\d+) - Chart 1", name)
    walk.note("satellite chart window %r; the file's session %r" % (name, session))
    if not found or found.group(1) != session or int(found.group(2)) != RAW_SATELLITES[0]:
        raise StepFailed("the chart of the first satellite label is titled %r (the session is %r, its first "
                         "satellite %d)" % (name, session, RAW_SATELLITES[0]))
    walk.idle()
    x, y, w, h = window_box(walk, chart)
    panes = (x + w - 300, y + h - 20, x + w - 24, y + h - 3)   # the value and time panes of its status bar
    # The first chart window lies at the top left of the frame's client area, below its bars.
    move(walk, x + 10, y + h - 60)
    before = walk.screenshot("plan-mouse-satellite-chart.png")
    idle = dark_pixels(walk, before, panes)
    move(walk, x + 200, y + 250)
    move(walk, x + 202, y + 252)
    walk.idle()
    over = walk.screenshot("plan-mouse-satellite-chart-pointer.png")
    shown = dark_pixels(walk, over, panes)
    walk.note("satellite chart status panes: %d dark pixels idle, %d with the pointer over the data" % (idle, shown))
    if idle > 5:
        raise StepFailed("the chart's value and time panes show text before the pointer is over the chart (%s)" % before)
    if shown < 20:
        raise StepFailed("the chart's value and time panes show nothing with the pointer over the data (%s)" % over)
    walk.key(chart, "alt+F4")
    walk.gone(chart, 20, "the satellite chart (Alt+F4)")
    walk.click(main, *wt.VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)


STEPS = [("ask the program for its views' state", ask_for_the_views_state)] + wt.FROM_FIELD_FILES + [
    ("the plan writes every point's name where none overprints another", the_plan_writes_every_point_name_readable),
    ("the zoom navigator shows the plan with readable names", the_navigator_shows_the_plan_with_readable_names),
    ("the zoom navigator names the outermost points inside the thumbnail", the_navigator_names_the_outermost_points_inside),
    ("the wheel zooms the plan about the pointer", wheel_zoom_about_the_pointer),
    ("the status bar reads the ground under the pointer, each coordinate with its unit", the_readout_gives_each_coordinate_with_its_unit),
    ("a click on a point selects it", click_a_point_and_it_is_selected),
    ("a double click on the point opens its properties", double_click_opens_the_properties),
    ("the right button's menu opens another point's properties", the_right_buttons_menu_opens_the_properties),
    ("Select by Type highlights every point", select_by_type_highlights_every_point),
    ("a point dragged out of the plan is dropped on the workspace", drag_a_point_out_of_the_plan),
    ("import a receiver's raw data file", import_a_receivers_raw_data),
    ("the satellite chart of a tracked satellite reads the value under the pointer", the_satellite_chart_of_a_tracked_satellite),
]

if __name__ == "__main__":
    sys.exit(wt.main(STEPS))
