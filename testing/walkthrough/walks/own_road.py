#!/usr/bin/python3
"""A road of our own over ground of our own: a sloping plane of spot heights (a DXF drawing written
here) sent to the terrain model link, and a road from a TDF file written here (a straight, a
right-hand circular curve of radius 300 m without spirals, a straight; a crest parabola of 160 m
over a summit; two 3.6 m lanes at -3 % with 1:2 side slopes) whose tangent points lie off the
section interval. Each check is against the geometry computed here from the same numbers: the
Calculate dialog at the curve's middle and at the crest's vertex (the centre line and the lane
edges: plan position and level), the road report's tangent points, the volume report against an
average end area sum over the plane (exact, the ground being a plane), the stakeout file's points
on the curve's circles, the VNK export's alignment and profile and the TDF export's curve.

    /usr/bin/python3 own_road.py --program <build>/desktop/brannock --out <folder>
"""
import math
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


# The ground: spot heights every 20 m on a plane rising 1.2 % eastwards and 0.4 % northwards.
E0, N0, STEP, COUNT = 30000.0, 40000.0, 20.0, 25
SURFACE = "Slope"
# The road: from 500 at (E0 + 100, N0 + 80) on the bearing 30, a straight of 123.4 m, an arc of
# 150 m turning right on a radius of 300 m, a straight of 106.6 m (the tangent points at 623.4 and
# 773.4, between the stations of a 20 m interval); the profile +3 % into -2.222 % over a crest
# parabola of 160 m at 700.
ROAD = "Own Road"
S0, P0, B0 = 500.0, (E0 + 100.0, N0 + 80.0), 30.0
L1, RADIUS, ARC, L3 = 123.4, 300.0, 150.0, 106.6
TC, CT, END = S0 + L1, S0 + L1 + ARC, S0 + L1 + ARC + L3
VIPS = [(500.0, 60.0, 0.0), (700.0, 66.0, 160.0), (880.0, 62.0, 0.0)]
LANE, CROSS_FALL, SIDE_SLOPE = 3.6, -0.03, 0.5
INTERVAL = 20.0


def plane(e, n):
    return 61.0 + 0.012 * (e - P0[0]) + 0.004 * (n - P0[1])


def level(station):
    """The profile: the grades between the VPIs, the parabola over its length."""
    (s0, z0, _), (s1, z1, l1), (s2, z2, _) = VIPS
    g1, g2 = (z1 - z0) / (s1 - s0), (z2 - z1) / (s2 - s1)
    if abs(station - s1) <= l1 / 2:
        x = station - (s1 - l1 / 2)
        return z1 - g1 * l1 / 2 + g1 * x + (g2 - g1) * x * x / (2 * l1)
    return z0 + g1 * (station - s0) if station < s1 else z1 + g2 * (station - s1)


def arc_centre():
    """The centre of the curve: the radius to the right of the first straight's end."""
    t = math.radians(B0)
    tc = (P0[0] + L1 * math.sin(t), P0[1] + L1 * math.cos(t))
    return tc[0] + RADIUS * math.cos(t), tc[1] - RADIUS * math.sin(t)


def centre(station):
    """The centre line's point and bearing at a station, in closed form: on the arc the bearing
    grows by the arc length over the radius and the point lies a radius from the centre."""
    t0 = math.radians(B0)
    if station <= TC:
        d = station - S0
        return P0[0] + d * math.sin(t0), P0[1] + d * math.cos(t0), t0
    c = arc_centre()
    t = t0 + min(station - TC, ARC) / RADIUS
    e, n = c[0] - RADIUS * math.cos(t), c[1] + RADIUS * math.sin(t)
    if station <= CT:
        return e, n, t
    d = station - CT
    return e + d * math.sin(t), n + d * math.cos(t), t


def at_offset(station, offset):
    """The plan point at an offset (to the right positive) square to the centre line."""
    e, n, t = centre(station)
    return e + offset * math.cos(t), n - offset * math.sin(t)


def section(station):
    """The design section: (offset, level) from the left catch point to the right one. The ground
    along it is a straight line (the plane), so each catch point is where the 1:2 slope from the
    lane edge meets that line, solved exactly."""
    z = level(station)
    edge = z + CROSS_FALL * LANE
    g0 = plane(*at_offset(station, 0.0))
    k = plane(*at_offset(station, 1.0)) - g0          # the ground's rise a metre to the right
    points = {}
    for side in (-1, 1):
        rise = 1 if g0 + k * side * LANE > edge else -1
        # edge + rise * s * (side * o - LANE) = g0 + k * o, o on the side's half
        o = (g0 - edge + rise * SIDE_SLOPE * LANE) / (rise * SIDE_SLOPE * side - k)
        points[side] = (o, g0 + k * o)
    return [points[-1], (-LANE, edge), (0.0, z), (LANE, edge), points[1]], (g0, k)


def on_line(line, offset):
    """The level of a section line at an offset."""
    for (o1, z1), (o2, z2) in zip(line, line[1:]):
        if o1 - 1e-9 <= offset <= o2 + 1e-9:
            return z1 + (z2 - z1) * (offset - o1) / (o2 - o1)
    raise ValueError("offset %.3f beyond the section" % offset)


def areas(station):
    """Cut and fill of the section between its catch points, exact: on each stretch of the design
    line the height of the ground above it is linear, split where it changes sign."""
    line, (g0, k) = section(station)
    cut = fill = 0.0
    for (o1, z1), (o2, z2) in zip(line, line[1:]):
        d1, d2 = g0 + k * o1 - z1, g0 + k * o2 - z2
        w = o2 - o1
        if d1 * d2 >= 0:
            a = (d1 + d2) / 2 * w
            cut, fill = (cut + a, fill) if a > 0 else (cut, fill - a)
        else:
            x = w * d1 / (d1 - d2)
            for part, d in ((x, d1), (w - x, d2)):
                cut, fill = (cut + part * d / 2, fill) if d > 0 else (cut, fill - part * d / 2)
    return cut, fill


def fill_centroid(station):
    """The offset of the centroid of the section's fill (sampled every 0.1 % of its width)."""
    line, (g0, k) = section(station)
    left, right = line[0][0], line[-1][0]
    steps = 2000
    h = (right - left) / steps
    area = moment = 0.0
    for i in range(steps):
        o = left + (i + 0.5) * h
        (o1, z1), (o2, z2) = next(pair for pair in zip(line, line[1:]) if pair[0][0] <= o <= pair[1][0])
        d = z1 + (z2 - z1) * (o - o1) / (o2 - o1) - (g0 + k * o)
        if d > 0:
            area += d * h
            moment += d * h * o
    return moment / area if area else 0.0


def import_the_sloping_ground(walk):
    """The plane's spot heights as a drawing (a POINT with its elevation each) from File > Import,
    sent to the terrain model link as a new surface without break lines; its terrain model read
    back: the triangles cover the grid once and every vertex lies on the plane."""
    path = os.path.join(walk.work, "slope.dxf")
    make = ("import ezdxf, sys\n"
            "e0, n0, step, count, p0 = %r, %r, %r, %d, %r\n"
            "doc = ezdxf.new('R2000')\n"
            "doc.layers.add('Spots', color=3)\n"
            "msp = doc.modelspace()\n"
            "for r in range(count):\n"
            "    for c in range(count):\n"
            "        e, n = e0 + c * step, n0 + r * step\n"
            "        z = 61.0 + 0.012 * (e - p0[0]) + 0.004 * (n - p0[1])\n"
            "        msp.add_point((e, n, z), dxfattribs={'layer': 'Spots'})\n"
            "doc.saveas(sys.argv[1])\n" % (E0, N0, STEP, COUNT, P0))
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
    want = COUNT * COUNT
    walk.until(lambda: int(walk.sql("SELECT COUNT(*) FROM Point WHERE Elevation < 1e300")[0][0]) >= want or None,
               60, "the drawing's %d points are not in the project" % want)
    walk.click(main, *VIEW_MENU)
    walk.press("c")
    walk.click(main, *CAD_MENU)
    walk.press("k")
    dialog = walk.window("New Terrain Surface")
    walk.type(dialog, SURFACE)
    walk.screenshot("own-new-surface.png")
    walk.key(dialog, "Return")
    walk.until_answered(lambda: not walk.windows("New Terrain Surface"), 120, "the new surface dialog stayed open")
    folder = os.path.join(walk.project, "Vantrel - Halvic")
    walk.folder = folder
    walk.until(lambda: os.path.exists(os.path.join(folder, "DSTRI001")) or None, 60,
               "the link built no terrain model in " + folder)
    table, triangles = read_the_terrain_model(folder, "001")
    area = sum(abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2
               for a, b, c in ((table[k] for k in v) for _, v in triangles))
    worst = max(abs(z - plane(e, n)) for e, n, z in table[2:])
    side = STEP * (COUNT - 1)
    walk.note("terrain model: %d points, %d triangles over %.1f m2 (the grid %.1f m2), its points on the plane to %.4f m"
              % (len(table) - 2, len(triangles), area, side * side, worst))
    if abs(area - side * side) > 0.01:
        raise StepFailed("the triangles cover %.3f m2, the grid %.3f m2" % (area, side * side))
    if worst > 0.001:
        raise StepFailed("a point of the terrain model lies %.4f m off the plane" % worst)


def import_the_road(walk):
    """The road link from the CAD menu; File > Import of the TDF file (the curve's radius positive:
    a right-hand curve); Road > Options: a section every 20 m on the plane's surface; File > Save
    Road shows nothing."""
    walk.link = start_the_road_link(walk)
    link = walk.link
    path = os.path.join(walk.work, "own.tdf")
    (_, z0, _), (s1, z1, l1), (s2, z2, _) = VIPS
    lines = ["CLINE FILE V1.00", "METRES", "DEGREES", "START CHAINAGE,%.4f" % S0, "HORIZ",
             "RN," + ROAD, "N,MAIN", "PT,%.6f,%.6f," % P0, "R.,%.6f,%.8f," % (L1, B0),
             "CC,%.6f,%.6f," % (ARC, RADIUS), "R.,%.6f,<CALCUL>," % L3, "", "VERT", "N,MAIN",
             ",,%.4f,%.4f,,," % (S0, z0), ",,%.4f,%.4f,,,,%g," % (s1, z1, l1 / 2), ",,%.4f,%.4f,,," % (s2, z2), "",
             "TEMPLATE", "N,LANES", "O,0,0", "G,%g,%g,N,N,EDGE" % (LANE, CROSS_FALL),
             "B,%g,%g,0,CATCH" % (SIDE_SLOPE, SIDE_SLOPE), "", "SECTION", "%.3f,LANES,LANES" % S0, ""]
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
    titles = walk.answer_windows(seen + [dialog], "own-import-message.png")
    # The imported road's display in the plan: it has no natural cross-sections yet (its message
    # may come after the others).
    if titles.count("Vesqor") < 2:
        walk.until(lambda: next(iter(walk.new_windows(seen + [dialog, walk.main])), None), 20,
                   "no message of the imported road's display")
        titles += walk.answer_windows(seen + [dialog], "own-import-display-message.png")
    if titles:
        walk.note("the TDF import showed: " + ", ".join(titles))
    walk.key(link, "alt+r")
    walk.press("o")
    options = walk.window("^Road Options$", 20)
    walk.click(options, *OPTIONS_INTERVAL)
    walk.key(options, "ctrl+a")
    walk.type(options, "%g" % INTERVAL)
    walk.click(options, *OPTIONS_SURFACE)
    walk.press(SURFACE[0])
    walk.press("Return")
    walk.screenshot("own-road-options.png")
    before = present(walk)
    walk.click(options, *OPTIONS_OK)
    titles = walk.answer_windows(before, "own-options-message.png", until=lambda: options not in visible(walk))
    if titles:
        walk.note("the road options showed: " + ", ".join(titles))
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("s")
    titles = walk.answer_windows(before, "own-save-message.png")
    walk.screenshot("own-road-saved.png")
    if titles:
        raise StepFailed("saving the road showed: " + ", ".join(titles))


def calculate_on_the_curve_and_the_crest(walk):
    """Calculate Coordinate at the curve's middle (698.4) and at the crest's vertex (700), on the
    centre line and on both lane edges, and at the middle halfway down each side slope: the plan
    point of the circle (a radius from its centre, less the offset to the right), and the level of
    the parabola there, 3 % lower at the edges, on the slopes the level of the 1:2 slope from the
    edge to where it meets the plane, each within 1 mm."""
    middle = (TC + CT) / 2
    line, _ = section(middle)
    slopes = [round((line[0][0] + line[1][0]) / 2, 3), round((line[3][0] + line[4][0]) / 2, 3)]
    for station, offsets in ((middle, [0.0, -LANE, LANE] + slopes), (VIPS[1][0], [0.0, -LANE, LANE])):
        line, _ = section(station)
        for offset in offsets:
            shown, titles = calculate(walk, station, offset, "own-calculate-%d-%d" % (round(station * 10), round(offset * 10)))
            e, n = at_offset(station, offset)
            z = on_line(line, offset)
            c = arc_centre()
            walk.note("at %.3f offset %.2f the dialog shows %s; here E %.4f N %.4f (%.4f m from the curve's centre) "
                      "level %.4f" % (station, offset, shown, e, n, math.hypot(e - c[0], n - c[1]), z))
            if titles:
                raise StepFailed("Calculate at %.3f offset %.2f showed: %s" % (station, offset, ", ".join(titles)))
            for name, wanted in (("easting", e), ("northing", n), ("elevation", z)):
                got = shown.get(name)
                if not shown_agrees(got, wanted):
                    raise StepFailed("at %.3f offset %.2f the Calculate dialog's %s is %r, the geometry gives %.4f"
                                     % (station, offset, name, got, wanted))


def report_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    return re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", raw).replace("&nbsp;", " "))


def the_road_report_gives_the_tangent_points(walk):
    """Road > Reports > Road: the report names the curve's tangent points at 623.400 and 773.400
    with their coordinates (the ends of the first straight and of the arc, computed here), its
    radius, tangent lengths, deflection, intersection point and centre."""
    link = walk.link
    stamp = time.time()
    before = present(walk)
    walk.key(link, "alt+r")
    walk.press("r")
    walk.press("r")
    titles = walk.answer_windows(before, "own-road-report-message.png")
    reports = sorted((os.path.join(root, n) for root, _, names in os.walk(walk.work) for n in names
                      if n.endswith("-Alignment.htm") and os.path.getmtime(os.path.join(root, n)) >= stamp - 1),
                     key=os.path.getmtime)
    if not reports:
        raise StepFailed("Road > Reports > Road wrote no alignment report (messages: %s)" % ", ".join(titles))
    text = report_text(reports[-1])
    open(os.path.join(walk.out, "own-alignment.txt"), "w").write(text)
    walk.note("the road report: " + text[:3000])
    for station in (TC, CT):
        e, n, _ = centre(station)
        for what, value in (("station", "%.3f" % station), ("easting", "%.3f" % e), ("northing", "%.3f" % n)):
            if not re.search(r"(?<![\d.])%s(?!\d)" % re.escape(value), text.replace(",", "")):
                raise StepFailed("the road report has no tangent point %s %s (at %.3f)" % (what, value, station))
    # The curve itself: the intersection of the tangents a tangent length from each end, the
    # centre, the tangent length R tan(D/2), the deflection D = arc / R in degrees, minutes, seconds.
    deflection = ARC / RADIUS
    tangent = RADIUS * math.tan(deflection / 2)
    e, n, b = centre(TC)
    ip = (e + tangent * math.sin(b), n + tangent * math.cos(b))
    seconds = round(math.degrees(deflection) * 3600)
    wanted = [("radius", r"Radius %.3f" % RADIUS),
              ("tangent lengths", r"Tangent \(In\) %.3f Tangent \(Out\) %.3f" % (tangent, tangent)),
              ("deflection", "Deflection %d°%02d'%02d\"" % (seconds // 3600, seconds // 60 % 60, seconds % 60)),
              ("intersection point", r"IP %.3f %.3f" % ip), ("centre", r"Centre %.3f %.3f" % arc_centre())]
    for what, pattern in wanted:
        if not re.search(pattern, text):
            raise StepFailed("the road report does not give the curve's %s as %s" % (what, pattern.replace("\\", "")))


def the_volume_report_agrees_with_an_average_end_area_sum(walk):
    """Road > Reports > Volumes: a row for every section station (every 20 m, the tangent points,
    the road's end and the station Calculate added) whose cut and fill are the average end areas
    of the exact sections over the plane (on the curve over the path of the fill's centroids, its
    cut being none there), each and the totals within 0.02 % (and 0.02 m3) of the sum here."""
    text, titles = volume_report(walk, "own-volumes")
    walk.note("the volume report showed: %s" % (", ".join(titles) or "nothing"))
    plain = re.sub(r"<[^>]+>", " ", text).replace("&nbsp;", " ")
    open(os.path.join(walk.out, "own-volumes.txt"), "w").write(plain)
    # The sections: every 20 m, the tangent points, the road's end and the curve's middle, where
    # Calculate added one. The report gives each row's station to its own precision (whole metres).
    sections = sorted({S0 + INTERVAL * i for i in range(1, int((END - S0) / INTERVAL) + 1)} | {TC, CT, END, (TC + CT) / 2})
    shown = []
    for line in plain.splitlines():
        m = re.match(r"\s*(\d+(?:\.(\d+))?)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s*$", line)
        if m and S0 < float(m.group(1)) <= END + 0.5:
            shown.append((m.group(1), len(m.group(2) or ""), tuple(float(m.group(i)) for i in range(3, 7))))
    walk.note("the report's rows: %s" % [r[0] for r in shown])
    if len(shown) != len(sections) or any(text != "%.*f" % (places, s) for (text, places, _), s in zip(shown, sections)):
        raise StepFailed("the volume report's rows are at %s, the sections at %s" % ([r[0] for r in shown], sections))
    rows = {s: r[2] for s, r in zip(sections, shown)}
    stations = [S0] + sections
    got = {s: areas(s) for s in stations}
    cut = fill = 0.0
    for a, b in zip(stations, stations[1:]):
        # On the curve the spacing of two sections is taken along the path of their centroids:
        # the stations' difference times 1 less the mean centroid offset over the radius (the
        # curve's fill lies on its outside, to the left, so it grows).
        bend = 1 - (fill_centroid(a) + fill_centroid(b)) / 2 / RADIUS if TC - 1e-6 <= a and b <= CT + 1e-6 else 1
        here = ((got[a][0] + got[b][0]) / 2 * (b - a), (got[a][1] + got[b][1]) / 2 * (b - a) * bend)
        cut, fill = cut + here[0], fill + here[1]
        for value_shown, value, kind in ((rows[b][0], here[0], "cut"), (rows[b][1], here[1], "fill")):
            if abs(value_shown - value) > 0.0002 * value + 0.02:
                raise StepFailed("the report's %s from %.3f to %.3f is %.3f m3, the average end areas %.3f m3"
                                 % (kind, a, b, value_shown, value))
    got_cut = sum(r[0] for r in rows.values())
    got_fill = sum(r[1] for r in rows.values())
    walk.note("the report: cut %.3f m3, fill %.3f m3; the average end areas here: cut %.3f m3, fill %.3f m3 "
              "(areas at 700: %.3f / %.3f m2)" % (got_cut, got_fill, cut, fill, got[700.0][0], got[700.0][1]))
    for kind, total, value in (("cut", got_cut, cut), ("fill", got_fill, fill)):
        if value <= 0 or abs(total - value) > 0.0002 * value + 0.02:
            raise StepFailed("the report's %s is %.3f m3, the average end areas give %.3f m3" % (kind, total, value))


def the_stakeout_file_puts_the_curve_on_its_circles(walk):
    """File > Export, Stakeout to DC file: every stake point at a station of the curve lies on a
    circle about the curve's centre whose radius is 300 m less its offset, at the station's place
    on it: the centre, the lane edges and the catch points of the section computed here, within
    1 mm in plan and level; at every station of the road the five points of its section. The VNK export gives the start, the tangent points and the end at
    their stations and coordinates and the curve's radius positive (right), as does the TDF export,
    and the profile's levels at its start, at the parabola's ends and at its end."""
    out = os.path.join(walk.work, "exported")
    os.makedirs(out, exist_ok=True)
    stake = export_the_road(walk, "stakeout DC file", os.path.join(out, "own-stakeout.dc"), "own-stakeout-export")
    staked = []
    for line in stake.splitlines():
        if line.startswith("69KI"):
            staked.append(tuple(float(v) for v in line[20:].split()[:4]))
    c = arc_centre()
    on_curve = [p for p in staked if TC + 0.0005 < p[3] < CT - 0.0005]
    walk.note("stakeout file: %d stake records, %d on the curve at %s"
              % (len(staked), len(on_curve), sorted({round(p[3], 3) for p in on_curve})))
    if len({round(p[3], 3) for p in on_curve}) < 5:
        raise StepFailed("the stakeout file has stake points at fewer than five stations of the curve")
    worst = 0.0
    for e, n, z, station in on_curve:
        line, _ = section(station)
        offset = RADIUS - math.hypot(e - c[0], n - c[1])
        best = min(line, key=lambda p: abs(p[0] - offset))
        we, wn = at_offset(station, best[0])
        off = max(abs(e - we), abs(n - wn), abs(z - best[1]))
        worst = max(worst, off)
        if off > 0.001:
            raise StepFailed("the stake point (%.4f, %.4f, %.4f) at %.3f is %.4f m from the section's point at offset "
                             "%.4f (%.4f, %.4f, %.4f)" % (e, n, z, station, off, best[0], we, wn, best[1]))
    walk.note("the curve's stake points lie on their circles, at the sections' offsets and levels, to %.4f m" % worst)
    # At every station, on the straights and at the tangent points too: the section's five points
    # (catch point, lane edge, centre, lane edge, catch point), none more, none left out.
    by_station = {}
    for e, n, z, station in staked:
        by_station.setdefault(round(station, 3), []).append((e, n, z))
    for station, points in sorted(by_station.items()):
        line, _ = section(station)
        ce, cn, t = centre(station)
        placed = sorted(((e - ce) * math.cos(t) - (n - cn) * math.sin(t), e, n, z) for e, n, z in points)
        if len(placed) != len(line):
            raise StepFailed("the stakeout file has %d points at %.3f, the section %d" % (len(placed), station, len(line)))
        for (o, e, n, z), (wo, wz) in zip(placed, line):
            we, wn = at_offset(station, wo)
            if max(abs(e - we), abs(n - wn), abs(z - wz)) > 0.001:
                raise StepFailed("at %.3f the stake point (%.4f, %.4f, %.4f) is not the section's point at offset %.4f "
                                 "(%.4f, %.4f, %.4f)" % (station, e, n, z, wo, we, wn, wz))
    walk.note("the stake points of all %d stations are their sections' five points" % len(by_station))
    # The VNK file's alignment: groups of station (80), northing (37) and easting (38) at the start,
    # at each tangent point and at the end, the curve's radius (64, positive to the right) after
    # the point where it starts.
    vnk = export_the_road(walk, "VNK file", os.path.join(out, "own.vnk"), "own-vnk-export")
    lines = [line.strip() for line in vnk.splitlines()]
    horizontal = lines[lines.index("#1.are") + 1:lines.index("#2.are")] if "#1.are" in lines and "#2.are" in lines else []
    walk.note("VNK file's alignment: %s" % "; ".join(horizontal))
    groups = []
    for line in horizontal:
        key, _, value = line.partition("=")
        if key == "80":
            groups.append([float(value), None, None, None])
        elif key in ("37", "38", "64") and groups:
            groups[-1][{"37": 1, "38": 2, "64": 3}[key]] = float(value)
    wanted = [(S0, None), (TC, RADIUS), (CT, None), (END, None)]
    if len(groups) != len(wanted):
        raise StepFailed("the VNK file's alignment has the points %s, not the start, the two tangent points and the end"
                         % [g[0] for g in groups])
    for (station, north, east, radius), (want_station, want_radius) in zip(groups, wanted):
        e, n, _ = centre(want_station)
        off = max(abs(station - want_station), abs(north - n), abs(east - e))
        if off > 0.001 or (radius is None) != (want_radius is None) or (radius is not None and abs(radius - want_radius) > 0.001):
            raise StepFailed("the VNK file gives %.4f N %.4f E %.4f radius %s where the road has %.4f N %.4f E %.4f radius %s"
                             % (station, north, east, radius, want_station, n, e, want_radius))
    # Its profile: station (80) and level (39) at the start, where the parabola begins (a
    # parabola: 84) and ends, and at the end.
    vertical = lines[lines.index("#2.are") + 1:lines.index("#3.are")] if "#3.are" in lines else []
    walk.note("VNK file's profile: %s" % "; ".join(vertical))
    profile = []
    for line in vertical:
        key, _, value = line.partition("=")
        if key == "80":
            profile.append([float(value), None, False])
        elif key == "39" and profile:
            profile[-1][1] = float(value)
        elif key == "84" and profile:
            profile[-1][2] = True
    half = VIPS[1][2] / 2
    wanted = [(S0, False), (VIPS[1][0] - half, True), (VIPS[1][0] + half, False), (END, False)]
    if [round(p[0], 3) for p in profile] != [round(w[0], 3) for w in wanted]:
        raise StepFailed("the VNK file's profile has the stations %s, not %s" % ([p[0] for p in profile], [w[0] for w in wanted]))
    for (station, z, parabola), (_, want_parabola) in zip(profile, wanted):
        if z is None or abs(z - level(station)) > 0.001 or parabola != want_parabola:
            raise StepFailed("the VNK file's profile gives %s at %.3f (a parabola from it: %s), the profile %.4f (%s)"
                             % (z, station, parabola, level(station), want_parabola))
    tdf = export_the_road(walk, "TDF file", os.path.join(out, "own-out.tdf"), "own-tdf-export")
    walk.note("TDF file:\n" + tdf)
    for want in ("PT,%.6f,%.6f," % P0, "CC,%.6f,%.6f," % (ARC, RADIUS)):
        if want not in tdf.splitlines():
            raise StepFailed("the exported TDF file has no line %s" % want)


STEPS = [
    ("start the program", start_with_the_views_state),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("a sloping plane of spot heights sent to the terrain model link", import_the_sloping_ground),
    ("a road with a right-hand curve and a crest parabola from a TDF file, saved", import_the_road),
    ("Calculate at the curve's middle and the crest's vertex", calculate_on_the_curve_and_the_crest),
    ("the road report gives the curve's tangent points", the_road_report_gives_the_tangent_points),
    ("the volume report agrees with an average end area sum over the plane",
     the_volume_report_agrees_with_an_average_end_area_sum),
    ("the stakeout file puts the curve's points on its circles", the_stakeout_file_puts_the_curve_on_its_circles),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
