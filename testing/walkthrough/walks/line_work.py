#!/usr/bin/python3
"""Line work from coded points as the surveyor measured them: a new project asks for its feature
codes to be processed on import, a comma-delimited file of coded points (a fence, a kerb measured
as a curve, a tree) is imported, and the shipped library makes the fence's lines, the kerb's
curves and the tree's description at once; the plan draws each curve leaving and reaching its
points along their stored bearings, and the DXF export (read with ezdxf) writes the fence as one
polyline and every curve as a spline-fit polyline whose tangent at each point is its bearing.

    /usr/bin/python3 line_work.py --program <build>/desktop/brannock --out <folder>
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

# The coded points (name, north, east, elevation, code): a fence of four posts, a kerb of four
# points measured along a bend, a tree.
CODED = [
    ("F1", 5000.0, 1000.0, 10.0, "FENCE"),
    ("F2", 5010.0, 1000.0, 10.1, "FENCE"),
    ("F3", 5020.0, 1004.0, 10.2, "FENCE"),
    ("F4", 5028.0, 1012.0, 10.3, "FENCE"),
    ("K1", 5000.0, 1030.0, 10.0, "KERB"),
    ("K2", 5003.0, 1045.0, 10.0, "KERB"),
    ("K3", 5001.0, 1060.0, 10.0, "KERB"),
    ("K4", 4990.0, 1072.0, 10.0, "KERB"),
    ("T1", 5015.0, 1025.0, 11.0, "TREE"),
]

PROPERTIES_FEATURE_PAGE = 1556


def tick_processing_on_import(walk):
    sheet = walk.window("Project Properties", 30)
    info = walk.run(["xwininfo", "-id", sheet])
    walk.note(info)
    walk.click(sheet, 50, 28)
    walk.press("Right", "Right", "Right")
    walk.screenshot("properties-1.png")
    walk.key(sheet, "alt+p")
    walk.screenshot("properties-2.png")
    close_the_property_sheet(walk)


def import_the_coded_points(walk):
    path = os.path.join(walk.work, "coded points.csv")
    with open(path, "w", newline="") as f:
        for name, north, east, elevation, code in CODED:
            f.write("%s,%.3f,%.3f,%.3f,%s\r\n" % (name, north, east, elevation, code))
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, 0)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))
    walk.idle()
    walk.screenshot("imported.png")
    for t in ("Point", "Line", "Curve", "Arc"):
        walk.note("%s: %s" % (t, walk.sql("SELECT * FROM [%s]" % t)))
    walk.note("ini: %s" % open(os.path.join(walk.project, "qvx_v160.ini"), encoding="latin-1").read()[:3000])


LIST_BAR_SCROLL_DOWN = (167, 294)  # the open Common Tasks group's scroll arrow: one item a click
EXPORT = 2022                      # the Export dialog's template


def open_export_on(walk, tab):
    main = walk.main
    for _ in range(COMMON_TASKS_EXPORT - 3):
        walk.click(main, *LIST_BAR_SCROLL_DOWN)
    walk.click(main, LIST_BAR_FIRST_ITEM[0], LIST_BAR_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    dialog = walk.window("Export")
    width, height, _ = walk.layouts[EXPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    return dialog


def export_the_line_work_as_dxf(walk):
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.idle()
    walk.screenshot("cad-plan.png")
    dialog = open_export_on(walk, OTHER_TAB)
    walk.click_control(dialog, EXPORT, IMPORT_FILTER_LIST, 0)
    walk.type(dialog, "DXF")
    walk.click_control(dialog, EXPORT, 1270)
    settings = walk.window("DWG/DXF Export", 20)
    walk.screenshot("dxf-export-settings.png")
    walk.key(settings, "Return")
    walk.gone(settings, 10, "DWG/DXF Export (OK)")
    walk.screenshot("dxf-export-status.png")
    walk.click_control(dialog, EXPORT, 1237)  # all records
    walk.click_control(dialog, EXPORT, 1)
    path = os.path.join(walk.work, "line work.dxf")
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, path)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(path) or None, 60, "no drawing was written to " + path)
    walk.until(lambda: not walk.windows("Export"), 30, "the Export dialog stayed open after the export")
    dump = ("import ezdxf, sys\n"
            "doc = ezdxf.readfile(sys.argv[1])\n"
            "for e in doc.modelspace():\n"
            "    if e.dxftype() == 'POLYLINE':\n"
            "        print('POLYLINE', e.dxf.flags, [(round(v.dxf.location[0], 3), round(v.dxf.location[1], 3), v.dxf.flags) for v in e.vertices])\n"
            "    elif e.dxftype() == 'LINE':\n"
            "        print('LINE', e.dxf.start, e.dxf.end)\n")
    walk.note(walk.run(["/usr/bin/python3", "-c", dump, path]))
    import shutil
    shutil.copy(path, "/tmp/lw/line_work.dxf")


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("tick processing on import", tick_processing_on_import),
    ("import the coded points", import_the_coded_points),
    ("export the line work as DXF", export_the_line_work_as_dxf),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
