#!/usr/bin/python3
"""Point labels: a surveyor imports a field book, the plan writes each point's name beside it;
View > Point Labels with Elevation ticked for the whole project makes the plan write each point's
name and its elevation, both as the project database holds them (sqlite3), and the project's
options file keeps the choice.

What the plan writes is read from the state the program writes when CORVANE_VIEW_STATE names a
folder (see plan_mouse).

    /usr/bin/python3 testing/walkthrough/walks/point_labels.py \\
        --program build-test/desktop/brannock --out /tmp/point_labels
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib as wt  # noqa: E402
from walklib import StepFailed  # noqa: E402
import plan_mouse as pm  # noqa: E402

LABELS = 134                 # the point labels dialog's template
LABEL_LIST, ELEVATION_ROW = 1526, 2
WHOLE_PROJECT, OK = 1365, 1


def labels_of(state):
    return [text for _, text in state["labels"]] if state else []


def the_plan_writes_the_names(walk):
    names = {p[1] for p in pm.points(walk)}
    state = walk.until(lambda: (lambda s: s if s and names <= set(labels_of(s)) else None)(pm.plan_state(walk)), 30,
                       "the plan did not write every point's name")
    walk.note("labels before: %s" % sorted(labels_of(state))[:8])


def elevation_labels_for_the_whole_project(walk):
    walk.key(walk.main, "alt+v")
    walk.press("b")
    dialog = walk.window("Point Labels")
    walk.layouts[LABELS] = wt.dialog_layouts(os.path.join(wt.SOURCE, "resources", "brannock", "Brannock.ui"))[LABELS]
    walk.click_control(dialog, LABELS, LABEL_LIST, ELEVATION_ROW)
    walk.click_control(dialog, LABELS, WHOLE_PROJECT)
    walk.screenshot("point-labels-dialog.png")
    walk.click_control(dialog, LABELS, OK)
    walk.gone(dialog, 10, "Point Labels (OK)")

    # Each positioned point: its name, then its elevation when it has one.
    points = pm.points(walk)

    def expected(label, point):
        _, name, _, _, elevation = point
        if elevation is None:
            return label == name
        head, _, tail = label.rpartition(" ")
        try:
            return head == name and abs(float(tail) - elevation) < 0.0051
        except ValueError:
            return False

    def written():
        s = pm.plan_state(walk)
        texts = labels_of(s)
        ok = all(any(expected(t, p) for t in texts) for p in points)
        return s if s and ok else None

    try:
        walk.until(written, 30, "no labels with elevations")
    except StepFailed:
        raise StepFailed("the plan wrote %s for the points %s" %
                         (sorted(labels_of(pm.plan_state(walk)))[:10], [(p[1], p[4]) for p in points][:10]))
    walk.screenshot("point-labels-elevations.png")
    walk.note("labels after: %s" % sorted(labels_of(pm.plan_state(walk)))[:8])
    with open(os.path.join(walk.project, "options.ini"), encoding="utf-8", errors="replace") as f:
        options = f.read()
    if "[Elevation]" not in options or "[Name]" not in options:
        raise StepFailed("the options file does not keep the label choice:\n" + options)


STEPS = [("ask the program for its views' state", pm.ask_for_the_views_state)] + wt.FROM_FIELD_FILES + [
    ("the plan writes every point's name", the_plan_writes_the_names),
    ("View > Point Labels with Elevation for the whole project writes each point's elevation",
     elevation_labels_for_the_whole_project),
]

if __name__ == "__main__":
    sys.exit(wt.main(STEPS))
