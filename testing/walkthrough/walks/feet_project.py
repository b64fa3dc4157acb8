#!/usr/bin/python3
"""A project in US survey feet: a new project set to US survey feet for coordinates, heights and
distances on its Units page, then a data collector book in metres imported and recomputed. The
database holds the points in the units its settings name (sqlite3), and every view shows them
once converted: the List Window and the Properties of the keyed station and of a computed point in
feet, the SDR export in the feet its header names and read back into a metre project in metres, the
recompute report's misclosures with their unit. Tools > Inverse with the two stations' names typed
gives the bearing atan2(dE, dN) and the distance of the stored coordinates, in the dialog (read as a
screen reader reads it) and in its report.

    /usr/bin/python3 testing/walkthrough/walks/feet_project.py \\
        --program build-test/desktop/brannock --out /tmp/feet_project
"""
import json
import math
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib as wt  # noqa: E402
from walklib import StepFailed  # noqa: E402
import plan_mouse as pm  # noqa: E402  (the views' state files, the plan's place on the screen)
import everyday_controls as ec  # noqa: E402  (the Units page's rows and their lists)
import export_peers as ep  # noqa: E402  (the Export dialog)

US_SURVEY_FOOT = 1200.0 / 3937.0       # metres
HEIGHT_ROW = 1                          # the Units page's Height units row
UNIT_FACTORS = {0: 1.0, 1: 0.3048, 7: US_SURVEY_FOOT}   # tLengthUnits code -> metres


def narrow(head, fields, code=""):
    """One line of a narrow (SDR20) job: the record's head, each field right-aligned in its width."""
    return head + "".join(text.rjust(width) for text, width in fields) + code + "\r\n"


# A book in metres: station 1 keyed at 0/0/0 and station 2 keyed at N 69.303, E 137.031, Z 0.717;
# station 1 backsights 2 along the bearing between them (63.172137 degrees, 153.559 m horizontal),
# station 2 backsights 1 (a shot 40 mm long) and shoots 9999 20 m due west.
BOOK = ("00NMSDR20 V03-05    0001Feet book       111111\r\n" + "10NMFEET            \r\n" +
        narrow("02NM", [("0001", 4), ("0.0000", 10), ("0.0000", 10), ("0.0000", 10), ("1.500", 10)], "STN") +
        narrow("03NM", [("1.500", 10)]) +
        narrow("07NM", [("0001", 4), ("0002", 4), ("63.172137", 10), ("0.000000", 10)]) +
        narrow("09F1", [("0001", 4), ("0002", 4), ("153.5608", 10), ("89.732476", 10), ("0.000000", 10)], "OBS") +
        narrow("02NM", [("0002", 4), ("69.3030", 10), ("137.0310", 10), ("0.7170", 10), ("1.500", 10)], "STN") +
        narrow("07NM", [("0002", 4), ("0001", 4), ("243.172137", 10), ("0.000000", 10)]) +
        narrow("09F1", [("0002", 4), ("0001", 4), ("153.6008", 10), ("90.267524", 10), ("0.000000", 10)], "BS") +
        narrow("09F1", [("0002", 4), ("9999", 4), ("20.0000", 10), ("90.000000", 10), ("26.827863", 10)], "OBS"))
# The book's points in metres (north, east, elevation): the stations as keyed, 9999 as computed.
BOOK_POINTS = {"2": (69.303, 137.031, 0.717), "9999": (69.303, 117.031, 0.717)}


def database_units(walk):
    """The units the project database keeps coordinates and heights in: its settings' codes."""
    rows = dict((r[0], r[1]) for r in walk.sql("SELECT Name, Value FROM [Database Setting] "
                                                 "WHERE Name IN ('Coord units', 'Height units', 'Dist units')"))
    return rows


def stored_points(walk):
    """The book's points as the database holds them, and in metres by its settings' units:
    name -> ((north, east, elevation) stored, (north, east, elevation) in metres)."""
    units = database_units(walk)
    coordinate = UNIT_FACTORS.get(int(units.get("Coord units", 0) or 0))
    height = UNIT_FACTORS.get(int(units.get("Height units", 0) or 0))
    if coordinate is None or height is None:
        raise StepFailed("the database keeps units the walk does not know: %s" % units)
    out = {}
    for name, north, east, elevation, pid in walk.sql("SELECT Name, Northing, Easting, Elevation, PointID FROM Point "
                                                      "WHERE Northing IS NOT NULL AND Easting IS NOT NULL"):
        key = str(int(name)) if name.strip().isdigit() else name.strip()
        stored = (float(north), float(east), float(elevation) if elevation not in (None, "") else None)
        metres = (stored[0] * coordinate, stored[1] * coordinate, stored[2] * height if stored[2] is not None else None)
        out[key] = (stored, metres, int(pid), name)
    return out


def a_new_project_in_us_survey_feet(walk):
    """New Project, and on the property sheet it opens the Units page: Distance, Height and
    Coordinate units chosen from their lists (US survey feet); OK stores them."""
    wt.new_project(walk)
    sheet = walk.window("Project Properties", 30)
    walk.idle()
    walk.click(sheet, *ec.PROPERTY_SHEET_UNITS_TAB)
    walk.idle()
    walk.click(sheet, *ec.UNITS_DEGREES_FORMAT)
    walk.idle()
    ec.choose_from_the_list(walk, ec.DEGREES_ROW - ec.DISTANCE_ROW, "alt+Down", 2, "feet-units-distance.png")
    ec.choose_from_the_list(walk, ec.DISTANCE_ROW - HEIGHT_ROW, "alt+Down", 2, "feet-units-height.png")
    ec.choose_from_the_list(walk, HEIGHT_ROW - ec.COORDINATE_ROW, "alt+Down", 2, "feet-units-coordinate.png")
    walk.screenshot("feet-units-chosen.png")
    wt.close_the_property_sheet(walk)
    walk.until(lambda: (lambda u: all(u.get(k) == "7" for k in ("Distance", "Height", "Coordinate")) or None)(
        ec.units_section(walk)), 20, "the Units page did not store US survey feet: %s" % ec.units_section(walk))


def the_metre_book_imported_and_recomputed(walk):
    """The book in metres imported (its report kept among the reports of imported files and shown,
    and shown again from Reports > Import Reports) and recomputed: the database holds each point once converted into the units its settings name,
    which are the book's metres within a millimetre."""
    book = os.path.join(walk.home, "feet book.sdr")
    with open(book, "w", newline="") as out:
        out.write(BOOK)
    wt.import_field_file(walk, book)
    # The import keeps its report among the reports of imported files and hands it out to be shown.
    report = os.path.join(walk.project, "Reports", "19", "feet book(rpt)(sdr).html")
    walk.until(lambda: os.path.exists(report) or None, 20, "the import kept no report in " + os.path.dirname(report))
    opened = walk.until(lambda: (lambda o: o if any(report in line for line in o) else None)(
        open(walk.opened_path).read().splitlines() if os.path.exists(walk.opened_path) else []), 20,
        "the import's report %s was not shown" % report)
    text = re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", open(report, encoding="utf-8", errors="replace").read()))
    walk.note("the import's report, shown (%s): %s" % (opened[-1], text[:400]))
    if "The import completed." not in text or "feet book.sdr" not in text:
        raise StepFailed("the import's report does not tell the book's import completed: %s" % text[:400])
    wt.chromium(walk, report, "feet-import-report.png", (900, 500))
    # Reports > Import Reports lists it and shows it again.
    shown = len(opened)
    walk.menu(walk.main, REPORTS_MENU, "p")
    walk.until(lambda: len(walk.connection().popups(False)) >= 2 or None, 10, "Import Reports opened no list")
    walk.screenshot("feet-import-reports.png")
    walk.press("Return")
    walk.until(lambda: (lambda o: o[shown:] if any(report in line for line in o[shown:]) else None)(
        open(walk.opened_path).read().splitlines()), 20,
        "Reports > Import Reports did not show %s again" % report)
    walk.menu(walk.main, wt.SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    points = walk.until(lambda: (lambda p: p if all(n in p for n in BOOK_POINTS) else None)(stored_points(walk)), 60,
                        "the recompute did not position the book's points: %s" % walk.sql("SELECT * FROM Point"))
    walk.note("database units: %s" % database_units(walk))
    for name, want in BOOK_POINTS.items():
        stored, metres, _pid, _ = points[name]
        walk.note("point %s stored %s, in metres %s" % (name, stored, metres))
        if max(abs(a - b) for a, b in zip(metres, want)) > 0.001:
            raise StepFailed("point %s is stored at %s (%s m), the book gives %s m" % (name, stored, metres, want))
    walk.screenshot("feet-book-recomputed.png")


def feet_of(text):
    numbers = [float(n) for n in re.findall(r"-?\d+\.\d+", text.replace(",", ""))]
    return numbers


def click_point(walk, name, clicks=1):
    """Clicks (or double clicks) the book's point in the plan (the plan's extent is in metres)."""
    state = walk.until(lambda: pm.plan_state(walk), 20, "no plan state")
    origin = pm.plan_origin(walk, state)
    _stored, metres, pid, _ = stored_points(walk)[name]
    x, y = pm.to_screen(state, origin, metres[1], metres[0])
    pm.move(walk, x, y)
    if clicks == 1:
        walk.run(["xdotool", "click", "1"], check=True)
        walk.until(lambda: (lambda s: s and s["selected"] == [(pm.POINT_TYPE, pid)])(pm.plan_state(walk)),
                   10, "a click on %s did not select it: %s" % (name, pm.plan_state(walk)))
    else:
        walk.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    return pid


def the_views_show_each_point_once_converted(walk):
    """Each of the keyed station 2 and the computed point 9999 clicked in the plan: the List Window
    gives its northing and easting in US survey feet (the book's metres divided by the US survey
    foot, within 0.001 ft), and a double click opens its Properties with the same values."""
    # The plan found on the screen while it fills the window, then the List Window shown: it lists
    # the selection.
    pm.plan_origin(walk, walk.until(lambda: pm.plan_state(walk), 20, "no plan state"))
    walk.click(walk.main, *wt.VIEW_MENU)
    walk.run(["xdotool", "key", "w"], check=True)
    walk.idle()
    walk.shown = {}
    for name, (north, east, _z) in BOOK_POINTS.items():
        want = {"Northing": north / US_SURVEY_FOOT, "Easting": east / US_SURVEY_FOOT}
        pid = click_point(walk, name)
        rows = walk.until(lambda: (lambda r: r if r and len(r) == 2 and r[1][1].strip() else None)(pm.list_window(walk)),
                          10, "the List Window does not list %s alone: %s" % (name, pm.list_window(walk)))
        row = dict(zip(rows[0], rows[1]))
        walk.note("List Window for %s: %s" % (name, row))
        for caption, value in want.items():
            shown = feet_of(row.get(caption, ""))
            if not shown or abs(shown[0] - value) > 0.001:
                raise StepFailed("the List Window shows %s %r for %s, not %.3f ftUS (%.3f m)" % (
                    caption, row.get(caption), name, value, value * US_SURVEY_FOOT))
        walk.shown[name] = {"List Window": (row.get("Northing"), row.get("Easting"))}
        walk.screenshot("feet-list-window-%s.png" % name)
        click_point(walk, name, 2)

        def properties():
            lines = pm.property_window(walk)
            return lines if lines and "shown 1" in lines and ("record %d %d" % (pm.POINT_TYPE, pid)) in lines else None

        lines = walk.until(properties, 15, "a double click on %s did not open its properties: %s" % (name, pm.property_window(walk)))
        texts = [line.split(" ", 3)[3] for line in lines if len(line.split(" ", 3)) == 4 and line.split(" ")[2] == "1"]
        walk.note("Properties of %s: %s" % (name, texts))
        numbers = [n for t in texts for n in feet_of(t)]
        for caption, value in want.items():
            if not any(abs(n - value) <= 0.001 for n in numbers):
                raise StepFailed("the Properties of %s show no %s of %.3f ftUS: %s" % (name, caption.lower(), value, texts))
        walk.shown[name]["Properties"] = [t for t in texts if any(abs(n - want["Northing"]) <= 0.001 for n in feet_of(t))]
        walk.screenshot("feet-properties-%s.png" % name)
        window = walk.windows("^Properties$")
        if window:
            walk.key(window[0], "Escape")
            walk.gone(window[0], 10, "the property window (Escape)")
    # The List Window goes again.
    walk.click(walk.main, *wt.VIEW_MENU)
    walk.run(["xdotool", "key", "w"], check=True)
    walk.idle()


SDR_DISTANCE_UNITS = {"1": 1.0, "2": 0.3048, "3": US_SURVEY_FOOT}   # the header's distance unit code


def nothing_selected(walk):
    """A click on the plan's middle, where the book has no point, leaves nothing selected."""
    state = walk.until(lambda: pm.plan_state(walk), 20, "no plan state")
    origin = pm.plan_origin(walk, state)
    w, h = state["size"]
    pm.move(walk, origin[0] + w / 2, origin[1] + h / 2)
    walk.run(["xdotool", "click", "1"], check=True)
    walk.until(lambda: (lambda s: s and not s["selected"])(pm.plan_state(walk)), 10,
               "a click on the plan's empty middle left a selection: %s" % pm.plan_state(walk))


def the_sdr_export_names_its_units_and_reads_back_in_metres(walk):
    """The points exported as an SDR file (nothing selected, all records): its points in the unit its
    header and its units note name, which are the book's metres within a millimetre."""
    nothing_selected(walk)
    dialog = ep.open_export_on(walk, wt.SURVEY_TAB)
    ep.choose_entry(walk, dialog, "SDR F")
    path = os.path.join(walk.work, "feet points.sdr")
    ep.save_as(walk, dialog, path)
    walk.until(lambda: os.path.exists(path) or None, 30, "no file was written to " + path)
    lines = open(path, encoding="latin-1").read().splitlines()
    header = next((line for line in lines if line.startswith("00NM")), "")
    units = header.rstrip()[-6:]
    code = units[1:2]
    # A units note refines the header's feet into US survey feet.
    note = next((line for line in lines if line.startswith("13DU")), "")
    if note[4:5] in SDR_DISTANCE_UNITS:
        code = note[4:5]
    walk.note("SDR header %r, units note %r: distance unit code %r" % (header, note, code))
    factor = SDR_DISTANCE_UNITS.get(code)
    if factor is None:
        raise StepFailed("the SDR export's header names no distance unit: %r" % header)
    wide = header[4:9] == "SDR33"
    east_first = units[4:5] == "2"
    found = {}
    for line in lines:
        if line[:2] != "08":
            continue
        name, width, at = (line[4:20].strip(), 16, 20) if wide else (line[4:8].strip(), 10, 8)
        values = [line[at + i * width:at + (i + 1) * width].strip() for i in range(3)]
        try:
            first, second = float(values[0]), float(values[1])
        except ValueError:
            raise StepFailed("the SDR export's record %r holds no coordinates" % line)
        north, east = (second, first) if east_first else (first, second)
        found[str(int(name)) if name.isdigit() else name] = (line, north, east)
    for name, want in BOOK_POINTS.items():
        if name not in found:
            raise StepFailed("the SDR export has no record of %s: %s" % (name, lines[:14]))
        line, north, east = found[name]
        walk.note("SDR record of %s: %r" % (name, line))
        if abs(north * factor - want[0]) > 0.001 or abs(east * factor - want[1]) > 0.001:
            raise StepFailed("the SDR export gives %s as N %s E %s in unit %s, not the book's %s m" % (
                name, north, east, code, want))
        walk.shown.setdefault(name, {})["SDR export"] = "N %.3f E %.3f (unit code %s)" % (north, east, code)
    walk.sdr_export = path


def the_plan_as_a_drawing_in_feet(walk):
    """The plan exported as a DXF drawing (all records, the settings as they come): the drawing
    says its values are US survey feet ($INSUNITS 21, so ezdxf and CAD programs read it as feet), and
    each point's insertion is its stored coordinate (the database holds the project's feet)."""
    nothing_selected(walk)
    dialog = ep.open_export_on(walk, wt.OTHER_TAB)
    ep.choose_entry(walk, dialog, "DXF")
    walk.click_control(dialog, ep.EXPORT, 1270)
    settings = walk.window("DWG/DXF Export", 20)
    walk.key(settings, "Return")
    walk.gone(settings, 10, "DWG/DXF Export (OK)")
    path = os.path.join(walk.work, "feet plan.dxf")
    ep.save_as(walk, dialog, path)
    walk.until(lambda: os.path.exists(path) or None, 30, "no drawing was written to " + path)
    check = ("import ezdxf, json, sys\n"
             "doc = ezdxf.readfile(sys.argv[1])\n"
             "units = doc.header.get('$INSUNITS', None)\n"
             "out = {'units': units, 'inserts': {}}\n"
             "for i in doc.modelspace().query('INSERT'):\n"
             "    name = next((a.dxf.text for a in i.attribs if a.dxf.tag == 'POINT_NAME'), None)\n"
             "    out['inserts'][name] = [i.dxf.insert[0], i.dxf.insert[1]]\n"
             "print(json.dumps(out))\n")
    got = json.loads(walk.run(["/usr/bin/python3", "-c", check, path]))
    rows = walk.sql("SELECT Name, Easting, Northing FROM Point WHERE Northing < 1e300 AND Easting < 1e300")
    worst = 0.0
    for name, east, north in rows:
        if name not in got["inserts"]:
            raise StepFailed("the drawing has no insertion of point %s" % name)
        x, y = got["inserts"][name]
        worst = max(worst, abs(x - float(east)), abs(y - float(north)))
    walk.note("drawing %s: $INSUNITS %s, %d insertions, the largest difference from the stored coordinates "
              "%.4f ft" % (path, got["units"], len(got["inserts"]), worst))
    if got["units"] != 21:
        raise StepFailed("the drawing of a US survey feet project declares $INSUNITS %r, not 21 (US survey feet)" % got["units"])
    if worst > 0.001:
        raise StepFailed("an insertion is %.4f ft from its point's stored coordinate in feet" % worst)


def a_kestrum_job_in_metres(walk):
    """The points exported as a Kestrum BRV job, its options' length unit Meters: the job gives each
    point's northing (37) and easting (38) in metres, the book's to the millimetre, though the
    project shows feet."""
    nothing_selected(walk)
    dialog = ep.open_export_on(walk, wt.SURVEY_TAB)
    ep.choose_entry(walk, dialog, "Kestrum")
    walk.click_control(dialog, ep.EXPORT, 1270)
    options = walk.window("Kestrum Export Options", 20)
    walk.idle()
    texts = window_texts(walk, "Kestrum Export Options")
    walk.note("the Kestrum options read: %s" % texts)
    walk.screenshot("feet-kestrum-options.png")
    if "Meters" not in texts:
        raise StepFailed("the Kestrum options do not offer the length in Meters: %s" % texts)
    walk.key(options, "Return")
    walk.gone(options, 10, "Kestrum Export Options (OK)")
    path = os.path.join(walk.work, "feet points.brv")
    ep.save_as(walk, dialog, path)
    walk.until(lambda: os.path.exists(path) or None, 30, "no BRV job was written to " + path)
    job = open(path, encoding="latin-1").read()
    walk.note("the Kestrum job: %r" % job[:400])
    written, name = {}, None
    for line in job.splitlines():
        code, _, value = line.partition("=")
        if code == "5":
            name = value.strip()
            written[name] = {}
        elif name is not None:
            written[name][code] = value.strip()
    for point, want in BOOK_POINTS.items():
        got = next((v for n, v in written.items() if (str(int(n)) if n.isdigit() else n) == point), None)
        walk.note("Kestrum job's point %s: %s" % (point, got))
        try:
            north, east = float(got["37"]), float(got["38"])
        except (TypeError, KeyError, ValueError):
            raise StepFailed("the Kestrum job has no northing and easting of %s: %s" % (point, got))
        if abs(north - want[0]) > 0.001 or abs(east - want[1]) > 0.001:
            raise StepFailed("the Kestrum job gives %s at N %s E %s, the book's metres are %s" % (point, north, east, want))
        walk.shown[point]["Kestrum job in metres"] = "N %s E %s" % (got["37"], got["38"])


REPORTS_MENU = (164, 8)     # the Survey workspace's Reports menu, in the main window


def the_point_derivation_report_in_feet(walk):
    """Point 2 clicked in the plan and Reports > Point Derivation Report: the report gives its
    northing and easting in US survey feet, as the views do."""
    folder = os.path.join(walk.project, "Reports")

    def reports():
        return {os.path.join(d, f): os.path.getmtime(os.path.join(d, f)) for d, _, fs in os.walk(folder)
                for f in fs if f.lower().endswith(".html")}

    before = reports()
    click_point(walk, "2")
    walk.menu(walk.main, REPORTS_MENU, "d")
    walk.answer_messages()
    made = walk.until(lambda: [p for p, t in reports().items() if before.get(p) != t] or None, 30,
                      "Point Derivation Report wrote no report into " + folder)
    text = re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", open(made[0], encoding="utf-8", errors="replace").read()))
    text = text.replace("&nbsp;", " ")
    walk.note("the point derivation report %s: %s" % (made[0], text[:600]))
    north, east = BOOK_POINTS["2"][0] / US_SURVEY_FOOT, BOOK_POINTS["2"][1] / US_SURVEY_FOOT
    numbers = feet_of(text)
    for caption, value in (("northing", north), ("easting", east)):
        if not any(abs(n - value) <= 0.001 for n in numbers):
            raise StepFailed("the point derivation report gives no %s of %.3f ftUS for 2: %s" % (caption, value, text[:600]))
    if any(abs(n - BOOK_POINTS["2"][0] / US_SURVEY_FOOT ** 2) <= 0.01 for n in numbers):
        raise StepFailed("the point derivation report converts 2's northing twice: %s" % text[:600])
    walk.shown["2"]["Point derivation report"] = "%.3f / %.3f" % (north, east)
    nothing_selected(walk)


FILE_MENU = (30, 8)         # the menu bar's File menu, in the main window


def the_sdr_export_read_back_into_a_metre_project(walk):
    """A new project in metres made from File > New Project while Tools > Inverse is open with a
    result of the feet project: the dialog goes with the project it computed in; the SDR export
    imported there gives the book's metres."""
    path = walk.sdr_export
    feet_project = walk.project
    walk.idle()
    walk.menu(walk.main, TOOLS_MENU, "i")
    inverse = walk.window("^Inverse$", 20)
    walk.idle()
    points = stored_points(walk)
    walk.click_control(inverse, INVERSE, INVERSE_FROM)
    walk.type(inverse, points["1"][3])
    walk.click_control(inverse, INVERSE, INVERSE_TO)
    walk.type(inverse, points["2"][3])
    walk.click_control(inverse, INVERSE, INVERSE_COMPUTE)
    walk.idle()
    walk.screenshot("feet-inverse-before-new-project.png")
    # The menu bar opens beside the semi-modal dialog.
    walk.menu(walk.main, FILE_MENU, "n")
    dialog = walk.window("New Project")
    walk.type(dialog, "Read Back Metres")
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "New Project")
    walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", "Read Back Metres")
    walk.until(lambda: os.path.exists(walk.database()), 20, "no project database in " + walk.project)
    wt.close_the_property_sheet(walk)
    walk.gone(inverse, 20, "Inverse, with the feet project's result, after another project was opened")
    wt.import_field_file(walk, path)
    back = walk.until(lambda: (lambda p: p if all(n in p for n in BOOK_POINTS) else None)(stored_points(walk)), 60,
                      "the SDR export did not come back: %s" % walk.sql("SELECT Name, Northing, Easting FROM Point"))
    walk.note("read back into %s (database units %s): %s" % (walk.project, database_units(walk),
                                                           {n: back[n][1] for n in BOOK_POINTS}))
    for name, want in BOOK_POINTS.items():
        metres = back[name][1]
        if abs(metres[0] - want[0]) > 0.001 or abs(metres[1] - want[1]) > 0.001:
            raise StepFailed("the SDR export brings %s back at %s m, the book gives %s m" % (name, metres, want))
        walk.shown[name]["SDR read back"] = "%.3f / %.3f m" % metres[:2]
    # The feet project again, from the recent projects.
    walk.key(walk.main, "alt+f")
    walk.key(walk.main, "2")
    title = re.escape(wt.PROJECT) + r" - Corvane Fenwold( - \[Survey\])?"
    walk.answer_messages(60, until=lambda: walk.windows(title))
    walk.window(title, 60)
    walk.project = feet_project
    walk.idle()


def the_recompute_report_gives_its_misclosures_in_feet(walk):
    """The recompute report lists the backsight point out of tolerance with its misclosure in US
    survey feet (the 40 mm of the book), its unit written beside it."""
    folder = os.path.join(walk.project, "Reports")
    found = [os.path.join(d, "Recompute.html") for d, _, fs in os.walk(folder) if "Recompute.html" in fs]
    if not found:
        raise StepFailed("no recompute report in " + folder)
    text = re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", open(found[0], encoding="utf-8", errors="replace").read()))
    text = text.replace("&nbsp;", " ")
    at = text.find("Points out of tolerance")
    listed = text[at:at + 400] if at >= 0 else ""
    walk.note("the report's tolerance list: %s" % listed[:300])
    m = re.search(r"\b1 misclosure (\d+\.\d+) ?(\S+) horizontal", listed)
    if not m:
        raise StepFailed("the report does not list point 1 with its misclosure and unit: %r" % listed[:300])
    if m.group(2) not in ("ftUS", "sft", "ft"):
        raise StepFailed("the misclosure's unit is %r, not US survey feet: %r" % (m.group(2), listed[:300]))
    if abs(float(m.group(1)) - 0.040 / US_SURVEY_FOOT) > 0.007:
        raise StepFailed("the report gives a misclosure of %s %s, the book's 0.040 m is %.3f ftUS" % (
            m.group(1), m.group(2), 0.040 / US_SURVEY_FOOT))


# The texts of a window's controls as assistive technology reads them: each object's name and, for
# an object with text (an edit), its text; one a line.
READ_WINDOW = r"""
import dbus, sys
bus = dbus.bus.BusConnection(sys.argv[1])
a11y = dbus.bus.BusConnection(str(bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")))
ACC, TEXT = "org.a11y.atspi.Accessible", "org.a11y.atspi.Text"
def walk(name, path, depth, inside):
    o = a11y.get_object(name, path)
    try:
        text = str(o.Get(ACC, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        children = o.GetChildren(dbus_interface=ACC)
    except dbus.DBusException:
        return
    inside = inside or (text == sys.argv[2] and o.GetRoleName(dbus_interface=ACC) in ("dialog", "frame", "window"))
    if inside:
        try:
            value = str(o.GetText(0, -1, dbus_interface=TEXT))
        except dbus.DBusException:
            value = ""
        for t in (text, value):
            if t:
                print(t.replace("\n", " "))
    if depth < 12:
        for child_name, child_path in children:
            walk(str(child_name), str(child_path), depth + 1, inside)
walk("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", 0, False)
"""


def window_texts(walk, title):
    r = subprocess.run(["/usr/bin/python3", "-c", READ_WINDOW, walk.env["DBUS_SESSION_BUS_ADDRESS"], title],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed("the program's windows could not be read over the accessibility bus: " + r.stderr.strip()[-300:])
    return r.stdout.splitlines()


TOOLS_MENU = (308, 8)       # the Survey workspace's Tools menu, in the main window
INVERSE = 1544              # the Inverse dialog's template
INVERSE_FROM, INVERSE_TO, INVERSE_COMPUTE, INVERSE_STORE, INVERSE_OK, INVERSE_CLOSE = 1339, 1647, 1900, 1904, 1, 2


def inverse_from_the_tools_menu_by_typed_names(walk):
    """Tools > Inverse, the names 1 and 2 typed, Compute: the grid azimuth the dialog shows (read as
    a screen reader reads it) and the one its report gives are the bearing atan2(dE, dN) of the
    stored coordinates, the distance theirs in US survey feet."""
    points = stored_points(walk)
    (n1, e1, _), (n2, e2, _) = points["1"][1], points["2"][1]
    bearing = math.degrees(math.atan2(e2 - e1, n2 - n1)) % 360
    distance = math.hypot(e2 - e1, n2 - n1) / US_SURVEY_FOOT
    walk.note("from the stored coordinates: bearing %.6f degrees, distance %.3f ftUS" % (bearing, distance))
    walk.menu(walk.main, TOOLS_MENU, "i")
    dialog = walk.window("^Inverse$", 20)
    walk.idle()
    walk.click_control(dialog, INVERSE, INVERSE_FROM)
    walk.type(dialog, points["1"][3])
    walk.click_control(dialog, INVERSE, INVERSE_TO)
    walk.type(dialog, points["2"][3])
    walk.click_control(dialog, INVERSE, INVERSE_COMPUTE)
    walk.idle()
    walk.screenshot("feet-inverse.png")
    texts = window_texts(walk, "Inverse")
    walk.note("the Inverse dialog reads: %s" % texts)

    def degrees(text):
        """Degrees of an azimuth shown as d°m', d°m.mmm' or d°m's.s"."""
        m = re.search(r"(\d+)°(\d+(?:\.\d+)?)'(?:(\d+(?:\.\d+)?)\")?", text)
        if not m:
            return None
        return int(m.group(1)) + float(m.group(2)) / 60 + (float(m.group(3)) / 3600 if m.group(3) else 0)

    shown = [degrees(t) for t in texts if degrees(t) is not None]
    if not any(abs(a - bearing) < 1.0 / 3600 for a in shown):
        raise StepFailed("the Inverse dialog shows no grid azimuth of %.6f degrees: %s" % (bearing, texts))
    if not any(abs(n - distance) <= 0.001 for t in texts for n in feet_of(t)):
        raise StepFailed("the Inverse dialog shows no distance of %.3f ftUS: %s" % (distance, texts))
    walk.click_control(dialog, INVERSE, INVERSE_STORE)
    walk.click_control(dialog, INVERSE, INVERSE_OK)
    walk.idle()
    folder = os.path.join(walk.project, "Reports")
    found = walk.until(lambda: [os.path.join(d, "Inverse.html") for d, _, fs in os.walk(folder) if "Inverse.html" in fs] or None,
                       20, "OK wrote no inverse report into " + folder)
    html = open(found[0], encoding="utf-8", errors="replace").read().replace("&deg;", "°")
    row = re.search(r"<tr><td>0*1</td><td>0*2</td>(.*?)</tr>", html)
    walk.note("the inverse report's row: %s" % (row.group(0) if row else None))
    if not row or degrees(row.group(1)) is None or abs(degrees(row.group(1)) - bearing) > 1.0 / 60:
        raise StepFailed("the inverse report does not give 1 to 2 the bearing %.4f degrees: %s" % (bearing, row and row.group(0)))
    walk.click_control(dialog, INVERSE, INVERSE_CLOSE)
    walk.gone(dialog, 10, "Inverse (Close)")


def the_figures(walk):
    for name, views in walk.shown.items():
        walk.note("point %s: %s" % (name, views))


STEPS = [
    ("ask the program for its views' state", pm.ask_for_the_views_state),
    ("a session bus for a screen reader", wt.a_session_bus_for_a_screen_reader),
    ("start the program", wt.start),
    ("close the tip of the day", wt.close_the_tip),
    ("a new project in US survey feet", a_new_project_in_us_survey_feet),
    ("a book in metres imported and recomputed", the_metre_book_imported_and_recomputed),
    ("the List Window and Properties show each point once converted", the_views_show_each_point_once_converted),
    ("the SDR export names its units", the_sdr_export_names_its_units_and_reads_back_in_metres),
    ("the plan as a drawing in feet", the_plan_as_a_drawing_in_feet),
    ("a Kestrum job in metres", a_kestrum_job_in_metres),
    ("the SDR export read back into a metre project", the_sdr_export_read_back_into_a_metre_project),
    ("the point derivation report in feet", the_point_derivation_report_in_feet),
    ("the recompute report's misclosures in feet", the_recompute_report_gives_its_misclosures_in_feet),
    ("Tools > Inverse by typed names", inverse_from_the_tools_menu_by_typed_names),
    ("the figures of each view", the_figures),
    ("File > Exit", wt.exit_the_program),
]

if __name__ == "__main__":
    sys.exit(wt.main(STEPS))
