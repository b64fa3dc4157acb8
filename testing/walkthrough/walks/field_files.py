"""Other makers' field files: a real Nikon raw data job, whose one set-up is oriented by an azimuth
alone, imported through "Other makers' data collector files" brings every observation of the
file into the project with the file's distances and angles; so do the shared GSI-16 and Topcon
GTS-229 files, shots from one set-up that the files do not name, whose values are compared with
those Total Open Station's parser (totalopenstation-cli-parser) reads. Names a file places more
than once are told by the import's report, and a name shot twice at places apart is listed with
its misclosure in the recompute report.

    /usr/bin/python3 field_files.py --program <build>/desktop/brannock --out <folder>
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
from cut_field_files import read_messages  # noqa: E402


NIKON = "/work/shared/data/field/nikon_raw_v200.tops"
GSI16 = "/work/shared/data/field/leica_gsi16_gurob.gsi"
GTS229 = "/work/shared/data/field/topcon_gts_229"


def tops_features(walk, path, fmt, raw):
    """The features Total Open Station's parser reads from the file (its GeoJSON output)."""
    out = os.path.join(walk.work, "tops-%s.json" % fmt)
    subprocess.run(["totalopenstation-cli-parser", "-i", path, "-f", fmt, "-t", "geojson", "-o", out, "--overwrite"]
                   + (["-r"] if raw else []), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return json.load(open(out))["features"]


def dms(value):
    """Degrees of a packed DDD.MMSSs angle."""
    a = round(value * 100000)
    return a // 100000 + (a // 1000) % 100 / 60 + a % 1000 / 36000


def import_through_the_converter(walk, path, what, texts=None):
    """The file through Import > "Other makers' data collector files", picked under all files
    (its format recognised from its contents); the observation ids above those held before. With
    a list, the texts of the messages the import shows (its report) are read into it."""
    before = int(walk.sql("SELECT IFNULL(MAX(TerrestrialObservationID), 0) FROM [Terrestrial Observation]")[0][0])
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.type(dialog, "Other makers")
    walk.click_control(dialog, IMPORT, 1)
    walk.window("Open", 30)
    choose_file(walk, path)
    if texts is not None:
        texts.extend(read_messages(walk, lambda: not walk.windows("Import")))
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after " + what, boxes=4)
    return before


def observations_since(walk, before):
    """The set-up's point and instrument height, the target's name and height, distance, zenith
    and horizontal angle of every observation the import added, in the order of the file."""
    return walk.sql("SELECT q.Name, s.InstrumentHeight, p.Name, t.InstrumentHeight, o.Distance, o.VerticalAngle, "
                    "o.HorizontalAngle FROM [Terrestrial Observation] o "
                    "JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID "
                    "JOIN Point p ON p.PointID = t.PointID JOIN [Terrestrial Setup] s "
                    "ON s.TerrestrialSetupID = o.TerrestrialSetupID JOIN Point q ON q.PointID = s.PointID "
                    "WHERE o.TerrestrialObservationID > %d ORDER BY o.TerrestrialObservationID" % before)


def turned(a, b):
    """The angle from b to a, in [-180, 180)."""
    return (a - b + 180) % 360 - 180


def nikon_shots(path):
    """The file's side shots: point name, slope distance, zenith angle in gon."""
    shots = []
    for line in open(path, newline=""):
        fields = line.strip().split(",")
        if fields[0] == "SS" and len(fields) > 5:
            shots.append((fields[1], float(fields[3]), float(fields[5])))
    return shots


def import_a_nikon_job(walk):
    build = os.path.dirname(os.path.dirname(walk.program))
    walk.run([os.path.join(build, "desktop", "converter_install"), "--import", os.path.join(build, "libtessaly.so")],
             check=True)
    path = os.path.join(walk.work, "quick station.raw")
    shutil.copyfile(NIKON, path)
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    # The list finds the converter's entry by its first letters, wherever the desktop's filters put it.
    walk.type(dialog, "Other makers")
    walk.screenshot("nikon-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    walk.window("Open", 30)
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the Nikon job", boxes=4)
    shots = nikon_shots(NIKON)
    count = lambda: int(walk.sql("SELECT COUNT(*) FROM [Terrestrial Observation] WHERE Distance > 0")[0][0])
    walk.until(lambda: count() >= len(shots), 60,
               "the project holds %d of the Nikon job's %d observations" % (count(), len(shots)))
    rows = walk.sql("SELECT p.Name, o.Distance, o.VerticalAngle FROM [Terrestrial Observation] o "
                    "JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID "
                    "JOIN Point p ON p.PointID = t.PointID JOIN [Terrestrial Setup] s "
                    "ON s.TerrestrialSetupID = o.TerrestrialSetupID JOIN Point q ON q.PointID = s.PointID "
                    "WHERE q.Name = '1' AND o.Distance > 0")
    got = {}
    for name, distance, zenith in rows:
        got.setdefault(name, []).append((float(distance), float(zenith)))
    for name, distance, zenith in shots:
        found = [g for g in got.get(name, []) if abs(g[0] - distance) < 0.0005 and abs(g[1] - zenith * 0.9) < 0.0003]
        if not found:
            raise StepFailed("the observation from 1 to %s (%.3f m, %.4f gon) is not in the project: %s" %
                             (name, distance, zenith, got.get(name)))
    walk.note("all %d observations of the Nikon job are in the project from the station 1" % len(shots))
    walk.note("message boxes during the import: %s" % walk.messages)
    walk.screenshot("nikon-imported.png")


def data_files_keep_their_names(walk):
    """The project's Data Files hold the converted job under the source's name with its own
    extension, and the source file itself unchanged under its own name."""
    folder = os.path.join(walk.project, "Data Files", "Corvane Files")
    walk.until(lambda: os.path.isdir(folder) and len(os.listdir(folder)) >= 2, 30,
               "the Data Files folder holds %s" % (os.listdir(folder) if os.path.isdir(folder) else "nothing"))
    names = sorted(os.listdir(folder))
    if names != ["quick station.dc", "quick station.raw"]:
        raise StepFailed("the Data Files folder holds %s" % names)
    if open(os.path.join(folder, "quick station.raw"), "rb").read() != open(NIKON, "rb").read():
        raise StepFailed("the filed source file is not the Nikon job")
    if not open(os.path.join(folder, "quick station.dc"), "rb").read().startswith(b"00NM"):
        raise StepFailed("the filed converted file is not a data collector file")
    urls = [row[0] for row in walk.sql("SELECT Url FROM SourceReference")]
    if not any(u.endswith("Corvane Files/quick station.dc") for u in urls):
        raise StepFailed("no source reference names the filed converted file: %s" % urls)
    walk.note("Data Files: %s" % names)


def import_a_gsi16_file_measured_from_no_station(walk):
    """The shared GSI-16 file is read as GSI-16 (its first block is number 2): 343 shots, none of
    them a set-up. They come in from one set-up on the data collector file's unnamed station STN1
    at the instrument height the shots record, with Total Open Station's names, distances, zenith
    angles (less the curvature and refraction correction the job asks for), horizontal angles
    (turned from the first shot, the backsight) and target heights."""
    path = os.path.join(walk.work, "gurob.gsi")
    shutil.copyfile(GSI16, path)
    before = import_through_the_converter(walk, path, "the GSI-16 file", [])
    tops = [f["properties"] for f in tops_features(walk, GSI16, "leica_gsi", True)]
    # The import may still be writing when its dialog has gone.
    walk.until(lambda: len(observations_since(walk, before)) >= len(tops), 60,
               "the project did not get the %d observations Total Open Station reads of the GSI-16 file" % len(tops))
    rows = observations_since(walk, before)
    if len(tops) != 343 or len(rows) != len(tops):
        raise StepFailed("the project holds %d observations of the GSI-16 file, Total Open Station reads %d"
                         % (len(rows), len(tops)))
    first_ours, first_tops = float(rows[0][6]), dms(tops[0]["angle"])
    for row, t in zip(rows, tops):
        station, ih, name, th, distance, zenith, horizontal = row[0], float(row[1]), row[2], float(row[3]), \
            float(row[4]), float(row[5]), float(row[6])
        corrected = dms(t["z_angle"]) - (1 - 0.13) * t["dist"] / (2 * 6378137.0) * 180 / math.pi
        if (station != "STN1" or name != t["point_name"] or abs(ih - t["ih"]) > 0.0005 or abs(th - t["th"]) > 0.0005
                or abs(distance - t["dist"]) > 0.0005 or abs(zenith - corrected) > 0.00005
                or abs(turned(horizontal, first_ours) - turned(dms(t["angle"]), first_tops)) > 0.00005):
            raise StepFailed("the observation %s does not hold Total Open Station's %s" % (row, t))
    walk.note("all 343 shots of the GSI-16 file are in the project from STN1 (instrument height %s) with Total Open "
              "Station's values" % rows[0][1])
    walk.note("message boxes during the import: %s" % walk.messages)
    walk.screenshot("gsi16-imported.png")


def names_measured_twice_are_one_point(walk):
    """The GSI-16 file measures some points twice under one name (Total Open Station reads the
    same name on two shots): the project holds one point of each name with all its shots; the
    backsight's shots, which orient the set-up, are not counted."""
    tops = [f["properties"] for f in tops_features(walk, GSI16, "leica_gsi", True)]
    backsight = tops[0]["point_name"]
    counts = {}
    for t in tops:
        counts[t["point_name"].upper()] = counts.get(t["point_name"].upper(), 0) + 1
    twice = sorted(n for n, c in counts.items() if c > 1 and n != backsight.upper())
    if not twice:
        raise StepFailed("Total Open Station reads no name twice in the GSI-16 file")
    walk.note("Total Open Station: %d names on two shots or more (%s ...)" % (len(twice), ", ".join(twice[:5])))
    for name in twice:
        rows = walk.sql("SELECT COUNT(DISTINCT p.PointID), COUNT(*) FROM [Terrestrial Observation] o "
                        "JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID "
                        "JOIN Point p ON p.PointID = t.PointID WHERE p.Name = '%s'" % name)
        if int(rows[0][0]) != 1 or int(rows[0][1]) != counts[name]:
            raise StepFailed("the name %s measured %d times is %s points with %s shots in the project" %
                             (name, counts[name], rows[0][0], rows[0][1]))


def narrow(head, fields, code=""):
    """One line of a narrow (SDR20) job: the record's head, each field right-aligned in its width."""
    return head + "".join(text.rjust(width) for text, width in fields) + code + "\r\n"


# Station 7001 keyed at 1000/1000/100 and oriented by a backsight azimuth of 0 to 7002; 7003 shot
# twice, 20 m away at 90 and then at 91 degrees: 0.349 m apart.
TWICE_JOB = ("00NMSDR20 V03-05    0001Twice job       111111\r\n" + "10NMTWICE           \r\n" +
             narrow("02NM", [("7001", 4), ("1000.0000", 10), ("1000.0000", 10), ("100.0000", 10), ("1.500", 10)], "STN") +
             narrow("03NM", [("1.500", 10)]) +
             narrow("07NM", [("7001", 4), ("7002", 4), ("0.000000", 10), ("0.000000", 10)]) +
             narrow("09F1", [("7001", 4), ("7003", 4), ("20.0000", 10), ("90.000000", 10), ("90.000000", 10)], "PEG") +
             narrow("09F1", [("7001", 4), ("7003", 4), ("20.0000", 10), ("90.000000", 10), ("91.000000", 10)], "PEG"))
TWICE_APART = 2 * 20.0 * math.sin(math.radians(0.5))


def a_name_shot_twice_apart_has_its_misclosure_reported(walk):
    """A data collector job that shoots 7003 twice from one set-up at places 0.349 m apart: the
    project holds one point 7003 with both shots, and after Survey > Recompute the recompute report lists 7003 among the
    points out of tolerance with a horizontal misclosure between half the distance of its two
    places and the whole of it (the point lies on one of them or between them)."""
    job = os.path.join(walk.work, "twice.sdr")
    with open(job, "w", newline="") as out:
        out.write(TWICE_JOB)
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.type(dialog, "Data Collector Files")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, job)
    texts = read_messages(walk, lambda: not walk.windows("Import"))
    walk.note("the import's messages: %r" % texts)
    rows = walk.until(lambda: walk.sql("SELECT COUNT(DISTINCT p.PointID), COUNT(*) FROM [Terrestrial Observation] o "
                                       "JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID "
                                       "JOIN Point p ON p.PointID = t.PointID WHERE p.Name = '7003'")[0], 60,
                      "the project holds no shot to 7003")
    if int(rows[0]) != 1 or int(rows[1]) != 2:
        raise StepFailed("the name 7003 shot twice is %s points with %s shots in the project" % tuple(rows))
    walk.menu(walk.main, SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    folder = os.path.join(walk.project, "Reports")
    found = [os.path.join(d, "Recompute.html") for d, _, fs in os.walk(folder) if "Recompute.html" in fs]
    if not found:
        raise StepFailed("no recompute report in " + folder)
    text = re.sub(r"\s+", " ", re.sub(r"<[^>]+>", " ", open(found[0], encoding="utf-8", errors="replace").read()))
    at = text.find("Points out of tolerance")
    listed = text[at:at + 3000] if at >= 0 else ""
    m = re.search(r"\b7003 misclosure (\d+\.\d+) m horizontal", listed)
    walk.note("the recompute report's tolerance list: %s" % listed[:400])
    if not m:
        raise StepFailed("the recompute report does not list 7003 with its misclosure: %r" % listed[:600])
    misclosure = float(m.group(1))
    walk.note("7003: its two shots %.3f m apart, the report's misclosure %.3f m" % (TWICE_APART, misclosure))
    if not TWICE_APART / 2 - 0.002 <= misclosure <= TWICE_APART + 0.002:
        raise StepFailed("the report gives 7003 a misclosure of %.3f m, its two shots are %.3f m apart" %
                         (misclosure, TWICE_APART))


def import_the_topcon_gts229_file(walk):
    """The shared Topcon GTS-229 file, an FC-5 stream without a job header, is recognised under
    all files and its 53 shots come in from its one unnamed set-up (STN1, instrument height
    1.540). Total Open Station's topcon_gts parser reads 52 of them (it skips the first, whose row
    holds the set-up), takes the gon readings for degrees and puts the horizontal distance where
    the zenith angle is: its slope distances (in thousandths) and horizontal readings, taken back
    from the points it places round a station at 0,0,0, are what it reads of the file, and are
    compared with the project's."""
    path = os.path.join(walk.work, "gts229.txt")
    shutil.copyfile(GTS229, path)
    before = import_through_the_converter(walk, path, "the Topcon file")
    walk.until(lambda: len(observations_since(walk, before)) >= 53, 60,
               "the project did not get the Topcon file's 53 observations")
    rows = observations_since(walk, before)
    if len(rows) != 53:
        raise StepFailed("the project holds %d observations of the Topcon file's 53 shots" % len(rows))
    if any(r[0] != "STN1" or abs(float(r[1]) - 1.54) > 0.0005 for r in rows):
        raise StepFailed("the Topcon shots are not all from STN1 at 1.540: %s" % {(r[0], r[1]) for r in rows})
    ours = {r[2]: r for r in rows}
    tops = tops_features(walk, GTS229, "topcon_gts", False)
    checked = 0
    reference = None
    for f in tops:
        name = str(f["id"])
        x, y, z = f["geometry"]["coordinates"][:3]
        distance = math.sqrt(x * x + y * y + (z + 1.5) ** 2) / 1000
        # Its points are north, east, height (the parser's order "NEZ"); the gon reading in degrees.
        reading = math.degrees(math.atan2(y, x)) % 360 * 0.9
        if name not in ours:
            raise StepFailed("Total Open Station reads a shot to %s that the project does not hold" % name)
        row = ours[name]
        if reference is None:
            reference = (float(row[6]), reading)
        if (abs(float(row[4]) - distance) > 0.0005
                or abs(turned(float(row[6]), reference[0]) - turned(reading, reference[1])) > 0.00005):
            raise StepFailed("the observation %s does not hold Total Open Station's %.4f m, %.5f" % (row, distance, reading))
        checked += 1
    if checked != 52:
        raise StepFailed("only %d of the shots were compared" % checked)
    walk.note("all 53 shots of the Topcon file are in the project from STN1; the %d Total Open Station reads agree"
              % checked)
    walk.note("message boxes during the import: %s" % walk.messages)
    walk.screenshot("gts229-imported.png")


STEPS = [
    ("a session bus for a screen reader", a_session_bus_for_a_screen_reader),
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import a Nikon job whose set-up is oriented by an azimuth alone", import_a_nikon_job),
    ("the Data Files keep each file's own name", data_files_keep_their_names),
    ("import a GSI-16 file whose measurements name no station", import_a_gsi16_file_measured_from_no_station),
    ("each name the GSI-16 file measures twice is one point with all its shots", names_measured_twice_are_one_point),
    ("a name shot twice at places apart: one point, its misclosure in the recompute report",
     a_name_shot_twice_apart_has_its_misclosure_reported),
    ("import the Topcon GTS-229 file picked under all files", import_the_topcon_gts229_file),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
