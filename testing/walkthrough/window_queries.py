#!/usr/bin/python3
"""The walk library's reading of the window tree while windows come and go: on a screen of its
own, one titled window stays while another client makes and destroys titled windows as fast as it
can (as a program does with its dialogs and the window manager with their frames). Every search
must list the window that stays, and the title of a window that has gone is empty.

    /usr/bin/python3 window_queries.py
"""
import ctypes
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import walklib  # noqa: E402

# Without its second look the library read a broken tree in one search of two to four here.
ROUNDS = 40

CHURN = r'''
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
stay = x.XCreateSimpleWindow(d, root, 10, 10, 200, 100, 1, 0, 0)
x.XStoreName(d, stay, b"The window that stays")
x.XMapWindow(d, stay)
x.XSync(d, 0)
print(stay, flush=True)
while True:
    made = []
    for i in range(20):
        w = x.XCreateSimpleWindow(d, root, 20 + i, 20 + i, 50, 50, 1, 0, 0)
        x.XStoreName(d, w, b"A dialog")
        x.XMapWindow(d, w)
        made.append(w)
    x.XSync(d, 0)
    for w in made:
        x.XDestroyWindow(d, w)
    x.XSync(d, 0)
'''


def main():
    screen = walklib.Screen("640x480x24")
    os.environ["DISPLAY"] = screen.display
    out = tempfile.mkdtemp(prefix="window-queries-")
    churn = None
    failures = []
    try:
        walk = walklib.Walk("/bin/true", out, 1)
        churn = subprocess.Popen([sys.executable, "-c", CHURN], env=walk.env, stdout=subprocess.PIPE, text=True)
        stay = churn.stdout.readline().strip()
        searches = [["xdotool", "search", "--name", "."], ["xdotool", "search", "--onlyvisible", "--name", "."],
                    ["xdotool", "search", "--onlyvisible", "--name", "The window that stays"]]
        for n in range(ROUNDS):
            for command in searches:
                found = walk.run(command).split()
                if stay not in found or not all(w.isdigit() for w in found):
                    failures.append("%s gave %s" % (" ".join(command[1:]), found[:8]))
        # A window that has gone has no title (xdotool says so with an X error on its own).
        gone = walk.run(["xdotool", "getwindowname", str(int(stay) + 1000000)])
        if gone != "":
            failures.append("the title of a window that is not there: %r" % gone)
        title = walk.run(["xdotool", "getwindowname", stay]).strip()
        if title != "The window that stays":
            failures.append("the title of the window that stays: %r" % title)
        walk.stop()
    finally:
        if churn:
            churn.kill()
            churn.wait()
        screen.stop()
        subprocess.run(["rm", "-rf", out])
    for f in failures[:10]:
        print(f)
    print("%d of %d searches missed the window that stays or read garbage; %d failures in all"
          % (len([f for f in failures if "search" in f]), 3 * ROUNDS, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
