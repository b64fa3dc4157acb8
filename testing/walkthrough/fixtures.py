#!/usr/bin/python3
"""Makes a project the walks start from, through the program as a user makes it (the walk
library's steps on a screen of its own), closes the program with File > Exit and keeps the
project folder under its name in the folder given:

    field_files  the shipped template's new project with the SDR and DC files imported and
                 recomputed (walklib.FIXTURE)
    geonet       that project with the GEONET pair 0759-3040 imported from RINEX (the navigation
                 file of 0759 in another folder), its baseline processed and saved (the gnss
                 walk's steps)

    /usr/bin/python3 testing/walkthrough/fixtures.py --program <build>/desktop/brannock \\
        --out <log folder> --into <projects folder> --project field_files

CTest runs each as walkthrough.fixture.<name> (the fixture walk_<name> of the walks that need
it); a walk run alone makes the one it needs itself.
"""
import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "walks"))
import walklib  # noqa: E402
from walklib import FIXTURE, FROM_FIELD_FILES, StepFailed, exit_the_program  # noqa: E402
import gnss  # noqa: E402

PROJECTS = {
    "field_files": FIXTURE,
    "geonet": FROM_FIELD_FILES + [
        ("import the GEONET pair's first station, its navigation file elsewhere",
         gnss.import_rinex_with_a_navigation_file_elsewhere),
        ("process the GEONET baseline from the Survey menu and save it", gnss.process_the_gps_baselines),
    ],
}


def keep_the_project(into, name):
    def keep(walk):
        if walk.alive():
            raise StepFailed("the program still runs: its project is not closed")
        os.makedirs(into, exist_ok=True)
        kept, part = os.path.join(into, name), os.path.join(into, name + ".part")
        shutil.rmtree(part, ignore_errors=True)
        shutil.copytree(walk.project, part)
        shutil.rmtree(kept, ignore_errors=True)
        os.rename(part, kept)
        walk.note("the project %s kept in %s" % (walk.project, kept))
    return keep


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--into", required=True)
    parser.add_argument("--project", required=True, choices=sorted(PROJECTS))
    args, rest = parser.parse_known_args()
    sys.argv = [sys.argv[0]] + rest
    # A project an earlier run kept is not this run's: a walk never starts from it if this one fails.
    shutil.rmtree(os.path.join(os.path.abspath(args.into), args.project), ignore_errors=True)
    steps = PROJECTS[args.project] + [
        ("File > Exit closes the project", exit_the_program),
        ("keep the project", keep_the_project(os.path.abspath(args.into), args.project)),
    ]
    sys.exit(walklib.main(steps, name="fixture." + args.project))
