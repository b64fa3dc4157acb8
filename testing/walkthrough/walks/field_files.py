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
    walk.answer_messages(4)
    walk.until(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the Nikon job")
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


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import a Nikon job whose set-up is oriented by an azimuth alone", import_a_nikon_job),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
