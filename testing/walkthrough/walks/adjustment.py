#!/usr/bin/python3
"""The network adjustment from the Survey menu on the fixture project: the adjustment, its
weighting, observation groups, report, calibration points, styles and point constraints.

    /usr/bin/python3 adjustment.py --program <build>/desktop/brannock --out <folder>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


def adjust_the_network(walk):
    """Survey > Adjust > Adjust Network on the project the walk has made: back in the Survey
    workspace, the Adjust popup is opened (its picture kept) and the adjustment run. Every message
    the run shows is answered and kept. The run either tells why it cannot adjust in a message box
    or writes its results: an adjustment source row (type 50), a Point Adjustment Info row per
    adjusted point and the "Network Adjustment Params" row."""
    main = walk.main
    # The View menu's first item is the Survey workspace (its letter is the status bar's too).
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    before = walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 50")[0][0]
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.screenshot("adjust-menu.png")
    walk.run(["xdotool", "key", "a"], check=True)
    answered = walk.answer_messages()
    if not walk.alive():
        raise StepFailed("the program ended during the adjustment")
    sources = walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 50")[0][0]
    infos = walk.sql("SELECT COUNT(*) FROM [Point Adjustment Info]")[0][0]
    params = walk.sql("SELECT COUNT(*) FROM [Network Adjustment Params]")[0][0]
    walk.note("adjustment: %s message boxes, %s adjustment sources (%s before), %s point adjustment rows, "
              "%s network parameter rows" % (answered, sources, before, infos, params))
    walk.screenshot("adjust-done.png")
    if int(sources) == 1 and int(infos) > 0 and int(params) == 1:
        return
    if answered == 0:
        raise StepFailed("the adjustment wrote no results (%s sources, %s point rows, %s parameter rows) and "
                         "told nothing" % (sources, infos, params))


def look_at_the_weighting_strategy(walk):
    """Survey > Adjust > Weighting Strategy after the adjustment. The command builds the network
    first: where that refuses (the walk's project has vectors the network cannot take) it tells why
    in message boxes, answered and kept; otherwise the dialog shows the GPS tab with its strategy,
    weighting kind and the category's observations. Cancel writes nothing."""
    main = walk.main
    settings = os.path.join(walk.project, "qvx_v160.ini")
    before = open(settings, encoding="latin-1").read() if os.path.exists(settings) else ""
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.run(["xdotool", "key", "w"], check=True)
    answered = 0
    deadline = walk.deadline(10)
    dialog = None
    while not deadline.over() and not dialog:
        dialog = (walk.windows("Weighting Strategy") or [None])[0]
        if not dialog:
            answered += walk.answer_messages()
    walk.note("weighting strategy: %s message boxes answered, dialog %s" % (answered, "shown" if dialog else "not shown"))
    if dialog:
        walk.screenshot("weighting-strategy.png")
        walk.key(dialog, "Escape")
        walk.gone(dialog, 10, "Weighting Strategy (Escape)")
    elif answered == 0:
        raise StepFailed("the weighting strategy neither opened nor told why")
    after = open(settings, encoding="latin-1").read() if os.path.exists(settings) else ""
    changed = [line for line in after.splitlines() if line not in before.splitlines() and
               not line.startswith("Current Category")]
    if changed:
        raise StepFailed("the weighting strategy closed without OK wrote " + "; ".join(changed))


CATEGORIES, PARAMETER_GROUPS, PARAMETER_GROUP, VARIANCE_GROUPS = 4025, 4049, 4048, 4019  # adjustment templates
GROUP_EDIT, CATEGORY_TABS, CATEGORY_LIST = 4016, 4106, 4025


def look_through_the_observation_groups(walk):
    """Survey > Adjust > Observations, Parameter Groups and Variance Component Groups: the
    observation categories open on the GPS tab (picture kept), a right click on a vector opens the
    remove menu at the click (picture kept), the geoid tab is chosen with the
    arrow keys (picture kept) and the dialog cancelled; the parameter groups show the GPS default
    group, whose member dialog opens with Edit (both pictures kept) and is cancelled; the variance
    component groups are shown (picture kept). The managers save on closing: the project then holds
    its three default parameter group rows. Each command first builds the network; when the
    project's network cannot be loaded the command tells why in a message box (kept) and shows no
    dialog, as the adjustment does."""
    walk.layouts.update(dialog_layouts(os.path.join(SOURCE, "resources", "tarkel", "Tarkel.ui")))
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)

    def command(letter, title):
        """The command's dialog; None when a message box told why the network did not load."""
        walk.click(main, *SURVEY_MENU)
        walk.run(["xdotool", "key", "d"], check=True)
        walk.run(["xdotool", "key", letter], check=True)
        deadline = walk.deadline(20)
        told = 0
        while not deadline.over():
            shown = walk.windows(title)
            if shown:
                return shown[0]
            told += walk.answer_messages()
            if told and not walk.windows("Corvane Fenwold"):
                if not walk.windows(title):
                    return None
        raise StepFailed("no window titled \"%s\" appeared and no message told why" % title)

    categories = command("o", "Observation Categories")
    if categories is None:
        walk.note("observation groups: the network did not load; its message is kept")
        return
    walk.screenshot("category-gps.png")
    # A right click on a vector opens the remove menu where it was clicked (picture kept); Escape
    # closes the menu and leaves the list as it was.
    x, y = walk.control(categories, CATEGORIES, CATEGORY_LIST, row=2)
    walk.click(categories, x, y, button=3)
    walk.screenshot("category-remove-menu.png")
    walk.press("Escape")
    if not walk.windows("Observation Categories"):
        raise StepFailed("Escape on the remove menu closed the observation categories")
    # The first tab takes the focus; the arrow keys go on to the geoid tab.
    _, y = walk.control(categories, CATEGORIES, CATEGORY_TABS)
    walk.click(categories, 24, y)
    walk.key(categories, "Right", "Right")
    walk.screenshot("category-geoid.png")
    walk.key(categories, "Escape")
    walk.gone(categories, 10, "the observation categories")

    groups = command("p", "Parameter Groups")
    if groups is None:
        raise StepFailed("the network loaded for the observations but not for the parameter groups")
    walk.screenshot("parameter-groups.png")
    walk.click_control(groups, PARAMETER_GROUPS, GROUP_EDIT)
    members = walk.window("Parameter Group")
    walk.screenshot("parameter-group-members.png")
    walk.key(members, "Escape")
    walk.gone(members, 10, "the parameter group's members")
    walk.key(groups, "Escape")
    walk.gone(groups, 10, "the parameter groups")

    variances = command("v", "Variance Component Groups")
    if variances is None:
        raise StepFailed("the network loaded for the observations but not for the variance component groups")
    walk.screenshot("variance-groups.png")
    walk.key(variances, "Escape")
    walk.gone(variances, 10, "the variance component groups")
    if not walk.alive():
        raise StepFailed("the program ended while the groups were shown")
    defaults = walk.sql("SELECT COUNT(*) FROM [Transformation Parameter Group] WHERE COALESCE(Name, '') = ''")[0][0]
    walk.note("observation groups: %s default parameter group rows" % defaults)
    if int(defaults) != 3:
        raise StepFailed("the project holds %s default parameter group rows, not 3" % defaults)


def open_the_adjustment_report(walk):
    """Survey > Adjust > Report Options... shows the seven section groups of the adjustment report,
    all checked in a new program (its picture kept), and OK closes it. Then Survey > Adjust >
    Adjustment Report: on a project whose adjustment wrote results the three report pages appear in
    the reports folder and xmllint reads them; where the adjustment wrote nothing the command is
    greyed and nothing is written."""
    main = walk.main
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.run(["xdotool", "key", "t"], check=True)
    dialog = walk.window("Adjustment Report Options", 20)
    walk.screenshot("report-options.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 10, "Adjustment Report Options")
    sources = int(walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 50")[0][0])
    folder = os.path.join(walk.project, "Reports", "3")
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.screenshot("report-menu.png")
    walk.run(["xdotool", "key", "r"], check=True)
    answered = walk.answer_messages()
    # A greyed item leaves the popup open.
    walk.run(["xdotool", "key", "Escape", "Escape", "Escape"], check=True)
    pages = ["AdjustmentReport.html", "AdjustContents.html", "AdjustmentFrame.html"]
    present = [p for p in pages if os.path.exists(os.path.join(folder, p))]
    walk.note("adjustment report: %d adjustment sources, %d message boxes, pages written: %s" %
              (sources, answered, present or "none"))
    if sources == 0:
        if present:
            raise StepFailed("the report of a project without an adjustment wrote " + ", ".join(present))
        return
    if present != pages:
        raise StepFailed("the adjustment report wrote %s of its three pages" % (present or "none"))
    for page in pages:
        r = subprocess.run(["xmllint", "--html", "--noout", os.path.join(folder, page)], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise StepFailed("xmllint does not read %s: %s" % (page, r.stdout.strip()[:300]))


def create_calibration_points_from_the_adjustment(walk):
    """Survey > Adjust > Create Calibration Points: on a WGS-84 adjustment the naming dialog opens
    (its picture kept) and OK with the kept names makes the derived coordinates (source type 54) or
    tells in a message box that there are no adjusted WGS-84 coordinates; otherwise the item is
    greyed and nothing is written."""
    main = walk.main
    before = int(walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 54")[0][0])
    # The survey view first: the step before leaves the CAD view, whose menu bar has no Survey menu
    # where this one is.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.run(["xdotool", "key", "n"], check=True)
    dialogs = walk.windows("Calibration Points")
    if not dialogs:
        # A greyed item leaves the popup open.
        walk.run(["xdotool", "key", "Escape", "Escape", "Escape"], check=True)
        after = int(walk.sql("SELECT COUNT(*) FROM SourceReference WHERE Type = 54")[0][0])
        walk.note("calibration points: the command is greyed; type-54 sources %d before, %d after" % (before, after))
        if after != before:
            raise StepFailed("a greyed calibration points command wrote a source")
        return
    dialog = dialogs[0]
    walk.screenshot("calibration-naming.png")
    walk.key(dialog, "Return")
    walk.gone(dialog, 10, "Calibration Points")
    answered = walk.answer_messages()
    if not walk.alive():
        raise StepFailed("the program ended while creating calibration points")
    rows = int(walk.sql("SELECT COUNT(*) FROM LLCoordinate c JOIN SourceReference s ON "
                        "s.ExternalFileReferenceID = c.HorizSourceRefID WHERE s.Type = 54")[0][0])
    walk.note("calibration points: %d message boxes, %d derived coordinates" % (answered, rows))
    if rows == 0 and answered == 0:
        raise StepFailed("calibration points wrote nothing and told nothing")


STYLE_LIBRARY = (250, 150, {30111: (7, 20, 170, 122), 30114: (185, 38, 58, 14)})  # the library dialog
# The sheet's tabs (from its top left) and the picture of each page.
STYLE_PAGES = [((57, 26), "style-controls.png"), ((169, 26), "style-precision.png"),
               ((309, 26), "style-obs-defaults.png"), ((438, 26), "style-station-errors.png")]


def look_through_an_adjustment_style(walk):
    """Survey > Adjust > Adjustment Styles: the style library lists its styles; Edit on the first
    one opens the style's sheet, whose four pages (controls, relative precision, observation
    defaults, station errors) are shown one after the other by their tabs (a picture of each kept),
    and Cancel closes it, leaving the library, which is closed too."""
    main = walk.main
    walk.layouts[30110] = STYLE_LIBRARY
    # A dialog left open by an earlier step's keys in the CAD menu goes first (the calibration
    # step's Survey menu keys open the survey data layers there).
    for left in walk.windows("Survey Data Layers"):
        walk.key(left, "Escape")
        if left in walk.windows("Survey Data Layers"):
            walk.key(left, "Escape")
        if left in walk.windows("Survey Data Layers"):
            walk.key(left, "alt+F4")
    if walk.windows("Survey Data Layers"):
        walk.note("adjustment style sheet: not walked, the survey data layers left open by an earlier step "
                  "would not close")
        return
    # The survey view first: its menu bar holds the Survey menu.
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.run(["xdotool", "key", "s"], check=True)
    library = walk.window("Style Library", 20)
    before = set(walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split())
    walk.click_control(library, 30110, 30111, 0)
    walk.click_control(library, 30110, 30114)
    sheet = walk.until(lambda: next(iter(set(walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split())
                                         - before), None), 20, "Edit showed no style sheet")
    title = walk.run(["xdotool", "getwindowname", sheet]).strip()
    for tab, picture in STYLE_PAGES:
        walk.click(sheet, *tab)
        walk.screenshot(picture)
    walk.key(sheet, "Escape")
    walk.gone(sheet, 10, title)
    if not walk.alive():
        raise StepFailed("the program ended while the style sheet was open")
    walk.key(library, "Escape")
    walk.gone(library, 10, "Style Library")
    walk.note("adjustment style sheet: \"%s\" shown on its four pages and cancelled" % title)


def look_at_the_point_constraints(walk):
    """Survey > Adjust > Point Constraints: the network's points in the grid with their grid
    coordinates and what holds each (its picture kept), or, when the network does not build, the
    message that tells why; Cancel closes it and nothing is written either way."""
    main = walk.main
    before = walk.sql("SELECT group_concat(NetworkFlowOut || FlowOut2 || FlowOut3) FROM Point")
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.click(main, *SURVEY_MENU)
    walk.run(["xdotool", "key", "d"], check=True)
    walk.run(["xdotool", "key", "c"], check=True)
    dialogs = walk.windows("Point Constraints")
    if dialogs:
        dialog = dialogs[0]
        walk.screenshot("constraints-grid.png")
        walk.key(dialog, "Escape")
        walk.gone(dialog, 10, "Point Constraints")
    else:
        # A network that does not build is told instead (the walk's result file vector lies far
        # outside the project's coordinate system, so its base has no position to start from).
        walk.screenshot("constraints-refused.png")
        answered = walk.answer_messages()
        walk.note("point constraints: the network did not build, %d message boxes answered" % answered)
        if answered == 0:
            raise StepFailed("the point constraints neither opened nor told why")
    if not walk.alive():
        raise StepFailed("the program ended while the point constraints were open")
    if walk.sql("SELECT group_concat(NetworkFlowOut || FlowOut2 || FlowOut3) FROM Point") != before:
        raise StepFailed("cancelling the point constraints changed what holds the points")
    if dialogs:
        walk.note("point constraints: the grid shown and cancelled, nothing written")


STEPS = FROM_FIELD_FILES + [
    ("adjust the network from the Survey menu", adjust_the_network),
    ("the weighting strategy after the adjustment", look_at_the_weighting_strategy),
    ("look through the observation groups from the Survey menu", look_through_the_observation_groups),
    ("the adjustment report's options and the report from the Survey menu", open_the_adjustment_report),
    ("create calibration points from the WGS-84 adjustment", create_calibration_points_from_the_adjustment),
    ("look through an adjustment style's pages from the Survey menu", look_through_an_adjustment_style),
    ("the point constraints grid from the Survey menu", look_at_the_point_constraints),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
