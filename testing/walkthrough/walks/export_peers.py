#!/usr/bin/python3
"""What leaves the project, read by the programs a surveyor hands it to: after the field files,
the plan as DXF (ezdxf: audit, and every point's name among the attribute values), the points as
GIS shapefiles (ogrinfo: the point fields and their values) and MapInfo files (the columns), the
points as SDR and DC files read back into a new project (names and coordinates to the millimetre),
no unknown-value number 1e308 in any of them; the recompute report found in the project's reports
folder and shown in a real browser (headless Chromium: tables, no "<null>", no field code) and printed
to PDF from File > Print Report (its text read back by poppler); the plan
printed to PDF through the print dialog and turned into a picture, which shows the points; a map's line
work as GIS lines (ogrinfo: line strings between the named points).

    /usr/bin/python3 export_peers.py --program <build>/desktop/brannock --out <folder>
"""
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

EXPORT = 2022                      # the Export dialog's template
LIST_BAR_SCROLL_DOWN = (167, 294)  # the open Common Tasks group's scroll arrow: one item a click

# The files written, scanned at the end for the suite's unknown real.
WRITTEN = []


def open_export_on(walk, tab):
    """Export from the list bar's Common Tasks (scrolled until Export is the third of the three
    items it shows whole), on the tab (its place in dialog units)."""
    main = walk.main
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(main, *LIST_BAR_SCROLL_DOWN)
    walk.click(main, LIST_BAR_FIRST_ITEM[0], LIST_BAR_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    dialog = walk.window("Export")
    walk.idle()
    width, height, _ = walk.layouts[EXPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    return dialog


def choose_entry(walk, dialog, name):
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, name)


def save_as(walk, dialog, path):
    """All records, OK, and the path typed into the save dialog; then the Export dialog goes."""
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    # The file is written, and the export's message box shown, some time after the chooser has
    # gone: boxes are answered until the Export dialog has gone too.
    walk.until_answered(lambda: not walk.windows("Export"), 60, "the Export dialog stayed open after writing " + path,
                        boxes=3)
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(walk.main, *LIST_BAR_SCROLL_UP)


def project_points(walk):
    rows = walk.sql("SELECT Name, Northing, Easting, Elevation, FeatureCode, Description FROM Point "
                    "WHERE Northing < 1e300 AND Easting < 1e300")
    return {r[0]: r[1:] for r in rows}


def export_dxf_with_the_point_names(walk):
    """The plan as a DXF drawing with the export's settings as they come: ezdxf audits it without
    an error, and every point of the project with coordinates is an insertion whose attributes
    carry its name, code and elevation, visibly."""
    dialog = open_export_on(walk, OTHER_TAB)
    choose_entry(walk, dialog, "DXF")
    walk.click_control(dialog, EXPORT, 1270)
    settings = walk.window("DWG/DXF Export", 20)
    walk.key(settings, "Return")
    walk.gone(settings, 10, "DWG/DXF Export (OK)")
    path = os.path.join(walk.work, "plan.dxf")
    save_as(walk, dialog, path)
    walk.until(lambda: os.path.exists(path) or None, 30, "no drawing was written to " + path)
    WRITTEN.append(path)
    check = ("import ezdxf, json, sys\n"
             "from ezdxf import recover\n"
             "doc, auditor = recover.readfile(sys.argv[1])\n"
             "out = {'errors': len(auditor.errors), 'inserts': []}\n"
             "for i in doc.modelspace().query('INSERT'):\n"
             "    out['inserts'].append({a.dxf.tag: [a.dxf.text, a.is_invisible] for a in i.attribs})\n"
             "print(json.dumps(out))\n")
    got = json.loads(walk.run(["/usr/bin/python3", "-c", check, path]))
    points = project_points(walk)
    names = {i.get("POINT_NAME", [None])[0] for i in got["inserts"]}
    hidden = [i for i in got["inserts"] if any(v[1] for v in i.values())]
    walk.note("drawing %s: %d audit errors, %d insertions, %d named; the project has %d points; a sample %s"
              % (path, got["errors"], len(got["inserts"]), len(names), len(points), got["inserts"][:2]))
    if got["errors"]:
        raise StepFailed("ezdxf finds %d errors in %s" % (got["errors"], path))
    missing = sorted(set(points) - names)
    if missing or hidden:
        raise StepFailed("the drawing's attributes lack the names %s (or hide %d)" % (missing, len(hidden)))
    for insert in got["inserts"]:
        name = insert["POINT_NAME"][0]
        code = insert.get("CODE", [""])[0].strip()
        if code != (points[name][3] or ""):
            raise StepFailed("point %s has the code attribute %r, the project %r" % (name, code, points[name][3]))


def export_gis_with_point_fields(walk):
    """The points as GIS shapefiles and as MapInfo files, the options as they come: ogrinfo lists
    the fields Point_Name, Elev_Obs, Feature_Co and Descriptio of PntPosn, whose values are the
    project's; the MIF's columns are those fields."""
    for entry, name, options in (("GIS s", "points.dbf", "GIS Export Options"), ("GIS M", "points.mif", None)):
        dialog = open_export_on(walk, OTHER_TAB)
        walk.key(dialog, "Right")
        choose_entry(walk, dialog, entry)
        walk.screenshot("gis-%s-filter.png" % name[-3:])
        folder = os.path.join(walk.work, "gis-" + name[-3:])
        os.makedirs(folder, exist_ok=True)
        save_as(walk, dialog, os.path.join(folder, name))
        made = sorted(os.listdir(folder))
        WRITTEN.extend(os.path.join(folder, f) for f in made)
        walk.note("%s export wrote %s" % (entry, made))
    shp = os.path.join(walk.work, "gis-dbf", "PntPosn.shp")
    if not os.path.exists(shp):
        raise StepFailed("no PntPosn shapefile in " + os.path.dirname(shp))
    info = walk.run(["ogrinfo", "-ro", "-al", shp])
    fields = re.findall(r"^(\w+): (\w+) \(", info, re.M)
    walk.note("ogrinfo fields of %s: %s" % (shp, fields))
    want = ["Point_Name", "Elev_Obs", "Feature_Co", "Descriptio"]
    if [f for f, _ in fields] != want:
        raise StepFailed("the shapefile's fields are %s, not %s" % (fields, want))
    points = project_points(walk)
    features = re.split(r"\nOGRFeature\(PntPosn\):\d+\n", info)[1:]
    seen = 0
    for feature in features:
        # (ogrinfo writes "(null)" for a field without a value.)
        values = {k: ("" if v == "(null)" else v) for k, v in re.findall(r"^\s+(\w+) \(\w+\) = (.*)$", feature, re.M)}
        name = values.get("Point_Name")
        if name not in points:
            raise StepFailed("the shapefile holds a point %r the project does not have" % name)
        north, east, elevation, code, description = points[name]
        if (values.get("Feature_Co", "") or "") != (code or "") or (values.get("Descriptio", "") or "") != (description or ""):
            raise StepFailed("point %s reads %s in the shapefile, the project (%r, %r)" % (name, values, code, description))
        if float(elevation) < 1e300 and abs(float(values.get("Elev_Obs", "nan")) - float(elevation)) > 0.0015:
            raise StepFailed("point %s has the elevation %s in the shapefile, the project %s" % (name, values, elevation))
        seen += 1
    if seen != len(points):
        raise StepFailed("the shapefile holds %d of the project's %d points" % (seen, len(points)))
    mif = os.path.join(walk.work, "gis-mif", "PntPosn.mif")
    text = open(mif, encoding="latin-1").read()
    columns = re.search(r"COLUMNS (\d+)\r?\n((?:  .*\r?\n)*)", text)
    walk.note("MIF columns: %s" % (columns.group(0) if columns else text[:400]))
    names = [c.split()[0] for c in columns.group(2).splitlines()] if columns else []
    if names != ["Point_Name", "Elev_Obs", "Feature_Code", "Description"] and \
            [n[:10] for n in names] != ["Point_Name", "Elev_Obs", "Feature_Co", "Descriptio"]:
        raise StepFailed("the MIF's columns are %s" % names)


def export_and_read_back_sdr_and_dc(walk):
    """The points as an SDR and as a DC file (Survey tab, options as they come), then a new project
    "Read Back" into which both are imported: every point of the first project comes back with its
    name and its north and east within 1 mm."""
    first = project_points(walk)
    files = []
    for entry, name in (("SDR F", "points.sdr"), ("DC F", "points.dc")):
        dialog = open_export_on(walk, SURVEY_TAB)
        choose_entry(walk, dialog, entry)
        walk.screenshot("%s-export-filter.png" % name[-3:].strip("."))
        path = os.path.join(walk.work, name)
        save_as(walk, dialog, path)
        walk.until(lambda: os.path.exists(path) or None, 30, "no file was written to " + path)
        WRITTEN.append(path)
        files.append(path)
        job = [line for line in open(path, encoding="latin-1").read().splitlines() if line.startswith("10NM")]
        walk.note("%s: job record %s" % (path, job))
        if not job or "[" in job[0]:
            raise StepFailed("the job record of %s is %s" % (path, job))
    for path in files:
        # The project before recomputes in its idle time after an import, its input held back
        # meanwhile: the new project is asked for once it has come to rest.
        walk.idle()
        walk.key(walk.main, "ctrl+n")
        dialog = walk.window("New Project")
        walk.type(dialog, "Read Back " + path[-3:].strip("."))
        walk.key(dialog, "Return")
        walk.gone(dialog, 20, "New Project")
        walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", "Read Back " + path[-3:].strip("."))
        walk.until(lambda: os.path.exists(walk.database()), 20, "no project database in " + walk.project)
        close_the_property_sheet(walk)
        import_field_file(walk, path)
        back = walk.until(lambda: project_points(walk) or None, 60, "nothing came back from " + path)
        worst = 0.0
        for name, (north, east, *_rest) in first.items():
            if name not in back:
                raise StepFailed("%s does not bring back the point %s" % (path, name))
            d = max(abs(float(north) - float(back[name][0])), abs(float(east) - float(back[name][1])))
            worst = max(worst, d)
        walk.note("%s read back into %s: %d points, at most %.4f m apart" % (path, walk.project, len(back), worst))
        if worst > 0.001:
            raise StepFailed("%s brings the points back up to %.4f m apart" % (path, worst))


def map_line_work_as_gis_lines(walk):
    """A map interface file with two fences (three points, two lines on the layer "Fences") imported
    into the open project, then the shapefile and MapInfo exports: ogrinfo reads the lines as 3D
    line strings between their points, named by their ends, with the code and the layer; the
    MIF's line class has its columns and a PLINE per line."""
    path = os.path.join(walk.work, "fences.dat")

    def k(keyword, value=""):
        return (keyword.ljust(16) + value if value else keyword) + "\r\n"
    points = [("F1", 1000.0, 2000.0, 50.0), ("F2", 1010.0, 2000.0, 50.5), ("F3", 1010.0, 2010.0, 51.0)]
    text = "SDRmap INTERFACE FILE VERSION 2.1\r\n" + k("UNITS", "Metres")
    for name, east, north, height in points:
        text += k("POINTREC") + k("NAME", name) + k("COORDS (XYZ)", "%.3f,%.3f,%.3f" % (east, north, height)) + \
            k("CODE", "FENCE") + k("LAYER", "Fences") + k("END")
    for a, b in (("F1", "F2"), ("F2", "F3")):
        text += k("LINEREC") + k("FROM - TO", a + ", " + b) + k("LAYER", "Fences") + k("END")
    with open(path, "w", newline="") as f:
        f.write(text)
    dialog = open_import_on(walk, SURVEY_TAB, survey_filter_row(16))
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the map import")
    walk.until(lambda: int(walk.sql("SELECT COUNT(*) FROM Line")[0][0]) >= 2 or None, 60,
               "the map's lines are not in the project")
    for entry, name in (("GIS s", "lines.dbf"), ("GIS M", "lines.mif")):
        dialog = open_export_on(walk, OTHER_TAB)
        walk.key(dialog, "Right")
        walk.idle()
        choose_entry(walk, dialog, entry)
        folder = os.path.join(walk.work, "lines-" + name[-3:])
        os.makedirs(folder, exist_ok=True)
        save_as(walk, dialog, os.path.join(folder, name))
        made = sorted(os.listdir(folder))
        WRITTEN.extend(os.path.join(folder, f) for f in made)
        walk.note("%s export of the line work wrote %s" % (entry, made))
    shp = os.path.join(walk.work, "lines-dbf", "Lines.shp")
    if not os.path.exists(shp):
        raise StepFailed("no Lines shapefile in " + os.path.dirname(shp))
    info = walk.run(["ogrinfo", "-ro", "-al", shp])
    walk.note("ogrinfo of %s:\n%s" % (shp, info[-1500:]))
    if "Geometry: 3D Line String" not in info:
        raise StepFailed("the lines shapefile is not of 3D line strings: " + info[:600])
    place = {name: (east, north, height) for name, east, north, height in points}
    found = []
    for feature in re.split(r"\nOGRFeature\(Lines\):\d+\n", info)[1:]:
        values = dict(re.findall(r"^\s+(\w+) \(\w+\) = (.*)$", feature, re.M))
        line = re.search(r"LINESTRING Z \(([^)]*)\)", feature)
        if not line:
            raise StepFailed("a line feature without a line: " + feature[:400])
        ends = [tuple(float(v) for v in vertex.split()) for vertex in line.group(1).split(",")]
        a, b = values.get("From_Point"), values.get("To_Point")
        found.append((a, b))
        if values.get("Feature_Co") != "FENCE" or values.get("Layer") != "Fences":
            raise StepFailed("the line %s-%s carries %s" % (a, b, values))
        for end, vertex in zip((a, b), ends):
            want = place.get(end)
            if not want or max(abs(x - y) for x, y in zip(vertex, want)) > 0.001:
                raise StepFailed("the line %s-%s has the end %s at %s, the map %s" % (a, b, end, vertex, want))
    if sorted(found) != [("F1", "F2"), ("F2", "F3")]:
        raise StepFailed("the shapefile's lines are %s" % found)
    mif = os.path.join(walk.work, "lines-mif", "Lines.mif")
    text = open(mif, encoding="latin-1").read()
    columns = re.search(r"COLUMNS (\d+)\r?\n((?:  .*\r?\n)*)", text)
    names = [c.split()[0] for c in columns.group(2).splitlines()] if columns else []
    walk.note("the lines' MIF: columns %s, %d PLINE" % (names, text.count("PLINE")))
    if names[:2] != ["From_Point", "To_Point"] or text.count("PLINE") != 2:
        raise StepFailed("the lines' MIF has the columns %s and %d PLINE" % (names, text.count("PLINE")))


def no_export_holds_the_unknown_real(walk):
    """No file written above holds the suite's unknown real 1e308, as text or as a double."""
    binary = struct.pack("<d", 1e308)
    held = []
    for path in WRITTEN:
        data = open(path, "rb").read()
        if binary in data or re.search(rb"1(\.0*)?[eE]\+?308", data):
            held.append(path)
    walk.note("scanned %d exported files for 1e308: %s" % (len(WRITTEN), held or "none holds it"))
    if not WRITTEN or held:
        raise StepFailed("files holding 1e308: %s" % held)


def the_report_in_a_real_browser(walk):
    """The recompute's report is in the first project's reports folder; headless Chromium shows it:
    a screenshot is kept, its tables are there, and its text holds no "<null>" and no field code."""
    project = os.path.join(walk.home, "Corvane Fenwold", "Projects", PROJECT)
    folder = os.path.join(project, "Reports")
    pages = [os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs if f.lower().endswith(".html")]
    walk.note("reports in %s: %s" % (folder, pages))
    # The last recompute's report under its own name; earlier ones keep theirs with their times.
    report = [p for p in pages if os.path.basename(p) == "Recompute.html"]
    kept = [p for p in pages if re.fullmatch(r"Recompute \d{4}-\d\d-\d\d \d\d-\d\d-\d\d( \(\d+\))?\.html",
                                             os.path.basename(p))]
    walk.note("the latest recompute report %s, earlier ones kept: %s" % (report, kept))
    if not report:
        raise StepFailed("no recompute report in " + folder)
    shot = os.path.join(walk.out, "report-in-chromium.png")
    dom = chromium(walk, report[0], "report-in-chromium.png", (1280, 1024))
    text = re.sub(r"<[^>]+>", " ", dom)
    walk.note("the report %s in Chromium: %d bytes of page, %d tables, screenshot %s" %
              (report[0], len(dom), dom.count("<table"), shot))
    if not os.path.exists(shot) or "<table" not in dom:
        raise StepFailed("Chromium shows no table of %s (screenshot %s)" % (report[0], shot))
    if "<null>" in text or "&lt;null&gt;" in dom or re.search(r"\[[A-Za-z][^\]]*\]", text):
        raise StepFailed("the report %s shows <null> or a raw field code" % report[0])


def print_the_report_to_pdf(walk):
    """File > Print Report: the dialog lists the project's reports by their names, the recompute
    report is chosen there, and the print dialog (Qt's, as the plot's) confirmed as it comes prints it to
    the PDF file beside the report; poppler reads the page's table back (point names, no "<null>",
    no field code) and pdftoppm turns the first page into a picture."""
    project = os.path.join(walk.home, "Corvane Fenwold", "Projects", PROJECT)
    found = [os.path.join(d, "Recompute.html") for d, _, fs in os.walk(os.path.join(project, "Reports"))
             if "Recompute.html" in fs]
    if not found:
        raise StepFailed("no recompute report in the project's reports folder")
    report = found[0]
    pdf = os.path.splitext(report)[0] + ".pdf"
    walk.key(walk.main, "alt+f")
    walk.menu_open()
    walk.run(["xdotool", "key", "r"], check=True)
    choose_report(walk, "Recompute (Recompute.html")
    dialog = walk.window("Print", 30)
    walk.idle()
    # The dialog's printer list, which has the keyboard, takes its PDF file entry by its first
    # letters (on a machine with a printer queue the list opens on the queue), then Print.
    walk.type(dialog, "Print")
    walk.idle()
    walk.screenshot("report-print-dialog.png")
    walk.key(dialog, "alt+p")
    walk.until(lambda: not walk.windows("Print") or None, 30, "the print dialog stayed open")
    walk.until(lambda: os.path.exists(pdf) or walk.answer_messages(1) and None, 60, "no report was printed to " + pdf)
    WRITTEN.append(pdf)
    text = walk.run(["pdftotext", "-layout", pdf, "-"])
    names = [r[0] for r in walk.sql("SELECT Name FROM Point WHERE Northing < 1e300")]
    shown = [n for n in names if re.search(r"(^|\s)%s(\s|$)" % re.escape(n), text, re.M)]
    base = os.path.join(walk.out, "report-page")
    subprocess.run(["pdftoppm", "-r", "50", "-f", "1", "-singlefile", "-png", pdf, base], check=True, timeout=60)
    walk.note("the report printed to %s: %d characters of text, %d of the %d point names, first page %s.png"
              % (pdf, len(text), len(shown), len(names), base))
    if not shown or "<null>" in text or re.search(r"\[[A-Za-z][^\]]*\]", text):
        raise StepFailed("the printed report %s shows %d point names, or <null> or a field code:\n%s"
                         % (pdf, len(shown), text[:1500]))


def print_the_plan_to_pdf(walk):
    """File > Plot: the print dialog (Qt's, listing the machine's printer queues and the PDF file)
    confirmed as it comes prints the plan to the PDF file it names; pdftoppm turns its page into a
    picture, which must show the points: dark marks inside the plan's frame."""
    pdf = os.path.join(walk.home, "plot.pdf")
    # The plan's workspace (View, CAD), whose File menu plots.
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.idle()
    walk.screenshot("plan-workspace.png")
    walk.key(walk.main, "alt+f")
    walk.run(["xdotool", "key", "p"], check=True)
    dialog = walk.window("Print", 30)
    walk.idle()
    walk.type(dialog, "Print")
    walk.idle()
    walk.screenshot("print-dialog.png")
    walk.key(dialog, "alt+p")
    walk.until(lambda: not walk.windows("Print") or None, 30, "the print dialog stayed open")
    walk.until(lambda: os.path.exists(pdf) or walk.answer_messages(1) and None, 60, "no plot was written to " + pdf)
    base = os.path.join(walk.out, "plot-page")
    subprocess.run(["pdftoppm", "-r", "50", "-singlefile", "-png", pdf, base], check=True, timeout=60)
    width, height, raw = walk.pixels(base + ".png")
    # Inside the planform's frame and above its title block: only the plan itself draws there.
    inner = [(x, y) for y in range(20, int(height * 0.88)) for x in range(20, width - 20)
             if sum(raw[3 * (y * width + x):3 * (y * width + x) + 3]) < 450]
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Northing < 1e300 AND Easting < 1e300")[0][0])
    walk.note("plot %s: page %dx%d at 50 dpi, %d dark pixels inside the frame for %d points (%s.png)"
              % (pdf, width, height, len(inner), points, base))
    if len(inner) < points:
        raise StepFailed("the printed plan %s shows %d dark pixels inside its frame for %d points"
                         % (pdf, len(inner), points))


STEPS = FROM_FIELD_FILES + [
    ("export the plan as DXF: the points' names among the attributes", export_dxf_with_the_point_names),
    ("export shapefiles and MapInfo files: the point fields", export_gis_with_point_fields),
    ("the recompute report in a real browser", the_report_in_a_real_browser),
    ("print the recompute report to PDF", print_the_report_to_pdf),
    ("print the plan to PDF", print_the_plan_to_pdf),
    ("export SDR and DC files and read them back into new projects", export_and_read_back_sdr_and_dc),
    ("a map's line work leaves as GIS lines", map_line_work_as_gis_lines),
    ("no export holds the unknown value 1e308", no_export_holds_the_unknown_real),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
