#!/usr/bin/python3
"""A project in a folder of the surveyor's choosing: New Project's Browse opens the folder chooser,
the folder typed there becomes the one the dialog creates in (and the program's project folder
from then on), and OK makes the project there, opened in the program; File > Exit ends it.

    /usr/bin/python3 testing/walkthrough/walks/project_folder.py \\
        --program build-test/desktop/brannock --out /tmp/project_folder
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

NEW_PROJECT_BROWSE = 3      # the New Project dialog's Browse button
NEW_PROJECT_TARGET = 1042   # its line naming where the project goes
NAME = "Canal Survey"
CHOOSER = "Find Directory"  # the front end's folder chooser
CHOOSE_FROM_RIGHT, CHOOSE_FROM_BOTTOM = 50, 54   # its Choose button, from its bottom right corner


def new_project_in_a_folder_chosen_with_browse(walk):
    """The list bar's New Project; Browse shows the folder chooser; the path of a folder of jobs
    typed there and one click on Choose: the dialog names that folder as the one it creates in; the name typed
    and OK: the project's database is in that folder (none in the default one), and the program
    has it open."""
    jobs = os.path.join(walk.work, "Jobs 2027")
    os.makedirs(jobs)
    main = walk.main
    walk.click(main, 5 + (LIST_BAR_WIDTH - 15) // 2, LIST_BAR_FIRST_ITEM[1])
    dialog = walk.window("New Project")
    walk.screenshot("project-folder-new-project.png")
    walk.click_control(dialog, NEW_PROJECT, NEW_PROJECT_BROWSE)
    chooser = walk.window(CHOOSER, 30)
    walk.screenshot("project-folder-chooser.png")
    # The path typed, then one click on Choose (its place from the chooser's bottom right corner):
    # the chooser goes at that one click.
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, jobs)
    walk.settle()
    typed = walk.screenshot("project-folder-typed.png")
    width, height = walk.size(chooser)
    walk.click(chooser, width - CHOOSE_FROM_RIGHT, height - CHOOSE_FROM_BOTTOM)
    walk.settle()
    if chooser in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        raise StepFailed("one click on the folder chooser's Choose left it open (%s, %s)"
                         % (typed, walk.screenshot("project-folder-one-click.png")))
    shot = walk.screenshot("project-folder-chosen.png")
    walk.note("the dialog after Browse: " + shot)
    # The name, then OK: the project goes into the chosen folder.
    walk.click_control(dialog, NEW_PROJECT, 1006)
    walk.type(dialog, NAME)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "New Project")
    project = os.path.join(jobs, NAME)
    walk.until(lambda: os.path.isfile(os.path.join(project, "qvx_v160.MDB")) or None, 30,
               "no project database in %s: %s" % (project, os.listdir(jobs)))
    walk.project = project
    sheet = walk.window("Project Properties", 30)
    walk.screenshot("project-folder-properties.png")
    width, height = walk.size(sheet)
    walk.click(sheet, width - PROPERTY_SHEET_OK[0], height - PROPERTY_SHEET_OK[1])
    walk.gone(sheet, 10, "Project Properties (OK)")
    walk.until(lambda: walk.run(["xdotool", "getwindowname", main]).strip().startswith(NAME + " - ") or None, 30,
               "the main window does not name the new project: %r" % walk.run(["xdotool", "getwindowname", main]))
    walk.screenshot("project-folder-opened.png")
    default = os.path.join(walk.home, "Corvane Fenwold", "Projects", NAME)
    if os.path.exists(default):
        raise StepFailed("the project was made in the default folder %s as well" % default)


STEPS = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project in a folder chosen with Browse", new_project_in_a_folder_chosen_with_browse),
    ("File > Exit", exit_the_program),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
