#!/usr/bin/python3
"""The CAD workspace: labels from an annotation template, the line, text, curve and arc entries, a
DXF drawing imported, feature code processing, observations drawn on a layer, a keyed-in point and
a layer hidden in one of two plan windows.

    /usr/bin/python3 cad.py --program <build>/desktop/brannock --out <folder>
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


SHEET_NAME = (298, 66)                    # the template sheet's name field, from its upper left corner
SHEET_AZIMUTH = (205, 128)                # its point azimuth
SHEET_POINTS_TAB = (113, 24)              # its Points tab
SHEET_LEFT_TEXT = (291, 77)               # the Points page's text left of the point
SHEET_OK = (137, 25)                      # the sheet's OK, from its lower right corner


def label_the_points(walk):
    # The CAD workspace; a label template made in the templates dialog (its name, labels reading
    # east, and each point's height left of it: the plan writes its name on the right), then
    # applied to every record with the annotate command.
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "m"], check=True)
    templates = walk.window("Annotation Templates")
    walk.key(templates, "alt+n")
    sheet = walk.window("New Annotation Template")
    walk.click(sheet, *SHEET_NAME)
    walk.type(sheet, "Point heights")
    walk.click(sheet, *SHEET_AZIMUTH)
    walk.key(sheet, "ctrl+a")
    walk.type(sheet, "90")
    walk.click(sheet, *SHEET_POINTS_TAB)
    walk.click(sheet, *SHEET_LEFT_TEXT)
    walk.type(sheet, "[Elevation]")
    walk.screenshot("annot-template-sheet.png")
    width, height = walk.size(sheet)
    walk.click(sheet, width - SHEET_OK[0], height - SHEET_OK[1])
    walk.gone(sheet, 10, "New Annotation Template (OK)")
    # The row is written as the sheet closes: looked for a while on a loaded machine.
    try:
        rows = walk.until(lambda: walk.sql("SELECT Name, TemplateText2, TemplateRotation FROM [Annotation Template]"),
                          10, "no annotation template stored")
    except StepFailed:
        rows = []
    if rows != [["Point heights", "[Elevation]", "90.0"]]:
        raise StepFailed("the template sheet stored %s" % rows)
    walk.key(templates, "Return")
    walk.gone(templates, 10, "Annotation Templates (Close)")
    walk.click(main, *CAD_MENU)
    # Two items of the menu have the letter p: it moves to the first, Return chooses it.
    walk.run(["xdotool", "key", "p"], check=True)
    walk.run(["xdotool", "key", "Return"], check=True)
    annotate = walk.window("Apply Annotation Template")
    walk.screenshot("annotate-dialog.png")
    walk.key(annotate, "Return")
    walk.gone(annotate, 20, "Apply Annotation Template (OK)")
    placed = walk.sql("SELECT COUNT(*) FROM Point WHERE Northing IS NOT NULL AND Easting IS NOT NULL")[0][0]

    def labelled():
        rows = walk.sql("SELECT COUNT(*), COUNT(DISTINCT [Point ID]) FROM [Point Annotation] WHERE TextExpression = '[Elevation]'")
        return rows[0] if rows and rows[0][1] == placed else None

    walk.until(labelled, 30, "the points of the plan were not all labelled: %s of %s" %
               (walk.sql("SELECT COUNT(*) FROM [Point Annotation]"), placed))
    walk.screenshot("cad-labels.png")


def open_the_line_and_text_entry(walk):
    # The CAD workspace's line entry and Add Text: each opens beside the plan on its packet and
    # closes again without writing.
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    lines = walk.sql("SELECT COUNT(*) FROM Line")
    texts = walk.sql("SELECT COUNT(*) FROM Text")
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "l"], check=True)
    entry = walk.window("Enter Line Work")
    walk.screenshot("cad-line-entry.png")
    walk.layouts[148] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[148]
    walk.click_control(entry, 148, 2)
    walk.gone(entry, 10, "Enter Line Work (Close)")
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "t"], check=True)
    text = walk.window("Text")
    walk.screenshot("cad-add-text.png")
    walk.key(text, "Escape")
    walk.gone(text, 10, "Text (Escape)")
    if walk.sql("SELECT COUNT(*) FROM Line") != lines or walk.sql("SELECT COUNT(*) FROM Text") != texts:
        raise StepFailed("closing the entry dialogs wrote records")


def open_the_curve_and_arc_entry(walk):
    # The CAD menu's curve and arc entry open the line work dialog on their own tab, each beside
    # the plan, and close again without writing.
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    counts = [walk.sql(f"SELECT COUNT(*) FROM {table}") for table in ("Line", "Curve", "Arc")]
    walk.layouts[148] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[148]
    for key, shot in (("u", "cad-edit-packet.png"), ("a", "cad-edit-arc.png")):
        walk.click(main, *CAD_MENU)
        walk.run(["xdotool", "key", key], check=True)
        entry = walk.window("Enter Line Work")
        walk.screenshot(shot)
        walk.click_control(entry, 148, 2)
        walk.gone(entry, 10, "Enter Line Work (Close)")
    if [walk.sql(f"SELECT COUNT(*) FROM {table}") for table in ("Line", "Curve", "Arc")] != counts:
        raise StepFailed("closing the curve and arc entry wrote records")


DXF_IMPORT_OTHER_TAB = (150, 14)   # the Import dialog's Other tab, in dialog units
DXF_FILES = 2                       # the drawing filter's row there: after the comma-delimited and NMEA rows


def import_a_dxf_drawing(walk):
    """File > Import of a designer's DXF drawing (written with ezdxf beside the project's points):
    a kerb LINE and a light-weight polyline with an arc on layer "Design", a manhole CIRCLE, a TEXT,
    and an insertion of a block of two lines turned a quarter turn. Every entity becomes project
    points, lines, arcs and a text on the drawing's layer; the block's lines land where ezdxf puts
    them."""
    rows = walk.sql("SELECT Easting, Northing FROM Point WHERE Easting < 1e300 AND Northing < 1e300 "
                    "AND Easting IS NOT NULL AND Northing IS NOT NULL LIMIT 1")
    e0, n0 = (float(rows[0][0]), float(rows[0][1])) if rows else (1000.0, 2000.0)
    path = os.path.join(walk.work, "design.dxf")
    make = ("import ezdxf, sys\n"
            "e, n = float(sys.argv[2]), float(sys.argv[3])\n"
            "doc = ezdxf.new('R2000')\n"
            "doc.layers.add('Design', color=1)\n"
            "msp = doc.modelspace()\n"
            "a = {'layer': 'Design'}\n"
            "msp.add_line((e + 5, n + 5), (e + 25, n + 5), dxfattribs=a)\n"
            "msp.add_lwpolyline([(e + 25, n + 5, 0, 0, 0.5), (e + 25, n + 15, 0, 0, 0), (e + 5, n + 15, 0, 0, 0)],"
            " format='xyseb', dxfattribs=a)\n"
            "msp.add_circle((e + 15, n + 10), 1.5, dxfattribs=a)\n"
            "msp.add_text('Kerb design', dxfattribs={'layer': 'Design', 'insert': (e + 6, n + 6), 'height': 1.0})\n"
            "b = doc.blocks.new('POSTS')\n"
            "b.add_line((0, 0), (4, 0))\n"
            "b.add_line((4, 0), (4, 2))\n"
            "msp.add_blockref('POSTS', (e + 30, n + 5), dxfattribs={'layer': 'Design', 'rotation': 90})\n"
            "doc.saveas(sys.argv[1])\n")
    walk.run(["/usr/bin/python3", "-c", make, path, repr(e0), repr(n0)], check=True)
    before = {t: int(walk.sql("SELECT COALESCE(MAX([%s]), 0) FROM [%s]" % (k, t))[0][0])
              for t, k in (("Line", "Line ID"), ("Arc", "Arc ID"), ("Text", "Text ID"))}
    main = walk.main
    # The Survey workspace (the View menu's first item), its Common Tasks scrolled back to Import.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    dialog = open_import_on(walk, DXF_IMPORT_OTHER_TAB, DXF_FILES, scroll_up=max(4, COMMON_TASKS_EXPORT - 3))
    walk.screenshot("dxf-import-filter.png")
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.until_answered(lambda: not walk.windows("Import"), 60, "the Import dialog stayed open after the drawing import")
    lines = walk.until(lambda: walk.sql("SELECT printf('%%.3f %%.3f %%.3f %%.3f', a.Easting - %r, a.Northing - %r, "
                                        "b.Easting - %r, b.Northing - %r), l.Name FROM Line x JOIN Point a ON "
                                        "a.PointID = x.StartPointID JOIN Point b ON b.PointID = x.EndPointID JOIN Layer l "
                                        "ON l.LayerID = x.LayerID WHERE x.[Line ID] > %d ORDER BY 1"
                                        % (e0, n0, e0, n0, before["Line"])) or None, 30,
                       "the drawing's lines are not in the project")
    walk.note("drawing lines relative to (%.3f, %.3f): %s" % (e0, n0, lines))
    # The block's lines turned a quarter turn about its insertion point (30, 5): (30, 5)-(30, 9)
    # and (30, 9)-(28, 9), as ezdxf's virtual entities give them.
    want = sorted([["5.000 5.000 25.000 5.000", "Design"], ["25.000 15.000 5.000 15.000", "Design"],
                   ["30.000 5.000 30.000 9.000", "Design"], ["30.000 9.000 28.000 9.000", "Design"]])
    if sorted(lines) != want:
        raise StepFailed("the drawing gave the lines %s, not %s" % (lines, want))
    arcs = walk.sql("SELECT COUNT(*) FROM Arc WHERE [Arc ID] > %d" % before["Arc"])
    texts = walk.sql("SELECT TextExpression FROM Text WHERE [Text ID] > %d" % before["Text"])
    if arcs != [["2"]] or texts != [["Kerb design"]]:
        raise StepFailed("the drawing gave %s arcs and the texts %s, not 2 and 'Kerb design'" % (arcs, texts))
    walk.screenshot("dxf-imported.png")
    # The plan of the CAD workspace with the drawing's records among the project's.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.screenshot("dxf-imported-plan.png")


def open_the_feature_code_processing(walk):
    # CAD > Feature Code Processing stays greyed while the project has neither a current selection
    # nor a stored selection set (the walk's imports leave none): its letter opens no dialog and
    # nothing is written. (The dialog itself is pictured by fc_dialogs_shot.)
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    lines = walk.sql("SELECT COUNT(*) FROM Line")
    walk.click(main, *CAD_MENU)
    walk.screenshot("fc-processing-menu.png")
    walk.run(["xdotool", "key", "f"], check=True)
    if walk.windows("Feature Code Processing"):
        raise StepFailed("the greyed feature code processing opened its dialog")
    walk.run(["xdotool", "key", "Escape"], check=True)
    if walk.sql("SELECT COUNT(*) FROM Line") != lines:
        raise StepFailed("the greyed feature code processing wrote line work")


SURVEY_DATA_LAYERS, SURVEY_DATA_LAYERS_GRID = 2031, 1572  # the survey data layers dialog and its grid
SURVEY_DATA_ROW = 19             # its rows' height in pixels (the header row first)
SURVEY_DATA_KIND_COLUMN = 150    # the width of its first column (the kinds), in pixels
TERRESTRIAL_ROW = 3              # the terrestrial observations' row, after the two kinds of vectors


def project_settings(walk):
    """The project's settings file, read as the program writes it (sections of key=value)."""
    import configparser
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    ini.read(os.path.join(walk.project, "qvx_v160.ini"), encoding="latin-1")
    return ini


def draw_the_observations_on_a_layer(walk):
    """CAD > Survey Data Layers: the surveyor opens the terrestrial observations' layer cell, drops
    its list of the project's layers down and takes the second (the first is where the line work
    goes while nothing is chosen); OK keeps the choice in the project settings and draws every
    observed pair of points once as a Line on that layer, in one undoable step."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    layers = sorted(walk.sql("SELECT Name, LayerID FROM Layer"), key=lambda row: row[0].encode())
    if not layers:
        raise StepFailed("the project has no layers to choose from")
    name, layer = layers[1 if len(layers) > 1 else 0]
    # The observed pairs of points, each once: terrestrial and laser observations between the
    # points of their set-ups, reduced ones between their points; excluded ones left out.
    pairs = int(walk.sql(
        "SELECT COUNT(*) FROM (SELECT DISTINCT MIN(a, b), MAX(a, b) FROM ("
        " SELECT s.PointID AS a, t.PointID AS b FROM [Terrestrial Observation] o"
        "  JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.TerrestrialSetupID"
        "  JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID WHERE o.ObservationStatus = 0"
        " UNION ALL SELECT s.PointID, t.PointID FROM [Laser Observation] o"
        "  JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.InstrumentSetupID"
        "  JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID WHERE o.ObservationStatus = 0"
        " UNION ALL SELECT FromPointID, ToPointID FROM [Reduced Observation] WHERE ObservationStatus = 0)"
        " WHERE a <> 0 AND b <> 0)")[0][0])
    before = int(walk.sql("SELECT COUNT(*) FROM Line WHERE LayerID = %s" % layer)[0][0])
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    dialog = walk.window("Survey Data Layers")
    walk.layouts[SURVEY_DATA_LAYERS] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[
        SURVEY_DATA_LAYERS]
    width, height, controls = walk.layouts[SURVEY_DATA_LAYERS]
    pw, ph = walk.size(dialog)
    x, y, w, h = controls[SURVEY_DATA_LAYERS_GRID]
    cell = (x * pw / width + 2 + SURVEY_DATA_KIND_COLUMN + 60,
            y * ph / height + 2 + SURVEY_DATA_ROW * TERRESTRIAL_ROW + SURVEY_DATA_ROW / 2)
    # A click makes the cell current, the next one opens its list box, a third gives that the
    # keyboard, and F4 drops the list down (the project's layers by name, then None); the second
    # layer is taken.
    walk.click(dialog, *cell)
    walk.click(dialog, *cell)
    walk.click(dialog, cell[0] + 60, cell[1])
    walk.run(["xdotool", "key", "F4"], check=True)
    walk.screenshot("survey-data-layers.png")
    walk.run(["xdotool", "key", "Home"] + ["Down"] * (len(layers) > 1) + ["Return"], check=True)
    walk.screenshot("survey-data-layers-chosen.png")
    walk.click_control(dialog, SURVEY_DATA_LAYERS, 1)
    walk.gone(dialog, 30, "Survey Data Layers (OK)")
    # The dialog goes from the screen first; the settings and the line work are written after it,
    # so both are waited for (a loaded machine took longer than one look).
    def written():
        kept = project_settings(walk).get("Survey Data Layers", "TerrObs Layer ID", fallback=None)
        lines = int(walk.sql("SELECT COUNT(*) FROM Line WHERE LayerID = %s" % layer)[0][0]) - before
        return (kept, lines) if kept == layer and lines >= pairs else None

    try:
        kept, lines = walk.until(written, 30, "the layer's settings and line work were not written")
    except StepFailed:
        kept = project_settings(walk).get("Survey Data Layers", "TerrObs Layer ID", fallback=None)
        lines = int(walk.sql("SELECT COUNT(*) FROM Line WHERE LayerID = %s" % layer)[0][0]) - before
    walk.note("survey data layers: %s chosen (layer %s), the settings keep %s; %s observed pairs"
              % (name, layer, kept, pairs))
    if kept != layer:
        raise StepFailed("the settings keep layer %s for the terrestrial observations, not %s (%s)" % (kept, layer, name))
    walk.note("line work on %s: %d new lines" % (name, lines))
    if pairs == 0 or lines != pairs:
        raise StepFailed("%d new lines on %s for %d observed point pairs" % (lines, name, pairs))
    walk.screenshot("survey-data-layers-drawn.png")


KEYIN_POINT = 2076               # the key-in point dialog
KEYIN_NAME, KEYIN_EAST, KEYIN_NORTH, KEYIN_ELEVATION, KEYIN_ADD = 1795, 1445, 1446, 1447, 7540
LAYER_VISIBILITY, LAYER_LIST = 118, 1026  # the layer visibility dialog and its list of layers


def key_in_a_point_in_the_cad_plan(walk):
    """The list bar's Tools > Key In Point over the CAD workspace's plan: a point typed in by its
    grid coordinates among the project's points is written with Add and drawn in the open plan at
    once, its name beside it; Close leaves it there."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    rows = walk.sql("SELECT AVG(Easting), AVG(Northing) FROM Point WHERE Easting < 1e300 AND Northing < 1e300")
    east, north = float(rows[0][0]) + 3.0, float(rows[0][1]) - 4.0
    box = mdi_box(walk)
    before, area = plan_pixels(walk, walk.screenshot("keyin-plan-before.png"), box)
    walk.click(main, *LIST_BAR_TOOLS)
    walk.click(main, *TOOLS_FIRST_ITEM)
    dialog = walk.window("Key In Point")
    walk.layouts[KEYIN_POINT] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[KEYIN_POINT]
    for control, text in ((KEYIN_NAME, "KP1"), (KEYIN_EAST, "%.3f" % east), (KEYIN_NORTH, "%.3f" % north),
                          (KEYIN_ELEVATION, "12.500")):
        walk.click_control(dialog, KEYIN_POINT, control)
        walk.key(dialog, "ctrl+a")
        walk.type(dialog, text)
    walk.screenshot("keyin-in-cad.png")
    walk.click_control(dialog, KEYIN_POINT, KEYIN_ADD)
    point = walk.until(lambda: walk.sql("SELECT Easting, Northing FROM Point WHERE Name = 'KP1'") or None, 20,
                       "the keyed-in point KP1 is not in the project")
    walk.note("keyed-in point KP1 at %s (typed %.3f %.3f)" % (point, east, north))
    if abs(float(point[0][0]) - east) > 0.001 or abs(float(point[0][1]) - north) > 0.001:
        raise StepFailed("KP1 was stored at %s, not at %.3f %.3f" % (point, east, north))
    walk.click_control(dialog, KEYIN_POINT, 2)
    walk.gone(dialog, 10, "Key In Point (Close)")
    after, area_after = plan_pixels(walk, walk.screenshot("keyin-plan-after.png"), box)
    walk.note("the plan %s drew %d pixels before the key-in, %d after (%s)" % (area, before, after, area_after))
    if after <= before:
        raise StepFailed("the open plan did not draw the keyed-in point: %d drawn pixels before, %d after"
                         % (before, after))


def hide_a_layer_in_one_of_two_plan_windows(walk):
    """Window > New Window opens a second window onto the CAD plan, Window > Tile puts the two side
    by side; CAD > Layer Visibility in the new window hides the layer of the observation line work
    and the drawing: that window no longer draws them, the first still does. The second window is
    closed again."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    # The Window menu, four to the right of the CAD menu.
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "Right", "Right", "Right", "Right", "n"], check=True)
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "Right", "Right", "Right", "Right", "t"], check=True)
    x0, y0, x1, y1 = mdi_box(walk)
    halves = [(x0, y0, (x0 + x1) // 2, y1), ((x0 + x1) // 2, y0, x1, y1)]
    shot = walk.screenshot("two-plan-windows.png")
    shown = [plan_pixels(walk, shot, half)[0] for half in halves]
    walk.click(main, *CAD_MENU)
    walk.run(["xdotool", "key", "v"], check=True)
    dialog = walk.window("Layer Visibility")
    walk.layouts[LAYER_VISIBILITY] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[
        LAYER_VISIBILITY]
    walk.screenshot("layer-visibility.png")
    walk.key(dialog, "alt+h")
    walk.screenshot("layer-visibility-hidden.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 10, "Layer Visibility (OK)")
    shot = walk.screenshot("two-plan-windows-hidden.png")
    hidden = [plan_pixels(walk, shot, half)[0] for half in halves]
    walk.note("two plan windows: %s drawn pixels, %s after hiding every layer in the active one" % (shown, hidden))
    # The points of the field files lie on no layer and stay; the line work and the drawing go.
    kept = [i for i in range(2) if abs(hidden[i] - shown[i]) <= shown[i] * 0.02]
    lost = [i for i in range(2) if shown[i] - hidden[i] >= max(100, shown[i] * 0.1)]
    if len(kept) != 1 or len(lost) != 1:
        raise StepFailed("hiding the layers in one window changed the plans from %s to %s drawn pixels" % (shown, hidden))
    # The new window closes again (Ctrl+F4), the first stays.
    walk.run(["xdotool", "key", "ctrl+F4"], check=True)


def thumbnail_drawn(walk):
    """The zoom navigator's thumbnail as the program keeps it with the project (thmbnail.bmp):
    its pixels that are not its background (the corner's colour), and when it was written."""
    path = os.path.join(walk.project, "thmbnail.bmp")
    if not os.path.exists(path):
        return None, 0
    ppm = subprocess.run(["convert", path, "ppm:-"], stdout=subprocess.PIPE, check=True).stdout
    # A binary PPM: "P6", width, height, 255, then the pixels.
    fields = ppm.split(maxsplit=4)
    raw = fields[4]
    corner = raw[:3]
    return sum(1 for i in range(0, len(raw) - 2, 3) if raw[i:i + 3] != corner), os.path.getmtime(path)


SHOW_ALL, HIDE_ALL = 3, 4        # the layer visibility dialog's buttons


def run_layer_visibility(walk, button):
    """CAD > Layer Visibility with Show All or Hide All pressed, then OK."""
    walk.click(walk.main, *CAD_MENU)
    walk.run(["xdotool", "key", "v"], check=True)
    dialog = walk.window("Layer Visibility")
    walk.layouts[LAYER_VISIBILITY] = dialog_layouts(os.path.join(SOURCE, "resources", "plavet", "Plavet.ui"))[
        LAYER_VISIBILITY]
    walk.click_control(dialog, LAYER_VISIBILITY, button)
    walk.click_control(dialog, LAYER_VISIBILITY, 1)
    walk.gone(dialog, 10, "Layer Visibility (OK)")
    walk.idle()


def hidden_layers_leave_the_navigator_and_stay_hidden(walk):
    """CAD > Layer Visibility hides every layer in the CAD plan: the zoom navigator's thumbnail is
    drawn again without the drawing and the observation line work (fewer drawn pixels), and the
    project's settings keep the hidden layers (their ids). File > Exit and the program started
    again on the project: the CAD plan opens with those layers hidden; Show All brings them back."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.idle()
    # The navigator draws what the plan shows: every layer first.
    run_layer_visibility(walk, SHOW_ALL)
    before, _ = walk.until(lambda: thumbnail_drawn(walk) if thumbnail_drawn(walk)[0] else None, 20,
                           "the zoom navigator wrote no thumbnail")
    run_layer_visibility(walk, HIDE_ALL)
    after, _ = walk.until(lambda: (lambda t: t if t[0] < before * 0.95 else None)(thumbnail_drawn(walk)), 20,
                          "the zoom navigator still draws the hidden layers (%d drawn pixels before hiding, %d after)"
                          % (before, thumbnail_drawn(walk)[0]))
    walk.screenshot("navigator-layers-hidden.png")
    walk.note("zoom navigator: %d drawn pixels with every layer shown, %d with every layer hidden" % (before, after))
    layers = sorted(int(r[0]) for r in walk.sql("SELECT LayerID FROM Layer"))
    kept = project_settings(walk).get("Layer Visibility", "Hidden Layer IDs", fallback="")
    walk.note("the project's settings keep the hidden layers %r; the project's layers %s" % (kept, layers))
    if sorted(int(v) for v in kept.split(",") if v) != layers:
        raise StepFailed("the project's settings keep the hidden layers %r, not every layer %s" % (kept, layers))
    shot = walk.screenshot("plan-layers-hidden.png")
    hidden_here = plan_pixels(walk, shot, mdi_box(walk))[0]
    exit_the_program(walk)
    # The program started again with the project on its command line, as the next day's work
    # starts it (the screen and its window manager stay).
    walk.anchors = []
    walk.app = subprocess.Popen([walk.program, walk.project], env=walk.env, cwd=walk.home, stdout=subprocess.DEVNULL,
                                stderr=open(walk.stderr_path, "a"))
    walk.main = walk.window(re.escape(PROJECT) + r" - Corvane Fenwold( - \[\w+\])?", 60)
    walk.anchor(walk.main)
    walk.idle()
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "c"], check=True)
    walk.idle()
    shot = walk.screenshot("plan-reopened.png")
    reopened = plan_pixels(walk, shot, mdi_box(walk))[0]
    run_layer_visibility(walk, SHOW_ALL)
    shot = walk.screenshot("plan-reopened-shown.png")
    shown = plan_pixels(walk, shot, mdi_box(walk))[0]
    walk.note("CAD plan: %d drawn pixels with the layers hidden, %d after the program started again, %d with Show All"
              % (hidden_here, reopened, shown))
    if not shown - reopened >= max(100, shown * 0.1):
        raise StepFailed("the CAD plan opened again draws %d pixels, with every layer shown %d: the hidden layers came "
                         "back visible" % (reopened, shown))


STEPS = FROM_FIELD_FILES + [
    ("label the points with a new annotation template", label_the_points),
    ("open the line entry and Add Text in the CAD workspace", open_the_line_and_text_entry),
    ("open the curve and arc entry in the CAD workspace", open_the_curve_and_arc_entry),
    ("import a DXF drawing", import_a_dxf_drawing),
    ("feature code processing is greyed in the CAD menu without a selection", open_the_feature_code_processing),
    ("draw the observations as line work on a layer from CAD > Survey Data Layers", draw_the_observations_on_a_layer),
    ("key in a point in the list bar's Tools and see it in the open CAD plan", key_in_a_point_in_the_cad_plan),
    ("hide the layers in one of two plan windows from CAD > Layer Visibility",
     hide_a_layer_in_one_of_two_plan_windows),
    ("hidden layers leave the zoom navigator and stay hidden when the project is opened again",
     hidden_layers_leave_the_navigator_and_stay_hidden),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
