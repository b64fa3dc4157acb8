"""TDS raw data: a quarry pickup of our own in RW5 records (stored control points, one set-up with
its line of sight, a backsight and shots with two rod heights) through Import > "TDS Raw Data
(RW5)", with the raw file converter the suite ships named in the registry as the device
connection product names it. Every shot comes in as an observation with the distances, angles
and heights Total Open Station's carlson_rw5 parser reads from the file, and after Survey >
Recompute each shot point lies where that parser puts it. A file of no raw data is refused with
the reason in the report and leaves nothing, no source reference either.

    /usr/bin/python3 tds_raw_data.py --program <build>/desktop/brannock --out <folder>
"""
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403
from cut_field_files import read_messages  # noqa: E402


def dms(value):
    """Degrees of a packed DDD.MMSSs angle."""
    a = round(value * 100000)
    return a // 100000 + (a // 1000) % 100 / 60 + a % 1000 / 36000


QUARRY = ("JB,NMQUARRY,DT06-12-2024,TM09:30:00\r\nMO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0\r\n"
          "--Quarry face pickup\r\n"
          "SP,PN100,N 5000.0000,E 3000.0000,EL 100.0000,--CP\r\nSP,PN101,N 5100.0000,E 3000.0000,EL 101.2500,--CP\r\n"
          "OC,OP100,N 5000.0000,E 3000.0000,EL 100.0000,--\r\nLS,HI1.5500,HR1.8000\r\n"
          "BK,OP100,BP101,BS0.0000,BC0.0000\r\n"
          "SS,OP100,FP102,AR45.1530,ZE91.0000,SD25.4300,--FACE\r\n"
          "SS,OP100,FP103,AR90.3015,ZE88.4500,SD31.2050,--FACE\r\n"
          "LS,HI1.5500,HR2.0000\r\n"
          "SS,OP100,FP104,AR135.0000,ZE92.1510,SD18.7500,--TOE\r\n"
          "SS,OP100,FP105,AR210.4540,ZE89.5959,SD40.0100,--TOE\r\n")
CONVERTER_KEY = ["SOFTWARE", "Corvane", "Dravel", "Device Drivers", "Orvelt", "Converter"]


def name_the_shipped_converter(walk):
    """The machine hive names the build's raw file converter as the device connection product's
    converter folder (the program reads a hive again when its file changes)."""
    build = os.path.dirname(os.path.dirname(walk.program))
    if not os.path.exists(os.path.join(build, "libtdsconvert.so")):
        raise StepFailed("the build holds no raw file converter")
    path = os.path.join(walk.settings, "machine.hive")
    lines = ["# Corvane registry, machine hive", "format 1"]
    if os.path.exists(path):
        lines = [l for l in open(path).read().splitlines() if l.strip() != "end"]
    lines += ["key " + " ".join('"%s"' % k for k in CONVERTER_KEY[:n]) for n in range(1, len(CONVERTER_KEY) + 1)]
    lines.append('value "Directory" sz "%s"' % build)
    lines.append("end")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def import_through_the_rw5_row(walk, path, what):
    """The file through Import > "TDS Raw Data (RW5)"; the texts of the messages the import shows."""
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.type(dialog, "TDS Raw Data (RW5)")
    walk.screenshot("rw5-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    walk.window("Open", 30)
    choose_file(walk, path)
    texts = read_messages(walk, lambda: not walk.windows("Import"))
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after " + what)
    return texts


def tops(walk, path, raw):
    out = os.path.join(walk.work, "tops-rw5%s.json" % ("-raw" if raw else ""))
    subprocess.run(["totalopenstation-cli-parser", "-i", path, "-f", "carlson_rw5", "-t", "geojson", "-o", out,
                    "--overwrite"] + (["-r"] if raw else []), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return json.load(open(out))["features"]


def import_the_quarry_pickup(walk):
    path = os.path.join(walk.work, "quarry.rw5")
    with open(path, "w", newline="") as f:
        f.write(QUARRY)
    texts = import_through_the_rw5_row(walk, path, "the quarry pickup")
    walk.note("messages: %r" % texts)
    shots = [f["properties"] for f in tops(walk, path, True) if f["properties"]["desc"] == "PO"]
    query = ("SELECT q.Name, s.InstrumentHeight, p.Name, t.InstrumentHeight, o.Distance, o.VerticalAngle, "
             "o.HorizontalAngle FROM [Terrestrial Observation] o "
             "JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID "
             "JOIN Point p ON p.PointID = t.PointID JOIN [Terrestrial Setup] s "
             "ON s.TerrestrialSetupID = o.TerrestrialSetupID JOIN Point q ON q.PointID = s.PointID "
             "WHERE o.Distance > 0 ORDER BY o.TerrestrialObservationID")
    rows = walk.until(lambda: len(walk.sql(query)) >= len(shots) and walk.sql(query), 60,
                      "the project did not get the pickup's %d shots" % len(shots))
    walk.note("Total Open Station reads %d shots; the project holds %s" % (len(shots), rows))
    if len(shots) != 4 or len(rows) != len(shots):
        raise StepFailed("the project holds %d shots of the pickup, Total Open Station reads %d" % (len(rows), len(shots)))
    for row, t in zip(rows, shots):
        station, ih, name, th, distance, zenith, horizontal = row[0], float(row[1]), row[2], float(row[3]), \
            float(row[4]), float(row[5]), float(row[6])
        if (station != t["station_name"] or name != t["point_name"] or abs(ih - 1.55) > 0.0005
                or abs(th - t["th"]) > 0.0005 or abs(distance - t["dist"]) > 0.0005
                or abs(zenith - dms(t["z_angle"])) > 0.00005 or abs(horizontal - dms(t["angle"])) > 0.00005):
            raise StepFailed("the observation %s does not hold Total Open Station's %s" % (row, t))
    controls = walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point WHERE Name IN ('100', '101') "
                        "AND Northing IS NOT NULL ORDER BY Name")
    walk.note("the stored points: %s" % controls)
    if [(r[0], round(float(r[1]), 3), round(float(r[2]), 3)) for r in controls] != \
            [("100", 5000.0, 3000.0), ("101", 5100.0, 3000.0)]:
        raise StepFailed("the stored points are %s" % controls)
    walk.screenshot("rw5-imported.png")


def the_recomputed_shots_lie_where_total_open_station_puts_them(walk):
    walk.menu(walk.main, SURVEY_MENU, "r")
    walk.answer_messages()
    walk.idle()
    placed = {str(f["properties"]["point_name"]): f["geometry"]["coordinates"]
              for f in tops(walk, os.path.join(walk.work, "quarry.rw5"), False) if f["properties"]["desc"] == "PT"}
    wrong = []
    for name in ("102", "103", "104", "105"):
        rows = walk.sql("SELECT Northing, Easting, Elevation FROM Point WHERE Name = '%s' AND Northing IS NOT NULL" % name)
        e, n, z = placed[name]
        if not rows or abs(float(rows[0][0]) - n) > 0.002 or abs(float(rows[0][1]) - e) > 0.002 \
                or abs(float(rows[0][2]) - z) > 0.002:
            wrong.append("%s: %s, Total Open Station %s" % (name, rows, (n, e, z)))
        else:
            walk.note("%s: %s, Total Open Station N %.4f E %.4f Z %.4f" % (name, rows[0], n, e, z))
    if wrong:
        raise StepFailed("recomputed shot points differ from Total Open Station's: %s" % wrong)


def a_file_of_no_raw_data_is_refused_and_leaves_nothing(walk):
    path = os.path.join(walk.work, "notes.rw5")
    with open(path, "w", newline="") as f:
        f.write("shopping list\r\nmilk\r\n")
    sources = walk.sql("SELECT COUNT(*) FROM SourceReference")[0][0]
    points = walk.sql("SELECT COUNT(*) FROM Point")[0][0]
    texts, report = import_refused(walk, "TDS Raw Data (RW5)", path, "a file of no raw data")
    if not any("holds no TDS raw data (RW5) records" in t for t in texts + [report]):
        raise StepFailed("the refusal does not give the converter's reason: %r %r" % (texts, report[:400]))
    if walk.sql("SELECT COUNT(*) FROM SourceReference")[0][0] != sources:
        raise StepFailed("the refused import left a source reference")
    if walk.sql("SELECT COUNT(*) FROM Point")[0][0] != points:
        raise StepFailed("the refused import left points")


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
    texts = read_messages(walk, lambda: not walk.windows("Import") or reports(), 120)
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
    ("the registry names the shipped raw file converter", name_the_shipped_converter),
    ("import a quarry pickup in RW5 records", import_the_quarry_pickup),
    ("after Recompute the shot points lie where Total Open Station puts them",
     the_recomputed_shots_lie_where_total_open_station_puts_them),
    ("a file of no raw data is refused and leaves nothing", a_file_of_no_raw_data_is_refused_and_leaves_nothing),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
