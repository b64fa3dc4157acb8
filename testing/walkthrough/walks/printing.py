#!/usr/bin/python3
"""Printing to a real queue of the machine's print system: the PDF printer's queue CUPS-PDF
(scripts/setup starts the scheduler and adds the queue when run by root) takes, from Qt's print
dialog, File > Print Report's recompute report and File > Plot's plan; the file the queue writes
for each job is read back (pdftoppm): the report's page as printed to a file, whose text
pdftotext reads, and the plan's marks.

    /usr/bin/python3 printing.py --program <build>/desktop/brannock --out <folder>
"""
import os
import pwd
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import walklib  # noqa: E402
from walklib import *  # noqa: E402,F401,F403

QUEUE = "CUPS-PDF"
PRINT_TO_FILE = "Print"  # the first letters of the print dialog's entry for a PDF file (a blank would open the list)


def queue_folder():
    """Where the PDF printer writes the jobs of this user: ~/PDF of the user's own home."""
    return os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")


def print_system():
    """The scheduler's state and the queue's device (lpstat)."""
    state = subprocess.run(["/usr/bin/lpstat", "-r"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    device = subprocess.run(["/usr/bin/lpstat", "-v", QUEUE], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    return state, device


def the_print_queue_is_there(walk):
    """The scheduler runs and has the queue CUPS-PDF, accepting jobs (lpstat). A scheduler that
    stopped since scripts/setup (a machine started again, a container of its own for the tests) is
    started again by root, as set-up does (scripts/print-queue)."""
    state, device = print_system()
    started = ""
    if state.returncode != 0 or "not running" in state.stdout or device.returncode != 0:
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "print-queue")
        run = subprocess.run(["bash", script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        started = run.stdout.strip()
        state, device = print_system()
    walk.note("print system: %s; %s" % (state.stdout.strip(), device.stdout.strip()))
    if state.returncode != 0 or "not running" in state.stdout:
        raise StepFailed("the print system's scheduler is not running (scripts/print-queue starts it as root): %s"
                         % (started or state.stdout.strip()))
    if device.returncode != 0 or "cups-pdf" not in device.stdout:
        raise StepFailed("the print system has no queue %s: %s" % (QUEUE, device.stdout.strip()))


def print_to_file(walk, what):
    """Qt's print dialog, as it comes up: its printer list (which has the keyboard first) takes
    "Print to File (PDF)" by its first letters, then Print (Alt+P) writes the file it names."""
    dialog = walk.window("Print", 30)
    walk.idle()
    walk.type(dialog, PRINT_TO_FILE)
    walk.idle()
    walk.screenshot("%s-print-dialog-file.png" % what)
    # Print, by its mnemonic (the printer list keeps the Return key).
    walk.key(dialog, "alt+p")


def print_to_the_queue(walk, what):
    """Qt's print dialog, as it comes up: its printer list takes the queue (typed into the list,
    which has the keyboard first), then Print (Alt+P). The PDF file the queue wrote for the job (in its
    folder, newer than the dialog): its path."""
    dialog = walk.window("Print", 30)
    walk.idle()
    walk.screenshot("%s-print-dialog.png" % what)
    started = time.time() - 1
    before = set(os.listdir(queue_folder())) if os.path.isdir(queue_folder()) else set()
    walk.type(dialog, QUEUE)
    walk.idle()
    walk.screenshot("%s-print-dialog-queue.png" % what)
    walk.key(dialog, "alt+p")
    walk.until(lambda: not walk.windows("Print") or None, 30, "the print dialog stayed open")

    def written():
        # The job's file: named after the job's title, which names the program's process.
        folder = queue_folder()
        if not os.path.isdir(folder):
            return None
        mine = "-job-%d" % walk.app.pid
        new = [os.path.join(folder, f) for f in os.listdir(folder)
               if f not in before and f.endswith(".pdf") and mine in f]
        new = [p for p in new if os.path.getmtime(p) >= started and os.path.getsize(p) > 0]
        return sorted(new, key=os.path.getmtime)[-1] if new else None

    path = walk.until(lambda: written() or walk.answer_messages(1) and None, 90,
                      "the queue %s wrote no file in %s for the %s" % (QUEUE, queue_folder(), what))
    # The PDF printer writes the file as the job runs: it is whole once the job has left the queue.
    job = re.search(r"job_(\d+)\.pdf$", path)

    def done():
        jobs = subprocess.run(["lpstat", "-o", QUEUE], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        return not job or not re.search(r"^%s-%s\s" % (re.escape(QUEUE), job.group(1)), jobs, re.M) or None
    walk.until(done, 90, "the queue %s kept the %s's job" % (QUEUE, what))
    walk.note("the %s printed to the queue %s: %s (%d bytes)" % (what, QUEUE, path, os.path.getsize(path)))
    return path


def dark_pixels(walk, pdf, base):
    """The first page of the PDF at 50 dots per inch (pdftoppm): its size and its dark pixels."""
    subprocess.run(["pdftoppm", "-r", "50", "-f", "1", "-singlefile", "-png", pdf, base], check=True, timeout=60)
    width, height, raw = walk.pixels(base + ".png")
    dark = {(x, y) for y in range(height) for x in range(width) if sum(raw[3 * (y * width + x):3 * (y * width + x) + 3]) < 450}
    return width, height, dark


def print_the_report_to_the_queue(walk):
    """File > Print Report twice, the recompute report chosen each time by its name in the dialog's
    list of the project's reports: first to the PDF file the dialog offers (pdftotext reads the names of the points with a
    position from it, and no "<null>" and no field code), then to the queue. The print system's
    PDF printer writes its file through PostScript, whose fonts keep no text pdftotext can read, so
    the queue's file is read as a picture: its first page is the page of the file, mark for mark."""
    found = [os.path.join(d, "Recompute.html") for d, _, fs in os.walk(os.path.join(walk.project, "Reports"))
             if "Recompute.html" in fs]
    if not found:
        raise StepFailed("no recompute report in the project's reports folder")
    report = found[0]
    direct = os.path.splitext(report)[0] + ".pdf"
    walk.key(walk.main, "alt+f")
    walk.idle()
    walk.run(["xdotool", "key", "r"], check=True)
    choose_report(walk, "Recompute (Recompute.html", "print-report-dialog.png")
    print_to_file(walk, "report")
    walk.until(lambda: not walk.windows("Print") or None, 30, "the print dialog stayed open")
    walk.until(lambda: os.path.exists(direct) or walk.answer_messages(1) and None, 60, "no report was printed to " + direct)
    text = walk.run(["pdftotext", "-layout", direct, "-"])
    # The points the report lists: the project's points whose names its page shows.
    page = re.sub(r"<[^>]+>", " ", open(report, encoding="utf-8", errors="replace").read())
    names = [r[0] for r in walk.sql("SELECT Name FROM Point") if re.search(r"(^|\s)%s(\s|$)" % re.escape(r[0]), page, re.M)]
    shown = [n for n in names if re.search(r"(^|\s)%s(\s|$)" % re.escape(n), text, re.M)]
    walk.note("the report printed to the file %s: %d of the report's %d points (%s)" % (direct, len(shown), len(names), ", ".join(shown)))
    if not names or len(shown) < len(names) or "<null>" in text or re.search(r"\[[A-Za-z$][^\]]*\]", text):
        raise StepFailed("the printed report shows %d of the report's %d points (missing %s), or <null> or a field code:\n%s"
                         % (len(shown), len(names), sorted(set(names) - set(shown))[:10], text[:1500]))

    walk.key(walk.main, "alt+f")
    walk.idle()
    walk.run(["xdotool", "key", "r"], check=True)
    choose_report(walk, "Recompute (Recompute.html")
    queued = print_to_the_queue(walk, "report")
    fw, fh, file_dark = dark_pixels(walk, direct, os.path.join(walk.out, "report-from-the-file"))
    qw, qh, queue_dark = dark_pixels(walk, queued, os.path.join(walk.out, "report-from-the-queue"))
    os.remove(queued)
    # The print system draws the glyphs again (its own rasteriser, a pixel or two aside): the pages
    # are compared by which cells of 12 by 12 pixels hold ink, the best of the small shifts (the same
    # page differs in some 6 % of its cells, a page 30 pixels off in all of them).
    def cells(dark, dx=0, dy=0):
        return {((x + dx) // 12, (y + dy) // 12) for x, y in dark}
    inked = cells(file_dark)
    differing = min(len(inked ^ cells(queue_dark, dx, dy)) for dx in range(-3, 4) for dy in range(-3, 4))
    walk.note("the report's first page: %dx%d from the file with %d dark pixels, %dx%d from the queue with %d; "
              "%d of its %d inked cells of 12 by 12 pixels inked in one only, shifted as they match best" % (fw, fh, len(file_dark), qw, qh, len(queue_dark), differing, len(inked)))
    if (fw, fh) != (qw, qh) or not file_dark or differing > 0.10 * len(inked):
        raise StepFailed("the queue's page (%dx%d, %d dark pixels) is not the report's page (%dx%d, %d dark pixels): "
                         "%d cells differ (report-from-the-queue.png, report-from-the-file.png)"
                         % (qw, qh, len(queue_dark), fw, fh, len(file_dark), differing))


def print_the_plan_from(workspace_key, name):
    """File > Plot in a workspace (View's item of that letter): the plan printed to the queue;
    pdftoppm turns the queue's page into a picture, which shows the points: dark marks inside the
    plan's frame."""
    def step(walk):
        print_the_plan_to_the_queue(walk, workspace_key, name)
    step.__doc__ = print_the_plan_from.__doc__
    return step


def print_the_plan_to_the_queue(walk, workspace_key, name):
    walk.click(walk.main, *VIEW_MENU)
    walk.run(["xdotool", "key", workspace_key], check=True)
    walk.idle()
    walk.key(walk.main, "alt+f")
    walk.idle()
    walk.screenshot("%s-file-menu.png" % name)
    walk.run(["xdotool", "key", "p"], check=True)
    pdf = print_to_the_queue(walk, name)
    base = os.path.join(walk.out, "%s-from-the-queue" % name)
    # At 100 dots per inch: the print system's rasteriser draws the plan's small marks and labels
    # lighter than the program's own, too light at 50.
    subprocess.run(["pdftoppm", "-r", "100", "-singlefile", "-png", pdf, base], check=True, timeout=60)
    os.remove(pdf)
    width, height, raw = walk.pixels(base + ".png")
    inner = [(x, y) for y in range(40, int(height * 0.88)) for x in range(40, width - 40)
             if sum(raw[3 * (y * width + x):3 * (y * width + x) + 3]) < 450]
    points = int(walk.sql("SELECT COUNT(*) FROM Point WHERE Northing < 1e300 AND Easting < 1e300")[0][0])
    walk.note("the queue's plan: page %dx%d at 100 dpi, %d dark pixels inside the frame for %d points (%s.png)"
              % (width, height, len(inner), points, base))
    if len(inner) < 5 * points:
        raise StepFailed("the plan the queue printed shows %d dark pixels inside its frame for %d points"
                         % (len(inner), points))


STEPS = FROM_FIELD_FILES + [
    ("the print system runs with the PDF printer's queue", the_print_queue_is_there),
    ("File > Print Report prints the recompute report to the queue, read back", print_the_report_to_the_queue),
    ("File > Plot in the Survey workspace prints the plan to the queue, read back", print_the_plan_from("s", "survey-plan")),
    ("File > Plot in the CAD workspace prints the plan to the queue, read back", print_the_plan_from("c", "plan")),
]

if __name__ == "__main__":
    sys.exit(walklib.main(STEPS))
