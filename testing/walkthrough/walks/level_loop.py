#!/usr/bin/python3
"""A surveyor's level run of our own: a loop out from the benchmark BM1 (known 100 m, keyed into
the level) over BM2 to BM5 and back again to BM1, some legs over turning points TP1 to TP5, the
readings in tenths of a millimetre, the loop closing 3.8 mm high. The Leica level file is imported
into a new project, the run filter's own choice (names TP*, deselected) leaving the benchmarks
ticked: the eight level runs written with their rises and falls, set-ups and distances as the file
gives them; the level report carries the elevations along the loop by the rises and falls, closing
at BM1 100 m plus their sum, and lists the eight runs. Survey > Recompute gives each benchmark a
height carried from BM1 by the runs. Survey > Height Adjustment raises BM2 to BM5 (selected in Point
Constraints) by a constant typed as the dialog opens, each by a coordinate record of its own;
Undo, Redo and Undo take that back, give it again and take it back. One run picked in Survey >
Adjust > Observations is turned end for end by Survey > Reverse Level Run or Vector (its rise
negated), Undo and Redo following. Survey > Adjust with BM1's elevation held gives the heights
of a numpy least squares of the eight runs (weighted by their set-ups), its report the degrees of
freedom, the reference factor of the runs' residuals and the heights; Height Adjustment then
refuses the control and adjusted heights with its message, changing nothing; Undo and Redo take
the adjustment back and give it again.

    /usr/bin/python3 level_loop.py --program <build>/desktop/brannock --out <folder>
"""
import glob
import html.parser
import math
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import adjustment_run as run  # noqa: E402
import first_hour as hour  # noqa: E402

NULL = 1e300
KNOWN = 100.0  # BM1, keyed into the level at the start of the line
# The legs of the loop: from, to, the turning points between them, and the rise or fall read.
LEGS = [("BM1", "BM2", ["TP1"], 1.2357), ("BM2", "BM3", [], -1.3590), ("BM3", "BM4", ["TP2", "TP3"], 2.6693),
        ("BM4", "BM5", [], 0.5687), ("BM5", "BM4", ["TP4"], -0.5682), ("BM4", "BM3", ["TP5"], -2.6666),
        ("BM3", "BM2", [], 1.3586), ("BM2", "BM1", [], -1.2347)]
HEIGHT_CORRECTION = 0.25  # the Height Adjustment's constant
STAFF_ERROR = 0.0015      # the shipped adjustment style's error of one level set-up's reading
HEIGHT_ADJUSTMENT = 178   # its dialog
REPORTS_MENU = (164, 8)   # the Survey workspace's Reports menu, in the main window


def setups():
    """The loop's set-ups in the order levelled: (backsight, reading, distance, foresight, reading,
    distance), readings to 0.1 mm and distances to the millimetre."""
    out, k = [], 0
    for start, end, turns, rise in LEGS:
        names = [start] + turns + [end]
        n = len(names) - 1
        parts = [round(rise / n, 4)] * (n - 1)
        parts.append(round(rise - sum(parts), 4))
        for i in range(n):
            k += 1
            back = round(1.2 + 0.0731 * (k % 7) + (1.9 if parts[i] < 0 else 0.0), 4)
            fore = round(back - parts[i], 4)
            out.append((names[i], back, round(21.3 + 2.1 * (k % 5), 3), names[i + 1], fore,
                        round(23.4 + 1.7 * (k % 4), 3)))
    return out


def word(head, data):
    """One 16-character word: index, sub-index and flags (six characters), sign, eight data digits."""
    sign = "-" if data < 0 else "+"
    return "%s%s%08d " % (head, sign, abs(data))


def level_file():
    """The loop as a Leica level file of 16-character words: a line start (one reading a sight),
    BM1's keyed elevation, then every sight with its distance (mm) and reading (0.1 mm)."""
    lines = ["410001+?......1 ", word("110001", 0).replace("+00000000", "+00000BM1") + word("83..16", 1000000)]

    def sight(name, head, reading, distance):
        return ("110001+" + name.rjust(8, "0") + " " + word("32...0", round(distance * 1000)) +
                word(head, round(reading * 10000)))
    for back, br, bd, fore, fr, fd in setups():
        lines.append(sight(back, "331..6", br, bd))
        lines.append(sight(fore, "332..6", fr, fd))
    return "\r\n".join(lines) + "\r\n"


def runs_of_the_file():
    """The level runs the file gives between benchmarks: (from, to) -> (rise, set-ups, distance,
    backsight distance, foresight distance)."""
    found, acc = {}, None
    for back, br, bd, fore, fr, fd in setups():
        if back.startswith("BM"):
            acc = [back, 0.0, 0, 0.0, 0.0]
        acc[1] += br - fr
        acc[2] += 1
        acc[3] += bd
        acc[4] += fd
        if fore.startswith("BM"):
            found[(acc[0], fore)] = (acc[1], acc[2], acc[3] + acc[4], acc[3], acc[4])
    return found


def misclosure():
    return sum(br - fr for _, br, _, _, fr, _ in setups())


def least_squares():
    """The benchmarks' heights from the eight runs with BM1 held at its known height, each run
    weighted by the inverse of its set-ups (its error grows with the root of their number)."""
    import numpy as np
    free = ["BM2", "BM3", "BM4", "BM5"]
    runs = runs_of_the_file()
    a = np.zeros((len(runs), len(free)))
    b = np.zeros(len(runs))
    w = np.zeros(len(runs))
    for i, ((start, end), (rise, n, _, _, _)) in enumerate(sorted(runs.items())):
        b[i] = rise
        for name, sign in ((end, 1.0), (start, -1.0)):
            if name == "BM1":
                b[i] -= sign * KNOWN
            else:
                a[i, free.index(name)] = sign
        w[i] = 1.0 / n
    x = np.linalg.solve(a.T @ (a * w[:, None]), a.T @ (w * b))
    residuals = a @ x - b
    freedom = len(runs) - len(free)
    return dict(zip(free, x)), freedom, float(residuals @ (w * residuals))


def heights(walk):
    return {name: float(z) if z not in (None, "") else None
            for name, z in walk.sql("SELECT Name, Elevation FROM Point WHERE Name LIKE 'BM%'")}


def new_project_for_the_loop(walk):
    new_project(walk)
    close_the_property_sheet(walk)


class Cells(html.parser.HTMLParser):
    """The text of every table cell of a page, row by row."""

    def __init__(self):
        super().__init__()
        self.rows, self.row, self.cell = [], None, None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.row = []
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None and self.row is not None:
            self.row.append(re.sub(r"\s+", " ", self.cell.replace("\xa0", " ")).strip())
            self.cell = None
        elif tag == "tr" and self.row is not None:
            if self.row:
                self.rows.append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def import_the_loop(walk):
    """Import > the level file filter > the loop: the review lists every sight; the run filter's
    Filter button opened and OK taken on its own choice (point names TP*, deselected) leaves the
    five benchmarks ticked; OK writes the eight level runs between them, each with the rise or fall
    of its set-ups, their number and distances as the file gives them, and BM1 at its keyed 100 m."""
    path = os.path.join(walk.out, "loop.gsi")
    with open(path, "w", newline="") as f:
        f.write(level_file())
    survey = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))
    walk.layouts[hour.LEVEL_REVIEW] = survey[hour.LEVEL_REVIEW]
    walk.layouts[hour.LEVEL_FILTER] = survey[hour.LEVEL_FILTER]
    walk.layouts[HEIGHT_ADJUSTMENT] = survey[HEIGHT_ADJUSTMENT]
    dialog = open_import_on(walk, SURVEY_TAB, hour.level_row(), scroll_up=0)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    review = walk.window(r"Import Level File \(loop\.gsi\)", 30)
    walk.screenshot("loop-review.png")
    walk.click_control(review, hour.LEVEL_REVIEW, hour.LEVEL_FILTER_BUTTON)
    run_filter = walk.window("Level Run Filter", 20)
    walk.screenshot("loop-run-filter.png")
    walk.click_control(run_filter, hour.LEVEL_FILTER, 1)
    walk.gone(run_filter, 10, "Level Run Filter (OK)")
    walk.screenshot("loop-review-filtered.png")
    walk.click_control(review, hour.LEVEL_REVIEW, 1)
    walk.gone(review, 20, "the level import review")
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the level import")
    rows = walk.sql("SELECT f.Name, t.Name, r.DeltaElevation, r.NumberOfTurns, r.Distance, r.BacksightDistance, "
                    "r.ForesightDistance FROM [Level Run] r JOIN Point f ON f.PointID = r.FromPointID "
                    "JOIN Point t ON t.PointID = r.ToPointID")
    got = {(r[0], r[1]): tuple(float(v) for v in r[2:]) for r in rows}
    want = runs_of_the_file()
    walk.note("level runs: %s" % sorted(got.items()))
    if sorted(got) != sorted(want):
        raise StepFailed("the import wrote the level runs %s; the file's benchmarks give %s" % (sorted(got), sorted(want)))
    for key, values in want.items():
        g = got[key]
        if abs(g[0] - values[0]) > 1e-9 or int(g[1]) != values[1] or max(abs(a - b) for a, b in zip(g[2:], values[2:])) > 1e-6:
            raise StepFailed("the level run %s -> %s is %s; the file gives %s" % (key[0], key[1], g, values))
    points = sorted(r[0] for r in walk.sql("SELECT Name FROM Point"))
    if points != ["BM1", "BM2", "BM3", "BM4", "BM5"]:
        raise StepFailed("the import made the points %s; the unticked turning points make none" % points)
    z = heights(walk)
    if z.get("BM1") is None or abs(z["BM1"] - KNOWN) > 1e-9:
        raise StepFailed("BM1 has the elevation %s, not the keyed %.3f" % (z.get("BM1"), KNOWN))


def level_report(walk):
    """The level report of the import (among the reports of imported files), read by xmllint: its
    grid carries the elevations from sight to sight by the rises and falls, closing at the loop's
    last row (the foresight back to BM1) at the keyed 100 m plus their sum; its level runs' table
    lists the eight runs with their rises and falls."""
    found = glob.glob(os.path.join(walk.project, "**", "loop(rpt)(gsi)*"), recursive=True)
    walk.note("level report: %s" % found)
    if len(found) != 1:
        raise StepFailed("the level import left %d reports named after loop.gsi: %s" % (len(found), found))
    r = subprocess.run(["xmllint", "--html", "--noout", found[0]], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True)
    if r.returncode != 0 or r.stdout.strip():
        raise StepFailed("xmllint does not read the level report: %s" % r.stdout.strip()[:300])
    cells = Cells()
    cells.feed(open(found[0], encoding="utf-8", errors="replace").read())
    # The grid's rows of a sight to a benchmark: use, point, BS, IS, FS, seed, elevation, ...
    carried = [(row[1], float(row[6])) for row in cells.rows
               if len(row) >= 7 and row[1].startswith("BM") and re.fullmatch(r"-?\d+\.\d+", row[6])]
    walk.note("elevations carried in the report: %s" % carried)
    want, height = [("BM1", KNOWN)], KNOWN
    for back, br, _, fore, fr, _ in setups():
        height += br - fr
        if fore.startswith("BM"):
            want.append((fore, height))
    closing = misclosure()
    walk.note("misclosure: the sum of the rises and falls %.4f m" % closing)
    if [n for n, _ in carried] != [n for n, _ in want] or \
            any(abs(a[1] - b[1]) > 0.0006 for a, b in zip(carried, want)):
        raise StepFailed("the report carries the elevations %s; the loop's rises and falls carry them to %s" %
                         (carried, [(n, round(h, 4)) for n, h in want]))
    if abs(carried[-1][1] - (KNOWN + closing)) > 0.0006:
        raise StepFailed("the report closes the loop at BM1 %.4f; the rises and falls close it at %.4f" %
                         (carried[-1][1], KNOWN + closing))
    runs = runs_of_the_file()
    listed = {}
    for row in cells.rows:  # level run, from, to, quality, delta elevation
        if len(row) == 5 and (row[1], row[2]) in runs and re.fullmatch(r"-?\d+\.\d+", row[4]):
            listed[(row[1], row[2])] = float(row[4])
    walk.note("report level runs: %s" % listed)
    if sorted(listed) != sorted(runs) or any(abs(listed[k] - runs[k][0]) > 0.0006 for k in runs):
        raise StepFailed("the report lists the level runs %s; the file gives %s" %
                         (listed, {k: round(v[0], 4) for k, v in runs.items()}))
    # The import showed it; the browser draws it with the loop's closing elevation; Reports >
    # Import Reports lists it and shows it again.
    def shown():
        return open(walk.opened_path).read().splitlines() if os.path.exists(walk.opened_path) else []
    walk.until(lambda: any(found[0] in line for line in shown()) or None, 20, "the level report was not shown")
    document = chromium(walk, found[0], "loop-level-report.png", (1000, 1200))
    if document and "100.004" not in document:
        raise StepFailed("the browser's page of the level report holds no closing elevation 100.004")
    before = len(shown())
    walk.menu(walk.main, REPORTS_MENU, "p")
    walk.until(lambda: len(walk.connection().popups(False)) >= 2 or None, 10, "Import Reports opened no list")
    walk.screenshot("loop-import-reports.png")
    walk.press("Return")
    walk.until(lambda: any(found[0] in line for line in shown()[before:]) or None, 20,
               "Reports > Import Reports did not show the level report again")


def recompute(walk):
    """Survey > Recompute: every benchmark gets an elevation, BM1's own and each other one carried
    from BM1 along level runs of the loop (within half a millimetre of a sum of the runs' rises
    and falls)."""
    walk.menu(walk.main, SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    z = walk.until(lambda: (lambda h: h if all(v is not None and v < NULL for v in h.values()) else None)(heights(walk)),
                   60, "the recompute left benchmarks without elevation: %s" % heights(walk))
    walk.note("recomputed heights: %s" % z)
    runs = runs_of_the_file()
    # Every height a benchmark can take from a run from a benchmark already reached.
    reach = {"BM1": {KNOWN}}
    for _ in range(5):
        for (start, end), values in runs.items():
            for s, e, d in ((start, end, values[0]), (end, start, -values[0])):
                if s in reach:
                    reach.setdefault(e, set()).update(h + d for h in reach[s])
    for name, value in z.items():
        if not any(abs(value - h) < 0.0005 for h in reach.get(name, ())):
            raise StepFailed("the recompute puts %s at %.4f, which no run of the loop from BM1 gives" % (name, value))
    walk.screenshot("loop-recomputed.png")
    walk.recomputed = z


def constraints_dialog(walk):
    """Survey > Adjust > Point Constraints, its grid sorted by name (a click on its corner header):
    the dialog, the grid's place and the dialog's scale."""
    run.survey_workspace(walk)
    dialog = run.open_adjust_dialog(walk, "c", "Point Constraints", 30)
    walk.idle()
    walk.layouts[run.CONSTRAINTS] = dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui"))[run.CONSTRAINTS]
    width, height, controls = walk.layouts[run.CONSTRAINTS]
    x, y, w, h = controls[run.CONSTRAINTS_GRID]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    walk.click(dialog, x * sx + 12, y * sy + run.GRID_ROW / 2)
    walk.idle()
    return dialog, controls, x * sx + 12, y * sy, sx, sy


def select_bm2_to_bm5(walk):
    """In Point Constraints a click on BM2's name and a Shift click on BM5's select the four
    benchmarks below BM1 in the project; Cancel keeps that selection and holds nothing."""
    dialog, _, name_x, top, _, _ = constraints_dialog(walk)
    walk.click(dialog, name_x, top + 2.5 * run.GRID_ROW)
    walk.idle()
    walk.run(["xdotool", "mousemove", "--window", dialog, str(int(name_x)), str(int(top + 5.5 * run.GRID_ROW)),
              "keydown", "shift", "click", "1", "keyup", "shift"], check=True)
    walk.idle()
    walk.screenshot("loop-select-bm2-to-bm5.png")
    walk.click_control(dialog, run.CONSTRAINTS, 2)
    walk.gone(dialog, 20, "Point Constraints (Cancel)")


def height_adjustment_dialog(walk, selected_only):
    """Survey > Height Adjustment: it opens with the focus in the correction, its text selected, so
    the constant is typed straight away; the points chosen. The dialog."""
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "h"], check=True)
    dialog = walk.window("Height Adjustment", 20)
    walk.idle()
    walk.type(dialog, "%.3f" % HEIGHT_CORRECTION)
    walk.click_control(dialog, HEIGHT_ADJUSTMENT, 1236 if selected_only else 1237)
    walk.idle()
    walk.screenshot("loop-height-adjustment-%s.png" % ("selected" if selected_only else "all"))
    return dialog


def adjusted_by_the_tool(walk):
    return walk.sql("SELECT p.Name, c.Elevation, c.ElevationQuality FROM NECoordinate c JOIN Point p ON "
                    "p.PointID = c.PointID JOIN SourceReference s ON s.ExternalFileReferenceID = "
                    "c.ElevationSourceRefID WHERE s.Type = 51 ORDER BY p.Name")


def height_adjustment(walk):
    """Survey > Height Adjustment, 0.25 m on the selected points only (BM2 to BM5) with a report:
    each of them stands 0.25 m higher, by a new coordinate record of the tool's source (elevation
    quality 2); BM1 keeps its 100 m; the report lists the four with both elevations."""
    before = heights(walk)
    dialog = height_adjustment_dialog(walk, True)
    width, height, controls = walk.layouts[HEIGHT_ADJUSTMENT]
    pw, ph = walk.size(dialog)
    bx, by, bw, bh = controls[1125]  # write a report: its box
    walk.click(dialog, (bx + 5) * pw / width, (by + bh / 2) * ph / height)
    walk.idle()
    walk.screenshot("loop-height-adjustment-report-ticked.png")
    walk.click_control(dialog, HEIGHT_ADJUSTMENT, 1)
    walk.answer_messages(3)
    walk.gone(dialog, 30, "Height Adjustment (OK)")
    walk.idle()
    want = {n: before[n] + (HEIGHT_CORRECTION if n != "BM1" else 0.0) for n in before}
    after = walk.until(lambda: (lambda h: h if all(abs(h[n] - want[n]) < 1e-6 for n in want) else None)(heights(walk)),
                       30, "the height adjustment left the benchmarks at %s (before %s)" % (heights(walk), before))
    walk.note("after the height adjustment: %s" % after)
    rows = adjusted_by_the_tool(walk)
    walk.note("its coordinate records: %s" % rows)
    if [r[0] for r in rows] != ["BM2", "BM3", "BM4", "BM5"] or \
            any(abs(float(z) - want[n]) > 1e-6 or int(q) != 2 for n, z, q in rows):
        raise StepFailed("the height adjustment wrote the coordinate records %s; BM2 to BM5 at %s with quality 2" %
                         (rows, want))
    walk.height_adjusted = after
    walk.screenshot("loop-height-adjusted.png")
    # Its report, read by xmllint: a row for each of the four, the original and adjusted elevation
    # and their difference, to the millimetre.
    page = os.path.join(walk.project, "Reports", "12", "HeightAdjustment.html")
    walk.until(lambda: os.path.exists(page), 20, "the height adjustment's report")
    r = subprocess.run(["xmllint", "--html", "--noout", page], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0 or r.stdout.strip():
        raise StepFailed("xmllint does not read the height adjustment's report: %s" % r.stdout.strip()[:300])
    cells = Cells()
    cells.feed(open(page, encoding="utf-8", errors="replace").read())
    rows = {row[0]: row[1:] for row in cells.rows if row and row[0].startswith("BM")}
    walk.note("height adjustment report: %s" % rows)
    if sorted(rows) != ["BM2", "BM3", "BM4", "BM5"]:
        raise StepFailed("the height adjustment's report lists %s, not BM2 to BM5" % sorted(rows))
    for name, row in rows.items():
        numbers = [float(c) for c in row if re.fullmatch(r"-?\d+\.\d+", c)]
        want_row = [before[name], after[name], HEIGHT_CORRECTION]
        if len(numbers) != 3 or any(abs(a - b) > 0.0006 for a, b in zip(numbers, want_row)):
            raise StepFailed("the height adjustment's report gives %s %s; original, adjusted and difference are %s"
                             % (name, row, ["%.4f" % v for v in want_row]))


def undo_and_redo_the_height_adjustment(walk):
    """The toolbar's Undo gives BM2 to BM5 their recomputed heights back and takes the tool's
    records away; Redo raises them again; a second Undo leaves the loop as the recompute had it."""
    def at(want, what):
        walk.until(lambda: all(abs(heights(walk)[n] - want[n]) < 1e-6 for n in want), 30,
                   "%s left the benchmarks at %s, not %s" % (what, heights(walk), want))
    for button, want, what, records in ((hour.TOOLBAR_UNDO, walk.recomputed, "Undo", 0),
                                        (hour.TOOLBAR_REDO, walk.height_adjusted, "Redo", 4),
                                        (hour.TOOLBAR_UNDO, walk.recomputed, "Undo again", 0)):
        walk.click(walk.main, *button)
        walk.answer_messages(3)
        at(want, what)
        if len(adjusted_by_the_tool(walk)) != records:
            raise StepFailed("after %s the project holds %d coordinate records of the height adjustment, not %d"
                             % (what, len(adjusted_by_the_tool(walk)), records))
        walk.note("after %s: %s" % (what, heights(walk)))
    enabled = walk.sql("SELECT COUNT(*) FROM [Level Run] WHERE ObservationStatus = 0")[0][0]
    if int(enabled) != len(LEGS):
        raise StepFailed("after the Undo %s of the %d level runs are enabled" % (enabled, len(LEGS)))


OBSERVATIONS, OBSERVATION_TABS, OBSERVATION_LIST = 4025, 4106, 4025  # Survey > Adjust > Observations
LIST_FIRST_ROW = 24  # pixels from the list's top to the middle of its first row, below the header


def level_runs(walk):
    return {int(i): (f, t, float(d)) for i, f, t, d in walk.sql(
        "SELECT r.LevelRunID, f.Name, t.Name, r.DeltaElevation FROM [Level Run] r JOIN Point f ON "
        "f.PointID = r.FromPointID JOIN Point t ON t.PointID = r.ToPointID")}


def reverse_a_level_run(walk):
    """Survey > Adjust > Observations, its Terrestrial tab listing the eight level runs: a click on
    the first and Down to the seventh (BM3 to BM2) selects that run in the project; Cancel. Survey >
    Reverse Level Run or Vector turns it into BM2 to BM3 with its rise negated, the other runs as
    they were; the toolbar's Undo gives it back, Redo reverses it again."""
    before = level_runs(walk)
    run.survey_workspace(walk)
    dialog = run.open_adjust_dialog(walk, "o", "Observation Categories", 20)
    walk.idle()
    walk.layouts[OBSERVATIONS] = dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui"))[OBSERVATIONS]
    width, height, controls = walk.layouts[OBSERVATIONS]
    pw, ph = walk.size(dialog)
    sx, sy = pw / width, ph / height
    walk.click_control(dialog, OBSERVATIONS, OBSERVATION_TABS)  # its middle tab: Terrestrial
    walk.idle()
    x, y, w, h = controls[OBSERVATION_LIST]
    walk.click(dialog, x * sx + 50, y * sy + LIST_FIRST_ROW)  # the first run's name, not its box
    walk.idle()
    for _ in range(6):
        walk.key(dialog, "Down")
    walk.idle()
    walk.screenshot("loop-observations.png")
    walk.click_control(dialog, OBSERVATIONS, 2)
    walk.gone(dialog, 20, "Observation Categories (Cancel)")
    walk.answer_messages(3)
    chosen = [i for i, (f, t, d) in before.items() if (f, t) == ("BM3", "BM2")]
    if len(chosen) != 1:
        raise StepFailed("the project holds the level runs %s; one runs from BM3 to BM2" % before)
    chosen = chosen[0]
    walk.menu(walk.main, SURVEY_MENU, "v")
    walk.answer_messages(3)
    reversed_run = dict(before)
    f, t, d = before[chosen]
    reversed_run[chosen] = (t, f, -d)

    def runs_are(want, what):
        def same():
            got = level_runs(walk)
            return sorted(got) == sorted(want) and all(
                got[i][:2] == want[i][:2] and abs(got[i][2] - want[i][2]) < 1e-9 for i in want)
        walk.until(same, 20, "%s left the level runs %s, not %s" % (what, level_runs(walk), want))
    runs_are(reversed_run, "Reverse Level Run or Vector")
    walk.note("reversed: %s became %s" % (before[chosen], level_runs(walk)[chosen]))
    walk.click(walk.main, *hour.TOOLBAR_UNDO)
    walk.answer_messages(3)
    runs_are(before, "Undo of the reversal")
    walk.click(walk.main, *hour.TOOLBAR_REDO)
    walk.answer_messages(3)
    runs_are(reversed_run, "Redo of the reversal")


def hold_bm1(walk):
    """Survey > Adjust > Point Constraints: BM1's row clicked by its name (sorted first) and its
    elevation box ticked, OK: BM1 alone is held, its elevation kept."""
    dialog, controls, name_x, top, sx, sy = constraints_dialog(walk)
    walk.click(dialog, name_x, top + 1.5 * run.GRID_ROW)  # BM1
    walk.idle()
    bx, by, bw, bh = controls[4078]  # elevation held
    walk.click(dialog, (bx + 5) * sx, (by + bh / 2) * sy)
    walk.idle()
    walk.screenshot("loop-constraints.png")
    walk.click_control(dialog, run.CONSTRAINTS, 1)
    walk.gone(dialog, 20, "Point Constraints")
    walk.answer_messages(3)
    held = sorted(r[0] for r in walk.sql("SELECT Name FROM Point WHERE NetworkFlowOut <> 0 OR FlowOut2 <> 0 "
                                         "OR FlowOut3 <> 0"))
    walk.note("held: %s" % held)
    if held != ["BM1"]:
        raise StepFailed("Point Constraints held %s, not BM1" % held)


def adjust_the_loop(walk):
    """Survey > Adjust > Adjust Network on the levelling alone: the benchmarks' adjusted elevations
    are those of a numpy least squares of the eight runs with BM1 held (within 0.1 mm), BM1 keeps
    its 100 m; the adjustment report gives the degrees of freedom of the eight runs less the four
    free heights."""
    answered = run.run_the_adjustment(walk)
    walk.screenshot("loop-adjusted.png")
    walk.note("adjustment: %d message boxes" % answered)
    sources = [r[0] for r in walk.sql("SELECT ExternalFileReferenceID FROM SourceReference WHERE Type = 50")]
    if len(sources) != 1:
        raise StepFailed("the adjustment wrote %d adjustment sources, not one" % len(sources))
    # On WGS-84 (the project's default) the adjusted heights come as coordinate records of the
    # adjustment's source.
    rows = walk.sql("SELECT p.Name, c.Elevation FROM LLCoordinate c JOIN Point p ON p.PointID = c.PointID "
                    "WHERE c.ElevationSourceRefID = %s UNION ALL SELECT p.Name, c.Elevation FROM NECoordinate c "
                    "JOIN Point p ON p.PointID = c.PointID WHERE c.ElevationSourceRefID = %s" % (sources[0], sources[0]))
    adjusted = {name: float(z) for name, z in rows}
    want, freedom, weighted = least_squares()
    walk.note("adjusted: %s; numpy: %s" % (adjusted, {k: round(v, 5) for k, v in want.items()}))
    if sorted(adjusted) != sorted(want):
        raise StepFailed("the adjustment wrote elevations of %s; the free benchmarks are %s" % (sorted(adjusted), sorted(want)))
    for name, value in want.items():
        if abs(adjusted[name] - value) > 0.0001:
            raise StepFailed("the adjustment puts %s at %.5f, the least squares of the runs at %.5f" % (name, adjusted[name], value))
    z = heights(walk)
    for name, value in want.items():
        if abs(z[name] - value) > 0.0001:
            raise StepFailed("after the adjustment %s stands at %.5f, not its adjusted %.5f" % (name, z[name], value))
    if abs(z["BM1"] - KNOWN) > 1e-6:
        raise StepFailed("the held BM1 moved to %.5f" % z["BM1"])
    run.remove_the_report(walk)
    run.adjust_menu(walk, "r")
    run.answer_rebuild_boxes(walk)
    walk.idle()
    folder = run.report_folder(walk)
    page = os.path.join(folder, "AdjustmentReport.html")
    walk.until(lambda: os.path.exists(page), 30, "the adjustment report")
    for window in walk.windows("Adjustment Report"):
        walk.key(window, "Escape")
    text = re.sub(r"\s+", " ", re.sub(r"<[^>]*>", " ", open(page, encoding="utf-8", errors="replace").read()))
    found = re.search(r"Degrees of freedom:? ([0-9.]+)", text)
    walk.note("report: %s (numpy %d)" % (found.group(0) if found else None, freedom))
    if not found or abs(float(found.group(1)) - freedom) > 1e-9:
        raise StepFailed("the report gives %s; eight runs less four heights leave %d" %
                         (found.group(0) if found else "no degrees of freedom", freedom))
    # The reference factor of the runs' residuals, each run's a-priori error the root of twice its
    # set-ups times the shipped style's error of a staff reading.
    factor = re.search(r"Network reference factor:? ([0-9.]+)", text)
    want_factor = math.sqrt(weighted / (2 * STAFF_ERROR ** 2 * freedom))
    walk.note("report: %s (numpy %.3f)" % (factor.group(0) if factor else None, want_factor))
    if not factor or abs(float(factor.group(1)) - want_factor) > 0.006:
        raise StepFailed("the report gives %s; the runs' residuals give %.3f" %
                         (factor.group(0) if factor else "no reference factor", want_factor))
    # Its grid coordinates: each benchmark's adjusted elevation, to the millimetre.
    shown = {m.group(1): float(m.group(2)) for m in re.finditer(r" (BM\d) - - (-?\d+\.\d+) ", text)}
    walk.note("report elevations: %s" % shown)
    for name, value in list(want.items()) + [("BM1", KNOWN)]:
        if name not in shown or abs(shown[name] - value) > 0.0006:
            raise StepFailed("the report shows %s at %s; the least squares puts it at %.4f" % (name, shown.get(name), value))
    walk.adjusted = z


def height_adjustment_refused(walk):
    """Survey > Height Adjustment, a constant of 0.25 m typed over the correction, all points, OK:
    the benchmarks are control (BM1, keyed in the level) and adjusted heights, which the tool does
    not move; it says so, stays open and leaves every height and record as it was. Cancel."""
    before = heights(walk)
    coordinates = walk.sql("SELECT (SELECT COUNT(*) FROM NECoordinate), (SELECT COUNT(*) FROM LLCoordinate), "
                           "(SELECT COUNT(*) FROM SourceReference)")
    dialog = height_adjustment_dialog(walk, False)
    messages = len(walk.messages)
    walk.click_control(dialog, HEIGHT_ADJUSTMENT, 1)
    answered = walk.answer_messages(10, until=lambda: len(walk.messages) > messages)
    walk.note("height adjustment: %d message boxes" % answered)
    if answered != 1:
        raise StepFailed("the height adjustment of control and adjusted heights showed %d message boxes, not one" % answered)
    if not walk.windows("Height Adjustment"):
        raise StepFailed("the refused height adjustment closed its dialog")
    after = heights(walk)
    if any(abs(after[n] - before[n]) > 1e-9 for n in before):
        raise StepFailed("the refused height adjustment moved the benchmarks from %s to %s" % (before, after))
    now = walk.sql("SELECT (SELECT COUNT(*) FROM NECoordinate), (SELECT COUNT(*) FROM LLCoordinate), "
                   "(SELECT COUNT(*) FROM SourceReference)")
    if now != coordinates:
        raise StepFailed("the refused height adjustment left records behind: %s before, %s after" % (coordinates, now))
    walk.click_control(dialog, HEIGHT_ADJUSTMENT, 2)
    walk.gone(dialog, 20, "Height Adjustment (Cancel)")


def undo_and_redo(walk):
    """The toolbar's Undo takes the adjustment back: the benchmarks stand where the recompute put
    them; Redo gives them their adjusted heights again."""
    walk.click(walk.main, *hour.TOOLBAR_UNDO)
    walk.answer_messages(3)
    walk.until(lambda: all(abs(heights(walk)[n] - walk.recomputed[n]) < 1e-6 for n in walk.recomputed), 30,
               "Undo left the benchmarks at %s, not %s" % (heights(walk), walk.recomputed))
    walk.note("after Undo: %s" % heights(walk))
    walk.click(walk.main, *hour.TOOLBAR_REDO)
    walk.answer_messages(3)
    walk.until(lambda: all(abs(heights(walk)[n] - walk.adjusted[n]) < 1e-6 for n in walk.adjusted), 30,
               "Redo left the benchmarks at %s, not %s" % (heights(walk), walk.adjusted))
    walk.note("after Redo: %s" % heights(walk))


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project_for_the_loop),
    ("import the level loop with the run filter's choice", import_the_loop),
    ("the level report's misclosure and runs", level_report),
    ("recompute the benchmarks' heights", recompute),
    ("select BM2 to BM5 in Point Constraints", select_bm2_to_bm5),
    ("raise the selected benchmarks by a constant", height_adjustment),
    ("undo and redo the height adjustment", undo_and_redo_the_height_adjustment),
    ("reverse one level run, undo and redo", reverse_a_level_run),
    ("hold BM1's elevation", hold_bm1),
    ("adjust the loop against numpy's least squares", adjust_the_loop),
    ("the height adjustment refused on control and adjusted heights", height_adjustment_refused),
    ("undo and redo the adjustment", undo_and_redo),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
