#!/usr/bin/python3
"""GPS data of shapes of our own, made here from the GEONET pair's RINEX files: a third receiver
(3040's observations under the marker 3041 with an antenna 1.5 m above it), a station whose hour
is cut into two files with a ten-minute gap (0759's observations under the marker 0761, 0.8 m
antenna), and the same hour as one file of station 0762 whose second half opens with a new site
occupation event. In the timeline each receiver has its row and each occupation spans its own
file's epochs with its header's antenna height; the cut hour and the file of two sessions each
make two occupations; and every baseline the new data gives is processed and saved, each vector
equal to rnx2rtkp's solution of the same files.

    /usr/bin/python3 own_gnss.py --program <build>/desktop/brannock --out <folder>
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
import gnss  # noqa: E402
import timeline_rows  # noqa: E402  (the timeline's account of its rows and occupations)
import plan_mouse  # noqa: E402

GNSS = os.path.join(SOURCE, "baseline-engine", "observations", "tests", "data", "gnss")
RTK_CONF = os.path.join(SOURCE, "baseline-engine", "estimator", "tests", "data", "geonet_static.conf")
THIRD = ("3041", "30400920.05o", 1.5)          # marker, the shared file it is made from, antenna height
# The third receiver's own header lines: REC # / TYPE / VERS and ANT # / TYPE.
THIRD_RECEIVER = ("3041K0042", "GEODETIC RX9", "4.85")
THIRD_ANTENNA = ("1441116985", "GNSSCHOKE.01    NONE")
CUT = ("0761", "07590920.05o", 0.8)
TWO_SESSIONS = ("0762", "07590920.05o", (0.8, 1.1))   # the header's height, the event's
CUT_SESSIONS = ((0.0, 1485.0), (2085.0, 3600.0))  # the seconds of the hour each half keeps: a 10 minute gap
GPS_DAY = 1316 * 604800 + 6 * 86400             # 2 April 2005 00:00 GPST, in GPS seconds
TOLERANCE = 0.005                               # what the gnss walks allow between a vector and rnx2rtkp's


def derive(source, target, marker, height, keep=None, receiver=None, antenna=None):
    """A RINEX 2 observation file made from another: its MARKER NAME and ANTENNA: DELTA H/E/N
    replaced, with receiver = (serial, type, version) and antenna = (serial, type) its
    REC # / TYPE / VERS and ANT # / TYPE too, and with keep = (first, last) only the epochs
    (seconds of the day) in that span (its TIME OF FIRST OBS then the first kept). Answers the
    epochs written, in GPS seconds."""
    with open(source, encoding="latin-1") as f:
        lines = f.read().splitlines()
    head = []
    i = 0
    while not lines[i][60:].startswith("END OF HEADER"):
        line = lines[i]
        if line[60:].startswith("MARKER NAME"):
            line = "%-60s" % marker + line[60:]
        elif line[60:].startswith("ANTENNA: DELTA H/E/N"):
            line = "%14.4f%14.4f%14.4f%18s" % (height, 0.0, 0.0, "") + line[60:]
        elif receiver and line[60:].startswith("REC # / TYPE / VERS"):
            line = "%-20s%-20s%-20s" % receiver + line[60:]
        elif antenna and line[60:].startswith("ANT # / TYPE"):
            line = "%-20s%-20s%-20s" % (antenna + ("",)) + line[60:]
        head.append(line)
        i += 1
    head.append(lines[i])
    i += 1
    body, epochs, t = [], [], 0.0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        flag, count = int(line[28]), int(line[29:32])
        if 2 <= flag <= 5:
            # Header records or an event: kept with the epoch before it.
            size, epoch = 1 + count, False
        else:
            t = int(line[10:12]) * 3600 + int(line[13:15]) * 60 + float(line[16:26])
            size, epoch = 1 + (count - 1) // 12 + count, True   # four types: one line a satellite
        if keep is None or keep[0] <= t <= keep[1]:
            body.extend(lines[i:i + size])
            if epoch:
                epochs.append(GPS_DAY + t)
        i += size
    if keep:
        first = epochs[0] - GPS_DAY
        for k, line in enumerate(head):
            if line[60:].startswith("TIME OF FIRST OBS"):
                h, rest = divmod(first, 3600)
                head[k] = "  2005     4     2%6d%6d%13.7f     GPS         TIME OF FIRST OBS" % (h, rest // 60, rest % 60)
    with open(target, "w", encoding="latin-1") as out:
        out.write("\n".join(head + body) + "\n")
    return epochs


def one_file_of_two_sessions(source, target, marker, heights, spans):
    """One observation file holding two sessions of the station, each with its antenna height:
    the first span's epochs, then the event of a new site occupation (epoch flag 3) with its
    MARKER NAME and antenna records, then the second span's epochs. Answers each session's
    epochs and a file of that session alone (its navigation file beside it): rnx2rtkp takes one
    antenna height for a whole file."""
    sessions, parts, alone = [], [], []
    for k, span in enumerate(spans):
        part = os.path.join(os.path.dirname(target), "sessions", "%s%d%s" % (os.path.basename(target)[:7], k + 1,
                                                                             os.path.basename(target)[8:]))
        os.makedirs(os.path.dirname(part), exist_ok=True)
        sessions.append(derive(source, part, marker, heights[k], span))
        shutil.copyfile(source[:-1] + "n", part[:-1] + "n")
        alone.append(part)
        with open(part, encoding="latin-1") as f:
            lines = f.read().splitlines()
        end = next(i for i, line in enumerate(lines) if line[60:].startswith("END OF HEADER"))
        parts.append((lines[:end + 1], lines[end + 1:]))
    event = ["%28s%1d%3d" % ("", 3, 2), "%-60s" % marker + "MARKER NAME",
             "%14.4f%14.4f%14.4f%18s" % (heights[1], 0.0, 0.0, "") + "ANTENNA: DELTA H/E/N"]
    with open(target, "w", encoding="latin-1") as out:
        out.write("\n".join(parts[0][0] + parts[0][1] + event + parts[1][1]) + "\n")
    return sessions, alone


def import_rinex(walk, obs):
    """File > Import of a RINEX observation file (its navigation file beside it), the review
    accepted as it comes."""
    walk.layouts[gnss.NAV_MATCHING] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[gnss.NAV_MATCHING]
    sessions = int(walk.sql("SELECT COUNT(*) FROM CDB")[0][0])
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(7))
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, obs)
    shown = walk.until(lambda: (walk.windows("Match Navigation Files") or walk.windows("Review Raw Data") or [None])[0],
                       60, "neither the navigation file matching nor the raw data review came up for " + obs)
    if walk.windows("Match Navigation Files"):
        walk.click_control(shown, gnss.NAV_MATCHING, 1)
        walk.gone(shown, 20, "the navigation file matching dialog")
    review = walk.window("Review Raw Data", 60)
    walk.screenshot("review-%s.png" % os.path.basename(obs))
    walk.click_control(review, REVIEW, 1)
    walk.gone(review, 20, "the raw data review")
    walk.until_answered(lambda: not walk.windows("Import"), 90, "the Import dialog stayed open after the RINEX import")
    walk.until(lambda: int(walk.sql("SELECT COUNT(*) FROM CDB")[0][0]) > sessions or None, 30,
               "no session of %s in the project" % obs)


def occupations(walk):
    """The project's occupations of stations: station, segment id, its start and stop (GPS
    seconds), the antenna height of its set-up and its file's name."""
    rows = walk.sql("SELECT p.Name, s.SegmentID, s.StartTime, s.StopTime, a.[Antenna Height], c.Name "
                    "FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                    "JOIN Segment s ON s.SegmentID = o.[Segment ID] "
                    "JOIN [Antenna Setup] a ON a.AntennaSetupID = o.[AntennaSetup ID] "
                    "JOIN CDB c ON c.CDBID = o.[CDB ID] ORDER BY p.Name, s.StartTime")
    return [(r[0], int(r[1]), float(r[2]), float(r[3]), float(r[4]), r[5]) for r in rows]


def rinex_height(path):
    for line in open(path, encoding="latin-1"):
        if line[60:].startswith("ANTENNA: DELTA H/E/N"):
            return float(line.split()[0])
    raise StepFailed("%s has no antenna height" % path)


def show_the_timeline(walk, least):
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    walk.idle()
    return walk.until(lambda: (lambda t: t if t and len(t["occupations"]) >= least else None)(timeline_rows.timeline(walk)),
                      30, "the timeline shows fewer than %d occupations: %s" % (least, timeline_rows.timeline(walk)))


def hide_the_timeline(walk):
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    walk.idle()


def check_spans(walk, t, files, heights=None):
    """Each station's occupations in the project and in the timeline span their files' epochs,
    with their headers' antenna heights (or those given: station -> one a session). files:
    station -> [(file, its epochs)], in time order."""
    stored = occupations(walk)
    walk.note("occupations (station, segment, start, stop, antenna height, file): %s" % stored)
    walk.note("timeline occupations (row, station, segment, start, stop): %s" %
              [(o["row"], o["station"], o["segment"], o["start"], o["stop"]) for o in t["occupations"]])
    for station, parts in files.items():
        mine = [o for o in stored if o[0] == station]
        shown = sorted((o for o in t["occupations"] if o["station"] == station), key=lambda o: o["start"])
        if len(mine) != len(parts) or len(shown) != len(parts):
            raise StepFailed("%s has %d occupations in the project and %d in the timeline, its files %d (%s)" %
                             (station, len(mine), len(shown), len(parts), [os.path.basename(p) for p, _ in parts]))
        for k, ((path, epochs), occ, bar) in enumerate(zip(parts, mine, shown)):
            want = (epochs[0], epochs[-1])
            if abs(occ[2] - want[0]) > 0.01 or abs(occ[3] - want[1]) > 0.01:
                raise StepFailed("%s's occupation of %s spans %.3f-%.3f, its file's epochs %.3f-%.3f" %
                                 (station, os.path.basename(path), occ[2], occ[3], want[0], want[1]))
            if bar["segment"] != occ[1]:
                raise StepFailed("the timeline's occupation of %s stands for segment %d, the project's %d" %
                                 (station, bar["segment"], occ[1]))
            # The timeline's times count on another origin: its spans are the file's.
            if abs((bar["stop"] - bar["start"]) - (want[1] - want[0])) > 0.01:
                raise StepFailed("the timeline draws %s's occupation of %s over %.3f s, its file's epochs span %.3f s" %
                                 (station, os.path.basename(path), bar["stop"] - bar["start"], want[1] - want[0]))
            height = heights[station][k] if heights and station in heights else rinex_height(path)
            if abs(occ[4] - height) > 0.0005:
                raise StepFailed("%s's antenna height is %.4f, its file gives %.4f" % (station, occ[4], height))
    return stored


def three_receivers_in_the_timeline(walk):
    """A third station made from 3040's file (marker 3041, antenna 1.5 m, a receiver and an antenna
    of its own in its header) imported from File > Import: the timeline shows three receiver rows,
    each with one file and its occupation, each occupation starting and ending on its file's first
    and last epochs, with the antenna height its header gives; the project keeps the header's
    receiver serial number."""
    folder = os.path.join(walk.work, "own")
    os.makedirs(folder)
    walk.own = {}
    marker, source, height = THIRD
    obs = os.path.join(folder, marker + "0920.05o")
    epochs = derive(os.path.join(GNSS, source), obs, marker, height, receiver=THIRD_RECEIVER, antenna=THIRD_ANTENNA)
    shutil.copyfile(os.path.join(GNSS, source[:-1] + "n"), obs[:-1] + "n")
    walk.own[marker] = [(obs, epochs)]
    walk.layouts[REVIEW] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[REVIEW]
    import_rinex(walk, obs)
    stored = walk.sql("SELECT e.SerialName, e.ModelName FROM CDB c JOIN [GPS Equipment Info] e "
                      "ON e.GPSEquipmentInfoID = c.GPSReceiverEquipmentID WHERE c.Name LIKE '3041%'")
    walk.note("3041's receiver row (serial, type): %s; its header's %s" % (stored, THIRD_RECEIVER))
    if not stored or stored[0][0] != THIRD_RECEIVER[0]:
        raise StepFailed("3041's receiver row %s does not keep its header's serial %r" % (stored, THIRD_RECEIVER[0]))
    files = {"0759": [(os.path.join(GNSS, "07590920.05o"), timeline_rows.rinex_epochs(os.path.join(GNSS, "07590920.05o")))],
             "3040": [(os.path.join(GNSS, "30400920.05o"), timeline_rows.rinex_epochs(os.path.join(GNSS, "30400920.05o")))],
             marker: walk.own[marker]}
    walk.sources = dict(files)
    t = show_the_timeline(walk, 3)
    walk.screenshot("timeline-three-receivers.png")
    walk.note("timeline rows: %s; files %s" % ([r["label"] for r in t["rows"]], [(f["row"], f["name"]) for f in t["files"]]))
    try:
        if len(t["rows"]) != 3 or sorted(f["row"] for f in t["files"]) != [0, 1, 2]:
            raise StepFailed("three receivers' files are drawn on %d rows: %s" %
                             (len(t["rows"]), [(f["row"], f["name"]) for f in t["files"]]))
        rows = {}
        for station in files:
            occ = timeline_rows.occupation_of(t, station)
            rows.setdefault(occ["row"], []).append(station)
        if len(rows) != 3:
            raise StepFailed("the three stations' occupations share rows: %s" % rows)
        check_spans(walk, t, files)
    finally:
        hide_the_timeline(walk)


def a_cut_hour_makes_two_occupations(walk):
    """0759's hour cut into two files of one station (marker 0761, antenna 0.8 m) with ten minutes
    between them, each imported: 0761 has two occupations, the first ending on the first file's
    last epoch and the second starting on the second file's first, none spanning the gap, in the
    project and in the timeline."""
    marker, source, height = CUT
    folder = os.path.join(walk.work, "own")
    parts = []
    for k, keep in enumerate(CUT_SESSIONS, 1):
        obs = os.path.join(folder, "%s092%d.05o" % (marker, k))
        parts.append((obs, derive(os.path.join(GNSS, source), obs, marker, height, keep)))
        shutil.copyfile(os.path.join(GNSS, source[:-1] + "n"), obs[:-1] + "n")
    walk.note("the cut files: %s" % [(os.path.basename(p), e[0], e[-1], len(e)) for p, e in parts])
    for obs, _ in parts:
        import_rinex(walk, obs)
    walk.own[marker] = parts
    walk.sources[marker] = parts
    t = show_the_timeline(walk, 5)
    walk.screenshot("timeline-cut-hour.png")
    try:
        stored = check_spans(walk, t, {marker: parts})
        first, second = [o for o in stored if o[0] == marker]
        if not first[3] < second[2]:
            raise StepFailed("0761's occupations overlap: %s" % [first, second])
    finally:
        hide_the_timeline(walk)


def one_file_of_two_sessions_makes_two_occupations(walk):
    """0759's hour as one file of station 0762 (antenna 0.8 m) whose second half, after ten
    minutes without epochs, opens with the event of a new site occupation and its antenna record
    (1.1 m): the file makes two occupations of 0762, each spanning its own epochs with its own
    antenna height, in the project and in the timeline."""
    marker, source, heights = TWO_SESSIONS
    obs = os.path.join(walk.work, "own", marker + "0920.05o")
    sessions, alone = one_file_of_two_sessions(os.path.join(GNSS, source), obs, marker, heights, CUT_SESSIONS)
    shutil.copyfile(os.path.join(GNSS, source[:-1] + "n"), obs[:-1] + "n")
    import_rinex(walk, obs)
    walk.sources[marker] = [(obs, epochs) for epochs in sessions]
    walk.peer_files = dict(zip(((marker, round(epochs[0])) for epochs in sessions), alone))
    t = show_the_timeline(walk, 7)
    walk.screenshot("timeline-two-sessions.png")
    try:
        check_spans(walk, t, {marker: walk.sources[marker]}, {marker: heights})
    finally:
        hide_the_timeline(walk)


def process_and_save(walk, baselines):
    """Survey > GPS Processing > Process Baselines with nothing selected: every unprocessed
    baseline processed (so many); the run's end waited for and Save pressed."""
    walk.layouts[gnss.PROCESSING] = dialog_layouts(os.path.join(SOURCE, "resources", "solvane", "Solvane.ui"))[gnss.PROCESSING]
    main = walk.main
    # The engine's log closes each baseline with its processing time; the log of the run before
    # (the GEONET pair's) may be there still, or this run's may follow it.
    log = os.path.join(walk.project, "Baseline Processing", "ferrix.log")

    def text():
        try:
            return open(log, encoding="latin-1").read()
        except OSError:
            return ""
    earlier = text()
    walk.click(main, *gnss.SELECT_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "g"], check=True)
    walk.run(["xdotool", "key", "p"], check=True)

    def processing_window():
        for w in walk.windows("GPS Processing"):
            width, height = walk.size(w)
            if width > 400 and height > 250:
                return w
        return None
    window = walk.until(processing_window, 60, "the processing window did not come up")
    own = set(walk.windows("GPS Processing"))

    def refused():
        if [w for w in walk.windows("GPS Processing") if w not in own]:
            walk.screenshot("gps-processing-refused.png")
            raise StepFailed("the run stopped with a message box (gps-processing-refused.png)")

    def ended():
        now = text()
        done = now.count("Elapsed processing time") - (earlier.count("Elapsed processing time")
                                                       if now.startswith(earlier) else 0)
        return done >= baselines
    walk.until(lambda: refused() or ended(), 300, "the run did not end (no end in %s)" % log)
    refused()
    walk.idle()
    walk.screenshot("gps-processing-finished.png")
    walk.click_control(window, gnss.PROCESSING, gnss.PROCESSING_STOP)
    deadline = walk.deadline(60)
    while window in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        if deadline.over():
            raise StepFailed("the processing window stayed open after Save (%s)" % deadline.why())
        walk.answer_messages()
    walk.answer_messages()
    walk.screenshot("gps-processing-saved.png")


def gps_day_time(t):
    """GPS seconds as rnx2rtkp's date and time on 2 April 2005."""
    h, rest = divmod(round(t - GPS_DAY), 3600)
    return ["2005/04/02", "%02d:%02d:%02d" % (h, rest // 60, rest % 60)]


def rtklib_vector(walk, rover, base, tag, span):
    """rnx2rtkp's static solution over the span (GPS seconds) from the base file's mark to the
    rover file's (both antenna heights from their headers, the base held at its header's
    position): the vector and the solution's quality."""
    out = os.path.join(walk.work, "rtk-%s.pos" % tag)
    conf = os.path.join(walk.work, "rtk.conf")
    if not os.path.exists(conf):
        with open(RTK_CONF) as f, open(conf, "w") as c:
            c.write(f.read() + "ant1-anttype       =*\n")
    subprocess.run(["rnx2rtkp", "-k", conf, "-p", "3", "-e", "-ts", *gps_day_time(span[0]), "-te", *gps_day_time(span[1]),
                    "-o", out, rover, base, base[:-1] + "n"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    lines = [line.split() for line in open(out) if line.strip() and not line.startswith("%")]
    if not lines:
        raise StepFailed("rnx2rtkp gave no solution of %s from %s" % (rover, base))
    head = [float(v) for v in next(line for line in open(base, encoding="latin-1")
                                   if line[60:].startswith("APPROX POSITION XYZ")).split()[:3]]
    return [float(lines[-1][2 + i]) - head[i] for i in range(3)], lines[-1][5]


def every_new_baseline_against_rnx2rtkp(walk):
    """The new data processed from the Survey menu and saved: every pair of overlapping
    occupations that the new stations take part in holds a vector, and each runs from its from
    end's mark to its to end's as rnx2rtkp's static solution of the two files does (the base
    held at its header position, each antenna height from its header) within 5 mm."""
    before = {r[0] for r in walk.sql("SELECT VectorID FROM Vector")}
    # Every pair of occupations that overlap, one of them of the new data, is a baseline.
    spans = [(o[0], o[2], o[3]) for o in occupations(walk)]
    expected = set()
    for i, a in enumerate(spans):
        for b in spans[i + 1:]:
            if a[0] != b[0] and min(a[2], b[2]) > max(a[1], b[1]) and {a[0], b[0]} & {THIRD[0], CUT[0], TWO_SESSIONS[0]}:
                expected.add(frozenset([(a[0], round(a[1])), (b[0], round(b[1]))]))
    process_and_save(walk, len(expected))
    rows = walk.sql("SELECT v.VectorID, pa.Name, sa.StartTime, pb.Name, sb.StartTime, v.DeltaX, v.DeltaY, v.DeltaZ, "
                    "s.SolutionType FROM Vector v JOIN [Point Obs Pair] q ON q.PointObsPairID = v.PointObsPairID "
                    "JOIN [Point Obs] a ON a.PointObservationID = q.PtObsID1 JOIN [Point Obs] b ON b.PointObservationID = q.PtObsID2 "
                    "JOIN Point pa ON pa.PointID = a.PointID JOIN Point pb ON pb.PointID = b.PointID "
                    "JOIN Segment sa ON sa.SegmentID = a.[Segment ID] JOIN Segment sb ON sb.SegmentID = b.[Segment ID] "
                    "LEFT JOIN Solution s ON s.SolutionID = v.SolutionID ORDER BY v.VectorID")
    new = [r for r in rows if r[0] not in before]
    walk.note("vectors saved by the run (id, from, start, to, start, dX, dY, dZ, solution type): %s" % new)

    def file_of(station, start):
        for path, epochs in walk.sources.get(station, []):
            if abs(epochs[0] - float(start)) < 0.01:
                return getattr(walk, "peer_files", {}).get((station, round(epochs[0])), path), epochs
        raise StepFailed("no file of %s starts at %s" % (station, start))
    got = {frozenset([(r[1], round(float(r[2]))), (r[3], round(float(r[4])))]) for r in new}
    walk.note("baselines expected %d, saved %d" % (len(expected), len(got)))
    if got != expected:
        raise StepFailed("the run saved the baselines %s; the new data give %s" %
                         (sorted(map(sorted, got)), sorted(map(sorted, expected))))
    for r in new:
        (base, a), (rover, b) = file_of(r[1], r[2]), file_of(r[3], r[4])
        span = (max(a[0], b[0]), min(a[-1], b[-1]))
        theirs, quality = rtklib_vector(walk, rover, base, "%s-%s-%s" % (r[0], r[1], r[3]), span)
        saved = [float(c) for c in r[5:8]]
        d = [a - b for a, b in zip(saved, theirs)]
        walk.note("%s (%s) to %s (%s): %.4f %.4f %.4f, rnx2rtkp (Q %s) %.4f %.4f %.4f, off by %.4f %.4f %.4f m" %
                  (r[1], os.path.basename(base), r[3], os.path.basename(rover), *saved, quality, *theirs, *d))
        if max(abs(x) for x in d) > TOLERANCE:
            raise StepFailed("the vector %s to %s %s is off rnx2rtkp's %s by %s m" % (r[1], r[3], saved, theirs, d))
    # The engine keeps each file's receiver in its result files by its serial number, which the
    # baseline reports name: 3041's is its header's, not its receiver type's name.
    folder = os.path.join(walk.project, "Baseline Processing")
    held = sorted(f for f in os.listdir(folder) if os.path.isfile(os.path.join(folder, f)) and
                  THIRD_RECEIVER[0].encode() in open(os.path.join(folder, f), "rb").read())
    walk.note("result files naming 3041's receiver %r: %s" % (THIRD_RECEIVER[0], held))
    if not held:
        raise StepFailed("no result file of the run names 3041's receiver by its serial %r" % THIRD_RECEIVER[0])


STEPS = [("ask the program for an account of its views", plan_mouse.ask_for_the_views_state)] + FROM_GEONET + [
    ("a third receiver: three rows in the timeline, each occupation its file's span and antenna height",
     three_receivers_in_the_timeline),
    ("an hour cut into two files with a gap: two occupations", a_cut_hour_makes_two_occupations),
    ("one file of two sessions: two occupations", one_file_of_two_sessions_makes_two_occupations),
    ("the new baselines processed and saved, each vector as rnx2rtkp's", every_new_baseline_against_rnx2rtkp),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
