"""Other makers' field files: a real Nikon raw data job, whose one set-up is oriented by an azimuth
alone, imported through "Datenrekorder-Dateien anderer Hersteller" brings every observation of the
file into the project with the file's distances and angles.

    /usr/bin/python3 field_files.py --program <build>/desktop/brannock --out <folder>
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


NIKON = "/work/shared/data/field/nikon_raw_v200.tops"
GSI16 = "/work/shared/data/field/leica_gsi16_gurob.gsi"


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
    walk.type(dialog, "Datenrekorder")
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
    """The shared GSI-16 file is read as GSI-16 (its first block is number 2), and as none of its
    343 measurements says which station it was made from, the import says so once and leaves them
    out: the observations of the project stay those of the Nikon job."""
    before = int(walk.sql("SELECT COUNT(*) FROM [Terrestrial Observation]")[0][0])
    path = os.path.join(walk.work, "gurob.gsi")
    shutil.copyfile(GSI16, path)
    walk.click(walk.main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.type(dialog, "Datenrekorder")
    walk.click_control(dialog, IMPORT, 1)
    walk.window("Open", 30)
    choose_file(walk, path)
    # The converter's own box says why the measurements are left out.
    box = walk.window("Error", 60)
    picture = walk.screenshot("gsi16-no-station.png")
    walk.key(box, "Return")
    walk.gone(box, 10, "the converter's message")
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))
    after = int(walk.sql("SELECT COUNT(*) FROM [Terrestrial Observation]")[0][0])
    if after != before:
        raise StepFailed("the GSI-16 import added %d observations from no station" % (after - before))
    walk.note("the converter said: %s; the desktop's boxes: %s" % (picture, walk.messages))


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import a Nikon job whose set-up is oriented by an azimuth alone", import_a_nikon_job),
    ("the Data Files keep each file's own name", data_files_keep_their_names),
    ("import a GSI-16 file whose measurements name no station", import_a_gsi16_file_measured_from_no_station),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
