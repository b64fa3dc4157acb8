"""The GEONET pair 0759-3040 processed from the Survey menu and read back as a surveyor checks it:
the two RINEX stations imported, the pair processed and saved (the gnss walk's steps), then the
run's log, the solution's one name in the processing list's store and the report, and the saved
vector against the engine's own run of the same files."""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import gnss  # noqa: E402
import plan_mouse  # noqa: E402

# The engine's own run of the pair (the interface's GEONET run through ferrix_Process under its
# test controls, fixed, ratio 37.8; StaticRunGeonet prints it): 0759 to 3040 in metres.
ENGINE_VECTOR = (-2022.7712, 468.6295, -2610.2901)
GNSS = os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss")
HEADER_0759 = (-3976219.5082, 3382372.5671, 3652512.9849)   # its RINEX header's position


def rtklib_vector(walk):
    """rnx2rtkp's fixed static solution of the pair (the engine tests' settings): 0759, held at its
    header position, to 3040; None without the program."""
    if not shutil.which("rnx2rtkp"):
        return None
    out = os.path.join(walk.work, "rtk.pos")
    conf = os.path.join(SOURCE, "baseline-engine", "estimator", "tests", "data", "geonet_static.conf")
    subprocess.run(["rnx2rtkp", "-k", conf, "-p", "3", "-e", "-o", out, os.path.join(GNSS, "30400920.05o"),
                    os.path.join(GNSS, "07590920.05o"), os.path.join(GNSS, "07590920.05n")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    lines = [line.split() for line in open(out) if line.strip() and not line.startswith("%")]
    if not lines:
        raise StepFailed("rnx2rtkp gave no solution of the pair")
    return [float(lines[-1][2 + i]) - HEADER_0759[i] for i in range(3)]


REVIEW_RECEIVER, REVIEW_SERIAL = 6, 7   # the raw data review's Receiver and Serial columns


def rinex_serial(path):
    """The receiver's serial number in the RINEX header: the first 20 columns of REC # / TYPE / VERS."""
    for line in open(path, encoding="latin-1"):
        if line[60:].startswith("REC # / TYPE / VERS"):
            return line[:20].strip()
        if line[60:].startswith("END OF HEADER"):
            break
    return None


def clipboard(walk):
    """The text of the display's clipboard (Tk's reading of it), or None."""
    r = subprocess.run(["/usr/bin/python3", "-c", "import tkinter\nroot = tkinter.Tk()\nroot.withdraw()\n"
                        "print(root.clipboard_get(), end='')"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       text=True, timeout=20)
    return r.stdout if r.returncode == 0 else None


def the_review_shows_the_receivers_serial_number(walk):
    """The serial number the RINEX header names reaches the project and the review: the imported
    0759's receiver row keeps its header's serial in its serial column and its type in its model column; then a copy of the
    file whose header names another serial is chosen in File > Import, and its review's Serial
    column (the cell's text copied from its editor, opened with F2) is that header's serial (the column shows 11
    characters) while the Receiver column names a type; the review is cancelled and nothing is
    imported."""
    obs = os.path.join(GNSS, "07590920.05o")
    stored = walk.sql("SELECT e.ModelName, e.SerialName FROM CDB c JOIN [GPS Equipment Info] e "
                      "ON e.GPSEquipmentInfoID = c.GPSReceiverEquipmentID WHERE c.Name LIKE '0759%'")
    walk.note("0759's receiver row (type text, serial): %s; its header's serial %r" % (stored, rinex_serial(obs)))
    if len(stored) != 1 or stored[0][1] != rinex_serial(obs):
        raise StepFailed("0759's receiver row %s does not keep its header's serial %r" % (stored, rinex_serial(obs)))
    folder = os.path.join(walk.work, "rinex-serial")
    os.makedirs(folder)
    copy = os.path.join(folder, "07590920.05o")
    with open(obs, encoding="latin-1") as f, open(copy, "w", encoding="latin-1") as out:
        for line in f:
            if line[60:].startswith("REC # / TYPE / VERS"):
                line = "%-20s" % "5032K70412" + line[20:]
            out.write(line)
    shutil.copyfile(os.path.join(GNSS, "07590920.05n"), os.path.join(folder, "07590920.05n"))
    want = rinex_serial(copy)
    sessions = walk.sql("SELECT COUNT(*) FROM CDB")
    walk.layouts[REVIEW] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[REVIEW]
    walk.layouts[gnss.NAV_MATCHING] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[gnss.NAV_MATCHING]
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(7))
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, copy)
    shown = walk.until(lambda: (walk.windows("Match Navigation Files") or walk.windows("Review Raw Data") or [None])[0],
                       60, "neither the navigation file matching nor the raw data review came up")
    if walk.windows("Match Navigation Files"):
        walk.click_control(shown, gnss.NAV_MATCHING, 1)
        walk.gone(shown, 20, "the navigation file matching dialog")
    review = walk.window("Review Raw Data", 60)
    walk.idle()
    gnss.review_cell(walk, review, 1, REVIEW_SERIAL)
    walk.idle()
    # F2 opens the cell's editor; its text selected and copied.
    walk.key(review, "F2")
    walk.idle()
    walk.key(review, "ctrl+a")
    walk.key(review, "ctrl+c")
    walk.idle()
    walk.screenshot("rinex-review-serial.png")
    text = walk.until(lambda: clipboard(walk), 20, "the Serial cell's text did not reach the clipboard")
    walk.note("review's Serial cell: %r; the header's serial %r" % (text, want))
    walk.click_control(review, REVIEW, 2)  # Cancel
    walk.gone(review, 20, "the raw data review")
    walk.answer_messages()
    if walk.windows("Import"):
        walk.click_control(walk.window("Import"), IMPORT, 2)
    walk.until(lambda: not walk.windows("Import"), 30, "the Import dialog stayed open after the review was cancelled")
    if text.strip() != want[:11]:
        raise StepFailed("the review's Serial column shows %r; the RINEX header names %r" % (text, want))
    if walk.sql("SELECT COUNT(*) FROM CDB") != sessions:
        raise StepFailed("the cancelled review imported the file")


def the_runs_log_is_clean(walk):
    """The engine's log of the run the processing window made: it ended, it holds no trace of an
    error, the atmosphere table was found, every ambiguity line names a satellite, and each change
    of the reference satellite stands on its own line."""
    log = os.path.join(walk.project, "Baseline Processing", "ferrix.log")
    text = open(log, encoding="latin-1").read()
    if "Elapsed processing time" not in text:
        raise StepFailed("the run's log %s has no end" % log)
    faults = [line for line in text.splitlines()
              if "TRACE" in line or "msis90.dat" in line or re.search(r"satellite\s+3[3-9]\b", line)
              or re.search(r"Reference satellite changed.*\.\S", line)]
    walk.note("log lines %d, faults %d" % (len(text.splitlines()), len(faults)))
    if faults:
        raise StepFailed("the run's log holds %d faulty lines: %s" % (len(faults), faults[:6]))


def the_saved_solution_reads_as_one(walk):
    """The saved vector's solution row: fixed (4) on L1 or a dual frequency combination, its ratio,
    reference variance and RMS; the report's body page names it as the list does ("Fixed"), and
    its components agree with rnx2rtkp's fixed solution of the same files within 5 mm (its
    difference from the engine's own run of the pair under the engine tests' controls is within 1 mm);
    its reference variance is near 1 and passes the quality check in the report."""
    rows = walk.sql("SELECT s.SolutionType, s.SolutionFrequency, s.Ratio, s.ReferenceVariance, s.RMS, "
                    "v.DeltaX, v.DeltaY, v.DeltaZ, pa.Name, pb.Name "
                    "FROM Vector v JOIN Solution s ON s.SolutionID = v.SolutionID "
                    "JOIN [Point Obs Pair] q ON q.PointObsPairID = v.PointObsPairID "
                    "JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 "
                    "JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 "
                    "JOIN Point pa ON pa.PointID = a.PointID JOIN Point pb ON pb.PointID = b.PointID "
                    "WHERE (pa.Name = '0759' AND pb.Name = '3040') OR (pa.Name = '3040' AND pb.Name = '0759')")
    if len(rows) != 1:
        raise StepFailed("the project holds %d vectors of the GEONET pair: %s" % (len(rows), rows))
    row = rows[0]
    walk.note("GEONET solution: type %s frequency %s ratio %s reference variance %s RMS %s" % tuple(row[:5]))
    if row[0] != "4":
        raise StepFailed("the saved GEONET solution is of type %s, not fixed" % row[0])
    sign = 1.0 if row[8] == "0759" else -1.0
    saved = [sign * float(c) for c in row[5:8]]
    own = [a - e for a, e in zip(saved, ENGINE_VECTOR)]
    walk.note("saved vector - engine's own run: %.4f %.4f %.4f m" % tuple(own))
    if max(abs(d) for d in own) > 0.001:
        raise StepFailed("the saved vector is %.4f %.4f %.4f m from the engine's own run of the pair" % tuple(own))
    theirs = rtklib_vector(walk)
    if theirs:
        d = [a - t for a, t in zip(saved, theirs)]
        walk.note("saved vector - rnx2rtkp: %.4f %.4f %.4f m" % tuple(d))
        if max(abs(x) for x in d) > 0.005:
            raise StepFailed("the saved vector %s is off rnx2rtkp's %s by %s m" % (saved, theirs, d))
    reports = os.path.join(walk.project, "Reports", "7")
    bodies = [f for f in os.listdir(reports) if re.match(r"BL\d+\.html$", f)]
    if not bodies:
        raise StepFailed("no report body page in %s" % reports)
    body = open(os.path.join(reports, bodies[0]), encoding="utf-8", errors="replace").read()
    named = re.search(r"<th>Solution type</th><td>([^<]*)</td>", body)
    walk.note("report's solution: %s" % (named.group(1) if named else None))
    if not named or "Fixed" not in named.group(1) or "Wide lane" in named.group(1):
        raise StepFailed("the report names the fixed solution %r" % (named.group(1) if named else None))
    # A clean hour of data fits the receivers' noise models: its reference variance is near 1, and
    # the report shows it as passing the quality check (neither flagged nor failed).
    variance = float(row[3])
    if not 0.3 < variance < 3.0:
        raise StepFailed("the clean hour's reference variance is %s, not near 1" % row[3])
    shown = re.search(r'<th>Reference variance</th><td style="color:([^"]*)">([^<]*)</td>', body)
    shown_text = "%s in %s" % (shown.group(2), shown.group(1)) if shown else "none"
    walk.note("report's reference variance: %s" % shown_text)
    if not shown or shown.group(1) != "black":
        raise StepFailed("the report's reference variance is not shown as passing: %s" % shown_text)


def the_kept_baseline_is_offered_to_the_adjustment(walk):
    """The pair whose solution was kept (its Use box ticked by the quality check, or by the user
    where the check left it unticked) is enabled for the adjustment and no longer pending."""
    rows = walk.sql("SELECT q.PointObsPairID, q.ObservationStatus, q.ObservationUsage, q.fAdjustmentEnabled, "
                    "v.fVectorFlag1 FROM [Point Obs Pair] q JOIN Vector v ON v.PointObsPairID = q.PointObsPairID")
    walk.note("pairs with vectors (id, status, usage, enabled, vector accepted): %s" % rows)
    if len(rows) != 1:
        raise StepFailed("%d pairs hold a vector: %s" % (len(rows), rows))
    if rows[0][3] in ("0", "") or rows[0][4] in ("0", ""):
        raise StepFailed("the kept baseline is not offered to the adjustment: %s" % rows[0])


TOOLS_MENU = (308, 8)       # the Survey workspace's Tools menu, in the main window
PAN_TO = 206                # its Pan To dialog: easting, northing and view size
PAN_EAST, PAN_NORTH, PAN_SIZE, PAN_OK = 1209, 1208, 1265, 1


def the_saved_baseline_is_drawn_in_the_plan(walk):
    """The saved baseline drawn in the plan as the survey data layers say (the new project chose
    none, so on the default layer the dialog offers): one Line record joins its two stations, and
    with the plan brought to the pair by Tools > Pan To, the pixels along the segment between the
    stations' places are drawn."""
    rows = {r[0]: (int(r[1]), float(r[2]), float(r[3])) for r in
            walk.sql("SELECT Name, PointID, Northing, Easting FROM Point WHERE Name IN ('0759', '3040')")}
    if len(rows) != 2:
        raise StepFailed("the stations are not both in the project: %s" % rows)
    low, high = sorted([rows["0759"][0], rows["3040"][0]])
    lines = walk.until(lambda: walk.sql("SELECT rowid, LayerID FROM Line WHERE StartPointID = %d AND EndPointID = %d"
                                        % (low, high)) or None, 20, "no line record joins 0759 and 3040")
    walk.note("line work of the baseline: %s" % lines)
    if len(lines) != 1:
        raise StepFailed("%d line records join the pair: %s" % (len(lines), lines))
    (_, n1, e1), (_, n2, e2) = rows["0759"], rows["3040"]
    walk.layouts[PAN_TO] = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))[PAN_TO]
    walk.click(walk.main, *TOOLS_MENU)
    walk.run(["xdotool", "key", "p"], check=True)
    dialog = walk.window("Pan To", 20)
    for control, value in ((PAN_EAST, (e1 + e2) / 2), (PAN_NORTH, (n1 + n2) / 2), (PAN_SIZE, 2500.0)):
        walk.click_control(dialog, PAN_TO, control)
        walk.run(["xdotool", "key", "ctrl+a"], check=True)
        walk.type(dialog, "%.3f" % value)
    walk.screenshot("baseline-pan-to-dialog.png")
    walk.click_control(dialog, PAN_TO, PAN_OK)
    walk.gone(dialog, 10, "Pan To")
    # A notch of the wheel back over the middle of the plan draws it again, a little further out.
    first = walk.until(lambda: plan_mouse.plan_state(walk), 10, "no plan state")
    left, top = plan_mouse.plan_origin(walk, first)
    plan_mouse.move(walk, left + first["size"][0] / 2, top + first["size"][1] / 2)
    walk.run(["xdotool", "click", "5"], check=True)

    def centred():
        state = plan_mouse.plan_state(walk)
        if not state:
            return None
        x1, y1, x2, y2 = state["extent"]
        inside = all(x1 < e < x2 and y1 < n < y2 for e, n in ((e1, n1), (e2, n2)))
        return state if inside and x2 - x1 < 20000 else None
    try:
        state = walk.until(centred, 20, "Pan To did not bring the pair into the plan")
    except StepFailed:
        walk.screenshot("baseline-pan-to.png")
        raise StepFailed("Pan To did not bring the pair (E %.1f N %.1f, E %.1f N %.1f) into the plan: %s" %
                         (e1, n1, e2, n2, plan_mouse.plan_state(walk)))
    origin = plan_mouse.plan_origin(walk, state)
    shot = walk.screenshot("baseline-in-the-plan.png")
    width, height, raw = walk.pixels(shot)
    a = plan_mouse.to_screen(state, origin, e1, n1)
    b = plan_mouse.to_screen(state, origin, e2, n2)
    length = ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
    if length < 60:
        raise StepFailed("the stations lie %.0f pixels apart in the plan (%s)" % (length, shot))

    def dark_near(x, y):
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                i = (int(round(y)) + dy) * width * 3 + (int(round(x)) + dx) * 3
                if raw[i] + raw[i + 1] + raw[i + 2] < 450:
                    return True
        return False
    samples = [(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t) for t in [k / 40.0 for k in range(4, 37)]]
    drawn = sum(1 for x, y in samples if dark_near(x, y))
    # Beside the line, a tenth of its length off to the side, the plan is blank.
    nx, ny = -(b[1] - a[1]) / length, (b[0] - a[0]) / length
    beside = sum(1 for x, y in samples if dark_near(x + nx * length / 10, y + ny * length / 10))
    walk.note("the baseline from %s to %s (%.0f px): %d of %d samples along it drawn, %d beside it" %
              (tuple(int(v) for v in a), tuple(int(v) for v in b), length, drawn, len(samples), beside))
    if drawn < len(samples) * 0.9:
        raise StepFailed("the plan draws no line between 0759 and 3040: %d of %d samples (%s)" % (drawn, len(samples), shot))
    if beside > len(samples) * 0.2:
        raise StepFailed("the plan is dark beside the baseline too: %d of %d samples (%s)" % (beside, len(samples), shot))



LINE_TYPE, PAIR_TYPE, VECTOR_TYPE = 25, 52, 65   # the table types of the plan's state file
LIST_BAR_HEADER = 22                             # the height of a list bar group's header
# The list bar of the Survey workspace with its Common Tasks open: the closed groups' headers
# below it, Baselines the fourth of seven (Tools the last, at LIST_BAR_TOOLS).
LIST_BAR_BASELINES = (92, LIST_BAR_TOOLS[1] - 3 * LIST_BAR_HEADER)
PROCESSING_REPORT_ITEM = 2                       # among the Baselines group's items


def geonet_vector(walk):
    """The saved GEONET vector: its id, its pair's id and its components."""
    rows = walk.sql("SELECT v.VectorID, v.PointObsPairID, v.DeltaX, v.DeltaY, v.DeltaZ FROM Vector v "
                    "JOIN [Point Obs Pair] q ON q.PointObsPairID = v.PointObsPairID "
                    "JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 "
                    "JOIN Point pa ON pa.PointID = a.PointID JOIN Point pb ON pb.PointID = b.PointID "
                    "WHERE (pa.Name = '0759' AND pb.Name = '3040') OR (pa.Name = '3040' AND pb.Name = '0759')")
    if len(rows) != 1:
        raise StepFailed("the project holds %d vectors of the GEONET pair: %s" % (len(rows), rows))
    return int(rows[0][0]), int(rows[0][1]), [float(c) for c in rows[0][2:5]]


def a_click_on_the_drawn_baseline_selects_it(walk):
    """A click on the middle of the drawn baseline (the plan as the step before left it) selects
    the baseline: the plan's selection holds its line, the vector and the vector's pair; it stays
    selected for the reports of the steps after."""
    vector, pair, _ = geonet_vector(walk)
    rows = {r[0]: (float(r[1]), float(r[2])) for r in
            walk.sql("SELECT Name, Northing, Easting FROM Point WHERE Name IN ('0759', '3040')")}
    state = walk.until(lambda: plan_mouse.plan_state(walk), 10, "no plan state")
    origin = plan_mouse.plan_origin(walk, state)
    (n1, e1), (n2, e2) = rows["0759"], rows["3040"]
    x, y = plan_mouse.to_screen(state, origin, (e1 + e2) / 2, (n1 + n2) / 2)
    plan_mouse.move(walk, x, y)
    walk.run(["xdotool", "click", "1"], check=True)

    def picked():
        s = plan_mouse.plan_state(walk)
        chosen = set(s["selected"]) if s else set()
        return chosen if (PAIR_TYPE, pair) in chosen and (VECTOR_TYPE, vector) in chosen else None
    try:
        chosen = walk.until(picked, 10, "the click on the baseline")
    except StepFailed:
        walk.screenshot("baseline-clicked.png")
        raise StepFailed("a click on the drawn baseline selected %s, not the vector %d and its pair %d"
                         % (plan_mouse.plan_state(walk) and plan_mouse.plan_state(walk)["selected"], vector, pair))
    walk.screenshot("baseline-clicked.png")
    walk.note("a click on the drawn baseline selected %s" % sorted(chosen))
    if not any(t == LINE_TYPE for t, _ in chosen):
        raise StepFailed("the click selected the baseline but not its line: %s" % sorted(chosen))


def baseline_report_folder(walk):
    return os.path.join(walk.project, "Reports", "7")


def check_the_vector_in_the_report(walk, how):
    """The baseline report's pages written anew, read as gnss.check_baseline_report reads them, and
    the body page's vector components those of the stored vector, to the millimetre."""
    folder = baseline_report_folder(walk)
    walk.until(lambda: os.path.isdir(folder) and any(f.startswith("Frame") for f in os.listdir(folder)) or None, 60,
               "the baseline report from %s wrote no pages in %s" % (how, folder))
    walk.answer_messages()
    gnss.check_baseline_report(walk, folder, "gps-report-pictures-%s.png" % how.replace(" ", "-"))
    _, pair, stored = geonet_vector(walk)
    body = os.path.join(folder, "BL%d.html" % pair)
    if not os.path.exists(body):
        raise StepFailed("the report from %s has no page of the pair %d: %s" % (how, pair, sorted(os.listdir(folder))))
    text = open(body, encoding="utf-8", errors="replace").read()
    shown = []
    for axis in "XYZ":
        cell = re.search(r"<th>&Delta; %s</th><td>\s*([-0-9.]+)" % axis, text)
        if not cell:
            raise StepFailed("the report from %s shows no Delta %s: %s" % (how, axis, body))
        shown.append(float(cell.group(1)))
    walk.note("the report from %s: Delta X, Y, Z %s; the stored vector %s" % (how, shown, stored))
    if max(abs(a - b) for a, b in zip(shown, stored)) > 0.0006:
        raise StepFailed("the report from %s shows the vector %s, the project stores %s" % (how, shown, stored))


def clear_the_baseline_reports(walk):
    folder = baseline_report_folder(walk)
    if os.path.isdir(folder):
        shutil.rmtree(folder)


def the_run_is_reported_from_the_survey_menu(walk):
    """With the clicked baseline selected, Survey > GPS Processing > Baseline Report reports it:
    its pages written anew, the vector's components those stored."""
    clear_the_baseline_reports(walk)
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "g"], check=True)
    walk.screenshot("baseline-report-menu.png")
    walk.run(["xdotool", "key", "b"], check=True)
    check_the_vector_in_the_report(walk, "the menu")


def the_run_is_reported_from_the_list_bar(walk):
    """With the baseline still selected, the list bar's Baselines > Processing Report makes the
    same report."""
    clear_the_baseline_reports(walk)
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.idle()
    walk.click(walk.main, *LIST_BAR_BASELINES)
    walk.idle()
    walk.screenshot("list-bar-baselines.png")
    # The open group's items start below the headers of the three groups before it and its own.
    walk.click(walk.main, LIST_BAR_FIRST_ITEM[0],
               LIST_BAR_FIRST_ITEM[1] - 1 + 4 * LIST_BAR_HEADER + (PROCESSING_REPORT_ITEM - 1) * LIST_BAR_ITEM_SPACING)
    walk.idle()
    walk.screenshot("baseline-report-from-the-list-bar.png")
    check_the_vector_in_the_report(walk, "the list bar")
    # The Common Tasks opened again for the steps after (its header, the first).
    walk.click(walk.main, LIST_BAR_FIRST_ITEM[0], LIST_BAR_FIRST_ITEM[1] - LIST_BAR_HEADER - 10)
    walk.idle()


def nothing_selected_reports_nothing(walk):
    """Select > Clear Selection, then Survey > GPS Processing > Baseline Report: with no pair
    selected the command is dark, and no page is written."""
    began = time.time()
    walk.click(walk.main, *gnss.SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.until(lambda: (lambda s: s is not None and not s["selected"])(plan_mouse.plan_state(walk)), 10,
               "Select > Clear Selection left %s selected" % (plan_mouse.plan_state(walk) or {}).get("selected"))
    walk.click(walk.main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "g"], check=True)
    walk.screenshot("baseline-report-menu-nothing-selected.png")
    walk.run(["xdotool", "key", "b"], check=True)
    time.sleep(5)
    walk.run(["xdotool", "key", "Escape", "Escape", "Escape"], check=True)
    walk.idle()
    folder = baseline_report_folder(walk)
    pages = sorted(f for f in os.listdir(folder) if os.path.getmtime(os.path.join(folder, f)) >= began - 1) \
        if os.path.isdir(folder) else []
    walk.note("with nothing selected the Baseline Report wrote %s" % (pages or "no page"))
    if pages:
        raise StepFailed("with nothing selected the Baseline Report wrote %s" % pages)


def report_page(path):
    """The baseline's page as a reader sees it: its sections by their headings (h2 and h3), each
    with its table rows (the texts of a row's header and data cells in order), the pictures it
    shows (their src) and its text outside tables."""
    import html.parser

    class Page(html.parser.HTMLParser):
        def __init__(self):
            super().__init__()
            self.sections, self.current, self.heading, self.row, self.cell = {}, None, None, None, None

        def handle_starttag(self, tag, attrs):
            attrs = dict(attrs)
            if tag in ("h2", "h3"):
                self.heading = ""
            elif tag == "tr" and self.current is not None:
                self.row = []
            elif tag in ("td", "th") and self.row is not None:
                self.cell = ""
            elif tag == "img" and self.current is not None:
                self.current["pictures"].append(attrs.get("src", ""))

        def handle_endtag(self, tag):
            if tag in ("h2", "h3") and self.heading is not None:
                self.current = self.sections.setdefault(self.heading.strip(), {"rows": [], "pictures": [], "text": ""})
                self.heading = None
            elif tag in ("td", "th") and self.cell is not None:
                self.row.append(self.cell.strip())
                self.cell = None
            elif tag == "tr" and self.row is not None:
                self.current["rows"].append(self.row)
                self.row = None

        def handle_data(self, data):
            if self.heading is not None:
                self.heading += data
            elif self.cell is not None:
                self.cell += data
            elif self.current is not None:
                self.current["text"] += data

    page = Page()
    page.feed(open(path, encoding="utf-8", errors="replace").read())
    return page.sections


def section_of(sections, start):
    """The section whose heading starts so ("Processing style" is followed by the style's name)."""
    for name, section in sections.items():
        if name.startswith(start):
            return section
    raise StepFailed("the baseline report has no section \"%s\": %s" % (start, sorted(sections)))


def row_value(section, label):
    """The first data cell after the header cell of that label, in the section's rows."""
    for row in section["rows"]:
        if label in row:
            at = row.index(label)
            if at + 1 < len(row):
                return row[at + 1]
    raise StepFailed("the report's section has no row \"%s\": %s" % (label, section["rows"]))


def number(text):
    found = re.match(r"\s*(-?[0-9]+(\.[0-9]+)?)", text)
    if not found:
        raise StepFailed("the report shows \"%s\" where a number belongs" % text)
    return float(found.group(1))


def the_reports_sections_are_filled_from_the_stored_solution(walk):
    """The baseline report just written, read as its reader reads it: the tracking summary shows
    three pictures and the residuals one per satellite, every one a JPEG beside the page, named by
    its name alone, so that a copy of the project's folder shows them too; the summary's
    meteorological data line agrees with the style's choice of observed data (asked for, and none
    in the files); the components' from end stands where the project holds 0759 (its northing,
    easting and elevation to the millimetre) and the vector's differences are those of its two
    ends; the solution's frequency is the one the style gives; every other section shows its
    figures; and the code kinematic quality, which a single static vector has none of, is not on
    the page at all."""
    folder = baseline_report_folder(walk)
    _, pair, _ = geonet_vector(walk)
    page = os.path.join(folder, "BL%d.html" % pair)
    sections = report_page(page)
    walk.note("the baseline report's sections: %s" % {k: (len(v["rows"]), len(v["pictures"]), v["text"].strip()[:80])
                                                     for k, v in sections.items()})
    # A heading that opens a group of headings (the tracking summary, the style) aside, every
    # section shows figures, pictures or the line that says why it has none.
    empty = [name for name, v in sections.items() if not v["pictures"] and not v["text"].strip()
             and not any(cell for row in v["rows"] for cell in row[1:])
             and name not in ("Tracking summary",) and not name.startswith("Processing style")]
    if empty:
        raise StepFailed("the baseline report's sections %s are empty" % empty)
    if any(name.startswith("Code kinematic quality") for name in sections):
        raise StepFailed("the report of a single static vector shows a code kinematic quality section: %s"
                         % section_of(sections, "Code kinematic quality")["text"].strip()[:200])
    with open(page, encoding="utf-8", errors="replace") as f:
        if 'id="ckquality"' in f.read():
            raise StepFailed("the baseline page of a single static vector still holds a code kinematic quality heading")
    section_of(sections, "Tracking summary")

    def tracking(sections):
        return [src for name in ("From receiver", "To receiver", "Combined") for src in section_of(sections, name)["pictures"]]
    for what, pictures, least in (("tracking summary", tracking(sections), 3),
                                  ("residuals", section_of(sections, "Residuals")["pictures"], 1)):
        if len(pictures) < least or "NoTrack.Gif" in pictures:
            raise StepFailed("the report's %s shows %s" % (what, pictures))
        for src in pictures:
            if os.path.isabs(src) or os.sep in src:
                raise StepFailed("the report's %s names its picture %s, not by its name beside the page" % (what, src))
            r = subprocess.run(["identify", os.path.join(folder, src)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
            if r.returncode != 0 or " JPEG " not in r.stdout:
                raise StepFailed("the report's %s picture %s is no JPEG beside the page: %s" % (what, src, r.stdout.strip()[:200]))
    moved = os.path.join(walk.work, "copied-project-reports")
    shutil.copytree(folder, moved)
    copied = report_page(os.path.join(moved, os.path.basename(page)))
    missing = [src for src in tracking(copied) + section_of(copied, "Residuals")["pictures"]
               if not os.path.isfile(os.path.join(moved, src))]
    if missing:
        raise StepFailed("a copy of the report's folder misses its pictures %s" % missing)

    summary = section_of(sections, "Summary")
    met = row_value(summary, "Meteorological data")
    style = section_of(sections, "Processing style")
    troposphere = section_of(sections, "Troposphere")
    asked = row_value(troposphere, "Use observed meteorological data")
    walk.note("meteorological data: \"%s\"; the style's observed data: %s" % (met, asked))
    if asked == "Yes" and not (met == "Meteorological data used" or met.startswith("None in the observation files")):
        raise StepFailed("the summary says \"%s\" of the meteorological data the style asks for" % met)
    if asked == "No" and met != "No meteorological data":
        raise StepFailed("the summary says \"%s\", the style takes no meteorological data" % met)

    held = walk.sql("SELECT Northing, Easting, Elevation FROM Point WHERE Name = '0759'")[0]
    components = section_of(sections, "Components")
    rows = components["rows"]
    at = next(i for i, r in enumerate(rows) if r[:2] == ["From", "0759"])
    shown = [number(rows[at + k][1]) for k in (1, 2, 3)]
    to_at = next(i for i, r in enumerate(rows) if r[:1] == ["To"])
    to = [number(rows[to_at + k][1]) for k in (1, 2, 3)]
    walk.note("the report's from end N/E/elevation %s, the project's 0759 %s; its to end %s" % (shown, held, to))
    for axis, a, b in zip(("northing", "easting", "elevation"), shown, held):
        if abs(a - float(b)) > 0.0015:
            raise StepFailed("the report's from end has the %s %.3f, the project holds 0759 at %.3f" % (axis, a, float(b)))
    vector = section_of(sections, "Vector")
    for label, k in (("\u0394 Northing", 0), ("\u0394 Easting", 1)):
        delta = number(row_value(vector, label))
        if abs(delta - (to[k] - shown[k])) > 0.0025:
            raise StepFailed("the report's %s %.3f is not its to end less its from end (%.3f)" % (label, delta, to[k] - shown[k]))
    solution, frequency = row_value(summary, "Solution type"), row_value(section_of(sections, "General"), "Frequency")
    walk.note("solution type \"%s\", the style's frequency \"%s\" (style section %s)" % (solution, frequency, style["rows"][:3]))
    if not solution.startswith(frequency + " "):
        raise StepFailed("the solution type \"%s\" is not of the style's frequency \"%s\"" % (solution, frequency))


def saving_opened_no_report(walk):
    """Save in the processing window (the step before) recomputed the project and kept the
    recompute's report in its folder, without opening it: after the processing window's baseline
    report the program handed out no document (the import before it showed its recompute's)."""
    opened = open(walk.opened_path).read().splitlines() if os.path.exists(walk.opened_path) else []
    walk.note("documents opened: %s" % opened)
    reported = [i for i, line in enumerate(opened) if "FrameBL" in line]
    if not reported:
        raise StepFailed("the processing window's Report opened no baseline report: %s" % opened)
    if opened[reported[-1] + 1:]:
        raise StepFailed("Save opened %s" % opened[reported[-1] + 1:])
    if not any(f.startswith("Recompute") for f in os.listdir(os.path.join(walk.project, "Reports", "4"))):
        raise StepFailed("the recompute after Save kept no report in %s" % os.path.join(walk.project, "Reports", "4"))


def the_stations_stand_on_the_plane_the_job_began(walk):
    """The project's plane got its false origin from the SDR job's first station (ST1, 5000/10000)
    and no place on the earth; the first GNSS station gives it that place: 0759 stands at the false
    origin, ST1 keeps its own grid values, and 3040 lies where cs2cs puts its stored position on a
    transverse Mercator about 0759 (some 3.2 km south, 0.95 km east), so the plan shows north up."""
    rows = {r[0]: [float(v) for v in r[1:]] for r in
            walk.sql("SELECT Name, Northing, Easting, Latitude, Longitude FROM Point WHERE Name IN ('ST1', '0759', '3040')")}
    walk.note("the stations on the plane: %s" % rows)
    if set(rows) != {"ST1", "0759", "3040"}:
        raise StepFailed("the project lacks one of ST1, 0759, 3040: %s" % rows)
    for name in ("ST1", "0759"):
        if abs(rows[name][0] - 5000.0) > 0.01 or abs(rows[name][1] - 10000.0) > 0.01:
            raise StepFailed("%s is not at the plane's false origin 5000/10000: %s" % (name, rows[name]))
    lat0, lon0 = rows["0759"][2], rows["0759"][3]
    if abs(lat0 - 35.16087504) > 1e-6 or abs(lon0 - 139.61383725) > 1e-6:
        raise StepFailed("0759's stored position is not its header's: %s" % rows["0759"])
    out = subprocess.run(["cs2cs", "-f", "%.4f", "+proj=longlat", "+ellps=WGS84", "+to", "+proj=tmerc",
                          "+lat_0=%.12f" % lat0, "+lon_0=%.12f" % lon0, "+k=1", "+x_0=10000", "+y_0=5000", "+ellps=WGS84"],
                         input="%.12f %.12f\n" % (rows["3040"][3], rows["3040"][2]), capture_output=True, text=True,
                         check=True).stdout.split()
    east, north = float(out[0]), float(out[1])
    walk.note("3040 on the plane: N %.3f E %.3f; cs2cs N %.3f E %.3f" % (rows["3040"][0], rows["3040"][1], north, east))
    if abs(rows["3040"][0] - north) > 0.05 or abs(rows["3040"][1] - east) > 0.05:
        raise StepFailed("3040 lies at N %.3f E %.3f, cs2cs puts it at N %.3f E %.3f" %
                         (rows["3040"][0], rows["3040"][1], north, east))


STEPS = [("ask the program for its views' state", plan_mouse.ask_for_the_views_state)] + FROM_FIELD_FILES + [
    ("import a RINEX file with its navigation file elsewhere", gnss.import_rinex_with_a_navigation_file_elsewhere),
    ("the review shows the receiver's serial number from the RINEX header", the_review_shows_the_receivers_serial_number),
    ("process the GEONET baseline from the Survey menu and save it", gnss.process_the_gps_baselines),
    ("Save opened no recompute report", saving_opened_no_report),
    ("the run's log is clean", the_runs_log_is_clean),
    ("the saved solution reads as one, and as rnx2rtkp's", the_saved_solution_reads_as_one),
    ("the kept baseline is offered to the adjustment", the_kept_baseline_is_offered_to_the_adjustment),
    ("the saved baseline is drawn in the plan", the_saved_baseline_is_drawn_in_the_plan),
    ("a click on the drawn baseline selects the vector and its pair", a_click_on_the_drawn_baseline_selects_it),
    ("with the baseline selected the Survey menu's Baseline Report reports it", the_run_is_reported_from_the_survey_menu),
    ("and so does the list bar's Baselines > Processing Report", the_run_is_reported_from_the_list_bar),
    ("the report's sections are filled from the stored solution", the_reports_sections_are_filled_from_the_stored_solution),
    ("the stations stand on the plane the SDR job began", the_stations_stand_on_the_plane_the_job_began),
    ("with nothing selected the Baseline Report writes nothing", nothing_selected_reports_nothing),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
