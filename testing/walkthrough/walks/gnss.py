#!/usr/bin/python3
"""Raw GPS: a receiver's raw data file imported and reviewed, the timeline and its sky plot, RINEX
with its navigation file elsewhere, the GEONET baseline processed, saved and reported, and an
antenna height edited in the timeline.

    /usr/bin/python3 gnss.py --program <build>/desktop/brannock --out <folder>
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import plan_mouse  # noqa: E402  (the program's account of its views)
import timeline_rows  # noqa: E402  (the timeline's account of its rows)


REVIEW_COLUMNS = [24, 56, 80, 90, 120, 120, 100, 104, 104, 140, 110, 110]  # its narrowest column widths in pixels
REVIEW_ROW = 19                  # its row height in pixels
REVIEW_ANTENNA = 9               # the antenna type column
REVIEW_LINE = (160, 160, 160)    # the grey line the grid draws at each cell's right edge
RAW_DATA_FILES = 5               # the raw GPS data file filter's row there


def review_edges(walk, review, x0, y0):
    """The right edges of the review grid's columns in the window, read from the screen: a column
    is as wide as its longest text, so the grey line at its right, in the header and in the first
    row alike, tells where it ends (columns past the window's right edge have none)."""
    info = walk.run(["xwininfo", "-id", review])
    left = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    width, height, raw = walk.pixels(walk.screenshot("review-columns.png"))
    rows = [int(top + y0 + REVIEW_ROW * r + REVIEW_ROW / 2) for r in (0, 1)]

    def grey(x, y):
        at = (y * width + x) * 3
        return 0 <= x < width and 0 <= y < height and tuple(raw[at:at + 3]) == REVIEW_LINE

    window_width = walk.size(review)[0]
    edges = [x - left for x in range(int(left + x0), left + window_width) if all(grey(x, y) for y in rows)]
    return edges


def review_cell(walk, review, row, col, clicks=1):
    """Clicks a cell of the raw data review's grid (its columns as wide as their texts, found on
    the screen; the narrowest widths when the lines cannot be read)."""
    gx, gy = walk.control(review, REVIEW, REVIEW_GRID)
    width, height, controls = walk.layouts[REVIEW]
    pw, ph = walk.size(review)
    x0 = controls[REVIEW_GRID][0] * pw / width + 2
    y0 = controls[REVIEW_GRID][1] * ph / height + 2
    edges = review_edges(walk, review, x0, y0)
    if edges and col < len(edges):
        x = (edges[col - 1] + edges[col]) / 2 if col > 0 else (x0 + edges[0]) / 2
    else:
        x = x0 + sum(REVIEW_COLUMNS[:col]) + REVIEW_COLUMNS[col] / 2
    walk.note("review cell %d,%d clicked at %d (column edges %s)" % (row, col, x, edges))
    y = y0 + REVIEW_ROW * row + REVIEW_ROW / 2
    for _ in range(clicks):
        walk.click(review, x, y)


def import_a_raw_data_file(walk):
    """File > Import of a receiver raw data file (made here with the raw data test helpers): a
    static session of two stations, written as one CDB row with its occupations, and the file
    filed in the project's raw data folder."""
    sys.path[:0] = [os.path.join(SOURCE, "baseline-engine", "observations", "tests", "tools"),
                    os.path.join(SOURCE, "components", "ulvanta", "tests")]
    import rawfix
    path = os.path.join(walk.work, "RAW0759.dat")
    walk.raw_file = path
    station = lambda name: [("note", 1, {}), ("note", 3, {67: name, 0: "walk-through"})]
    # The receiver's reference position near the points the jobs brought (their latitude and
    # longitude in the project), so that the plan shows the stations beside them.
    rows = walk.sql("SELECT Latitude, Longitude FROM Point WHERE Name = 'D1' AND Latitude IS NOT NULL")
    lat, lon = (float(rows[0][0]), float(rows[0][1])) if rows else (35.6663, 139.7922)
    walk.note("raw data reference position %.8f %.8f" % (lat, lon))
    rawfix.write(path, [("ref", "0759", lat + 0.0002, lon + 0.0002, 59.7, 1.5, b"0759"),
                        ("rx", 124, "GEODETIC RX", 0)] +
                 station("RAW1") + [("epochs", 30, [3, 7, 11, 19])] + [("note", 49, {})] + station("RAW2") +
                 [("epochs", 30, [3, 7, 11, 19])], interval=30.0)
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, RAW_DATA_FILES)
    walk.screenshot("raw-data-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    # The review: one row per occupation; the surveyor opens the antenna cell of the first row,
    # closes it again and accepts.
    review = walk.window("Review Raw Data", 30)
    walk.screenshot("raw-data-review.png")
    review_cell(walk, review, 1, REVIEW_ANTENNA, clicks=2)
    walk.key(review, "alt+Down")
    walk.screenshot("raw-data-review-antenna-cell.png")
    walk.key(review, "Escape")
    walk.click_control(review, REVIEW, 1)
    walk.gone(review, 20, "the raw data review")
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the raw data import")
    rows = walk.until(lambda: walk.sql("SELECT Name FROM CDB") or None, 30,
                      "no session of the raw data file in the project")
    if rows != [["RAW0759.dat"]]:
        raise StepFailed("the sessions in the project are %s" % rows)
    occupations = walk.sql("SELECT p.Name, s.SegmentType FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                           "JOIN Segment s ON s.SegmentID = o.[Segment ID] ORDER BY o.Time")
    walk.note("raw data occupations: %s" % occupations)
    if occupations != [["RAW1", "2"], ["RAW2", "2"]]:
        raise StepFailed("the raw data file's occupations are %s" % occupations)
    filed = os.path.join(walk.project, "Data Files", "Corvane Files", "RAW0759.dat")
    walk.until(lambda: os.path.exists(filed) or None, 20, "the raw data file was not filed in " + filed)
    walk.screenshot("raw-data-imported.png")


def show_the_timeline_below_the_plan(walk):
    """View > Timeline in the Survey workspace: the timeline pane opens below the plan with the
    ruler, the receiver labels and the rows of the raw data file imported before; the plan stays
    above it. View > Timeline again gives the plan its place back."""
    main = walk.main
    info = walk.run(["xwininfo", "-id", main])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    mw, mh = walk.size(main)
    before = walk.screenshot("timeline-before.png")
    width, height, raw_before = walk.pixels(before)
    # The plan's white area in the workspace's window.
    x0, y0, x1, y1 = plan_area(width, height, raw_before, (mx + 200, my + 60, mx + mw - 2, my + mh - 30))
    if x1 - x0 < 50 or y1 - y0 < 50:
        raise StepFailed("no plan view before the timeline (%s)" % before)
    show_the_timeline(walk)
    after = walk.screenshot("timeline-shown.png")
    _, _, raw_after = walk.pixels(after)
    split = y0 + (y1 - y0) * 2 // 3

    def changed(raw, top, bottom):
        n = total = 0
        for y in range(top, bottom):
            row = y * width * 3
            for x in range(x0, x1):
                i = row + x * 3
                total += 1
                n += raw_before[i:i + 3] != raw[i:i + 3]
        return n / max(1, total)

    lower = changed(raw_after, split, y1)
    walk.note("timeline pane: %.1f %% of the plan's lower third changed" % (100 * lower))
    if lower < 0.05:
        raise StepFailed("View > Timeline showed nothing below the plan (%s, %s)" % (before, after))
    # The plan is still there above the pane.
    left, top, right, bottom = plan_area(width, height, raw_after, (x0, y0, x1, split))
    if right - left < 50 or bottom - top < 30:
        raise StepFailed("the plan is gone above the timeline pane (%s)" % after)
    # A wheel notch over the main view zooms in about the pointer: the ruler and the rows change.
    walk.run(["xdotool", "mousemove", str(x0 + (x1 - x0) * 3 // 4), str(split + (y1 - split) * 3 // 4)], check=True)
    walk.run(["xdotool", "click", "4"], check=True)

    def zoomed_pane():
        # The pane repaints once the program has handled the notch: a loaded machine may take a while.
        zoomed = walk.screenshot("timeline-zoomed.png")
        _, _, raw_zoomed = walk.pixels(zoomed)
        n = total = 0
        for y in range(split, y1):
            row = y * width * 3
            for x in range(x0, x1):
                i = row + x * 3
                total += 1
                n += raw_after[i:i + 3] != raw_zoomed[i:i + 3]
        share.append(n / max(1, total))
        return zoomed if n >= total // 100 else None
    share = []
    try:
        walk.until(zoomed_pane, 10, "a wheel notch over the timeline changed nothing (%s)" %
                   os.path.join(walk.out, "timeline-zoomed.png"))
    finally:
        walk.note("timeline pane: %.1f %% changed by a wheel notch" % (100 * share[-1] if share else 0))
    # A click on an occupation of the first row selects it and keeps the timeline the active pane;
    # the workspace's menu still hides the pane below.
    walk.click(main, *an_occupation_in_the_timeline(walk, "timeline-occupation"))
    walk.screenshot("timeline-clicked.png")
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    hidden = walk.screenshot("timeline-hidden.png")
    _, _, raw_hidden = walk.pixels(hidden)
    back = changed(raw_hidden, split, y1)
    walk.note("after the timeline: %.1f %% of the plan's lower third differs from before" % (100 * back))
    if back > 0.02:
        raise StepFailed("the plan did not take the timeline pane's place again (%s)" % hidden)
    # Select > Clear Selection: the occupation clicked is no selection for the steps after.
    walk.click(main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)


TIMELINE_SUMMARY_BUTTON = (734, 57)   # the Timeline Tools band's Summary List button, on the screen
SUMMARY_FIRST_ROW = (34, 58)           # the summary window's first row, in that window
SUMMARY_SKY_PLOT = (98, 14)            # its tool bar's Sky Plot button, in that window


def open_a_sky_plot_from_the_timeline_summary(walk):
    """With the timeline shown and an occupation selected, the Timeline Tools band's Summary List
    opens the file's summary in a window of its own; its first row selected, the tool bar's Sky
    Plot opens the occupation's sky plot in a window of its own, drawn by the planning library.
    Both windows are closed again and the timeline hidden."""
    main = walk.main
    show_the_timeline(walk)
    walk.click(main, *an_occupation_in_the_timeline(walk, "timeline-summary"))
    walk.run(["xdotool", "mousemove", str(TIMELINE_SUMMARY_BUTTON[0]), str(TIMELINE_SUMMARY_BUTTON[1]), "click", "1"],
             check=True)
    summary = walk.window("Timeline Summary.*", 20)
    walk.screenshot("timeline-summary.png")
    walk.click(summary, *SUMMARY_FIRST_ROW)
    walk.click(summary, *SUMMARY_SKY_PLOT)
    plot = walk.window("Sky plot - .*", 20)
    shot = walk.screenshot("timeline-sky-plot.png")
    name = walk.run(["xdotool", "getwindowname", plot]).strip()
    pw, ph = walk.size(plot)
    walk.note("sky plot window %r, %d x %d" % (name, pw, ph))
    if pw < 200 or ph < 200:
        raise StepFailed("the sky plot's window is %d x %d (%s)" % (pw, ph, shot))
    # The plot is drawn: its white page carries the grid's dark lines.
    info = walk.run(["xwininfo", "-id", plot])
    px = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    py = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    width, height, raw = walk.pixels(shot)
    white = dark = 0
    for y in range(max(0, py + 20), min(height, py + ph - 10), 2):
        for x in range(max(0, px + 10), min(width, px + pw - 10), 2):
            r, g, b = raw[(y * width + x) * 3:(y * width + x) * 3 + 3]
            white += r > 240 and g > 240 and b > 240
            dark += r < 160 and g < 160 and b < 160
    walk.note("sky plot: %d white and %d dark samples" % (white, dark))
    if white < 1000 or dark < 50:
        raise StepFailed("the sky plot's window shows no plot (%s)" % shot)
    for window, what in ((plot, "the sky plot"), (summary, "the timeline summary")):
        walk.key(window, "alt+F4")
        walk.gone(window, 20, what + " (Alt+F4)")
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)


def review_an_imported_file_again(walk):
    """The same raw data file chosen again: its occupations are in the project already and show
    locked in the review; the surveyor cancels and nothing more is imported."""
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, RAW_DATA_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, walk.raw_file)
    review = walk.window("Review Raw Data", 30)
    walk.screenshot("raw-data-review-locked.png")
    walk.click_control(review, REVIEW, 2)
    walk.gone(review, 20, "the raw data review")
    walk.answer_messages()
    if walk.windows("Import"):
        walk.click_control(walk.window("Import"), IMPORT, 2)
    walk.until(lambda: not walk.windows("Import"), 30, "the Import dialog stayed open after the review was cancelled")
    rows = walk.sql("SELECT COUNT(*) FROM CDB")
    if rows != [["1"]]:
        raise StepFailed("after the cancelled review the project holds %s sessions" % rows)

NAV_MATCHING, NAV_GRID, NAV_BROWSE = 7504, 1572, 1671   # the navigation file matching dialog
NAV_ROW = 19                                             # its grid's row height in pixels
NAV_SCROLL_BAR = 17                                      # its vertical scroll bar's width in pixels


def nav_cell(walk, matching, arrow=False):
    """Clicks the navigation file cell of the matching dialog's first row (the right half of the
    grid, below the header row), or the arrow at its right end that opens its list."""
    width, height, controls = walk.layouts[NAV_MATCHING]
    pw, ph = walk.size(matching)
    x, y, w, _ = controls[NAV_GRID]
    at = (x + w) * pw / width - NAV_SCROLL_BAR - 10 if arrow else (x + w * 0.75) * pw / width
    walk.click(matching, at, y * ph / height + 2 + NAV_ROW * 1.5)


def import_rinex_with_a_navigation_file_elsewhere(walk):
    """File > Import of a RINEX observation file whose navigation file lies in another folder: the
    matching dialog asks for it, Browse finds it, the conversion and the raw data review follow,
    and the station comes into the project with its session."""
    gnss = os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss")
    observations, navigation = os.path.join(walk.work, "rinex", "obs"), os.path.join(walk.work, "rinex", "nav")
    os.makedirs(observations)
    os.makedirs(navigation)
    obs = os.path.join(observations, "07590920.05o")
    nav = os.path.join(navigation, "07590920.05n")
    shutil.copyfile(os.path.join(gnss, "07590920.05o"), obs)
    shutil.copyfile(os.path.join(gnss, "07590920.05n"), nav)
    walk.layouts[NAV_MATCHING] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[NAV_MATCHING]
    sessions = int(walk.sql("SELECT COUNT(*) FROM CDB")[0][0])
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(7))
    walk.screenshot("rinex-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, obs)
    matching = walk.window("Match Navigation Files", 30)
    walk.screenshot("rinex-nav-matching.png")
    # The row's cell made current, then Browse: the file chosen fills it.
    nav_cell(walk, matching)
    walk.click_control(matching, NAV_MATCHING, NAV_BROWSE)
    choose_file(walk, nav)
    nav_cell(walk, matching, arrow=True)
    walk.screenshot("rinex-nav-matching-list.png")
    walk.key(matching, "Escape")
    walk.click_control(matching, NAV_MATCHING, 1)
    walk.gone(matching, 20, "the navigation file matching dialog")
    review = walk.window("Review Raw Data", 60)
    walk.screenshot("rinex-review.png")
    walk.click_control(review, REVIEW, 1)
    walk.gone(review, 20, "the raw data review")
    walk.until_answered(lambda: not walk.windows("Import"), 90, "the Import dialog stayed open after the RINEX import")
    walk.until(lambda: int(walk.sql("SELECT COUNT(*) FROM CDB")[0][0]) > sessions or None, 30,
               "no session of the RINEX file in the project")
    station = walk.sql("SELECT p.Name FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID WHERE p.Name = '0759'")
    walk.note("RINEX station occupations: %s" % station)
    if not station:
        raise StepFailed("the RINEX station 0759 has no occupation in the project")
    filed = os.path.join(walk.project, "Data Files", "RINEX Files", "07590920.05o")
    walk.until(lambda: os.path.exists(filed) or None, 20, "the RINEX file was not filed in " + filed)
    walk.screenshot("rinex-imported.png")


PROCESSING, PROCESSING_LIST, PROCESSING_STOP = 5132, 6074, 6063   # the processing window, its list, Stop/Save
PROCESSING_REPORT = 6089                                           # its Report button
PROCESSING_HEADER, PROCESSING_ROW = 20, 17                         # its list's header and row heights in pixels
SELECT_MENU = (259, 8)                                             # the Survey workspace's Select menu


def check_baseline_report(walk, folder, montage="gps-report-pictures.png"):
    """The baseline report's pages in the folder: one baseline's body, index and frame pages and the
    summary, each read by xmllint without a complaint and without a field code left in it, every
    picture and link they name a file, every JPEG one for ImageMagick; a montage of the pictures is
    kept under the name given. Answers the summary's table cells."""
    import html.parser

    class Page(html.parser.HTMLParser):
        def __init__(self):
            super().__init__()
            self.links, self.cells, self.cell = [], [], None

        def handle_starttag(self, tag, attrs):
            for name, value in attrs:
                if (tag, name) in (("img", "src"), ("a", "href"), ("frame", "src"), ("iframe", "src")) and value:
                    self.links.append(value)
            if tag == "td":
                self.cell = ""

        def handle_endtag(self, tag):
            if tag == "td" and self.cell is not None:
                self.cells.append(self.cell.strip())
                self.cell = None

        def handle_data(self, data):
            if self.cell is not None:
                self.cell += data

    pages = sorted(f for f in os.listdir(folder) if f.endswith(".html"))
    bodies = [f for f in pages if f != "Summary.html" and not f.startswith(("Contents", "Frame"))]
    if len(bodies) != 1 or sorted([bodies[0], "Contents" + bodies[0], "Frame" + bodies[0], "Summary.html"]) != pages:
        raise StepFailed("the baseline report wrote %s" % pages)
    summary = []
    for name in pages:
        path = os.path.join(folder, name)
        r = subprocess.run(["xmllint", "--html", "--noout", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True)
        if r.returncode != 0 or r.stdout.strip():
            raise StepFailed("xmllint does not read %s: %s" % (name, r.stdout.strip()[:300]))
        text = open(path, encoding="utf-8", errors="replace").read()
        if "[$" in text:
            raise StepFailed("%s shows a field code: %s" % (name, re.findall(r"\[\$[^]]*\]", text)[:5]))
        page = Page()
        page.feed(text)
        for link in page.links:
            target = link.split("#")[0]
            if target and not os.path.isfile(target if os.path.isabs(target) else os.path.join(folder, target)):
                raise StepFailed("%s names %s, which is not a file" % (name, link))
        if name == "Summary.html":
            summary = page.cells
    pictures = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.lower().endswith(".jpg"))
    for picture in pictures:
        r = subprocess.run(["identify", picture], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0 or " JPEG " not in r.stdout:
            raise StepFailed("%s is no JPEG: %s" % (picture, r.stdout.strip()[:200]))
    if pictures:
        subprocess.run(["montage"] + pictures + ["-tile", "3x", "-geometry", "+4+4",
                                                 os.path.join(walk.out, montage)], check=True)
    walk.note("baseline report: %s with %d pictures (%s); summary row %s" %
              (pages, len(pictures), ", ".join(os.path.basename(p) for p in pictures), summary))
    return summary


def process_the_gps_baselines(walk):
    """Survey > GPS Processing > Process Baselines over the GEONET pair: the second station's RINEX
    file (its navigation file beside it) is imported through the Import dialog, so that the project
    holds the 0759-3040 session pair; the command with no baseline selected processes every
    unprocessed one in the processing window, whose list fills as the solutions arrive; when the run
    has finished its Stop button has become Save, which keeps the ticked solutions; before that
    its Report button reports the first solution (see check_baseline_report). The stored
    vector, its quality and solution rows are read back: the vector between the two stations runs
    as their RINEX headers' positions do (within a metre) and is accepted; the report's slope
    distance is its length."""
    gnss = os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss")
    folder = os.path.join(walk.work, "rinex3040")
    os.makedirs(folder)
    obs = os.path.join(folder, "30400920.05o")
    for name in ("30400920.05o", "30400920.05n"):
        shutil.copyfile(os.path.join(gnss, name), os.path.join(folder, name))
    walk.layouts[NAV_MATCHING] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[NAV_MATCHING]
    walk.layouts[PROCESSING] = dialog_layouts(os.path.join(SOURCE, "resources", "solvane", "Solvane.ui"))[PROCESSING]
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(7))
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, obs)
    # The navigation file lies beside the observations: the matching dialog, if it comes, has it.
    shown = walk.until(lambda: (walk.windows("Match Navigation Files") or walk.windows("Review Raw Data") or [None])[0],
                       60, "neither the navigation file matching nor the raw data review came up")
    if walk.windows("Match Navigation Files"):
        walk.screenshot("gps-processing-nav-matching.png")
        walk.click_control(shown, NAV_MATCHING, 1)
        walk.gone(shown, 20, "the navigation file matching dialog")
    review = walk.window("Review Raw Data", 60)
    walk.click_control(review, REVIEW, 1)
    walk.gone(review, 20, "the raw data review")
    walk.until_answered(lambda: not walk.windows("Import"), 90, "the Import dialog stayed open after the RINEX import")
    walk.until(lambda: walk.sql("SELECT o.PointObservationID FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                                "WHERE p.Name = '3040'") or None, 30, "the RINEX station 3040 has no occupation")
    pair_sql = ("SELECT q.PointObsPairID FROM [Point Obs Pair] q JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 "
                "JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 JOIN Point pa ON pa.PointID = a.PointID "
                "JOIN Point pb ON pb.PointID = b.PointID WHERE (pa.Name = '0759' AND pb.Name = '3040') "
                "OR (pa.Name = '3040' AND pb.Name = '0759')")
    pairs = walk.until(lambda: walk.sql(pair_sql) or None, 30, "no session pair of 0759 and 3040 in the project")
    walk.note("GEONET session pairs: %s" % pairs)
    vectors_before = int(walk.sql("SELECT COUNT(*) FROM Vector")[0][0])
    # Survey > GPS Processing > Process Baselines, with nothing selected: every unprocessed pair.
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    # Select > Clear Selection: what earlier steps selected (an occupation of the timeline) is no
    # baseline to process.
    walk.click(main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "g"], check=True)
    walk.screenshot("gps-processing-menu.png")
    walk.run(["xdotool", "key", "p"], check=True)

    def processing_window():
        for w in walk.windows("GPS Processing"):
            width, height = walk.size(w)
            if width > 400 and height > 250:   # not a message box of that title
                return w
        return None

    window = walk.until(processing_window, 60, "the processing window did not come up")
    # Windows of that title now (the window's own); a later one is a message box of the run.
    own = set(walk.windows("GPS Processing"))

    def refused():
        # A message box of the window's title: the engine stopped and says why.
        boxes = [w for w in walk.windows("GPS Processing") if w not in own]
        if boxes:
            walk.screenshot("gps-processing-refused.png")
            raise StepFailed("the run stopped with a message box (gps-processing-refused.png)")

    # The run is over when the engine's log of the run says how long it took; its last
    # notification then turns the Stop button into Save. (The solutions are in the project as they
    # arrive, in the run's open step: other readers see them once it is saved.)
    log = os.path.join(walk.project, "Baseline Processing", "ferrix.log")

    def ended():
        try:
            return "Elapsed processing time" in open(log, encoding="latin-1").read()
        except OSError:
            return False

    walk.until(lambda: refused() or ended(), 300, "the run did not end (no end in %s)" % log)
    refused()
    walk.screenshot("gps-processing-finished.png")
    if int(walk.sql("SELECT COUNT(*) FROM Vector")[0][0]) != vectors_before:
        raise StepFailed("the run's vectors are in the project before it is saved")
    # The first row's Use box is ticked, whatever the quality check decided (a tick of its own
    # when it was ticked already would untick it: its pixels tell).
    lx, ly, lw, lh = walk.layouts[PROCESSING][2][PROCESSING_LIST]
    pw, ph = walk.size(window)
    width, height, _ = walk.layouts[PROCESSING]
    box = (lx * pw / width + 11, ly * ph / height + PROCESSING_HEADER + PROCESSING_ROW / 2)
    path = walk.screenshot("gps-processing-window.png")

    def box_pixels(path):
        info = walk.run(["xwininfo", "-id", window])
        wx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        wy = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        sw, _, raw = walk.pixels(path)
        dark = 0
        for yy in range(int(wy + box[1]) - 3, int(wy + box[1]) + 4):
            for xx in range(int(wx + box[0]) - 3, int(wx + box[0]) + 4):
                i = (yy * sw + xx) * 3
                dark += sum(raw[i:i + 3]) < 200
        return dark

    # The quality check ticks a solution that passes it when the run ends; the list may draw the
    # tick a moment after the window says it has finished, so it is looked for a while before the
    # box is clicked (a click on a ticked box would untick it, and Save would keep nothing).
    before = box_pixels(path)
    if before < 3:
        def ticked():
            nonlocal path, before
            walk.idle()
            path = walk.screenshot("gps-processing-window.png")
            before = box_pixels(path)
            return before >= 3
        try:
            walk.until(ticked, 5, "the first solution's Use box stayed clear")
        except StepFailed:
            pass
    if before < 3:
        walk.click(window, *box)
        path = walk.screenshot("gps-processing-ticked.png")
        walk.note("the first solution's Use box: %d dark pixels before the click, %d after" % (before, box_pixels(path)))
    # The first row selected (a click beside its Use box) and reported with the window's Report
    # button: the report of the run's solution, its tracking and residual pictures.
    walk.click(window, lx * pw / width + 120, ly * ph / height + PROCESSING_HEADER + PROCESSING_ROW / 2)
    walk.click_control(window, PROCESSING, PROCESSING_REPORT)
    reports = os.path.join(walk.project, "Reports", "7")
    walk.until(lambda: os.path.isdir(reports) and any(f.startswith("Frame") for f in os.listdir(reports)) or None, 60,
               "the processing window's Report wrote no pages in %s" % reports)
    walk.answer_messages()
    summary = check_baseline_report(walk, reports)
    # Save: the ticked solutions are kept and the window goes. Save recomputes the project, whose
    # log is shown when the recompute has something to say; with no web browser here the program
    # says where the page is, and the window goes once that box is answered.
    walk.click_control(window, PROCESSING, PROCESSING_STOP)
    deadline = walk.deadline(30)
    while window in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        if deadline.over():
            raise StepFailed("the processing window stayed open after Save (%s)" % deadline.why())
        walk.answer_messages()
    walk.answer_messages()
    walk.screenshot("gps-processing-saved.png")
    pair_ids = {p[0] for p in pairs}
    # The processing store writes the components in DeltaX to DeltaZ, where the recompute reads
    # them, and the from end's earth-centred position in DeltaNorth to DeltaUp.
    rows = walk.sql("SELECT v.VectorID, v.DeltaX, v.DeltaY, v.DeltaZ, v.DeltaNorth, v.DeltaEast, v.DeltaUp, "
                    "v.fVectorFlag1, v.PointObsPairID, pf.Name, pt.Name, "
                    "(SELECT COUNT(*) FROM [Vector Quality] q WHERE q.VectorID = v.VectorID), "
                    "(SELECT COUNT(*) FROM Solution s WHERE s.SolutionID = v.SolutionID) "
                    "FROM Vector v JOIN [Point Obs Pair] q ON q.PointObsPairID = v.PointObsPairID "
                    "JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 "
                    "JOIN Point pf ON pf.PointID = a.PointID JOIN Point pt ON pt.PointID = b.PointID "
                    "ORDER BY v.VectorID")
    walk.note("vectors after Save: %s" % rows)
    geonet = [r for r in rows if r[8] in pair_ids]
    if len(geonet) != 1:
        raise StepFailed("the project holds %d vectors of the 0759-3040 pair after Save: %s" % (len(geonet), rows))
    v = geonet[0]
    header = {"0759": (-3976219.5082, 3382372.5671, 3652512.9849), "3040": (-3978242.4348, 3382841.1715, 3649902.7667)}
    if {v[9], v[10]} != {"0759", "3040"}:
        raise StepFailed("the GEONET vector runs from %s to %s" % (v[9], v[10]))
    # The pair's first end to its second, or back when the run turned it.
    names = (v[9], v[10])
    components = [float(c) for c in v[1:4]]
    position = [float(c) for c in v[4:7]]
    a, b = header[names[0]], header[names[1]]
    forward = [components[i] - (b[i] - a[i]) for i in range(3)]
    backward = [components[i] + (b[i] - a[i]) for i in range(3)]
    if max(abs(d) for d in backward) < max(abs(d) for d in forward):
        names = (names[1], names[0])
        forward = backward
    walk.note("GEONET vector %s to %s: %.4f %.4f %.4f (length %.4f m), off the header positions' difference by "
              "%.3f %.3f %.3f m; from end %.3f %.3f %.3f" %
              (names[0], names[1], components[0], components[1], components[2],
               sum(c * c for c in components) ** 0.5, forward[0], forward[1], forward[2], *position))
    if max(abs(d) for d in forward) > 1.0:
        raise StepFailed("the GEONET vector %s is off its stations' header positions by %s m" % (components, forward))
    start = header[names[0]]
    if max(abs(position[i] - start[i]) for i in range(3)) > 5.0:
        raise StepFailed("the GEONET vector's from end %s is not near %s's header position" % (position, names[0]))
    if v[7] in ("0", ""):
        raise StepFailed("the saved GEONET vector is not accepted although its Use box was ticked")
    if v[11] == "0" or v[12] != "1":
        raise StepFailed("the saved GEONET vector has %s quality rows and %s solution rows" % (v[11], v[12]))
    # The report's slope distance is the length of that vector, in the project's metres to the millimetre.
    length = sum(c * c for c in components) ** 0.5
    distance = re.match(r"\s*([-0-9.]+)", summary[3]) if len(summary) > 3 else None
    if not distance or abs(float(distance.group(1)) - length) > 0.0006:
        raise StepFailed("the report's slope distance %s is not the vector's length %.4f m" % (summary, length))


SELECT_BY_QUERY, QUERY_LIST, QUERY_PARAMETERS = 253, 1193, 254   # the query dialogs, their list
BASELINES_USING_RECEIVER = 12   # "Baselines using receiver..." among the shipped selection queries


def report_the_selected_baseline(walk):
    """The saved GEONET vector selected and reported: the plan draws no observation (its vectors
    become line work only through the CAD menu's survey data layers, and that line work is Line
    records, not baselines), so Select > Select by Query's "Baselines using receiver..." with the
    stations' receiver serial selects the 0759-3040 pair; the Survey menu's GPS Processing >
    Baseline Report is lit then and reports the stored vector from its result file. Its pages
    are read as the processing window's report is (see check_baseline_report), and the summary
    row names the two stations with the saved vector's length."""
    geonet = ("FROM Vector v JOIN [Point Obs Pair] q ON q.PointObsPairID = v.PointObsPairID "
              "JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 "
              "JOIN Point pa ON pa.PointID = a.PointID JOIN Point pb ON pb.PointID = b.PointID "
              "JOIN CDB c ON c.CDBID = a.[CDB ID] "
              "JOIN [GPS Equipment Info] e ON e.GPSEquipmentInfoID = c.GPSReceiverEquipmentID "
              "WHERE (pa.Name = '0759' AND pb.Name = '3040') OR (pa.Name = '3040' AND pb.Name = '0759')")
    serials = walk.sql("SELECT DISTINCT e.SerialName " + geonet)
    if not serials or not serials[0][0]:
        raise StepFailed("the saved vector's receiver has no serial name: %s" % serials)
    main = walk.main
    walk.click(main, *SELECT_MENU)
    walk.screenshot("baseline-select-menu.png")
    walk.run(["xdotool", "key", "q"], check=True)
    dialog = walk.window("Select by Query", 20)
    walk.click_control(dialog, SELECT_BY_QUERY, QUERY_LIST, 0)
    walk.key(dialog, "Home", *(["Down"] * BASELINES_USING_RECEIVER))
    walk.screenshot("baseline-select-by-query.png")
    walk.click_control(dialog, SELECT_BY_QUERY, 1)
    parameters = walk.window("Query Parameters", 20)
    # A click on the parameter's value edits it (its text chosen whole); the serial is typed in.
    _, line = walk.control(parameters, QUERY_PARAMETERS, 30101, 0)
    walk.click(parameters, walk.size(parameters)[0] * 0.75, line)
    walk.type(parameters, serials[0][0])
    walk.screenshot("baseline-query-parameters.png")
    walk.click_control(parameters, QUERY_PARAMETERS, 1)
    walk.gone(parameters, 20, "the query parameters")
    walk.until(lambda: not walk.windows("Select by Query") or None, 20, "the Select by Query dialog stayed open")
    walk.answer_messages()
    # Survey > GPS Processing > Baseline Report.
    reports = os.path.join(walk.project, "Reports", "7")
    began = time.time()
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "g"], check=True)
    walk.screenshot("baseline-report-menu.png")
    walk.run(["xdotool", "key", "b"], check=True)

    def written(name):
        # A page of this report (the folder is emptied first; a page is renamed into place when
        # it is complete, the summary once the frame page has been offered to be shown).
        def new():
            pages = [os.path.join(reports, f) for f in os.listdir(reports) if name(f)] if os.path.isdir(reports) else []
            return any(os.path.getmtime(p) >= began - 1 for p in pages) or None
        return new

    walk.until(written(lambda f: f.startswith("Frame")), 60,
               "Baseline Report wrote no frame page in %s (was the baseline selected?)" % reports)
    walk.screenshot("baseline-report-written.png")
    walk.answer_messages()
    walk.until(written(lambda f: f == "Summary.html"), 20, "Baseline Report wrote no summary in %s" % reports)
    summary = check_baseline_report(walk, reports, "baseline-report-pictures.png")
    rows = walk.sql("SELECT v.DeltaX, v.DeltaY, v.DeltaZ " + geonet)
    if len(rows) != 1:
        raise StepFailed("the project holds %d vectors of the GEONET pair: %s" % (len(rows), rows))
    length = sum(float(c) ** 2 for c in rows[0]) ** 0.5
    distance = re.match(r"\s*([-0-9.]+)", summary[3]) if len(summary) > 3 else None
    if not distance or abs(float(distance.group(1)) - length) > 0.0006:
        raise StepFailed("the selected baseline's report summary %s does not give the saved vector's length %.4f m" %
                         (summary, length))
    # The stored vector is reported as a stored solution: the row names both ends.
    if not {"0759", "3040"} <= {c.strip() for c in summary}:
        raise StepFailed("the selected baseline's report summary %s does not name both ends" % (summary,))
    walk.note("the selected baseline's report: summary row %s, the saved vector %.4f m long" % (summary, length))
    check_the_report_occupations(walk, reports)
    # Nothing left selected for the steps after: with the pair still selected the timeline step
    # found no occupation where it looks.
    walk.click(main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)


def rinex_header(path, label):
    """The value columns (1-60) of a RINEX header line."""
    for line in open(path, encoding="latin-1"):
        if line[60:].startswith(label):
            return line[:60]
        if "END OF HEADER" in line:
            break
    return ""


def report_occupations(folder):
    """The baseline report's occupations table of its body page: {row heading: (from, to)}."""
    import html.parser

    class Table(html.parser.HTMLParser):
        def __init__(self):
            super().__init__()
            self.rows, self.row, self.cell = [], None, None

        def handle_starttag(self, tag, attrs):
            if tag == "tr":
                self.row = []
            elif tag in ("th", "td") and self.row is not None:
                self.cell = ""

        def handle_endtag(self, tag):
            if tag in ("th", "td") and self.cell is not None:
                self.row.append(self.cell.strip())
                self.cell = None
            elif tag == "tr" and self.row is not None:
                self.rows.append(self.row)
                self.row = None

        def handle_data(self, data):
            if self.cell is not None:
                self.cell += data

    body = [f for f in os.listdir(folder) if f.endswith(".html") and f != "Summary.html"
            and not f.startswith(("Contents", "Frame"))][0]
    table = Table()
    table.feed(open(os.path.join(folder, body), encoding="utf-8", errors="replace").read())
    return {r[0]: tuple(r[1:3]) for r in table.rows if len(r) == 3 and r[0]}


def check_the_report_occupations(walk, folder):
    """The report's occupations against the RINEX headers of both stations: the receiver serial is
    the serial number of REC # / TYPE / VERS (not the receiver type's name); the receiver is the
    catalogue's type the engine processed it as (the header's type "GEODETIC RX" is no type of the
    receiver catalogue, so the generic dual-frequency receiver of its L2 and P2); the antenna is the
    catalogue's for ANT # / TYPE "NONE"."""
    gnss = os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss")
    rows = report_occupations(folder)
    walk.note("the report's occupations: %s" % rows)
    points = rows.get("Point", ("", ""))
    for end, point in enumerate(points):
        rinex = os.path.join(gnss, "%s0920.05o" % point)
        if not os.path.exists(rinex):
            raise StepFailed("the report names the point %r, which is no GEONET station" % point)
        rec, ant = rinex_header(rinex, "REC # / TYPE / VERS"), rinex_header(rinex, "ANT # / TYPE")
        serial, kind, antenna = rec[:20].strip(), rec[20:40].strip(), ant[20:40].strip()
        shown = {k: rows.get(k, ("", ""))[end] for k in ("Receiver serial", "Receiver", "Antenna")}
        walk.note("%s: RINEX receiver %r, type %r, antenna %r; the report: %s" % (point, serial, kind, antenna, shown))
        if shown["Receiver serial"] != serial:
            raise StepFailed("the report gives %s's receiver serial as %r, its RINEX header %r" %
                             (point, shown["Receiver serial"], serial))
        if shown["Receiver"] != "Generic dual-frequency receiver":
            raise StepFailed("the report names %s's receiver %r" % (point, shown["Receiver"]))
        if antenna != "NONE" or not shown["Antenna"] or shown["Antenna"].lower() not in ("none", "unknown"):
            raise StepFailed("the report names %s's antenna %r for the header's %r" % (point, shown["Antenna"], antenna))


SHEET_ANTENNA_TAB = (140, 23)     # the occupation sheet's Antenna tab, from its upper left corner
SHEET_HEIGHT = (244, 65)          # the antenna page's height box, from the sheet's upper left corner
SHEET_OK_BUTTON = (138, 23)       # the sheet's OK, from its lower right corner


# (The Survey window fills the workspace; the timeline pane below the plan takes the height of
# its rows, so where they lie is read from the timeline's account of them.) In the main window,
# and from the top of the first receiver row:
TIMELINE_ROW_BOX = (205, 7)         # the first receiver row's expand box
TIMELINE_DATA_START = (314, 11)     # the start of the data in the main view
TIMELINE_ROWS = (296, -11, 740, 44)  # the main view's first rows


def show_the_timeline(walk):
    """View > Timeline, its account of the rows written anew."""
    try:
        os.remove(os.path.join(plan_mouse.state_folder(walk), "timeline.txt"))
    except OSError:
        pass
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)


def the_timeline(walk):
    """The timeline's account of its rows and its main view's box, on the screen."""
    return walk.until(lambda: (lambda t: t if t and t["rows"] and "view" in t else None)(timeline_rows.timeline(walk)),
                      30, "the timeline gives no account of its rows")


def scroll_the_timeline_to_its_start(walk):
    """The timeline opens on the end of its data when the data is wider than the pane: presses in
    the main view's horizontal bar left of its thumb page back to the start."""
    for _ in range(40):
        t = the_timeline(walk)
        view, left = t["view"], min(r["box"][0] for r in t["rows"])
        walk.note("timeline: main view %s, rows from x %d" % (view, left))
        # At the start the rows begin a few pixels left of the main view (their outline).
        if left >= view[0] - 10:
            return
        walk.run(["xdotool", "mousemove", str(view[0] + 20), str(view[3] - 8), "click", "1"], check=True)
        walk.until(lambda: min(r["box"][0] for r in the_timeline(walk)["rows"]) != left, 10,
                   "a press in the timeline's horizontal bar did not scroll it")
    raise StepFailed("the timeline did not scroll back to the start of its data")


def first_row_top(walk):
    """The top of the timeline's first receiver row, in the main window."""
    t = the_timeline(walk)
    info = walk.run(["xwininfo", "-id", walk.main])
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    return t["rows"][0]["box"][1] - my


def an_occupation_in_the_timeline(walk, picture):
    """Where an occupation of the shown timeline lies (window coordinates of a point on its bar):
    when no occupation shows in the first rows, the first receiver's row is collapsed (or
    expanded again) with its box, so that its occupations lie in its file's bar (dark blue)."""
    navy = lambda r, g, b: r < 20 and g < 20 and 100 < b < 150
    row = first_row_top(walk)
    left, top, right, bottom = TIMELINE_ROWS
    top, bottom = row + top, row + bottom

    info = walk.run(["xwininfo", "-id", walk.main])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))

    def bar_in(path):
        # The row of the band with the most dark blue pixels (the station's name may be written
        # over the bar): (its leftmost, rightmost, y), or None with fewer than 8.
        width, _, raw = walk.pixels(path)
        best = None
        for y in range(top, bottom):
            xs = [x for x in range(left - 20, right)
                  if navy(*raw[((my + y) * width + mx + x) * 3:((my + y) * width + mx + x) * 3 + 3])]
            if len(xs) >= 8 and (not best or len(xs) > best[3]):
                best = (xs[0], xs[-1], y, len(xs))
        return best[:3] if best else None

    shown = walk.screenshot(picture + "-shown.png")
    bar = bar_in(shown)
    if not bar:
        walk.click(walk.main, TIMELINE_ROW_BOX[0], row + TIMELINE_ROW_BOX[1])
        toggled = walk.screenshot(picture + "-toggled.png")
        bar = bar_in(toggled)
        if not bar:
            raise StepFailed("no occupation in the first row of the timeline (%s, %s)" % (shown, toggled))
    walk.note("timeline: first row at %d, occupation bar at %s" % (row, bar))
    return (bar[0] + bar[1]) / 2, bar[2] + 1


def edit_an_antenna_height_in_the_timeline(walk):
    """View > Timeline (it opens on the end of the data), scrolled back to the start of the data
    and zoomed in about it by the wheel, the first
    receiver's row collapsed with its box (its occupations then lie in the file's bar), a double
    click on an occupation opens its sheet; on the Antenna page the height typed and OK write it
    to the occupation's [Antenna Setup] row, and to no other."""
    main = walk.main
    before = {r[0]: r[1] for r in walk.sql("SELECT AntennaSetupID, [Antenna Height] FROM [Antenna Setup]")}
    show_the_timeline(walk)
    scroll_the_timeline_to_its_start(walk)
    # Wheel notches over the start of the data zoom in about it, where the raw data file's
    # occupations lie.
    start = (TIMELINE_DATA_START[0], first_row_top(walk) + TIMELINE_DATA_START[1])
    walk.run(["xdotool", "mousemove", "--window", main, str(start[0]), str(start[1])], check=True)
    for _ in range(4):
        walk.run(["xdotool", "click", "4"], check=True)
    # The bar is looked for once the zoom has been drawn: on a loaded machine that takes longer
    # than a screenshot waits.
    walk.idle()
    x, y = an_occupation_in_the_timeline(walk, "timeline-antenna")
    walk.click(main, x, y)
    walk.idle()
    walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    sheet = walk.window("Occupation.*", 20)
    walk.screenshot("occupation-sheet.png")
    walk.click(sheet, *SHEET_ANTENNA_TAB)
    walk.click(sheet, *SHEET_HEIGHT)
    walk.key(sheet, "ctrl+a")
    walk.type(sheet, "1.234")
    walk.screenshot("occupation-sheet-antenna.png")
    width, height = walk.size(sheet)
    walk.click(sheet, width - SHEET_OK_BUTTON[0], height - SHEET_OK_BUTTON[1])
    walk.gone(sheet, 20, "the occupation sheet (OK)")

    def heights():
        return {r[0]: r[1] for r in walk.sql("SELECT AntennaSetupID, [Antenna Height] FROM [Antenna Setup]")}
    try:
        after = walk.until(lambda: heights() if heights() != before else None, 20, "no antenna height changed")
    except StepFailed:
        after = heights()
    changed = {k: (before.get(k), v) for k, v in after.items() if before.get(k) != v}
    walk.note("antenna set-ups changed by the sheet: %s" % changed)
    if len(changed) != 1 or float(list(changed.values())[0][1]) != 1.234:
        raise StepFailed("the antenna height of one occupation should be 1.234 m; the set-ups changed: %s" % changed)
    walk.screenshot("timeline-antenna-edited.png")
    # The workspace as before: the timeline hidden again and nothing selected.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    walk.click(main, *SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)


STEPS = [("ask the program for an account of its views", plan_mouse.ask_for_the_views_state)] + FROM_FIELD_FILES + [
    ("import a raw GPS data file", import_a_raw_data_file),
    ("show the timeline below the plan", show_the_timeline_below_the_plan),
    ("open a sky plot from the timeline's summary list", open_a_sky_plot_from_the_timeline_summary),
    ("the same raw GPS data file shows locked in the review", review_an_imported_file_again),
    ("import RINEX with its navigation file in another folder", import_rinex_with_a_navigation_file_elsewhere),
    ("process the GEONET baseline from the Survey menu and save it", process_the_gps_baselines),
    ("select the saved baseline by query and report it from the Survey menu", report_the_selected_baseline),
    ("edit an occupation's antenna height in the timeline", edit_an_antenna_height_in_the_timeline),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
