#!/usr/bin/python3
"""The stand-alone feature code library editor, started from the list bar's Tools.

    /usr/bin/python3 programs.py --program <build>/desktop/brannock --out <folder>
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403


TOOLS_SCROLL_DOWN = (167, 425)  # the open Tools group's scroll arrow: one item a click
TOOLS_FEATURE_CODES = 6       # the feature code library editor among the Tools (command 34017)
# The window opens too narrow for its tool bars in one row: the last one has a row of its own,
# and the pages stand below the two rows.
EDITOR_POINT_STYLES_TAB = (209, 83)  # the editor's Point Styles page tab, in its window
EDITOR_FIRST_ICON = (57, 114)  # the first item of a page's list shown as large icons
EDITOR_EMPTY_LIST = (330, 300)  # a place of that list beside its items
PROPERTIES_CODE = (200, 48)  # the Properties dialog's code field, on its General page
PROPERTIES_ATTRIBUTES_TAB = (315, 19)  # its Attributes page tab
PROPERTIES_NEW_ATTRIBUTE = (53, 138)  # the Attributes page's New button
# The "Right click to add menu items" panel over a menu attribute's empty list of items.
PROPERTIES_MENU_ITEMS = (205, 274)
PROPERTIES_OK = (240, 338)


def open_the_feature_code_editor(walk):
    """The list bar's Tools > Feature Codes starts the feature code library editor: its window
    shows a new library from the template on the Feature Codes page, the View menu turns the list
    to details, and the Point Styles page shows the template's style. A right press on the style
    opens the item pop-up, whose Rename edits its caption in place (the library becomes modified);
    one beside it opens the view pop-up, whose Details turns the list. Closing the window asks to
    save, No ends the editor and leaves the desktop running."""
    main = walk.main
    walk.click(main, *VIEW_MENU)
    walk.run(["xdotool", "key", "Down", "Return"], check=True)
    walk.click(main, *LIST_BAR_TOOLS)
    # The group shows three items whole: scrolled until Feature Codes is the third.
    for _ in range(TOOLS_FEATURE_CODES - 3):
        walk.click(main, *TOOLS_SCROLL_DOWN)
    walk.screenshot("feature-editor-tools.png")
    walk.click(main, TOOLS_FIRST_ITEM[0], TOOLS_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    editor = walk.window("Untitled - Tamsel", 60)
    walk.screenshot("feature-editor.png")
    # View > Details.
    walk.key(editor, "alt+v")
    walk.run(["xdotool", "key", "d"], check=True)
    walk.screenshot("feature-editor-details.png")
    # The template's point style on its page, as large icons.
    walk.click(editor, *EDITOR_POINT_STYLES_TAB)
    walk.screenshot("feature-editor-point-styles.png")
    # A right press on the style opens the item pop-up; its Rename edits the caption in place,
    # and Enter renames the style (the library is then modified).
    walk.click(editor, *EDITOR_FIRST_ICON)
    walk.click(editor, *EDITOR_FIRST_ICON, button=3)
    walk.screenshot("feature-editor-item-popup.png")
    walk.run(["xdotool", "key", "m"], check=True)
    walk.key(editor, "ctrl+a")
    walk.run(["xdotool", "type", "--delay", "60", "Marker"], check=True)
    walk.screenshot("feature-editor-rename.png")
    walk.run(["xdotool", "key", "Return"], check=True)
    walk.window("Untitled - Tamsel\\*", 10)
    # A right press beside the items opens the other pop-up; its Details turns the list.
    walk.click(editor, *EDITOR_EMPTY_LIST, button=3)
    walk.screenshot("feature-editor-list-popup.png")
    walk.run(["xdotool", "key", "d"], check=True)
    walk.screenshot("feature-editor-renamed.png")
    walk.key(editor, "alt+F4")
    # The renamed style made the library modified: No to the save question.
    walk.run(["xdotool", "key", "alt+n"], check=True)
    walk.gone(editor, 20, "the feature code library editor (Alt+F4, No to the save question)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the feature code library editor")


def add_and_undo_a_feature_code_in_the_editor(walk):
    """The feature code library editor again from the list bar's Tools: Edit > New on its Feature
    Codes page adds a new feature code and opens its Properties dialog (picture kept); OK keeps the
    code, selected; Edit > Undo twice takes the dialog's change and then the code away again; closing
    asks to save the library and No ends the editor, leaving the desktop running."""
    main = walk.main
    walk.click(main, TOOLS_FIRST_ITEM[0], TOOLS_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    editor = walk.window("Untitled - Tamsel", 60)
    walk.key(editor, "alt+e")
    walk.run(["xdotool", "key", "n"], check=True)
    properties = walk.window("Feature Code - .*", 20)
    walk.screenshot("feature-editor-new-code-properties.png")
    walk.key(properties, "Return")
    walk.gone(properties, 10, "the new feature code's Properties (OK)")
    walk.window("Untitled - Tamsel\\*", 10)
    walk.screenshot("feature-editor-new-code.png")
    # Edit > Undo, the menu's first item: the dialog's change, then the new code.
    for _ in range(2):
        walk.key(editor, "alt+e")
        walk.run(["xdotool", "key", "Return"], check=True)
    walk.screenshot("feature-editor-new-code-undone.png")
    walk.key(editor, "alt+F4")
    walk.screenshot("feature-editor-save-question.png")
    walk.run(["xdotool", "key", "alt+n"], check=True)
    walk.gone(editor, 20, "the feature code library editor (No to the save question)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the feature code library editor")


def a_refused_code_keeps_the_dialog_open(walk):
    """A new feature code's Properties: a code the editor refuses ("M,H") and OK: the refusal shows
    and the dialog stays open on the code's page (it closed and the new code was dropped); the code
    mended and OK close it, and the editor lists the code."""
    main = walk.main
    walk.click(main, TOOLS_FIRST_ITEM[0], TOOLS_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    editor = walk.window("Untitled - Tamsel", 60)
    walk.key(editor, "alt+e")
    walk.run(["xdotool", "key", "n"], check=True)
    properties = walk.window("Feature Code - .*", 20)
    walk.click(properties, *PROPERTIES_CODE)
    walk.key(properties, "ctrl+a")
    walk.type(properties, "M,H")
    walk.key(properties, "Return")
    box = walk.until(lambda: [w for w in walk.windows(".+") if w not in (properties, editor, main)] or None, 20,
                     "OK with the code \"M,H\" said nothing")[0]
    walk.screenshot("feature-editor-refused-code.png")
    walk.key(box, "Return")
    walk.gone(box, 10, "the refusal's message")
    walk.settle()
    if properties not in walk.windows("Feature Code - .*"):
        raise StepFailed("the Properties dialog closed on a refused code")
    walk.screenshot("feature-editor-refused-code-dialog-open.png")
    walk.click(properties, *PROPERTIES_CODE)
    walk.key(properties, "ctrl+a")
    walk.type(properties, "MH")
    walk.key(properties, "Return")
    walk.gone(properties, 10, "the Properties dialog on OK with the code mended")
    walk.window("Untitled - Tamsel\\*", 10)
    walk.screenshot("feature-editor-refused-code-kept.png")
    walk.key(editor, "alt+F4")
    walk.run(["xdotool", "key", "alt+n"], check=True)
    walk.gone(editor, 20, "the feature code library editor (No to the save question)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the feature code library editor")


def a_menu_attribute_takes_its_items(walk):
    """A new feature code's Properties, Attributes page, New: a menu attribute "Kind". A right
    click on its list ("Right click to add menu items") opens the items' pop-up, whose New adds an
    item "Oak" (Add, then Close); OK, and the library saved holds the attribute with its item."""
    main = walk.main
    walk.click(main, TOOLS_FIRST_ITEM[0], TOOLS_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    editor = walk.window("Untitled - Tamsel", 60)
    walk.key(editor, "alt+e")
    walk.run(["xdotool", "key", "n"], check=True)
    properties = walk.window("Feature Code - .*", 20)
    walk.click(properties, *PROPERTIES_CODE)
    walk.key(properties, "ctrl+a")
    walk.type(properties, "TREE")
    walk.click(properties, *PROPERTIES_ATTRIBUTES_TAB)
    walk.click(properties, *PROPERTIES_NEW_ATTRIBUTE)
    named = walk.window("New Attribute", 20)
    walk.type(named, "Kind")
    walk.key(named, "Return")
    walk.gone(named, 10, "the New Attribute dialog on OK")
    walk.settle()
    walk.screenshot("feature-editor-menu-attribute.png")
    walk.click(properties, *PROPERTIES_MENU_ITEMS, button=3)
    walk.menu_open(20)
    walk.screenshot("feature-editor-menu-items-popup.png")
    walk.press("Down", "Return")
    item = walk.window("New Menu Item", 20)
    walk.type(item, "Oak")
    # Add takes the item and asks for the next one: Close ends there.
    walk.key(item, "Return")
    walk.settle()
    walk.key(walk.window("New Menu Item", 20), "Escape")
    walk.until(lambda: not walk.windows("New Menu Item") or None, 20, "the New Menu Item dialog stayed after Close")
    walk.settle()
    walk.screenshot("feature-editor-menu-item-added.png")
    walk.click(properties, *PROPERTIES_OK)
    walk.gone(properties, 10, "the Properties dialog on OK")
    library = os.path.join(walk.home, "trees.fcl")
    walk.key(editor, "ctrl+s")
    chooser = walk.window("Save As", 20)
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, library)
    walk.key(chooser, "Return")
    walk.until(lambda: os.path.exists(library) or None, 30, "the library was not saved as %s" % library)
    walk.gone(chooser, 20, "the Save As dialog")
    with open(library, "rb") as f:
        saved = f.read().decode("latin-1")
    walk.note("the saved library: %d characters, the item %s" % (len(saved), "there" if "Oak" in saved else "missing"))
    if "Kind" not in saved or "Oak" not in saved:
        raise StepFailed("the saved library lacks the menu attribute Kind or its item Oak")
    walk.key(editor, "alt+F4")
    walk.gone(editor, 20, "the feature code library editor (Alt+F4 after saving)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the feature code library editor")


def white_run_end(walk, shot, window, y, x0):
    """The last screen column of the run of white pixels that starts at (x0, y) of the window: the
    right edge of the list of the editor's page."""
    info = walk.run(["xwininfo", "-id", window])
    left = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    width, height, raw = walk.pixels(shot)
    row = top + y
    x = left + x0
    if raw[(row * width + x) * 3:(row * width + x) * 3 + 3] != b"\xff\xff\xff":
        raise StepFailed("the editor's list is not where the walk looks (%d, %d) in %s" % (x0, y, shot))
    while x + 1 < width and raw[(row * width + x + 1) * 3:(row * width + x + 1) * 3 + 3] == b"\xff\xff\xff":
        x += 1
    return x - left


def resize_the_feature_code_editor(walk):
    """The editor's window made larger, then smaller, as a user drags its border: the page's list
    follows the window's right edge each time (it kept its design size, and the tool bar stayed cut
    at "Fe"), the tool bar shows more of its buttons; closing the unchanged library asks nothing."""
    main = walk.main
    walk.click(main, TOOLS_FIRST_ITEM[0], TOOLS_FIRST_ITEM[1] + 2 * LIST_BAR_ITEM_SPACING)
    editor = walk.window("Untitled - Tamsel", 60)
    width, height = walk.size(editor)
    before = white_run_end(walk, walk.screenshot("feature-editor-design-size.png"), editor, 200, 40)
    for grow, name in ((300, "feature-editor-larger.png"), (-150, "feature-editor-smaller.png")):
        wanted = (width + grow, height + grow // 2)
        walk.run(["xdotool", "windowsize", editor, str(wanted[0]), str(wanted[1])], check=True)
        walk.until(lambda: walk.size(editor) == wanted or None, 20, "the editor's window did not take %dx%d" % wanted)
        walk.idle()
        edge = white_run_end(walk, walk.screenshot(name), editor, 200, 40)
        walk.note("the editor at %dx%d: its list ends at %d (%d at %dx%d)" % (wanted + (edge, before, width, height)))
        if abs((edge - before) - grow) > 4:
            raise StepFailed("the window grew by %d, its list's right edge moved from %d to %d: %s" % (grow, before, edge, name))
    walk.key(editor, "alt+F4")
    walk.gone(editor, 20, "the feature code library editor (Alt+F4)")
    if not walk.alive():
        raise StepFailed("the desktop ended with the feature code library editor")


STEPS = FROM_FIELD_FILES + [
    ("open the feature code library editor from the list bar's Tools", open_the_feature_code_editor),
    ("add a feature code in the editor and undo it", add_and_undo_a_feature_code_in_the_editor),
    ("a refused code on OK keeps the Properties dialog open, and the code", a_refused_code_keeps_the_dialog_open),
    ("a menu attribute's items added by a right click and saved", a_menu_attribute_takes_its_items),
    ("the editor's window made larger and smaller lays its controls out anew", resize_the_feature_code_editor),
]


if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
