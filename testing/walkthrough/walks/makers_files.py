"""Every format the field file importer reads, through Import > "Other makers' data collector
files" in a project of their own, each picked under all files and recognised by its contents:
the shared GSI-8 job with CR line ends and no '*', the shared Zeiss REC 500 job, the shared Elta
R55 job written as M5 lines, a Brisvane area file and a Nikon job of three quick set-ups of our
own, each against Total Open Station's reading of the file (totalopenstation-cli-parser); the
importer's own forms are confirmed as a user confirms them. Leica TCR coordinate lists and a
TDS raw file are refused with what they are, the report giving the same reason.

    /usr/bin/python3 makers_files.py --program <build>/desktop/brannock --out <folder>
"""
import math
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
from cut_field_files import shown_texts  # noqa: E402
from field_files import import_through_the_converter, observations_since, tops_features  # noqa: E402
from zeiss_m5_job import R5, r5_points, m5_lines  # noqa: E402

GSI8 = "/work/shared/data/field/leica_gsi8_ertola.gsi"
REC500 = "/work/shared/data/field/zeiss_elta_r55-REC_500.tops"
# The importer's own forms a file of its format brings up (the REC 500 and M5 units and layout,
# the Brisvane units), each with the middle of its OK button in the form's client area.
FORMS = {"Zeiss REC500 Dateieinstellungen": (337, 24),
         r"Corvane Arvik/Bellun/Cadris Quenby M5-Dateieinstellungen\s*": (330, 20),
         "Corvane Serie Cadris Dateieinstellungen": (337, 24)}


def install_the_converter(walk):
    """The field file importer installed as scripts/run installs it."""
    build = os.path.dirname(os.path.dirname(walk.program))
    walk.run([os.path.join(build, "desktop", "converter_install"), "--import", os.path.join(build, "libtessaly.so")],
             check=True)


def import_with_the_forms(walk, path, what):
    """The file through Import > "Other makers' data collector files", picked under all files;
    the importer's forms it brings up confirmed with their OK (their pictures kept), the message
    boxes read and answered; the texts of the boxes and the forms' pictures."""
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.type(dialog, "Other makers")
    walk.click_control(dialog, IMPORT, 1)
    walk.window("Open", 30)
    choose_file(walk, path)
    texts = []
    forms = []

    def answer():
        for title, ok in FORMS.items():
            for w in walk.windows(title):
                picture = walk.screenshot("%s-form-%d.png" % (os.path.basename(path).split(".")[0], len(forms) + 1))
                forms.append(picture)
                walk.note("the importer's form for %s: %s" % (what, picture))
                walk.click(w, *ok)
                walk.gone(w, 10, "the form " + title + " (its OK clicked)")
                return None
        boxes = walk.message_boxes() + walk.windows("Error|Warning")
        if boxes:
            walk.idle()
            texts.append(shown_texts(walk))
            walk.messages.append(walk.screenshot("message-%02d.png" % (len(walk.messages) + 1)))
            walk.note("message box for %s reads:\n%s" % (what, texts[-1]))
            walk.key(boxes[0], "Return")
            walk.gone(boxes[0], 10, "message box")
            return None
        walk.settle()
        return not walk.windows("Import") and not walk.message_boxes() or None

    walk.until(answer, 120, "the Import dialog stayed open after " + what)
    return texts, forms


def import_a_gsi8_job_with_cr_line_ends(walk):
    """The shared GSI-8 job (words of eight digits, no '*' before its lines) with each line ended
    by a CR alone, as some Leica instruments write it, is recognised under all files and read:
    its 694 shots against Total Open Station's leica_gsi reading of the file (names, slope
    distances, zenith angles less the job's curvature and refraction correction), the nine
    face-two shots before any face-two backsight named in the report as not written, and the
    set-ups its station lines record at their instrument heights."""
    path = os.path.join(walk.work, "ertola.gsi")
    with open(GSI8, newline="") as f:
        lines = f.read().splitlines()
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r" for line in lines))
    before = int(walk.sql("SELECT IFNULL(MAX(TerrestrialObservationID), 0) FROM [Terrestrial Observation]")[0][0])
    texts = []
    import_through_the_converter(walk, path, "the GSI-8 job", texts)
    tops = [f["properties"] for f in tops_features(walk, GSI8, "leica_gsi", True) if f["properties"]["desc"] == "PO"]
    refused = sorted(set(re.findall(r"The observation from STN1 to (\w+) is not written", " ".join(texts))))
    walk.until(lambda: len(observations_since(walk, before)) + len(refused) >= len(tops), 60,
               "the project did not get the GSI-8 job's observations")
    rows = observations_since(walk, before)
    walk.note("Total Open Station reads %d shots of the GSI-8 job; the project holds %d observations, the report names "
              "%d as not written (%s)" % (len(tops), len(rows), len(refused), ", ".join(refused)))
    if len(tops) != 694 or len(rows) + len(refused) != len(tops) or len(refused) != 9:
        raise StepFailed("the project holds %d observations of the GSI-8 job and names %d refused; Total Open Station "
                         "reads %d" % (len(rows), len(refused), len(tops)))
    # The refused shots are the first set-up's face-two shots to those points.
    first = tops[0]["st_name"]
    kept = [t for t in tops if not (t["st_name"] == first and t["point_name"] in refused and t["z_angle"] > 200)]
    if len(kept) != len(rows):
        raise StepFailed("%d of Total Open Station's shots are not the refused ones, the project holds %d" %
                         (len(kept), len(rows)))
    for row, t in zip(rows, kept):
        # A shot without a distance (the file's 0) has none in the project.
        name, distance, zenith = row[2], float(row[4] or 0), float(row[5])
        corrected = t["z_angle"] * 0.9 - (1 - 0.13) * t["dist"] / (2 * 6378137.0) * 180 / math.pi
        if name != t["point_name"] or abs(distance - t["dist"]) > 0.0005 or abs(zenith - corrected) > 0.00005:
            raise StepFailed("the observation %s does not hold Total Open Station's %s" % (row, t))
    stations = {(r[0], "%.3f" % float(r[1] or 0)) for r in rows if r[0] != "STN1"}
    walk.note("set-ups from the job's station lines: %s" % sorted(stations))
    if stations != {("STAZLIB3", "1.350"), ("STAZLIB4", "1.330")}:
        raise StepFailed("the set-ups of the station lines are %s" % sorted(stations))
    walk.screenshot("gsi8-imported.png")


def import_the_shared_rec500_job(walk):
    """The shared REC 500 job is recognised under the makers' import and read (its units form
    confirmed as it stands): a point for each of the 122 point numbers Total Open Station's
    zeiss_rec_500 parser reads, at its coordinates (X the northing); 506, given twice at two places,
    is one point that keeps both."""
    path = os.path.join(walk.work, "elta.rec")
    shutil.copyfile(REC500, path)
    before = int(walk.sql("SELECT COUNT(*) FROM Point")[0][0])
    # Points of earlier steps may bear the job's numbers: the job's are those it adds.
    last = int(walk.sql("SELECT IFNULL(MAX(PointID), 0) FROM Point")[0][0])
    texts, forms = import_with_the_forms(walk, path, "the REC 500 job")
    tops = tops_features(walk, REC500, "zeiss_rec_500", False)
    want = {}
    for f in tops:
        want[str(f["id"])] = f["geometry"]["coordinates"]
    got = {}
    walk.until(lambda: int(walk.sql("SELECT COUNT(*) FROM Point")[0][0]) - before >= len(want), 60,
               "the project did not get the REC 500 job's points")
    for name, north, east, height in walk.sql("SELECT Name, Northing, Easting, IFNULL(Elevation, '') FROM Point "
                                              "WHERE PointID > %d" % last):
        got[name] = (float(north or 0), float(east or 0), height)
    # A number the job gives on two lines (506, codes A and S) is one point of the project that
    # keeps both positions; the others are compared.
    lines = {}
    for line in open(REC500, newline=""):
        if " X " in line:
            lines[line[8:27].strip().lstrip("0")] = lines.get(line[8:27].strip().lstrip("0"), 0) + 1
    wrong = []
    for name, (east, north, z) in want.items():
        if lines.get(name, 0) > 1:
            continue
        if name not in got or abs(got[name][0] - north) > 0.0005 or abs(got[name][1] - east) > 0.0005:
            wrong.append("%s: %s, Total Open Station %s" % (name, got.get(name), (east, north, z)))
    walk.note("the REC 500 job: %d forms confirmed, %d points added; Total Open Station reads %d point numbers, "
              "%d differ" % (len(forms), int(walk.sql("SELECT COUNT(*) FROM Point")[0][0]) - before, len(want),
                             len(wrong)))
    if len(forms) != 1 or len(want) != 122 or wrong:
        raise StepFailed("the REC 500 job's points differ from Total Open Station's: %s" % wrong[:5])
    kept_apart(walk, "506")
    walk.screenshot("rec500-imported.png")


def kept_apart(walk, name):
    """A number a job gives twice at two places is one point of the project with a coordinate row
    for each place."""
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Name = '%s'" % name)[0][0])
    places = walk.sql("SELECT DISTINCT round(c.Northing, 3), round(c.Easting, 3) FROM NECoordinate c "
                      "JOIN Point p ON p.PointID = c.PointID WHERE p.Name = '%s'" % name)
    walk.note("point %s: %d point row(s), its places %r" % (name, points, places))
    if points != 1 or len(places) < 2:
        raise StepFailed("point %s, given twice at two places, is %d points with the places %r" % (name, points, places))


def import_an_m5_job_through_the_makers_import(walk):
    """The shared Elta R55 job written as M5 lines comes in through the makers' import (the M5
    form confirmed as it stands): each point number the job gives once, with X and Y, at the
    coordinates Total Open Station's zeiss_r5 parser reads from the R5 file; the number 0, given
    twice (0A at 0/0 and 0S at 23.926/46.475), is one point that keeps both places."""
    points = r5_points(R5)
    path = os.path.join(walk.work, "elta_r55.dat")
    with open(path, "w", newline="") as f:
        f.write(m5_lines(points))
    texts, forms = import_with_the_forms(walk, path, "the M5 job")
    tops = tops_features(walk, R5, "zeiss_r5", False)
    names = {}
    for f in tops:
        names.setdefault(str(f["id"]).strip(), []).append(f["geometry"]["coordinates"])
    given = {}
    for name, code, blocks in points:
        given.setdefault(name, []).append({b[0] for b in blocks if b})
    once = [n for n, b in given.items() if len(b) == 1 and {"X", "Y"} <= b[0] and n in names]
    # The REC 500 step brought the same job's points: a number of both is one point of the project.
    got = {}
    for r in walk.sql("SELECT Name, Northing, Easting FROM Point WHERE Northing IS NOT NULL"):
        got.setdefault(r[0], []).append((float(r[1]), float(r[2] or 0)))
    wrong = [n for n in once if not any(abs(g[0] - names[n][0][0]) <= 0.0005 and abs(g[1] - names[n][0][1]) <= 0.0005
                                        for g in got.get(n, []))]
    walk.note("the M5 job: %d lines, %d point numbers given once with X and Y, %d of them as Total Open Station reads "
              "them; %d forms confirmed" % (len(points), len(once), len(once) - len(wrong), len(forms)))
    if len(points) != 145 or not once or wrong:
        raise StepFailed("the M5 job's points differ from Total Open Station's: %s" %
                         [(n, got.get(n), names.get(n)) for n in wrong[:5]])
    added = int(walk.sql("SELECT COUNT(*) FROM Point")[0][0])
    walk.note("the project holds %d points after the M5 job" % added)
    kept_apart(walk, "0")
    walk.screenshot("m5-imported.png")


# A Brisvane area file of our own: points, each its number (5), code (4), northing (37), easting
# (38) and elevation (39).
AREA = [("2001", "KERB", 5100.125, 3200.250, 41.375), ("2002", "KERB", 5102.500, 3204.750, 41.420),
        ("2003", "TREE", 5110.875, 3190.125, 42.001), ("2004", "MH", 5095.000, 3211.500, 40.875)]


def area_parser():
    """The name of Total Open Station's parser of area files, from its own table of input formats
    (the one whose name ends in "_are")."""
    out = subprocess.run(["/usr/bin/python3", "-c", "from totalopenstation.formats import BUILTIN_INPUT_FORMATS as F\n"
                          "print('\\n'.join(k for k in F if k.endswith('_are')))"],
                         check=True, capture_output=True, text=True).stdout.split()
    if len(out) != 1:
        raise StepFailed("Total Open Station offers %d area file parsers" % len(out))
    return out[0]


def import_a_brisvane_area_file(walk):
    """A Brisvane area file (label=value lines) is recognised and read: its points at the
    coordinates Total Open Station's area file parser reads from it."""
    path = os.path.join(walk.work, "site.are")
    with open(path, "w", newline="") as f:
        for name, code, north, east, z in AREA:
            f.write("0=SITE AREA\r\n5=%s\r\n4=%s\r\n37=%.3f\r\n38=%.3f\r\n39=%.3f\r\n" % (name, code, north, east, z))
    texts, forms = import_with_the_forms(walk, path, "the Brisvane area file")
    tops = {str(f["id"]): f["geometry"]["coordinates"] for f in tops_features(walk, path, area_parser(), False)}
    got = {r[0]: r for r in walk.sql("SELECT Name, Northing, Easting, Elevation, IFNULL(FeatureCode, '') FROM Point "
                                     "WHERE Name LIKE '200_'")}
    wrong = [n for n, (e, nn, z) in tops.items() if n not in got or abs(float(got[n][1]) - nn) > 0.0005
             or abs(float(got[n][2]) - e) > 0.0005 or abs(float(got[n][3]) - z) > 0.0005]
    walk.note("the Brisvane area file: %d points, Total Open Station reads %d, the project holds %d, %d differ; codes "
              "%s; %d forms confirmed" % (len(AREA), len(tops), len(got), len(wrong),
                                          sorted((r[0], r[4]) for r in got.values()), len(forms)))
    if len(tops) != len(AREA) or len(got) != len(AREA) or wrong:
        raise StepFailed("the area file's points differ from Total Open Station's: %s" %
                         [(n, got.get(n), tops.get(n)) for n in wrong])
    walk.screenshot("brisvane-imported.png")


QUICK = ("CO,Nikon RAW data format V2.00\r\nCO,QUICK\r\nCO,Dist Units: Metres\r\nCO,Angle Units: Gons\r\n"
         "CO,Zero VA: Zenith\r\nCO,Coord Order: NEZ\r\nCO,HA Raw data: Azimuth\r\n"
         "CO,TI  HOLD Hz 0.0000 g  04-Feb-2010 09:12:40\r\n"
         "CO,TI  INPUT  st QS1  bs --  th 2.000 m ih 1.500 m  04-Feb-2010 09:12:55\r\n"
         "SS,101,2.000,12.345,10.0000,99.5000,09:13:20,KERB\r\nSS,102,2.000,15.678,20.0000,100.2500,09:14:05,KERB\r\n"
         "CO,TI  HOLD Hz 0.0000 g  04-Feb-2010 11:40:02\r\n"
         "CO,TI  INPUT  st QS2  bs --  th 2.000 m ih 1.480 m  04-Feb-2010 11:40:31\r\n"
         "SS,201,2.000,22.222,110.0000,98.7500,11:41:00,TREE\r\n"
         "CO,TI  HOLD Hz 0.0000 g  04-Feb-2010 14:05:10\r\n"
         "CO,TI  INPUT  st QS3  bs --  th 2.000 m ih 1.520 m  04-Feb-2010 14:05:44\r\n"
         "SS,301,2.000,31.313,210.0000,101.0000,14:06:30,WALL\r\nSS,302,2.000,32.100,220.0000,101.5000,14:07:10,WALL\r\n"
         "SS,303,2.000,33.000,230.0000,102.0000,14:07:50,WALL\r\n")


def import_a_nikon_job_of_three_quick_setups(walk):
    """A Nikon job of three quick set-ups recorded as comments (circle, then target and
    instrument heights), one day: three set-ups with the heights Total Open Station's
    nikon_raw_v200 parser reads, each with its own shots, and each set-up comment (longer than a
    note record) one note of the project."""
    path = os.path.join(walk.work, "quick setups.raw")
    with open(path, "w", newline="") as f:
        f.write(QUICK)
    before = import_through_the_converter(walk, path, "the Nikon quick set-ups")
    tops = [f["properties"] for f in tops_features(walk, path, "nikon_raw_v200", False)]
    heights = ["%.3f" % float(t["ih"]) for t in tops if t.get("desc") == "ST"]
    shots = [t for t in tops if t.get("desc") == "PT"]
    walk.until(lambda: len(observations_since(walk, before)) >= len(shots), 60,
               "the project did not get the quick set-ups' shots")
    rows = observations_since(walk, before)
    setups = []
    for station, ih, name, *_ in rows:
        if not setups or setups[-1][0] != station:
            setups.append([station, "%.3f" % float(ih), 0])
        setups[-1][2] += 1
    notes = [r[0] for r in walk.sql("SELECT Text FROM Note WHERE Text LIKE 'TI  INPUT%' ORDER BY NoteID")]
    walk.note("Total Open Station: set-ups at %s, %d shots; the project: %s; notes %r" % (heights, len(shots), setups, notes))
    if [s[1] for s in setups] != heights or [s[2] for s in setups] != [2, 1, 3] or len(rows) != len(shots):
        raise StepFailed("the project's set-ups %s are not Total Open Station's %s" % (setups, heights))
    want = [l[3:] for l in QUICK.split("\r\n") if l.startswith("CO,TI  INPUT")]
    if notes[-3:] != want:
        raise StepFailed("the set-up comments are not whole notes: %r" % notes)
    walk.screenshot("nikon-quick-setups.png")


def files_the_import_does_not_read_are_named(walk):
    """A Leica TCR 705 and a TCR 1205 coordinate list and a TDS RW5 raw file through the makers'
    import: each refused with what it is (and where the suite reads it), the report giving the
    same reason, and the project without a row of them."""
    files = [("tcr705.txt", "1,100.000,200.000,10.000,TREE\r\n2,110.500,210.250,11.125,WALL\r\n",
              "Leica TCR 700 coordinate list"),
             ("tcr1205.txt", "  1001   100.000   200.000  10.000 MEAS TREE\r\n  1002   110.500   210.250  11.125 MEAS\r\n",
              "Leica TCR 1200 coordinate list"),
             ("site.rw5", "JB,NMSITE,DT06-12-2024,TM09:30:00\r\nMO,AD0,UN2,SF1.00000000\r\n"
              "SP,PN1,N 5000.0000,E 5000.0000,EL100.0000,--STN\r\n", "TDS raw data file")]
    points = walk.sql("SELECT COUNT(*) FROM Point")[0][0]
    sources = walk.sql("SELECT COUNT(*) FROM SourceReference")[0][0]
    for name, text, said in files:
        path = os.path.join(walk.work, name)
        with open(path, "w", newline="") as f:
            f.write(text)
        texts, report = import_refused(walk, "Other makers", path, name)
        if not any(said in t and "not one this import reads" in t for t in texts):
            raise StepFailed("the refusal of %s does not say %r: %r" % (name, said, texts))
        if said not in report:
            raise StepFailed("the import report of %s does not give the reason: %s" % (name, report[:400]))
    if walk.sql("SELECT COUNT(*) FROM Point")[0][0] != points:
        raise StepFailed("a refused file left points in the project")
    if walk.sql("SELECT COUNT(*) FROM SourceReference")[0][0] != sources:
        raise StepFailed("a refused file left a source reference in the project")


def import_refused(walk, row, path, what):
    """The file through Import > the row, refused: the message boxes it brings are read and
    answered until the import's report is written (the Import dialog stays for another file, and
    is closed with Escape); the boxes' texts and the report's text."""
    began = time.time()
    folder = os.path.join(walk.project, "Reports")

    def reports():
        found = []
        for d, _, files in os.walk(folder):
            for f in files:
                p = os.path.join(d, f)
                if os.path.getmtime(p) >= began - 1:
                    found.append(p)
        return sorted(found, key=os.path.getmtime)

    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.type(dialog, row)
    walk.click_control(dialog, IMPORT, 1)
    walk.window("Open", 30)
    choose_file(walk, path)
    # The importer's own boxes bear their caption ("Error"), the desktop's its name.
    texts = []
    def box_or_done():
        boxes = walk.message_boxes() + walk.windows("Error|Warning")
        if boxes:
            return boxes[0]
        walk.settle()
        return "done" if not walk.message_boxes() and not walk.windows("Error|Warning") and \
            (not walk.windows("Import") or reports()) else None
    while True:
        box = walk.until(box_or_done, 120, "the import of %s neither showed a message nor ended" % what)
        if box == "done":
            break
        walk.idle()
        texts.append(shown_texts(walk))
        walk.messages.append(walk.screenshot("message-%02d.png" % (len(walk.messages) + 1)))
        walk.note("message box for %s reads:\n%s" % (what, texts[-1]))
        walk.key(box, "Return")
        walk.gone(box, 10, "message box")
    report = ""
    if reports():
        report = re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", open(reports()[-1], encoding="utf-8", errors="replace").read()))
    walk.note("the import of %s: messages %r; report %s" % (what, texts, report[:600]))
    for w in walk.windows("Import"):
        walk.key(w, "Escape")
        walk.gone(w, 10, "the Import dialog (Escape)")
    return texts, report


STEPS = [
    ("a session bus for a screen reader", a_session_bus_for_a_screen_reader),
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("install the field file importer", install_the_converter),
    ("import the shared REC 500 job through the makers' import", import_the_shared_rec500_job),
    ("import an M5 job through the makers' import", import_an_m5_job_through_the_makers_import),
    ("import a Brisvane area file through the makers' import", import_a_brisvane_area_file),
    ("import a GSI-8 job with CR line ends and no '*' under all files", import_a_gsi8_job_with_cr_line_ends),
    ("import a Nikon job of three quick set-ups", import_a_nikon_job_of_three_quick_setups),
    ("files the import does not read are named", files_the_import_does_not_read_are_named),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
