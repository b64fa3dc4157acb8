#!/usr/bin/python3
"""The feature code library editor's hints: the pointer resting on a tool bar button shows the
short part of the button's hint as its tooltip and the long part in the status bar, read as a
screen reader reads them; moved away, the status bar shows the selection again.

    /usr/bin/python3 editor_hints.py --program <build>/desktop/brannock --out <folder>
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


TOOLS_SCROLL_DOWN = (167, 425)  # the open Tools group's scroll arrow: one item a click
TOOLS_FEATURE_CODES = 6       # the feature code library editor among the Tools (command 34017)
EDITOR_NEW_BUTTON = (13, 36)  # the File tool bar's New button, in the editor's window
EDITOR_EMPTY_LIST = (330, 300)  # a place of the page's list beside its items
STRINGS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))),
                       "resources", "lintrove", "Lintrove.strings")

READ_TEXTS = r"""
import dbus, sys
bus = dbus.bus.BusConnection(sys.argv[1])
a11y = dbus.bus.BusConnection(str(bus.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")))
ACC = "org.a11y.atspi.Accessible"
def walk(name, path, depth, inside):
    o = a11y.get_object(name, path)
    try:
        text = str(o.Get(ACC, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        role = str(o.GetRoleName(dbus_interface=ACC))
        children = o.GetChildren(dbus_interface=ACC)
    except dbus.DBusException as e:
        print("%s %s: %s" % (name, path, e), file=sys.stderr)
        return
    inside = inside or "Tamsel" in text
    if inside and text:
        print("%s\t%s" % (role, text.replace("\n", " ")))
    if depth < int(sys.argv[2]):
        for child_name, child_path in children:
            walk(str(child_name), str(child_path), depth + 1, inside)
walk("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", 0, False)
"""


def hint_of(number):
    """The text of a message of the editor's language file."""
    with open(STRINGS, encoding="utf-8") as f:
        for line in f:
            key, _, text = line.rstrip("\n").partition("\t")
            if key == str(number):
                return text
    raise StepFailed("message %d is not in %s" % (number, STRINGS))


def selection_text(count):
    """The status bar's selection text (message 22238) for that many selected items."""
    return hint_of(22238).replace("%1", str(count))


def shown_texts(walk, depth=14):
    """(role, text) of every object of the editor's windows as a screen reader reads them; with a
    depth of 2 only the application's own windows (its tool tip among them), which is read in a
    fraction of the time."""
    r = subprocess.run(["/usr/bin/python3", "-c", READ_TEXTS, walk.env["DBUS_SESSION_BUS_ADDRESS"], str(depth)],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed("the editor's windows could not be read over the accessibility bus: " + r.stderr.strip()[-300:])
    return [tuple(line.split("\t", 1)) for line in r.stdout.splitlines() if "\t" in line]


def texts_under_the_pointer_on_new(walk, editor):
    """The pointer put on the New button: the tool tip's window comes up (the program's own
    sign that the pointer has rested), and the editor's windows are read over the accessibility
    bus until they hold the tip (the application's windows alone, read in a fraction of the time
    of all its objects). The bus may show the tip later than the screen: it is read again while
    the tip is up, and when the tip has gone before the bus had it the pointer leaves the button
    and comes back (twice at most). With the tip on the screen and the programs at rest, three
    readings without it are the program's failure. Then all the texts are read, the pointer still
    on the button. (the tool tips' texts, all texts, the screenshot)"""
    hovers, rested = 0, 0
    while True:
        if hovers:
            walk.retried("the pointer put on New again: its tool tip went before the accessibility bus showed it")
            walk.run(["xdotool", "mousemove", "--window", editor, str(EDITOR_EMPTY_LIST[0]), str(EDITOR_EMPTY_LIST[1])],
                     check=True)
            walk.until(lambda: not walk.tool_tips(), 20, "the tool tip stayed with the pointer off the button")
        walk.run(["xdotool", "mousemove", "--window", editor, str(EDITOR_NEW_BUTTON[0]), str(EDITOR_NEW_BUTTON[1])],
                 check=True)
        hovers += 1
        tip = walk.tool_tip(30, "tool tip over the New button")
        walk.idle()
        shot = walk.screenshot("editor-hint-new.png")
        while True:
            quiet = walk.at_rest()
            over = shown_texts(walk, 2)
            if any(role == "tool tip" for role, _ in over):
                texts = shown_texts(walk)
                walk.note("the editor's windows with the pointer on New: %s; its texts: %s" % (over, texts))
                return [t for role, t in over if role == "tool tip"], texts, shot
            if tip not in walk.tool_tips():
                break
            rested = rested + 1 if quiet else 0
            if rested >= 3:
                walk.note("the editor's texts with the pointer on New: %s" % over)
                raise StepFailed("the tool tip over New is on the screen, but the accessibility bus shows none: %s (%s)"
                                 % (over, shot))
        if hovers == 3:
            walk.note("the editor's texts with the pointer on New: %s" % over)
            raise StepFailed("the tool tip over New went three times before the accessibility bus showed it (%s)" % shot)


def the_editors_hints(walk):
    """The list bar's Tools > Feature Codes opens the editor, its status bar showing the selection
    ("0 item(s) selected"). The pointer on the New button: its tooltip shows "New" (the hint's
    short part) and the status bar the long part, the whole hint nowhere; the pointer moved onto
    the page's list: the status bar shows the selection again. Closing the unchanged library asks
    nothing."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.click(main, *LIST_BAR_TOOLS)
    for _ in range(TOOLS_FEATURE_CODES - 3):
        walk.click(main, *TOOLS_SCROLL_DOWN)
    walk.click(main, TOOLS_FIRST_ITEM[0], TOOLS_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    editor = walk.window("Untitled - Tamsel", 60)
    walk.idle()
    hint = hint_of(22840)
    short, _, long = hint.partition("|")
    walk.run(["xdotool", "mousemove", "--window", editor, str(EDITOR_EMPTY_LIST[0]), str(EDITOR_EMPTY_LIST[1])], check=True)
    walk.idle()
    before = shown_texts(walk)
    walk.note("the editor's texts with the pointer on its list: %s" % before)
    tips, over, shot = texts_under_the_pointer_on_new(walk, editor)
    labels = [t for role, t in over if role == "label"]
    if long not in labels:
        raise StepFailed("the status bar does not show \"%s\" with the pointer on New: %s (%s)" % (long, labels, shot))
    if tips != [short]:
        raise StepFailed("the tooltip over New reads %s, not \"%s\" (%s)" % (tips, short, shot))
    if any(hint in t for t in tips + [t for _, t in over]):
        raise StepFailed("the whole hint \"%s\" is shown with the pointer on New (%s)" % (hint, shot))
    selection = selection_text(0)
    if selection not in [t for role, t in before if role == "label"]:
        raise StepFailed("the status bar did not show \"%s\" before the pointer was on New" % selection)
    walk.run(["xdotool", "mousemove", "--window", editor, str(EDITOR_EMPTY_LIST[0]), str(EDITOR_EMPTY_LIST[1])], check=True)
    walk.idle()
    labels = []

    def back():
        labels[:] = [t for role, t in shown_texts(walk) if role == "label"]
        return long not in labels and selection in labels
    try:
        walk.until(back, 10, "the status bar did not show the selection again")
    except StepFailed:
        shot = walk.screenshot("editor-hint-left.png")
        raise StepFailed("with the pointer back on the list the status bar shows %s, not \"%s\" (%s)"
                         % (labels, selection, shot))
    walk.screenshot("editor-hint-left.png")
    walk.key(editor, "alt+F4")
    walk.gone(editor, 20, "the feature code library editor (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the feature code library editor")


STEPS = [
    ("a session bus for a screen reader", a_session_bus_for_a_screen_reader),
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("the feature code library editor's hints under the pointer", the_editors_hints),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
