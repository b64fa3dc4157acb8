#!/usr/bin/python3
"""The road link's superelevation window as a road surveyor uses it, on a road of its own from a
TDF file: a left-hand circular curve of radius 250 m (no spirals) on a road heading south-south-
west, two 3.5 m lanes at -2.5 % whose grade lines apply superelevation. Road > Superelevation
opened from the road menu, the curve's rows inserted automatically from design values (their
stations and crossfalls computed here), a station typed and committed with Enter, a row added
with Tab in the last row's pivot cell and filled in, Apply, Close; the road saved. Checked: the
rows the road's definition file holds (read here as the 110-byte rows its records carry), the TDF export's SUPER
section, and Calculate at the curve's middle on the centre line and both lane edges giving the
levels of the full superelevation instead of the normal crossfall, within 1 mm.

    /usr/bin/python3 road_superelevation.py --program <build>/desktop/brannock --out <folder>
"""
import math
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import own_road  # noqa: E402  (its sloping plane of spot heights, laid under this road)


ROAD = "Bogen Süd"
# From 1000 at (5000, 8000) on the bearing 200: a straight of 80 m, an arc of 120 m turning left
# on a radius of 250 m, a straight of 70 m; a steady grade of +1 %.
S0, P0, B0 = 1000.0, (5000.0, 8000.0), 200.0
L1, RADIUS, ARC, L3 = 80.0, 250.0, 120.0, 70.0
TC, CT, END = S0 + L1, S0 + L1 + ARC, S0 + L1 + ARC + L3
Z0, GRADE = 50.0, 0.01
LANE, CROSS_FALL = 3.5, -0.025
# The design values typed into the window: maximum superelevation and normal crossfall (percent),
# runoff lengths and the share of the runoff inside the curve.
E_MAX, NORMAL, RUNOFF, IN_CURVE = 7.0, -2.5, 40.0, 30.0
# The cell typed (the row of full superelevation moved to a station of the user's) and the row
# added after the last one.
MOVED_ROW, MOVED_TO = 4, 1095.0
ADDED_STATION, ADDED_CROSSFALL = 1260.0, -2.5

# The window's controls, in its client pixels (the form's own layout).
MAX_SUPER, UNSUPERED = (540, 18), (540, 46)
PERCENT_IN, PERCENT_OUT, LENGTH_IN, LENGTH_OUT = (540, 88), (606, 88), (540, 114), (606, 114)
AUTO_INSERT = (146, 109)
DELETE, APPLY, CLEAR_ALL, CLOSE = (592, 214), (592, 248), (592, 316), (592, 384)
GRID_LEFT, GRID_TOP, COLUMN, ROW = 8, 168, 74, 21


def cell(column, row):
    return GRID_LEFT + COLUMN * column + COLUMN // 2, GRID_TOP + ROW * row + ROW // 2


def level(station):
    return Z0 + GRADE * (station - S0)


def centre(station):
    """The centre line's point and bearing: on the left-hand arc the bearing falls by the arc
    length over the radius, the point a radius from the centre on the curve's left."""
    t0 = math.radians(B0)
    if station <= TC:
        d = station - S0
        return P0[0] + d * math.sin(t0), P0[1] + d * math.cos(t0), t0
    tc = (P0[0] + L1 * math.sin(t0), P0[1] + L1 * math.cos(t0))
    c = (tc[0] - RADIUS * math.cos(t0), tc[1] + RADIUS * math.sin(t0))
    t = t0 - min(station - TC, ARC) / RADIUS
    e, n = c[0] + RADIUS * math.cos(t), c[1] - RADIUS * math.sin(t)
    if station <= CT:
        return e, n, t
    d = station - CT
    return e + d * math.sin(t), n + d * math.cos(t), t


def at_offset(station, offset):
    e, n, t = centre(station)
    return e + offset * math.cos(t), n - offset * math.sin(t)


def automatic_rows():
    """(kind, station, left, right) of a circular curve's transition: full superelevation a share
    of the runoff inside the arc, the outer edge level a runoff before it, the normal crossfall and
    the reverse crown the normal crossfall's share of the runoff either side of that; a left-hand
    curve has its left and right exchanged except in the two rows of normal crossfall."""
    e, c, length, share = E_MAX, NORMAL, RUNOFF, IN_CURVE
    f1, f2 = TC + length * share / 100, CT - length * share / 100
    r1, r2 = f1 - length, f2 + length
    n1, n2 = r1 - abs(c * length / e), r2 + abs(c * length / e)
    c1, c2 = r1 + (r1 - n1), r2 - (n2 - r2)
    e1, e2 = (TC - r1) / length * e, (r2 - CT) / length * e
    right_hand = [(0, n1, c, c), (10, c1, -c, c), (3, TC, e1, -e1), (4, f1, e, -e), (5, f2, e, -e),
                  (6, CT, e2, -e2), (10, c2, -c, c), (9, n2, c, c)]
    return [row if row[0] in (0, 9) else (row[0], row[1], row[3], row[2]) for row in right_hand]


def expected_rows():
    rows = automatic_rows()
    kind, _, left, right = rows[MOVED_ROW - 1]
    rows[MOVED_ROW - 1] = (10, MOVED_TO, left, right)
    return rows + [(10, ADDED_STATION, ADDED_CROSSFALL, ADDED_CROSSFALL)]


def the_ground(walk):
    """The own_road walk's sloping plane of spot heights, its grid moved to lie under this road
    (25 x 20 m from E 4750, N 7650), sent to the terrain model link."""
    own_road.E0, own_road.N0, own_road.P0 = 4750.0, 7650.0, P0
    own_road.import_the_sloping_ground(walk)


def import_the_road(walk):
    """The road link from the CAD menu; File > Import of the TDF file (the curve's radius
    negative: a left-hand curve; the lanes' grade lines applying superelevation); saved."""
    walk.link = start_the_road_link(walk)
    link = walk.link
    path = os.path.join(walk.work, "bogen.tdf")
    lines = ["CLINE FILE V1.00", "METRES", "DEGREES", "START CHAINAGE,%.4f" % S0, "HORIZ",
             "RN," + ROAD, "N,MAIN", "PT,%.6f,%.6f," % P0, "R.,%.6f,%.8f," % (L1, B0),
             "CC,%.6f,%.6f," % (ARC, -RADIUS), "R.,%.6f,<CALCUL>," % L3, "", "VERT", "N,MAIN",
             ",,%.4f,%.4f,,," % (S0, Z0), ",,%.4f,%.4f,,," % (END, level(END)), "",
             "TEMPLATE", "N,LANES", "O,0,0", "G,%g,%g,Y,N,EDGE" % (LANE, CROSS_FALL), "",
             "SECTION", "%.3f,LANES,LANES" % S0, ""]
    with open(path, "w", newline="\r\n", encoding="cp1252") as f:
        f.write("\n".join(lines))
    walk.key(link, "alt+f")
    walk.press("i")
    dialog = walk.window("^Import$", 20)
    walk.click(dialog, *ROAD_IMPORT_TDF_FILE)
    seen = present(walk)
    walk.click(dialog, *ROAD_IMPORT_OK)
    choose_file(walk, path)
    walk.gone(dialog, 60, "the Import dialog after the TDF import")
    titles = walk.answer_windows(seen + [dialog], "super-import-message.png")
    # The imported road's display in the plan: it has no natural cross-sections yet (its message
    # may come after the others).
    if titles.count("Vesqor") < 2:
        walk.until(lambda: next(iter(walk.new_windows(seen + [dialog, walk.main])), None), 20,
                   "no message of the imported road's display")
        titles += walk.answer_windows(seen + [dialog], "super-import-display-message.png")
    if titles:
        walk.note("the TDF import showed: " + ", ".join(titles))
    walk.key(link, "alt+r")
    walk.press("o")
    options = walk.window("^Road Options$", 20)
    walk.click(options, *OPTIONS_INTERVAL)
    walk.key(options, "ctrl+a")
    walk.type(options, "20")
    walk.click(options, *OPTIONS_SURFACE)
    walk.press(own_road.SURFACE[0])
    walk.press("Return")
    before = present(walk)
    walk.click(options, *OPTIONS_OK)
    titles = walk.answer_windows(before, "super-options-message.png", until=lambda: options not in visible(walk))
    if titles:
        walk.note("the road options showed: " + ", ".join(titles))
    save_the_road(walk, "super-road-saved.png")


def save_the_road(walk, picture):
    before = present(walk)
    walk.key(walk.link, "alt+f")
    walk.press("s")
    titles = walk.answer_windows(before, picture)
    walk.screenshot(picture)
    if titles:
        raise StepFailed("saving the road showed: " + ", ".join(titles))


def type_into(walk, window, place, text):
    walk.click(window, *place)
    walk.key(window, "ctrl+a")
    walk.type(window, text)


def the_superelevation_window(walk):
    """Road > Superelevation: the window on the road's one curve (circular), Auto Insert ticked,
    the design values typed and Apply: the curve's eight rows."""
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("s")
    form = walk.window("^Superelevation$", 20)
    walk.form = form
    walk.screenshot("super-opened.png")
    walk.click(form, *AUTO_INSERT)
    for place, value in ((MAX_SUPER, E_MAX), (UNSUPERED, NORMAL), (PERCENT_IN, IN_CURVE), (PERCENT_OUT, IN_CURVE),
                         (LENGTH_IN, RUNOFF), (LENGTH_OUT, RUNOFF)):
        type_into(walk, form, place, "%g" % value)
    walk.screenshot("super-design-values.png")
    before = present(walk)
    walk.click(form, *APPLY)
    titles = walk.answer_windows(before, "super-apply-message.png")
    walk.screenshot("super-inserted.png")
    if titles:
        raise StepFailed("Apply with Auto Insert showed: " + ", ".join(titles))
    walk.note("the automatic rows wanted: %s" % ["%d %.3f %.3f %.3f" % r for r in automatic_rows()])


def a_cell_typed_and_a_row_added(walk):
    """The station of the row of full superelevation typed over and committed with Enter; Tab in
    the last row's pivot cell adding a row, its station and crossfalls typed, each with Enter;
    Apply; Close."""
    form = walk.form
    walk.click(form, *cell(0, MOVED_ROW - 1))
    walk.type(form, "%g" % MOVED_TO)
    walk.key(form, "Return")
    walk.screenshot("super-station-typed.png")
    walk.click(form, *cell(5, 7))
    walk.key(form, "Tab")
    walk.screenshot("super-row-added.png")
    for column, text in ((0, "%g" % ADDED_STATION), (1, "%g" % ADDED_CROSSFALL), (2, "%g" % ADDED_CROSSFALL)):
        walk.click(form, *cell(column, 8))
        walk.type(form, text)
        walk.key(form, "Return")
    walk.screenshot("super-row-filled.png")
    before = present(walk)
    walk.click(form, *APPLY)
    titles = walk.answer_windows(before, "super-apply-2-message.png")
    walk.screenshot("super-applied.png")
    if titles:
        raise StepFailed("Apply after the edits showed: " + ", ".join(titles))
    # The rows of the curve's transition (1 .. 8) are painted in the window's colour, the added row
    # after its end in the button face's: a widening cell of each, beside its text.
    info = walk.run(["xwininfo", "-id", form])
    fx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    fy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    width, _, raw = walk.pixels(os.path.join(walk.out, "super-applied.png"))

    def colour(row):
        x, y = cell(4, row)
        at = ((fy + y) * width + fx + x + 25) * 3
        return tuple(raw[at:at + 3])
    inside, outside = [colour(r) for r in range(8)], colour(8)
    walk.note("the grid's background: the curve's rows %s, the row after it %s" % (sorted(set(inside)), outside))
    if len(set(inside)) != 1 or outside in inside:
        raise StepFailed("the curve's rows are painted %s and the row after the curve %s: not one colour for the "
                         "curve and another beside it" % (inside, outside))
    before = present(walk)
    walk.click(form, *CLOSE)
    titles = walk.answer_windows(before, "super-close-message.png", until=lambda: form not in visible(walk))
    if titles:
        raise StepFailed("closing the window showed: " + ", ".join(titles))
    save_the_road(walk, "super-saved.png")


def stored_rows(walk):
    """The superelevation rows of the road's definition files: records of kind 13, each a row of
    110 bytes (first byte 5, the kind, the left and right crossfall, the widenings and the station
    as doubles); the records' length is the distance between the two stations typed (rows 4 and 9).
    Each file with the typed stations gives its rows from the first record of kind 13 on."""
    first, last = struct.pack("<d", MOVED_TO), struct.pack("<d", ADDED_STATION)
    added = len(expected_rows())
    found = []
    for root, _, names in os.walk(walk.work):
        for name in names:
            path = os.path.join(root, name)
            data = open(path, "rb").read()
            a, b = data.find(first), data.find(last)
            if a < 0 or b <= a or (b - a) % (added - MOVED_ROW):
                continue
            size = (b - a) // (added - MOVED_ROW)
            start = a - 34 - size * (MOVED_ROW - 1)
            rows = []
            while start >= 1 and start + 110 <= len(data) and data[start - 1] == 13 and data[start] == 5:
                left, right, _, _, station = struct.unpack_from("<5d", data, start + 2)
                rows.append((data[start + 1], station, left, right))
                start += size
            found.append((path, rows))
            walk.definition = (path, size)
    return found


def rows_in(walk):
    """The rows of kind 13 records in the road's definition file found before (the file and its
    records' length known): (kind, station, left, right) of each."""
    path, size = walk.definition
    data = open(path, "rb").read()
    rows = []
    at = 0
    while True:
        at = data.find(bytes([13, 5]), at)
        if at < 0:
            return rows
        # A row's own bytes: the station set and the crossfalls within any table's range.
        left, right, _, _, station = struct.unpack_from("<5d", data, at + 3) if at + 43 <= len(data) else (1e308,) * 5
        if abs(left) <= 50 and abs(right) <= 50 and S0 - 100 < station < END + 100:
            rows.append((data[at + 2], station, left, right))
            at += size
        else:
            at += 1


def the_stored_table(walk):
    """The road's files hold the nine rows (the automatic ones, the typed station with its row's
    kind now 10, the added row), and the TDF export's SUPER section gives them too."""
    wanted = expected_rows()
    found = stored_rows(walk)
    walk.note("the rows in the road's files: %s" % [(os.path.relpath(p, walk.work), r) for p, r in found])
    good = [p for p, rows in found if len(rows) == len(wanted) and all(
        k == wk and abs(s - ws) < 0.0005 and abs(l - wl) < 0.0005 and abs(r - wr) < 0.0005
        for (k, s, l, r), (wk, ws, wl, wr) in zip(rows, wanted))]
    if not good:
        raise StepFailed("no file of the road holds the table %s" % wanted)
    out = os.path.join(walk.work, "exported")
    os.makedirs(out, exist_ok=True)
    tdf = export_the_road(walk, "TDF file", os.path.join(out, "bogen-out.tdf"), "super-tdf-export")
    lines = tdf.splitlines()
    supers = []
    if "SUPER" in lines:
        for line in lines[lines.index("SUPER") + 1:]:
            if not line.strip():
                break
            supers.append([float(v) for v in line.split(",")[:3]])
    walk.note("the TDF export's SUPER section: %s" % supers)
    if len(supers) != len(wanted) or any(abs(s - ws) > 0.0005 or abs(l * 100 - wl) > 0.001 or abs(r * 100 - wr) > 0.001
                                         for (s, l, r), (_, ws, wl, wr) in zip(supers, wanted)):
        raise StepFailed("the TDF export's SUPER rows are %s, the table %s" % (supers, wanted))


def crossfalls(station):
    """The table's left and right crossfall (percent) at a station, linear between its rows; the
    normal crossfall outside them."""
    rows = expected_rows()
    if station < rows[0][1] or station > rows[-1][1]:
        return NORMAL, NORMAL
    for (_, s1, l1, r1), (_, s2, l2, r2) in zip(rows, rows[1:]):
        if s1 <= station <= s2:
            t = (station - s1) / (s2 - s1)
            return l1 + t * (l2 - l1), r1 + t * (r2 - r1)
    return rows[-1][2], rows[-1][3]


def the_stakeout_file_follows_the_table(walk):
    """File > Export, Stakeout to DC file: at every station the centre point on the profile and the
    lane edges at the table's crossfall there (the normal crossfall outside the table, the full
    superelevation along the curve), each in plan and level within 1 mm."""
    out = os.path.join(walk.work, "exported")
    os.makedirs(out, exist_ok=True)
    stake = export_the_road(walk, "stakeout DC file", os.path.join(out, "bogen-stakeout.dc"), "super-stakeout-export")
    staked = [tuple(float(v) for v in line[20:].split()[:4]) for line in stake.splitlines() if line.startswith("69KI")]
    checked, worst, stations = 0, 0.0, set()
    for e, n, z, station in staked:
        ce, cn, t = centre(station)
        offset = (e - ce) * math.cos(t) - (n - cn) * math.sin(t)
        side = min((0.0, -LANE, LANE), key=lambda o: abs(o - offset))
        if abs(offset - side) > 0.01:
            continue
        left, right = crossfalls(station)
        wanted = level(station) + (left if side < 0 else right if side > 0 else 0.0) / 100 * LANE
        we, wn = at_offset(station, side)
        off = max(abs(e - we), abs(n - wn), abs(z - wanted))
        worst = max(worst, off)
        checked += 1
        stations.add(round(station, 3))
        if off > 0.001:
            raise StepFailed("the stake point (%.4f, %.4f, %.4f) at %.3f offset %.2f is %.4f m from the section's "
                             "(%.4f, %.4f, %.4f; crossfalls %.3f / %.3f %%)"
                             % (e, n, z, station, side, off, we, wn, wanted, left, right))
    walk.note("stakeout file: %d stake records, %d centre and lane edge points at %d stations within %.4f m"
              % (len(staked), checked, len(stations), worst))
    on_full = [s for s in stations if MOVED_TO + 0.001 < s < automatic_rows()[4][1] - 0.001]
    if checked < 3 * len(stations) or len(on_full) < 3:
        raise StepFailed("the stakeout file has the centre and lane edges at %d points of %d stations, %d of them "
                         "on the full superelevation" % (checked, len(stations), len(on_full)))
    # The road's sections stand at the table's key stations too (applied in the window, the road
    # saved): the stakeout has a station at each row.
    keys = [round(row[1], 3) for row in expected_rows()]
    missing = [k for k in keys if not any(abs(k - s) < 0.0015 for s in stations)]
    walk.note("the table's key stations %s; the stakeout's stations %s" % (keys, sorted(stations)))
    if missing:
        raise StepFailed("the road has no section at the superelevation's key stations %s (its stations: %s)"
                         % (missing, sorted(stations)))


def the_sections_open_the_review(walk):
    """Road > Sections... opens the Cross-section Review on the road's first section, its track
    bar over every section of the road (as the review writes them into the views folder), among
    them one at each of the superelevation's key stations; its close box closes it again."""
    link = walk.link
    state = os.path.join(walk.env["CORVANE_VIEW_STATE"], "section-review.txt")
    if os.path.exists(state):
        os.remove(state)
    before = present(walk)
    walk.key(link, "alt+r")
    walk.press("c")
    titles = walk.answer_windows(before, "super-sections-message.png", until=lambda: os.path.exists(state))
    walk.screenshot("super-sections-review.png")
    if titles:
        raise StepFailed("Road > Sections showed: " + ", ".join(titles))
    shown = {}
    with open(state, encoding="utf-8") as f:
        for line in f:
            name, _, text = line.strip().partition(" ")
            shown[name] = text
    sections = [float(v) for v in shown.get("sections", "").split()]
    walk.note("the Cross-section Review: section %s of %s at %s; its sections %s"
              % (shown.get("position"), shown.get("count"), shown.get("station"), sections))
    if shown.get("position") != "1" or int(shown.get("count", "0")) != len(sections) or len(sections) < 10:
        raise StepFailed("the Cross-section Review does not show the first of the road's sections: %s" % shown)
    keys = [round(row[1], 3) for row in expected_rows()]
    missing = [k for k in keys if not any(abs(k - s) < 0.0015 for s in sections)]
    walk.note("the superelevation's key stations %s in the review's sections" % keys)
    if missing:
        raise StepFailed("the review's sections hold no section at the key stations %s" % missing)
    # Closed with its close box, at the right end of its title bar (the active window's blue).
    width, height, raw = walk.pixels(walk.screenshot("super-sections-review.png"))

    def blue(x, y):
        i = (y * width + x) * 3
        return raw[i + 2] > 150 and raw[i] < 90 and 100 <= raw[i + 1] <= 180

    bar = None
    for y in range(40, min(height, 400)):
        run = [x for x in range(0, min(width, 1000)) if blue(x, y)]
        if len(run) > 300:
            bar = (run[-1], y)
            break
    if bar is None:
        raise StepFailed("no title bar of the Cross-section Review found (super-sections-review.png)")
    # Its view (the rows below the title bar that are mostly the view's black, inside the window's
    # width) shows the first section: its ground line, the design section and its catch points
    # drawn in colours of their own.
    left = min(x for x in range(0, min(width, 1000)) if blue(x, bar[1]))
    right = bar[0]

    def black(x, y):
        i = (y * width + x) * 3
        return raw[i] < 16 and raw[i + 1] < 16 and raw[i + 2] < 16

    rows = [y for y in range(bar[1] + 20, min(height, bar[1] + 900))
            if sum(1 for x in range(left + 4, right - 4, 2) if black(x, y)) > (right - left) // 4]
    view = [y for y in rows if rows[0] <= y <= rows[0] + (len(rows) + 2)]
    drawn = [(x, y) for y in view[2:-2] for x in range(left + 6, right - 6) if not black(x, y)]
    walk.note("the review's view: %d x %d pixels from (%d, %d), %d of them drawn"
              % (right - left, len(view), left, view[0] if view else -1, len(drawn)))
    if len(view) < 100 or len(drawn) < 150:
        raise StepFailed("the Cross-section Review's view is empty: %d pixels drawn in its %d rows "
                         "(super-sections-review.png)" % (len(drawn), len(view)))
    across = sorted({x for x, _ in drawn})
    if across[-1] - across[0] < (right - left) // 3:
        raise StepFailed("the section in the Cross-section Review spans only %d of its view's %d pixels"
                         % (across[-1] - across[0], right - left))
    seen = present(walk)
    walk.run(["xdotool", "mousemove", str(bar[0] - 14), str(bar[1] + 4), "click", "1"], check=True)
    walk.answer_windows(seen, "super-sections-closed.png", until=lambda: not os.path.exists(state))
    walk.screenshot("super-sections-closed.png")


def the_table_deleted_row_by_row_and_cleared(walk):
    """In the window again: the added row selected and Delete (applied at once), Close and the road
    saved: the definition file holds the eight automatic rows with the typed station; then Clear
    All answered OK, Close and saved: it holds none, and Calculate at the curve's middle gives the
    lane edges the normal crossfall again."""
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("s")
    form = walk.window("^Superelevation$", 20)
    walk.click(form, *cell(0, len(expected_rows()) - 1))
    before = present(walk)
    walk.click(form, *DELETE)
    titles = walk.answer_windows(before, "super-delete-message.png")
    walk.screenshot("super-deleted.png")
    if titles:
        raise StepFailed("Delete showed: " + ", ".join(titles))
    before = present(walk)
    walk.click(form, *CLOSE)
    titles = walk.answer_windows(before, "super-close-2-message.png", until=lambda: form not in visible(walk))
    if titles:
        raise StepFailed("closing the window showed: " + ", ".join(titles))
    save_the_road(walk, "super-saved-2.png")
    wanted = expected_rows()[:-1]
    rows = rows_in(walk)
    walk.note("after Delete the definition file holds %s" % rows)
    if len(rows) != len(wanted) or any(k != wk or abs(s - ws) > 0.0005 or abs(l - wl) > 0.0005 or abs(r - wr) > 0.0005
                                       for (k, s, l, r), (wk, ws, wl, wr) in zip(rows, wanted)):
        raise StepFailed("after Delete the road's definition file holds %s, not %s" % (rows, wanted))
    walk.key(link, "alt+r")
    walk.press("s")
    form = walk.window("^Superelevation$", 20)
    before = present(walk)
    walk.click(form, *CLEAR_ALL)
    titles = walk.answer_windows(before, "super-clear-all-question.png")
    walk.screenshot("super-cleared.png")
    if not titles:
        raise StepFailed("Clear All asked nothing")
    before = present(walk)
    walk.click(form, *CLOSE)
    titles = walk.answer_windows(before, "super-close-3-message.png", until=lambda: form not in visible(walk))
    if titles:
        raise StepFailed("closing the cleared window showed: " + ", ".join(titles))
    save_the_road(walk, "super-saved-3.png")
    rows = rows_in(walk)
    if rows:
        raise StepFailed("after Clear All the road's definition file still holds %s" % rows)
    middle = (TC + CT) / 2
    for offset in (-LANE, LANE):
        shown, titles = calculate(walk, middle, offset, "super-cleared-calculate-%d" % round(offset * 10))
        z = level(middle) + CROSS_FALL * LANE
        walk.note("cleared: at %.3f offset %.2f the dialog shows %s; the normal crossfall gives %.4f" % (middle, offset, shown, z))
        if titles or not shown_agrees(shown.get("elevation"), z):
            raise StepFailed("with the table cleared Calculate at %.3f offset %.2f gives %r (messages %s), the normal "
                             "crossfall %.4f" % (middle, offset, shown.get("elevation"), ", ".join(titles), z))


def calculate_at_the_curves_middle(walk):
    """Calculate at the curve's middle on the centre line and both lane edges: the plan point of
    the arc and the levels of the full superelevation (left edge 7 % down, right edge 7 % up on
    this left-hand curve), within 1 mm."""
    middle = (TC + CT) / 2
    for offset, grade in ((0.0, 0.0), (-LANE, -E_MAX / 100), (LANE, E_MAX / 100)):
        shown, titles = calculate(walk, middle, offset, "super-calculate-%d" % round(offset * 10))
        e, n = at_offset(middle, offset)
        z = level(middle) + grade * LANE
        walk.note("at %.3f offset %.2f the dialog shows %s; here E %.4f N %.4f level %.4f (the normal crossfall "
                  "would give %.4f)" % (middle, offset, shown, e, n, z, level(middle) + CROSS_FALL * abs(offset)))
        if titles:
            raise StepFailed("Calculate at %.3f offset %.2f showed: %s" % (middle, offset, ", ".join(titles)))
        for name, wanted in (("easting", e), ("northing", n), ("elevation", z)):
            if not shown_agrees(shown.get(name), wanted):
                raise StepFailed("at %.3f offset %.2f the Calculate dialog's %s is %r, the superelevated section "
                                 "gives %.4f" % (middle, offset, name, shown.get(name), wanted))


STEPS = [
    ("start the program", start_with_the_views_state),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("a sloping plane of spot heights under the road sent to the terrain model link", the_ground),
    ("a road with a left-hand curve from a TDF file on that surface, saved", import_the_road),
    ("Road > Superelevation: the curve's rows inserted automatically", the_superelevation_window),
    ("a station typed with Enter, a row added with Tab, Apply, Close, saved", a_cell_typed_and_a_row_added),
    ("the road's files and the TDF export hold the table", the_stored_table),
    ("Calculate at the curve's middle gives the superelevated levels", calculate_at_the_curves_middle),
    ("the stakeout file's lane edges follow the table, a section at each of its key stations",
     the_stakeout_file_follows_the_table),
    ("Road > Sections opens the Cross-section Review", the_sections_open_the_review),
    ("a row deleted, then the table cleared: the file and Calculate follow", the_table_deleted_row_by_row_and_cleared),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
