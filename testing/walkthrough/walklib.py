#!/usr/bin/python3
"""The walk library: what every walk through the real desktop program shares.

A walk is a file of testing/walkthrough/walks/ with a list STEPS of (name, function of the walk)
and, at its end, `sys.exit(walklib.main(STEPS))`. Run alone it starts its own virtual screen (Xvfb
on a display number it takes free), the openbox window manager (without one no window gets the
keyboard focus), and the program of the build with fresh settings and home folders, as a user
starts it (no LD_LIBRARY_PATH); its steps then drive it with real input events (xdotool) and check
the project database (sqlite3), the files written and screenshots. Each step has a time-out; a
failure names the walk and its step. The program's standard error, the screenshots and a log are
kept in the output folder.

    /usr/bin/python3 testing/walkthrough/walks/first_hour.py \\
        --program <build>/desktop/brannock --out <folder>

The steps that make the project most walks need (the program started, a project made from the
shipped template, the field files imported) are FIXTURE below; a set-up test makes that project
once (fixtures.py) and those walks begin with FROM_FIELD_FILES, the program started on a copy of
it. A walk that needs more of a project makes it with its own steps, never by running another walk.
"""
import argparse
import atexit
import base64
import ctypes
import fcntl
import json
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import struct
import sys
import tempfile
import time
import urllib.parse
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(HERE, "data")


class StepFailed(Exception):
    pass


# ---- knowing that a program has taken its input ------------------------------------------------

class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_PROPERTY_NOTIFY = 28
_STRUCTURE_NOTIFY = 1 << 17
_SUBSTRUCTURE_NOTIFY, _SUBSTRUCTURE_REDIRECT, _PROPERTY_CHANGE = 1 << 19, 1 << 20, 1 << 22
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_IS_VIEWABLE = 2


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def png_bytes(width, height, rgb):
    """A PNG file of 8-bit RGB pixels, rows top down (the fastest compression: a picture is written
    for every screenshot of a walk, and read again only now and then)."""
    stride = width * 3
    rows = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


class Pinger:
    """The window manager's ping (_NET_WM_PING) sent to the programs' windows: a program answers
    it from its event loop, in the order of the events before it, so an answer says the program has
    read the input sent before the ping and has come back to its event loop (or sits in a dialog's).
    Three pings in a row also see the events the input's handling posted to the loop handled."""

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        self.x = x
        self.errors = 0

        def on_error(display, error):  # a window that went away: its ping is not answered
            self.errors += 1
            return 0

        self.handler = _ERROR_HANDLER(on_error)
        x.XSetErrorHandler(self.handler)
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display " + os.environ.get("DISPLAY", ""))
        self.root = x.XDefaultRootWindow(self.display)
        self.protocols = x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping_atom = x.XInternAtom(self.display, b"_NET_WM_PING", 0)
        # The answer goes to the root window, to whoever listens for its structure events.
        x.XSelectInput(self.display, self.root, _STRUCTURE_NOTIFY)
        self.stamp = 1
        # A window of the walk's own, never shown, whose frame sizes the window manager is asked for.
        self.frame_request = x.XInternAtom(self.display, b"_NET_REQUEST_FRAME_EXTENTS", 0)
        self.frame_extents = x.XInternAtom(self.display, b"_NET_FRAME_EXTENTS", 0)
        self.probe = x.XCreateSimpleWindow(self.display, self.root, 0, 0, 1, 1, 0, 0, 0)
        x.XSelectInput(self.display, self.probe, _PROPERTY_CHANGE)
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                         ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        self.active_atom = x.XInternAtom(self.display, b"_NET_ACTIVE_WINDOW", 0)
        self.net_wm_name = x.XInternAtom(self.display, b"_NET_WM_NAME", 0)
        self.wm_name = x.XInternAtom(self.display, b"WM_NAME", 0)

    def capture(self):
        """The whole screen as (width, height, bytes of RGB), as the X server holds it."""
        x = self.x
        if not hasattr(self, "get_image"):
            x.XGetImage.restype = ctypes.POINTER(_Image)
            x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
            x.XDestroyImage.argtypes = [ctypes.POINTER(_Image)]
            x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
            self.get_image = True
        width, height = x.XDisplayWidth(self.display, 0), x.XDisplayHeight(self.display, 0)
        image = x.XGetImage(self.display, self.root, 0, 0, width, height, 0xffffffff, 2)  # ZPixmap
        if not image:
            raise StepFailed("the screen could not be read")
        try:
            i = image.contents
            if i.bits_per_pixel != 32 or i.byte_order != 0 or i.red_mask != 0xff0000 or i.blue_mask != 0xff:
                raise StepFailed("the screen's pixels are not 32-bit BGRX (%d bits, masks %x %x %x)" %
                                 (i.bits_per_pixel, i.red_mask, i.green_mask, i.blue_mask))
            raw = ctypes.string_at(i.data, i.bytes_per_line * height)
            if i.bytes_per_line != width * 4:
                raw = b"".join(raw[y * i.bytes_per_line:y * i.bytes_per_line + width * 4] for y in range(height))
        finally:
            x.XDestroyImage(image)
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
        return width, height, bytes(rgb)

    def active(self):
        """The window the window manager has made active (its _NET_ACTIVE_WINDOW, which xdotool's
        getactivewindow reads too), as a decimal id; "" when there is none. One request on the
        walk's own connection, where a program started for it costs a few milliseconds of CPU, and
        a step asks after every input."""
        x = self.x
        kind, size, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        ok = x.XGetWindowProperty(self.display, self.root, self.active_atom, 0, 1, 0, 33,  # XA_WINDOW
                                  ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count), ctypes.byref(after),
                                  ctypes.byref(data))
        window = 0
        if ok == 0 and data.value:
            if size.value == 32 and count.value >= 1:
                window = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            x.XFree(data)
        return str(window) if window else ""

    def property_text(self, window, atom):
        """The window's text property (all of it, as UTF-8 or Latin-1); None when the window has
        none or has gone."""
        x = self.x
        kind, size, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        self.errors = 0
        ok = x.XGetWindowProperty(self.display, window, atom, 0, 1 << 16, 0, 0,  # AnyPropertyType
                                  ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count), ctypes.byref(after),
                                  ctypes.byref(data))
        if ok != 0 or self.errors or not data.value:
            return None
        try:
            if size.value != 8 or not kind.value:
                return None
            raw = ctypes.string_at(data, count.value)
        finally:
            x.XFree(data)
        try:
            return raw.decode("utf-8")
        except UnicodeDecodeError:
            return raw.decode("latin-1")

    def title(self, window):
        """The window's title as xdotool's getwindowname reads it (_NET_WM_NAME, else WM_NAME); ""
        when it has none or has gone."""
        for atom in (self.net_wm_name, self.wm_name):
            text = self.property_text(window, atom)
            if text:
                return text
        return ""

    def search(self, pattern, visible):
        """The windows whose WM_NAME the pattern finds (case aside), the viewable ones only when
        visible, as decimal ids in the order xdotool's search lists them: a window's children
        before their own children, each level in stacking order. A window that goes while the
        tree is read is left out, with no error."""
        x = self.x
        if not hasattr(self, "query_tree"):
            x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                     ctypes.POINTER(ctypes.c_uint)]
            x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
            self.query_tree = True
        wanted = re.compile(pattern, re.IGNORECASE)
        found = []

        def children_of(window):
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            self.errors = 0
            if not x.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                ctypes.byref(children), ctypes.byref(count)) or self.errors:
                return []
            if not children:
                return []
            try:
                return [children[i] for i in range(count.value)]
            finally:
                x.XFree(children)

        def walk(window):
            children = children_of(window)
            for child in children:
                if visible:
                    attributes = _WindowAttributes()
                    self.errors = 0
                    if not x.XGetWindowAttributes(self.display, child, ctypes.byref(attributes)) or self.errors \
                            or attributes.map_state != _IS_VIEWABLE:
                        continue
                title = self.property_text(child, self.wm_name)
                if title and wanted.search(title):
                    found.append(str(child))
            for child in children:
                walk(child)
        walk(self.root)
        return found

    def popups(self, tooltips):
        """The windows a program maps by itself straight below the root (override-redirect, with a
        WM_CLASS: not the window manager's own) and that are viewable, as decimal ids: its tool tips
        (their _NET_WM_WINDOW_TYPE says TOOLTIP) when tooltips, else the others (its open menus:
        the front end makes a menu's window anew each time, and only the first one carries the
        menu's window type)."""
        x = self.x
        if not hasattr(self, "query_tree"):
            x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                     ctypes.POINTER(ctypes.c_uint)]
            x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
            self.query_tree = True
        if not hasattr(self, "type_atom"):
            self.type_atom = x.XInternAtom(self.display, b"_NET_WM_WINDOW_TYPE", 0)
            self.tooltip_atom = x.XInternAtom(self.display, b"_NET_WM_WINDOW_TYPE_TOOLTIP", 0)
            self.class_atom = x.XInternAtom(self.display, b"WM_CLASS", 0)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.errors = 0
        if not x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(count)) or self.errors or not children:
            return []
        try:
            windows = [children[i] for i in range(count.value)]
        finally:
            x.XFree(children)
        found = []
        for window in windows:
            attributes = _WindowAttributes()
            self.errors = 0
            if not x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)) or self.errors \
                    or attributes.map_state != _IS_VIEWABLE or not attributes.override_redirect:
                continue
            if not self.property_text(window, self.class_atom):
                continue
            kind, size, number, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            self.errors = 0
            types = []
            ok = x.XGetWindowProperty(self.display, window, self.type_atom, 0, 16, 0, 4,  # XA_ATOM
                                      ctypes.byref(kind), ctypes.byref(size), ctypes.byref(number),
                                      ctypes.byref(after), ctypes.byref(data))
            if ok == 0 and not self.errors and data.value:
                try:
                    if size.value == 32:
                        types = [ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[i] for i in range(number.value)]
                finally:
                    x.XFree(data)
            if (self.tooltip_atom in types) == bool(tooltips):
                found.append(str(window))
        return found

    def window_manager(self, seconds, more=None):
        """True once the window manager has handled what it was sent before: it answers the request
        for a window's frame sizes in its order, after the windows the programs asked it to show.
        When the time is up, more() (when given) may give it another second, as long as it says so."""
        x = self.x
        e = _Event()
        e.xclient.type = _CLIENT_MESSAGE
        e.xclient.window = self.probe
        e.xclient.message_type = self.frame_request
        e.xclient.format = 32
        x.XSendEvent(self.display, self.root, 0, _SUBSTRUCTURE_NOTIFY | _SUBSTRUCTURE_REDIRECT, ctypes.byref(e))
        x.XSync(self.display, 0)
        end = time.monotonic() + seconds
        fd = x.XConnectionNumber(self.display)
        while True:
            while x.XPending(self.display):
                r = _Event()
                x.XNextEvent(self.display, ctypes.byref(r))
                if r.type == _PROPERTY_NOTIFY and r.xclient.window == self.probe \
                        and r.xclient.message_type == self.frame_extents:
                    return True
            left = end - time.monotonic()
            if left <= 0:
                if more is None or not more():
                    return False
                end, left = time.monotonic() + 1.0, 1.0
            select.select([fd], [], [], min(left, 0.5))

    def ping(self, windows, seconds):
        """Pings each window; the windows that answered within the time (a window that no longer
        exists counts as answered: its program has nothing of it left to handle)."""
        x = self.x
        waiting = {}
        for w in windows:
            self.stamp += 1
            e = _Event()
            e.xclient.type = _CLIENT_MESSAGE
            e.xclient.window = int(w)
            e.xclient.message_type = self.protocols
            e.xclient.format = 32
            e.xclient.l[0] = self.ping_atom
            e.xclient.l[1] = self.stamp
            e.xclient.l[2] = int(w)
            self.errors = 0
            x.XSendEvent(self.display, int(w), 0, 0, ctypes.byref(e))
            x.XSync(self.display, 0)
            if not self.errors:
                waiting[self.stamp] = w
        end = time.monotonic() + seconds
        fd = x.XConnectionNumber(self.display)
        while waiting:
            while x.XPending(self.display):
                r = _Event()
                x.XNextEvent(self.display, ctypes.byref(r))
                if r.type == _CLIENT_MESSAGE and r.xclient.message_type == self.protocols \
                        and r.xclient.l[0] == self.ping_atom:
                    waiting.pop(r.xclient.l[1], None)
            left = end - time.monotonic()
            if not waiting or left <= 0:
                break
            select.select([fd], [], [], min(left, 0.5))
        return [w for w in windows if w not in waiting.values()]


# ---- the dialog layouts: controls are found where the front end puts them -------------------

def dialog_layouts(path):
    """Dialog id -> (width, height, {control id: (x, y, w, h)}) in dialog units, from a .ui file."""
    layouts = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "dialog" and len(words) >= 6:
                current = int(words[1]) if words[1].isdigit() else None
                if current is not None:
                    layouts[current] = (int(words[4]), int(words[5]), {})
            elif words[0] == "end":
                current = None
            elif current is not None and len(words) >= 6:
                try:
                    layouts[current][2][int(words[1])] = tuple(int(w) for w in words[2:6])
                except ValueError:
                    pass
    return layouts


# The main window the walks' places were measured in: the place and size (left, top, width,
# height) a user left it in, which the program restores from its settings. A walk of the first
# start (the program then fills the screen) sets it to None.
FIRST_WINDOW = (0, 0, 800, 600)
# The width the user left the list bar at (its splitter drags it), which the places were measured
# beside too; written with FIRST_WINDOW. Without a stored width the list bar is 125 pixels wide.
LIST_BAR_WIDTH = 190


def left_window_settings(settings, window):
    """The user hive of a program closed with its main window at the place and size given (not
    maximised) and its list bar LIST_BAR_WIDTH wide, for a start in settings that hold nothing yet."""
    left, top, width, height = window
    path = ["Software", "Corvane", "Corvane Fenwold", "1.6", "Window Placement"]
    lines = ["# Corvane registry, user hive", "format 1"]
    lines += ["key " + " ".join('"%s"' % k for k in path[:n]) for n in range(1, len(path) + 1)]
    lines.append('value "Mainframe" sz "0,1;-1,-1;-1,-1;%d,%d,%d,%d"' % (left, top, left + width, top + height))
    lines.append("key " + " ".join('"%s"' % k for k in path[:-1] + ["General"]))
    lines.append('value "Listbar width" dword %d' % LIST_BAR_WIDTH)
    lines.append("end")
    with open(os.path.join(settings, "user.hive"), "w") as f:
        f.write("\n".join(lines) + "\n")


class Deadline:
    """The time-out of a wait, kept as the walk's waits keep theirs: a time-out is no measure of
    the program on a loaded machine. over() is false until the time is up; then true once the
    processes the walk started have come to rest (Walk.at_rest: the program has done what it was
    going to do) or Walk.OVERTIME times the time has gone by with them at work all the while.
    pause() waits between two looks, a little longer each time (FIRST_PAUSE to LAST_PAUSE), and
    seen() starts the pauses again from the first after something happened."""

    def __init__(self, walk, seconds):
        self.walk = walk
        self.began = time.monotonic()
        self.limit = seconds * walk.scale
        self.end = self.began + self.limit
        self.last = self.began + self.limit * walk.OVERTIME
        self.gap = walk.FIRST_PAUSE
        self.resting = False

    def up(self):
        """The time-out has passed (whether or not the programs are still at work)."""
        return time.monotonic() > self.end

    def over(self):
        now = time.monotonic()
        if now <= self.end:
            return False
        self.resting = now <= self.last
        return now > self.last or self.walk.at_rest()

    def left(self):
        """Seconds until the time-out (none left once it is up: then over() decides)."""
        return max(0.0, self.end - time.monotonic())

    def spent(self):
        return time.monotonic() - self.began

    def why(self):
        """The end of a failure's message: how long it waited and what the programs did."""
        return "after %.0f s, the time-out %g s, %s" % (self.spent(), self.limit, "the programs at rest" if self.resting
                                                          else "the programs at work all the while")

    def pause(self):
        time.sleep(self.gap)
        self.gap = min(self.gap * 1.5, self.walk.LAST_PAUSE)

    def seen(self):
        self.gap = self.walk.FIRST_PAUSE


class Walk:
    def __init__(self, program, out, timeout_scale):
        self.program = program
        self.out = out
        self.scale = timeout_scale
        self.work = tempfile.mkdtemp(prefix="walkthrough-")
        self.home = os.path.join(self.work, "home")
        self.settings = os.path.join(self.work, "settings")
        os.makedirs(self.home)
        os.makedirs(self.settings)
        self.layouts = dialog_layouts(os.path.join(SOURCE, "resources", "brannock", "Brannock.ui"))
        self.layouts[REVIEW] = dialog_layouts(os.path.join(SOURCE, "resources", "mossel", "Mossel.ui"))[REVIEW]
        self.env = dict(os.environ)
        self.env.update({"HOME": self.home, "CORVANE_HOME": self.settings, "XDG_RUNTIME_DIR": self.work,
                         "XDG_CONFIG_HOME": os.path.join(self.home, ".config")})
        self.env.pop("QT_QPA_PLATFORM", None)
        # A temporary folder of the walk's own, removed with its other folders (a point dragged out
        # of the plan leaves as a data collector file there, for whatever it is dropped on).
        self.tmp = os.path.join(self.work, "tmp")
        os.makedirs(self.tmp)
        self.env["TMPDIR"] = self.tmp
        # The desktop's opener of documents (reports, logs) answers from a stand-in that notes what
        # it was asked to open in "opened.txt": a browser window would take the keyboard from the
        # program, and a step reads the note to see that a document was handed out.
        bin_folder = os.path.join(self.work, "bin")
        os.makedirs(bin_folder)
        self.opened_path = os.path.join(self.work, "opened.txt")
        opener = os.path.join(bin_folder, "xdg-open")
        with open(opener, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % self.opened_path)
        os.chmod(opener, 0o755)
        self.env["PATH"] = bin_folder + os.pathsep + self.env.get("PATH", "/usr/bin:/bin")
        # Started as a user starts it: the program finds its libraries by itself.
        self.env.pop("LD_LIBRARY_PATH", None)
        # The sanitizers' report at exit is not what this test is about: the program is ended.
        self.env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0"
        self.stderr_path = os.path.join(out, "brannock.stderr")
        self.log = open(os.path.join(out, "walkthrough.log"), "w")
        self.wm = None
        self.app = None
        self.project = None
        self.main = None
        self.anchors = []   # a long-lived window of each program the walk drives, pinged after input
        self.pinger = None
        self.last_click = -1.0
        self.messages = []
        self.shots = {}     # path -> the pixels of a screenshot just taken
        self.browser = None  # the headless Chromium that renders pages for the walk (chromium())

    # ---- processes

    def start(self, arguments=()):
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.until(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).find("window id") >= 0, 20,
                   "the window manager openbox did not start")
        if FIRST_WINDOW and not os.path.exists(os.path.join(self.settings, "user.hive")):
            left_window_settings(self.settings, FIRST_WINDOW)
        self.app = subprocess.Popen([self.program] + list(arguments), env=self.env, cwd=self.home, stdout=subprocess.DEVNULL,
                                    stderr=open(self.stderr_path, "w"))

    def stop(self):
        if self.browser is not None:
            self.browser.stop()
            self.browser = None
        for p in (self.app, self.wm):
            if p and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if os.environ.get("WALKTHROUGH_KEEP"):
            print("walkthrough: the settings, home and project folders are kept in " + self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    def alive(self):
        return self.app is not None and self.app.poll() is None

    INPUT = {"key", "keydown", "keyup", "type", "click", "mousedown", "mouseup", "mousemove", "windowactivate"}

    # The toolkit takes a press within its double-click time of the one before for a double click
    # (a tab bar then changes no page, a tool bar button does nothing): a click of its own comes
    # after that time (400 ms, and a little over it).
    DOUBLE_CLICK = 0.45

    # xdotool reads the window tree in many requests, and a window that goes between two of them
    # (a dialog closing, the frame the window manager takes down with it) ends it with an X error
    # and nothing of what it had found on its standard output.
    QUERIES = {"search", "getwindowname"}

    def query(self, command, check=False):
        """A search of the window tree, made again until it reads the whole tree; the title of a
        window, empty when the window has gone. The answer is xdotool's standard output alone.
        A search by title and a title are read on the walk's own connection, as xdotool reads
        them: a step makes hundreds, and each program started for one costs some 15 ms of CPU."""
        if command[1] == "getwindowname" and len(command) == 3 and command[2].isdigit():
            title = self.connection().title(int(command[2]))
            if check and not title:
                raise StepFailed("%s failed: the window has no title or has gone" % " ".join(command))
            return title + "\n" if title else ""
        if command[1] == "search" and command[-2] == "--name" and set(command[2:-2]) <= {"--onlyvisible"}:
            found = self.connection().search(command[-1], "--onlyvisible" in command)
            if check and not found:
                raise StepFailed("%s failed: no window matches" % " ".join(command))
            return "".join(i + "\n" for i in found)
        end = time.monotonic() + 30 * self.scale
        while True:
            r = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               timeout=30)
            if "X Error" not in r.stderr:
                break
            if command[1] == "getwindowname" and not check:
                return ""
            if command[1] == "getwindowname" or time.monotonic() > end:
                raise StepFailed("%s failed: %s" % (" ".join(command), r.stderr.strip()))
        if check and r.returncode != 0:
            raise StepFailed("%s failed: %s" % (" ".join(command), (r.stdout + r.stderr).strip()))
        return r.stdout

    def run(self, command, check=False):
        if command[0] == "xdotool" and len(command) > 1 and command[1] in self.QUERIES:
            return self.query(command, check)
        if command[0] == "xdotool" and ("click" in command or "mousedown" in command) and command[-1] in "123":
            gap = self.last_click + self.DOUBLE_CLICK - time.monotonic()
            if gap > 0:
                time.sleep(gap)
        r = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           timeout=30)
        if check and r.returncode != 0:
            raise StepFailed("%s failed: %s" % (" ".join(command), r.stdout.strip()))
        # Input is sent on: the program has read it and handled it before the step goes on.
        if command[0] == "xdotool" and len(command) > 1 and command[1] in self.INPUT:
            if ("click" in command or "mousedown" in command) and command[-1] in "123":
                self.last_click = time.monotonic()
            self.settle()
        return r.stdout

    def anchor(self, window):
        """Makes the window (a program's main window) one the walk pings after each input."""
        if window and window not in self.anchors:
            self.anchors.append(window)

    WAITS = {"7", "271", "23", "270", "232", "281", "441"}  # poll, ppoll, select, pselect6, epoll_wait...

    @staticmethod
    def waiting(pid):
        """The process's main thread waits in poll (or has ended); a poll with no time (a look at
        the events from inside a long piece of work) is not waiting."""
        try:
            with open("/proc/%d/syscall" % pid) as f:
                call = f.read().split()
        except OSError:
            return True
        if not call:
            return True
        if call[0] == "7" and len(call) > 3:
            return int(call[3], 16) != 0
        return call[0] in Walk.WAITS

    def connection(self):
        """The walk's own connection to the screen (made at the first use)."""
        if self.pinger is None:
            self.pinger = Pinger()
        return self.pinger

    def settle(self, seconds=120):
        """Waits until every program the walk drives (its main windows and the active window's)
        has handled the input sent so far and come back to its event loop."""
        self.connection()
        active = self.active()
        windows = list(self.anchors)
        if active.isdigit() and active not in windows:
            windows.append(active)
        if not windows:
            return
        # A program at work past the time (a long computation on a loaded machine) is waited for
        # as long as it works; one at rest that does not answer has stopped handling its input.
        deadline = self.deadline(seconds)
        for _ in range(3):
            answered = []
            while len(answered) < len(windows):
                if self.app is not None and not self.alive():
                    raise StepFailed("the program ended (exit %s)" % self.app.returncode)
                answered = self.pinger.ping(windows, min(1.0, deadline.left()) if not deadline.up() else 1.0)
                if len(answered) < len(windows) and deadline.over():
                    raise StepFailed("the program did not come back to its input (%s)" % deadline.why())
        # What the programs asked to show is on the screen once the window manager has caught up.
        if not self.pinger.window_manager(max(1.0, deadline.left()), more=lambda: not deadline.over()):
            raise StepFailed("the window manager did not answer (%s)" % deadline.why())
        if deadline.spent() > 1:
            self.note("settled in %.1f s" % deadline.spent())

    def rested(self, seconds):
        """True once the program's main thread has been seen waiting for events three times in a
        row, 50 ms apart (or it has ended); False when the time is up first."""
        end = time.monotonic() + seconds
        quiet = 0
        while quiet < 3:
            if self.app is None or not self.alive():
                return True
            if time.monotonic() > end:
                return False
            quiet = quiet + 1 if self.waiting(self.app.pid) else 0
            time.sleep(0.05)
        return True

    def idle(self, seconds=60):
        """Waits until the program has done what it does in its idle time after the input sent so
        far (a workspace laid out, a list filled, a box shown): its main thread seen waiting for
        events three times in a row, then settled, so that what that work asked to show is on the
        screen. A message box it brought up is left to the step."""
        began = time.monotonic()
        # A program still at work when the time is up gets as long again: on a loaded machine its
        # work takes longer.
        last = began + 2 * seconds * self.scale
        quiet = 0
        while quiet < 3:
            if self.app is not None and not self.alive():
                raise StepFailed("the program ended (exit %s)" % self.app.returncode)
            if time.monotonic() > last:
                raise StepFailed("the program did not come to rest within %.0f s" % (time.monotonic() - began))
            quiet = quiet + 1 if self.app is None or self.waiting(self.app.pid) else 0
            time.sleep(0.05)
        self.settle()

    def note(self, text):
        self.log.write(text + "\n")
        self.log.flush()

    # ---- waiting

    # A look at a condition starts programs (xdotool, sqlite3) that take a few milliseconds of CPU
    # each: the pause between two looks grows from the first to the last, so that a condition that
    # holds soon is seen soon and a long wait costs little beside the programs being waited for.
    FIRST_PAUSE, LAST_PAUSE = 0.05, 0.5

    # A wait whose time is up goes on while the processes the walk started are still at work (a
    # loaded machine gave them less of a core than the time-out counted on), up to OVERTIME times
    # its time-out; it fails once they have come to rest with the condition still not holding: then
    # the program has done what it was going to do, and what the step waits for is not there.
    OVERTIME = 4

    def deadline(self, seconds):
        """The time-out of a wait that a step keeps in a loop of its own (one that answers the
        windows that come meanwhile): see Deadline."""
        return Deadline(self, seconds)

    def until(self, condition, seconds, failure):
        deadline = self.deadline(seconds)
        while True:
            if self.app is not None and not self.alive():
                raise StepFailed("the program ended (exit %s) while waiting: %s" % (self.app.returncode, failure))
            value = condition()
            if value:
                if deadline.up():
                    self.note("waited %.1f s, over the time-out of %g s, while the programs were at work: %s"
                              % (deadline.spent(), deadline.limit, failure))
                return value
            if deadline.over():
                # (The programs at rest, the condition is looked at once more: it may have come
                # with their last piece of work.)
                value = condition() if deadline.resting else None
                if value:
                    return value
                raise StepFailed("%s (%s)" % (failure, deadline.why()))
            if deadline.up():
                deadline.seen()
            deadline.pause()

    def processes(self):
        """The ids of the processes the walk started and of theirs (the screen, the window
        manager, the program, what the program started), read from /proc."""
        found, todo = [], [os.getpid()]
        while todo:
            pid = todo.pop()
            try:
                tasks = os.listdir("/proc/%d/task" % pid)
            except OSError:
                continue
            for task in tasks:
                try:
                    with open("/proc/%d/task/%s/children" % (pid, task)) as f:
                        children = [int(c) for c in f.read().split()]
                except (OSError, ValueError):
                    continue
                found.extend(children)
                todo.extend(children)
        return found

    def working(self):
        """True when a thread of a process the walk started is running or waiting for a core
        (state R), or the program's main thread is not back in its event loop."""
        if self.app is not None and self.alive() and not self.waiting(self.app.pid):
            return True
        for pid in self.processes():
            try:
                tasks = os.listdir("/proc/%d/task" % pid)
            except OSError:
                continue
            for task in tasks:
                try:
                    with open("/proc/%d/task/%s/stat" % (pid, task)) as f:
                        state = f.read().rsplit(")", 1)[1].split()[0]
                except (OSError, IndexError):
                    continue
                if state == "R":
                    return True
        return False

    def at_rest(self):
        """True when no process the walk started has been at work (working()) in three looks
        50 ms apart."""
        for look in range(3):
            if self.working():
                return False
            if look < 2:
                time.sleep(0.05)
        return True

    def retried(self, what):
        """Notes that a step sent its input again (a line "retry:" of the log, which
        scripts/walks-under-load lists)."""
        line = "retry: " + what
        print(line, flush=True)
        self.note(line)

    def until_answered(self, condition, seconds, failure, boxes=60):
        """until(), answering the message boxes that come meanwhile (answer_messages, each with
        its own time-out): a box an input brings up after the program seemed done with it (a file
        read after its chooser has gone, then a message about it) is answered, not left in front
        of the dialog the step waits to see go."""
        return self.until(lambda: self.answer_messages(boxes) is not None and condition() or None, seconds, failure)

    def until_ended(self, seconds, failure, picture=None, process=None, key="Return", title=None):
        """Waits until the program (or the process given) has ended, answering with the key (None:
        leaving) each window that comes up on the way out (the first one's picture kept): the
        message boxes, or with a title pattern the windows of that title, besides the program's
        main window."""
        process = process or self.app
        deadline = self.deadline(seconds)
        answered = 0
        while process.poll() is None:
            if deadline.over():
                raise StepFailed("%s (%s)" % (failure, deadline.why()))
            boxes = [b for b in self.windows(title or self.MESSAGE) if b != self.main and b not in self.anchors] \
                if key else []
            if boxes:
                deadline.seen()
                answered += 1
                if picture and answered == 1:
                    try:
                        self.note("answered on the way out: " + self.screenshot(picture))
                    except StepFailed:
                        if process.poll() is None:
                            raise
                        break
                subprocess.run(["xdotool", "key", "--window", boxes[0], key], env=self.env, timeout=30)
            deadline.pause()
        return answered

    # ---- windows and input

    def windows(self, title):
        """The visible windows whose whole title matches the pattern."""
        ids = self.run(["xdotool", "search", "--onlyvisible", "--name", title]).split()
        found = []
        for i in ids:
            if not i.isdigit():
                continue
            name = self.run(["xdotool", "getwindowname", i]).strip()
            if re.fullmatch(title, name):
                found.append(i)
        return found

    def window(self, title, seconds=20):
        return self.until(lambda: (self.windows(title) or [None])[0], seconds,
                          "no window titled \"%s\" appeared" % title)

    def tool_tips(self):
        """The tool tips the programs show now (their windows' ids)."""
        return self.connection().popups(True)

    def tool_tip(self, seconds=20, what="tool tip"):
        """Waits until a program shows a tool tip (the program's sign that the pointer has
        rested); its window."""
        return self.until(lambda: (self.tool_tips() or [None])[0], seconds, "no %s came up" % what)

    def menu_open(self, seconds=20):
        """Waits until a menu is open (the keys after it go to the menu); its window."""
        return self.until(lambda: (self.connection().popups(False) or [None])[0], seconds, "no menu came up")

    def gone(self, window, seconds=20, what=None):
        self.until(lambda: window not in self.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split(),
                   seconds, "the window %s stayed open" % (what or window))

    def size(self, window):
        info = self.run(["xwininfo", "-id", window])
        width = int(re.search(r"Width: (\d+)", info).group(1))
        height = int(re.search(r"Height: (\d+)", info).group(1))
        return width, height

    # Each of these returns once the program has handled the input (run settles after input).

    def click(self, window, x, y, button=1):
        # A dialog the window manager put below the main window (a window that comes up while the
        # pointer is busy in another does not take the focus) is raised first, as the user's
        # click on the part of it that shows would.
        if window != self.main and self.active() != window:
            self.focus(window)
        self.run(["xdotool", "mousemove", "--window", window, str(int(x)), str(int(y))], check=True)
        self.run(["xdotool", "click", str(button)], check=True)

    def active(self):
        if self.pinger is None:
            self.pinger = Pinger()
        return self.pinger.active()

    def focus(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window])

    def stays_above(self, window, below, what, picture):
        """The window stands above the window below in the window manager's stacking order (bottom
        to top, _NET_CLIENT_LIST_STACKING), as an owned window stays above its owner; a screenshot
        shows them."""
        stacking = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        ids = [int(v, 16) for v in re.findall(r"0x[0-9a-fA-F]+", stacking)]
        self.screenshot(picture)
        if int(window) not in ids or int(below) not in ids:
            raise StepFailed("the stacking order names neither %s nor the window below it: %s"
                             % (what, stacking.strip()))
        if ids.index(int(window)) < ids.index(int(below)):
            raise StepFailed("%s fell behind the window it belongs to (%s)" % (what, picture))
        self.note("%s stays above the window it belongs to" % what)

    def key(self, window, *keys):
        self.focus(window)
        self.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=True)

    def press(self, *keys):
        """Keys to whatever has the keyboard (an open menu, the focused window)."""
        self.run(["xdotool", "key"] + list(keys), check=True)

    def menu(self, window, position, *keys):
        """Opens the menu of the menu bar at the position and chooses with the keys (once the menu
        is on the screen)."""
        self.click(window, *position)
        self.menu_open()
        self.press(*keys)

    def type(self, window, text):
        self.focus(window)
        # (After "--" a text that starts with a minus sign is typed, not read as an option.)
        self.run(["xdotool", "type", "--delay", "15", "--", text], check=True)

    def control(self, window, dialog, control, row=None):
        """Where the front end draws a control of a dialog template: its centre, or the centre of
        one row of a list (rows one character height high)."""
        width, height, controls = self.layouts[dialog]
        self.settle()  # a dialog just shown has its final size once its program has laid it out
        pw, ph = self.size(window)
        sx, sy = pw / width, ph / height
        x, y, w, h = controls[control]
        if row is None:
            return (x + w / 2) * sx, (y + h / 2) * sy
        return (x + w / 2) * sx, y * sy + 1 + (row + 0.5) * 8 * sy

    def click_control(self, window, dialog, control, row=None):
        self.click(window, *self.control(window, dialog, control, row))

    # ---- pictures

    def screenshot(self, name):
        """The screen once the programs have handled what was sent and painted it, read on the
        walk's own connection to the server and written as a PNG file; the pixels of the last few
        are kept for the steps that look at them."""
        self.settle()
        # What the input's handling left for the idle time (a window repainted after a dialog has
        # closed) is on the screen once the program has come to rest: a screenshot waits for that
        # (a few seconds: on a loaded machine the repaint takes longer), but is taken all the same
        # from a program that stays busy (a failure's picture).
        if self.rested(3.0 * self.scale):
            self.settle()
        path = os.path.join(self.out, name)
        width, height, rgb = self.pinger.capture()
        with open(path + ".part", "wb") as f:
            f.write(png_bytes(width, height, rgb))
        os.replace(path + ".part", path)
        self.shots.pop(path, None)
        self.shots[path] = (width, height, rgb)
        while len(self.shots) > 3:
            self.shots.pop(next(iter(self.shots)))
        return path

    def pixels(self, path):
        """The screenshot as (width, height, bytes of RGB)."""
        if path in self.shots:
            return self.shots[path]
        size = self.run(["/usr/bin/identify", "-format", "%w %h", path]).split()
        raw = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"], stdout=subprocess.PIPE,
                             check=True).stdout
        return int(size[0]), int(size[1]), raw

    # ---- the project

    def database(self):
        return os.path.join(self.project, "qvx_v160.MDB")

    def sql(self, statement):
        r = subprocess.run(["sqlite3", "-readonly", "-cmd", ".timeout 10000", "-separator", "|", self.database(), statement],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
        if r.returncode != 0:
            raise StepFailed("sqlite3 could not read the project database: " + r.stderr.strip())
        return [line.split("|") for line in r.stdout.splitlines()]

    def new_windows(self, before):
        """The windows with a title on the screen that are not among before."""
        return [i for i in self.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
                if i not in before and self.run(["xdotool", "getwindowname", i]).strip()]

    def answer_windows(self, before, picture=None, seconds=60, until=None, keys=("Return",)):
        """Answers with the keys every window with a title that the last input brings up and that
        is not among before (the first one's picture kept), until the programs have handled all
        and none is left (and the condition holds); their titles. The time is the time-out."""
        # The program's main window is never an answer's window, also when it is shown again (a
        # program in front, such as the road link, hides it for a while).
        before = list(before) + ([self.main] if self.main else [])
        titles = []
        deadline = self.deadline(seconds)
        while True:
            self.settle()
            shown = self.new_windows(before)
            if shown:
                deadline.seen()
                title = self.run(["xdotool", "getwindowname", shown[0]]).strip()
                if not titles and picture:
                    self.screenshot(picture)
                titles.append(title)
                self.key(shown[0], *keys)
                self.gone(shown[0], 10, "the window \"%s\"" % title)
                before.append(shown[0])
            elif until is None or until():
                return titles
            else:
                deadline.pause()
            if deadline.over():
                raise StepFailed("the windows after the input did not end (%s; answered: %s)"
                                 % (deadline.why(), ", ".join(titles)))

    MESSAGE = "Corvane Fenwold"

    def message_boxes(self):
        """The message boxes on the screen (the desktop's boxes bear its name alone)."""
        return [w for w in self.windows(self.MESSAGE) if w != self.main]

    def answer_messages(self, seconds=60, until=None):
        """Answers with Enter every message box the last input brings up, their pictures kept, until
        the condition holds (by default: none is left) with no box on the screen and the program
        back at its event loop; the number answered. The time is the time-out."""
        deadline = self.deadline(seconds)
        answered = 0
        while True:
            boxes = self.message_boxes()
            if boxes:
                deadline.seen()
                answered += 1
                picture = self.screenshot("message-%02d.png" % (len(self.messages) + 1))
                self.messages.append(picture)
                self.note("message box answered: " + picture)
                self.key(boxes[0], "Return")
                self.gone(boxes[0], 10, "message box")
                continue
            self.settle()
            if not self.message_boxes() and (until is None or until()):
                return answered
            if deadline.over():
                raise StepFailed("the program's messages did not end (%s)" % deadline.why())
            deadline.pause()


# ---- the steps --------------------------------------------------------------------------------

LIST_BAR_FIRST_ITEM = (92, 104)  # the first item of the list bar's open folder, in the main window
PROPERTY_SHEET_OK = (224, 22)   # the property sheet's OK, from its window's lower right corner
SURVEY_MENU = (108, 8)           # the menu bar's Survey menu, in the main window
NEW_PROJECT, IMPORT = 110, 2023  # dialog templates
REVIEW, REVIEW_GRID = 2035, 1572 # the raw data review and its grid
IMPORT_FILTER_LIST = 1273
DATA_COLLECTOR_FILES = 3         # its row among the Survey filters
OTHER_TAB_ROWS = {4}             # rows of the survey library's filter table listed on the Other tab (NMEA)
PROJECT = "First Hour"


def start(walk):
    walk.start()
    walk.main = walk.window("Corvane Fenwold", 60)
    walk.anchor(walk.main)
    # The shipped planforms go to the program's system folder, where the plot looks for them,
    # and nothing into the folder the program was started in.
    system = os.path.join(os.path.dirname(walk.program), "System")
    if not os.path.exists(os.path.join(system, "default.frm")):
        raise StepFailed("the shipped planforms are not in the system folder " + system)
    if os.path.exists(os.path.join(walk.home, "System")):
        raise StepFailed("the program made a System folder in the folder it was started in")


def close_the_tip(walk):
    tip = walk.window("Tip of the Day", 60)
    walk.key(tip, "Escape")
    walk.gone(tip, 10, "Tip of the Day (Escape)")


def new_project(walk):
    main = walk.main
    # The items lie across the middle of the list bar, however wide it is.
    walk.click(main, 5 + (LIST_BAR_WIDTH - 15) // 2, LIST_BAR_FIRST_ITEM[1])
    dialog = walk.window("New Project")
    walk.screenshot("new-project.png")
    walk.type(dialog, PROJECT)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "New Project")
    walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", PROJECT)
    walk.until(lambda: os.path.exists(walk.database()), 20, "no project database in " + walk.project)
    # The program writes the project's settings after it has opened the copied template, so they
    # are read until both marks are there.
    settings = os.path.join(walk.project, "qvx_v160.ini")

    def read_settings():
        try:
            return open(settings, encoding="latin-1").read()
        except OSError:
            return ""

    def marked():
        ini = read_settings()
        return "Project Template Name=Default" in ini and "Is Default Projection=1" in ini

    try:
        walk.until(marked, 20, "the project's settings name no Default template or default projection")
    except StepFailed as failure:
        raise StepFailed(str(failure) + ": " + read_settings())


def close_the_property_sheet(walk):
    sheet = walk.window("Project Properties", 30)
    width, height = walk.size(sheet)
    walk.click(sheet, width - PROPERTY_SHEET_OK[0], height - PROPERTY_SHEET_OK[1])
    walk.gone(sheet, 10, "Project Properties (OK)")


def choose_file(walk, path, title="Open"):
    """Types the path into the file chooser's name field (a chooser of that title) and opens it. The chooser lists its folder
    and puts the focus into that field after it shows, and on a busy machine the first keys can
    come before it: when the program has handled the keys and the chooser is still there, the path
    is typed again over whatever the field holds (a message of the chooser's own answered first)."""
    chooser = walk.window(title)
    for attempt in range(3):
        if attempt:
            walk.retried("the path %s typed into the file chooser again (attempt %d)" % (path, attempt + 1))
        walk.key(chooser, "ctrl+a")
        walk.type(chooser, path)
        walk.key(chooser, "Return")
        # The chooser goes (the program may work a while with it still shown), tells of a file it
        # did not find, or stays with the programs come to rest: then the keys went astray. Only
        # the last attempt's time-out fails the step.
        deadline = walk.deadline(60 if attempt == 2 else 15)
        while True:
            if chooser not in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
                return
            boxes = [w for w in walk.windows(title) if w != chooser]
            if boxes:
                walk.note("the file chooser said: " + walk.screenshot("file-chooser-message-%d.png" % attempt))
                walk.key(boxes[0], "Return")
                walk.gone(boxes[0], 10, "the file chooser's message")
                break
            # Every process at rest, and the screen caught up with what the program asked of it
            # (its answer to a ping comes after its chooser has gone): a chooser still shown then
            # did not take the path.
            if walk.at_rest():
                walk.settle()
                if chooser not in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
                    return
                if not walk.working():
                    break
            if deadline.over():
                if attempt == 2:
                    raise StepFailed("the file chooser stayed after the path %s was typed (%s)" % (path, deadline.why()))
                break
            # (The program may read a large file a while with the chooser shown: each look starts
            # xdotool twice.)
            deadline.pause()
    raise StepFailed("the file chooser did not take the path " + path)


def choose_report(walk, name, picture=None):
    """File > Print Report's dialog lists the project's reports by their names (title, file and
    time): the one whose name begins so is found by typing it, and Enter prints it."""
    dialog = walk.window("Print Report", 20)
    walk.type(dialog, name)
    if picture:
        walk.screenshot(picture)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the Print Report dialog")


def import_field_file(walk, path):
    main = walk.main
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, DATA_COLLECTOR_FILES)
    walk.click_control(dialog, IMPORT, 1)
    choose_file(walk, path)
    walk.answer_messages(60, until=lambda: not walk.windows("Import"))


def expected_points(job):
    points = {}
    for line in open(os.path.join(DATA, job + ".expected")):
        name, north, east, elevation = line.split()
        points[name] = (float(north), float(east), float(elevation))
    return points


def check_points(walk, job, station):
    expected = expected_points(job)
    names = ",".join("'%s'" % n for n in expected)

    def recomputed():
        rows = walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point WHERE Name IN (%s) "
                        "AND Northing IS NOT NULL AND Easting IS NOT NULL AND Elevation IS NOT NULL" % names)
        return rows if len(rows) == len(expected) else None

    rows = walk.until(recomputed, 60, "the recompute did not position the points of %s: %s" %
                      (job, walk.sql("SELECT Name, Northing, Easting, Elevation FROM Point")))
    for name, north, east, elevation in rows:
        want = expected[name]
        got = (float(north), float(east), float(elevation))
        worst = max(abs(a - b) for a, b in zip(got, want))
        walk.note("%s: %s, field %s, %.4f m apart" % (name, got, want, worst))
        if worst > 0.001:
            raise StepFailed("point %s of %s is at %s, the field computed %s" % (name, job, got, want))
    count = walk.sql("SELECT COUNT(*) FROM Point WHERE Name IN (%s, '%s')" % (names, station))[0][0]
    if int(count) != len(expected) + 1:
        raise StepFailed("%s points of %s and its station in the project, not %d" % (count, job, len(expected) + 1))


def import_the_sdr_file(walk):
    # The first job places the project on the default projection: the recompute follows by itself
    # at the next idle time.
    import_field_file(walk, os.path.join(DATA, "first_hour.sdr"))
    check_points(walk, "first_hour", "ST1")


def import_the_dc_file(walk):
    # An import into a project whose coordinate system it leaves as it was only marks the project
    # as needing a recompute (the status bar's indicator): the surveyor recomputes (Survey, Recompute).
    import_field_file(walk, os.path.join(DATA, "second_day.dc"))
    walk.menu(walk.main, SURVEY_MENU, "r")
    walk.answer_messages()
    check_points(walk, "second_day", "ST2")


def plan_area(width, height, raw, main_box, background=255):
    """A plan's drawing area: the rows of the box with a long run of the plan's background grey
    level (white in the survey plan, black in the road link's), and the span of those runs. Texts
    in that colour (a title) make only short runs."""
    x0, y0, x1, y1 = main_box
    left, top, right, bottom = x1, y1, x0, y0
    for y in range(y0, y1):
        row = y * width * 3
        run_start, best = None, (0, 0)
        for x in range(x0, x1 + 1):
            i = row + x * 3
            plain = x < x1 and raw[i] == background and raw[i + 1] == background and raw[i + 2] == background
            if plain and run_start is None:
                run_start = x
            elif not plain and run_start is not None:
                if x - run_start > best[1] - best[0]:
                    best = (run_start, x)
                run_start = None
        if best[1] - best[0] >= 100:
            left, right = min(left, best[0]), max(right, best[1])
            top, bottom = min(top, y), max(bottom, y + 1)
    return left, top, right, bottom


VIEW_MENU, CAD_MENU = (58, 8), (100, 8)   # the menu bar's View and CAD menus, in the main window
LIST_BAR_ITEM_SPACING = 65         # between the items of an open list bar group
COMMON_TASKS_EXPORT = 6            # Export among the Common Tasks (command 32995)
DRAWING_SETTINGS = 1539            # the drawing export's settings


OTHER_TAB = (150, 14)   # the "Other" tab of the Import and Export dialogs, in dialog units
LIST_BAR_SCROLL_UP = (167, 98)  # the scroll arrow of the list bar's open folder, in the main window


SURVEY_TAB = (40, 14)              # the "Survey" tab of the filter dialogs, in dialog units


def survey_filter_row(table_row):
    """The Import dialog's row of a filter of the survey library's filter table (its row there):
    after the data collector filter come the table's rows before it that are listed on the Survey
    tab, read from the importRow entries the survey library fills."""
    rows = set()
    for folder, _, files in os.walk(os.path.join(SOURCE, "survey")):
        if os.sep + "tests" in folder:
            continue
        for name in files:
            if name.endswith(".cpp"):
                text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
                rows.update(int(k) for k in re.findall(r"importRow\[(\d+)\]\s*=", text))
                for loop in re.findall(r"for \(int row : \{([\d, ]+)\}\)\s*\n\s*seams\.importRow", text):
                    rows.update(int(k) for k in loop.split(","))
    return DATA_COLLECTOR_FILES + 1 + len([k for k in rows if 2 <= k < table_row and k not in OTHER_TAB_ROWS])


def choose_filter_row(walk, dialog, row):
    """Selects a row of the Import dialog's filter list that may lie below its visible part: the
    first row is clicked, then the arrow key moves the selection down (the list scrolls with it)."""
    walk.click_control(dialog, IMPORT, IMPORT_FILTER_LIST, 0)
    if row:
        walk.press(*["Down"] * row)


def open_import_on(walk, tab, row, scroll_up=COMMON_TASKS_EXPORT - 3):
    """Opens Import from the first item of the list bar's Common Tasks (scrolled back up to it
    first, from where the earlier steps left it), changes to the tab (its place in dialog units:
    the dialog opens on the tab of the filter used last) and selects the filter row there."""
    main = walk.main
    for _ in range(scroll_up):
        walk.click(main, *LIST_BAR_SCROLL_UP)
    walk.click(main, *LIST_BAR_FIRST_ITEM)
    dialog = walk.window("Import")
    width, height, _ = walk.layouts[IMPORT]
    pw, ph = walk.size(dialog)
    walk.click(dialog, tab[0] * pw / width, tab[1] * ph / height)
    choose_filter_row(walk, dialog, row)
    return dialog


def find_a_run(walk, path, colour, top=0):
    """The first horizontal run of at least 9 pixels of the colour in the main window's workspace
    below the top (window coordinates): (left, right, y), or None."""
    main = walk.main
    info = walk.run(["xwininfo", "-id", main])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    mw, mh = walk.size(main)
    width, _, raw = walk.pixels(path)
    for y in range(my + max(top, 60), my + mh - 25):
        row = y * width * 3
        run = None
        for x in range(mx + 185, mx + mw - 20):
            i = row + x * 3
            if colour(raw[i], raw[i + 1], raw[i + 2]):
                run = (run[0], x) if run else (x, x)
            elif run and run[1] - run[0] >= 8:
                return run[0] - mx, run[1] - mx, y - my
            else:
                run = None
    return None


LIST_BAR_TOOLS = (92, 428)    # the Survey workspace's closed Tools group, in the main window
TOOLS_FIRST_ITEM = (92, 235)  # the first item of the open Tools group (its header then above it)


# The centres of the element grid's columns in the Horizontal dialog.
ELEMENT_COLUMNS = (50, 119, 185, 251, 317, 383, 449, 520)


def a_session_bus_for_a_screen_reader(walk):
    """A session bus of the walk's own, and the program told to show its windows to assistive
    technology on it (the accessibility bus starts with the first call), so that a step reads a
    message box's text as a screen reader does. The bus ends with the walk."""
    r = subprocess.run(["dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
    if r.returncode != 0:
        raise StepFailed("dbus-daemon did not start: " + r.stderr.strip())
    address, pid = r.stdout.split()[:2]
    atexit.register(lambda: os.kill(int(pid), signal.SIGTERM))
    walk.env["DBUS_SESSION_BUS_ADDRESS"] = address
    walk.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    # The accessibility bus started before the program, which joins it as it starts.
    walk.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
              "org.a11y.Bus.GetAddress"], check=True)
    walk.note("session bus %s (process %s)" % (address, pid))


def start_the_road_link(walk):
    """The road link started from the CAD menu of the desktop (its server registered first, any
    window an earlier step left open closed); its main window."""
    main = walk.main
    road_link = os.path.join(os.path.dirname(os.path.dirname(walk.program)), "road", "program", "vesqor")
    walk.run([road_link, "/RegServer"], check=True)
    for other in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split():
        title = walk.run(["xdotool", "getwindowname", other]).strip()
        if other != main and title and not title.endswith("Corvane Fenwold"):
            walk.note("closed a window left open before the road link: " + title)
            walk.key(other, "alt+F4")
            walk.gone(other, 10, "the window \"%s\" left open before the road link" % title)
    walk.menu(main, VIEW_MENU, "c")
    walk.menu(main, CAD_MENU, "r")
    link = walk.window("Corvane Vantrel - .*", 60)
    walk.anchor(link)
    walk.settle()
    return link


def new_road_in_the_road_link(walk, link, name):
    """File > New Road in the road link with the name typed and OK."""
    walk.key(link, "alt+f")
    walk.press("w")
    dialog = walk.window("New  Road", 20)
    walk.type(dialog, name)
    walk.key(dialog, "Return")
    walk.gone(dialog, 20, "the New Road dialog (OK)")


# ---- the road link's dialogs and files, as the road walks drive and read them -----------------
DXF_IMPORT_OTHER_TAB = (150, 14)   # the Import dialog's Other tab, in dialog units
DXF_FILES = 2                      # the drawing filter's row there
NEW_SURFACE = 2082                 # the New Terrain Surface dialog template
# The road link's Import dialog: the fifth entry of its Road page (TDF file) and OK.
ROAD_IMPORT_TDF_FILE, ROAD_IMPORT_OK = (80, 115), (371, 42)
# The Road Options dialog's station interval, surface list and OK.
OPTIONS_INTERVAL, OPTIONS_SURFACE, OPTIONS_OK = (262, 78), (262, 104), (253, 262)
# The road link's Export dialog: its Road page's entries, 13 pixels apart from "DC" at the top.
ROAD_EXPORT_ENTRY = {"VNK file": (80, 89), "stakeout DC file": (80, 154), "TDF file": (80, 219)}
ROAD_EXPORT_OK = (371, 42)
# The Horizontal dialog's Calc button; the Calculate dialog's station and offset and its button.
HORIZONTAL_CALC = (620, 138)
CALC_STATION, CALC_OFFSET, CALC_BUTTON = (214, 69), (214, 97), (182, 239)


def read_the_terrain_model(folder, code):
    """The link's files: the point table (two header slots, the points, the break points) as
    (east, north, elevation) and the triangles as (neighbours, vertices)."""
    coord = open(os.path.join(folder, "COORD" + code), "rb").read()
    bkpts = open(os.path.join(folder, "BKPTS" + code), "rb").read()
    dstri = open(os.path.join(folder, "DSTRI" + code), "rb").read()
    n = struct.unpack_from("<i", coord, 3)[0]
    m = struct.unpack_from("<i", bkpts, 3)[0]
    t = struct.unpack_from("<i", dstri, 3)[0]
    if len(coord) != 54 * (n + 2) or len(bkpts) != 33 * (m + 1) or len(dstri) != 25 * (t + 1):
        raise StepFailed("the terrain model's files do not hold what their headers count")
    table = [None, None]
    for i in range(n):
        north, east, z = struct.unpack_from("<ddd", coord, 54 * (i + 2) + 9)
        table.append((east, north, z))
    for i in range(m):
        north, east, z = struct.unpack_from("<ddd", bkpts, 33 * (i + 1) + 9)
        table.append((east, north, z))
    triangles = [(struct.unpack_from("<iii", dstri, 25 * (i + 1) + 1), struct.unpack_from("<iii", dstri, 25 * (i + 1) + 13))
                 for i in range(t)]
    return table, triangles


def box_at_left(walk, window, dialog, control):
    """Where a check box or radio button of a dialog template takes a click: its box, at the
    control's left end (the rest of its width may lie beyond its label)."""
    width, height, controls = walk.layouts[dialog]
    walk.settle()
    pw, ph = walk.size(window)
    x, y, w, h = controls[control]
    return (x + 4) * pw / width, (y + h / 2) * ph / height


def combo_field(walk, window, dialog, control):
    """The field of a drop-down list of a dialog template (its height there is the open list's)."""
    width, height, controls = walk.layouts[dialog]
    walk.settle()
    pw, ph = walk.size(window)
    x, y, w, h = controls[control]
    return (x + w / 2) * pw / width, (y + 6) * ph / height


def visible(walk):
    return walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()


def no_or_ok(walk, window, what):
    """Answers a road link box: No when it asks a question (whether to see the computation report
    after a section computation with warnings), else its default button."""
    walk.key(window, "n")
    try:
        walk.gone(window, 2, what)
    except StepFailed:
        walk.key(window, "Return")
        walk.gone(window, 10, what)


def present(walk):
    return walk.run(["xdotool", "search", "--name", "."]).split()


def export_the_road(walk, entry, target, picture):
    """File > Export, the Road page's entry and OK; the messages before the save dialog answered
    with Enter (their titles given back), the file name typed into it; the file written there."""
    link = walk.link
    if os.path.exists(target):
        os.remove(target)
    walk.key(link, "alt+f")
    walk.press("x")
    if not walk.windows("^Export$"):
        walk.press("Return")
    export = walk.window("^Export$", 20)
    walk.click(export, *ROAD_EXPORT_ENTRY[entry])
    before = visible(walk) + [link]
    walk.click(export, *ROAD_EXPORT_OK)
    boxes, chooser, staking = [], None, False
    deadline = walk.deadline(90)
    while not deadline.over() and chooser is None:
        walk.settle()
        shown = [i for i in walk.new_windows(before) if i != export]
        if not shown:
            deadline.pause()
            continue
        title = walk.run(["xdotool", "getwindowname", shown[0]]).strip()
        if title not in ("Vesqor", "Export", "Stakeout"):
            chooser = shown[0]
            break
        boxes.append(title)
        walk.screenshot("%s-message-%d.png" % (picture, len(boxes)))
        if title == "Stakeout":
            # The design surface's points. A mnemonic clicks its radio button a moment after the
            # key (the button is shown pressed first): the form's OK waits for that click, which
            # the program makes in its idle time, or it would stake the codes.
            walk.key(shown[0], "alt+u")
            walk.idle()
            staking = True
        if title == "Vesqor" and staking:
            # The form's OK asks whether to stake the design surface though the top natural
            # surface has no material that can be staked: Yes.
            walk.key(shown[0], "y")
            walk.gone(shown[0], 10, "the question whether to stake the design surface")
        elif title == "Vesqor":
            no_or_ok(walk, shown[0], "the box \"%s\" before the %s's save dialog" % (title, entry))
        else:
            walk.key(shown[0], "Return")
        before.append(shown[0])
        if len(boxes) > 6:
            raise StepFailed("more windows than expected before the %s's save dialog: %s" % (entry, ", ".join(boxes)))
    walk.note("before the save dialog the %s export showed: %s" % (entry, ", ".join(boxes)))
    if chooser is None:
        raise StepFailed("no save dialog came for the %s export (windows: %s)" % (entry, ", ".join(boxes)))
    walk.screenshot(picture + "-save.png")
    walk.key(chooser, "ctrl+a")
    walk.type(chooser, target)
    seen = visible(walk)
    walk.key(chooser, "Return")
    for title in walk.answer_windows(seen + [chooser, export, link], picture + "-after.png",
                                     until=lambda: os.path.exists(target)):
        walk.note("after the save dialog the %s export showed: %s" % (entry, title))
    if not os.path.exists(target):
        raise StepFailed("the %s export wrote nothing to %s" % (entry, target))
    for left in walk.windows("^Export$"):
        walk.key(left, "Escape")
        walk.gone(left, 20, "the Export dialog (Cancel)")
    return open(target, encoding="latin-1").read()


def start_with_the_views_state(walk):
    """The program started with CORVANE_VIEW_STATE naming a folder of the walk's, where the road
    link writes what its dialogs show."""
    walk.env["CORVANE_VIEW_STATE"] = os.path.join(walk.work, "views")
    os.makedirs(walk.env["CORVANE_VIEW_STATE"], exist_ok=True)
    start(walk)


class GroundIndex:
    """The terrain model's triangles in 10 m buckets, for the ground under many points."""

    def __init__(self, table, triangles):
        self.table, self.buckets = table, {}
        for _, v in triangles:
            es = [table[k][0] for k in v]
            ns = [table[k][1] for k in v]
            for i in range(int(min(es) // 10), int(max(es) // 10) + 1):
                for j in range(int(min(ns) // 10), int(max(ns) // 10) + 1):
                    self.buckets.setdefault((i, j), []).append(v)

    def height(self, e, n):
        for v in self.buckets.get((int(e // 10), int(n // 10)), []):
            (e1, n1, z1), (e2, n2, z2), (e3, n3, z3) = (self.table[k] for k in v)
            d = (n2 - n3) * (e1 - e3) + (e3 - e2) * (n1 - n3)
            if d == 0:
                continue
            a = ((n2 - n3) * (e - e3) + (e3 - e2) * (n - n3)) / d
            b = ((n3 - n1) * (e - e3) + (e1 - e3) * (n - n3)) / d
            if min(a, b, 1 - a - b) >= -1e-9:
                return a * z1 + b * z2 + (1 - a - b) * z3
        return None


def exit_the_road_link(walk):
    """File > Exit of the road link (its two "x" items: Export first, then Exit); a question on
    the way answered with its default button."""
    link = walk.link
    before = present(walk)
    walk.key(link, "alt+f")
    walk.press("x")
    walk.press("x")
    walk.press("Return")
    walk.answer_windows(before, "valley-exit-message.png", until=lambda: link not in present(walk))
    walk.gone(link, 30, "the road link after File > Exit")


def calculate(walk, station, offset, picture):
    """Road > Horizontal, Calc: Calculate Coordinate at the station and offset; the fields the
    dialog shows, from the state the program writes into the views folder, and the titles of any
    message."""
    link = walk.link
    walk.key(link, "alt+r")
    walk.press("h")
    horizontal = walk.window("^Horizontal$", 20)
    walk.click(horizontal, *HORIZONTAL_CALC)
    calc = walk.window("^Calculate$", 20)
    walk.click(calc, *CALC_STATION)
    walk.key(calc, "ctrl+a")
    walk.type(calc, "%.3f" % station)
    walk.click(calc, *CALC_OFFSET)
    walk.key(calc, "ctrl+a")
    walk.type(calc, "%.3f" % offset)
    state = os.path.join(walk.env["CORVANE_VIEW_STATE"], "calculator.txt")
    if os.path.exists(state):
        os.remove(state)
    before = present(walk)
    walk.click(calc, *CALC_BUTTON)
    titles = walk.answer_windows(before, picture + "-message.png")
    walk.screenshot(picture + ".png")
    walk.until(lambda: os.path.exists(state), 20, "the Calculate dialog's fields were not written after Calc")
    shown = {}
    with open(state, encoding="utf-8", errors="replace") as f:
        for line in f:
            name, _, text = line.rstrip("\n").partition(" ")
            number = re.fullmatch(r"\s*(-?\d+(?:\.\d+)?)\s*", text.replace(",", ""))
            shown[name] = float(number.group(1)) if number else text
    walk.key(calc, "Escape")
    before = present(walk)
    walk.key(horizontal, "alt+c")
    walk.answer_windows(before, None, until=lambda: horizontal not in visible(walk))
    return shown, titles


def shown_agrees(got, wanted):
    """A number the dialog shows (to the millimetre, without trailing zeros) agrees with one
    computed here within 1 mm."""
    return isinstance(got, float) and abs(got - wanted) <= 0.001


def volume_report(walk, picture):
    """Road > Reports > Volumes over the whole road (its form's range as offered, OK); the report's
    text and the titles of the messages on the way. The road link's boxes before the form (a
    question, No; without a style file of the project's, the style file that cannot be read and the
    volume style that is replaced by the default one, OK) are answered and their pictures kept."""
    link = walk.link
    stamp = time.time()
    before = present(walk)
    walk.key(link, "alt+r")
    walk.press("r")
    walk.press("v")
    titles = []

    def form_up():
        for w in walk.new_windows(before):
            title = walk.run(["xdotool", "getwindowname", w]).strip()
            if title == "Vesqor":
                walk.screenshot("%s-question-%d.png" % (picture, len(titles) + 1))
                titles.append(title)
                no_or_ok(walk, w, "a box before the volume form")
                before.append(w)
                return None
            if title:
                return w
        return None
    form = walk.until(form_up, 60, "the volume report's form did not come up")
    walk.screenshot(picture + "-form.png")
    seen = present(walk)
    walk.key(form, "Return")
    titles += walk.answer_windows(seen, picture + "-message.png", until=lambda: form not in visible(walk))
    reports = [os.path.join(root, n) for root, _, names in os.walk(walk.project) for n in names
               if n.lower().endswith(".htm") and "olume" in n and os.path.getmtime(os.path.join(root, n)) >= stamp - 1]
    if not reports:
        raise StepFailed("Road > Reports > Volumes wrote no report (messages: %s)" % ", ".join(titles))
    return open(sorted(reports, key=os.path.getmtime)[-1], encoding="utf-8", errors="replace").read(), titles


def plan_pixels(walk, shot, box):
    """The drawn (not white) pixels of the plan in a box of the screen, and the plan's area."""
    width, height, raw = walk.pixels(shot)
    left, top, right, bottom = plan_area(width, height, raw, box)
    drawn = 0
    for y in range(top + 2, bottom - 2):
        row = y * width * 3
        for x in range(left + 2, right - 2):
            i = row + x * 3
            if not (raw[i] == 255 and raw[i + 1] == 255 and raw[i + 2] == 255):
                drawn += 1
    return drawn, (left, top, right, bottom)


def mdi_box(walk):
    """Where the workspace windows lie on the screen: the main window right of the list bar,
    below the tool bars and above the status bar."""
    info = walk.run(["xwininfo", "-id", walk.main])
    mx = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    my = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    mw, mh = walk.size(walk.main)
    return mx + 200, my + 60, mx + mw - 2, my + mh - 30


class Browser:
    """One headless Chromium for all the pages a walk looks at, driven over its debugging pipe
    (the DevTools protocol, JSON messages ended by a NUL, read from its descriptor 4 and written
    to its descriptor 3): each page is loaded, pictured and its document (the DOM the browser
    built) read in the one browser, where a start of its own for each page costs a second of CPU."""

    def __init__(self, walk):
        self.walk = walk
        commands, self.to_browser = os.pipe()
        self.from_browser, answers = os.pipe()

        def descriptors():
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        self.stderr_path = os.path.join(walk.out, "chromium.stderr")
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
             "--disable-background-networking", "--disable-component-update",
             "--user-data-dir=" + os.path.join(walk.work, "chromium"), "--remote-debugging-pipe", "about:blank"],
            pass_fds=(3, 4), preexec_fn=descriptors, stdout=subprocess.DEVNULL,
            stderr=open(self.stderr_path, "w"), env=dict(walk.env, DISPLAY=""))
        os.close(commands)
        os.close(answers)
        self.buffer = b""
        self.last = 0
        self.events = []
        pages = [t for t in self.call("Target.getTargets")["targetInfos"] if t["type"] == "page"]
        if not pages:
            raise StepFailed("headless Chromium has no page")
        self.session = self.call("Target.attachToTarget", {"targetId": pages[0]["targetId"], "flatten": True})["sessionId"]
        self.call("Page.enable", session=True)
        self.call("Page.setLifecycleEventsEnabled", {"enabled": True}, session=True)

    def message(self, wanted):
        """The next message from the browser that the test accepts (the others kept as events)."""
        deadline = self.walk.deadline(60)
        while True:
            while b"\0" in self.buffer:
                text, self.buffer = self.buffer.split(b"\0", 1)
                message = json.loads(text)
                if wanted(message):
                    return message
                if "method" in message:
                    self.events.append(message)
            left = deadline.left()
            if left <= 0:
                if deadline.over():
                    raise StepFailed("headless Chromium did not answer (%s)" % deadline.why())
                left = 0.5
            if select.select([self.from_browser], [], [], left)[0]:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise StepFailed("headless Chromium ended (exit %s)" % self.process.poll())
                self.buffer += chunk

    def call(self, method, params=None, session=False):
        self.last += 1
        request = {"id": self.last, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(request).encode() + b"\0")
        answer = self.message(lambda m, n=self.last: m.get("id") == n)
        if "error" in answer:
            raise StepFailed("headless Chromium refused %s: %s" % (method, answer["error"]))
        return answer["result"]

    def render(self, path, shot, size):
        """The page of the file loaded at the size given, its picture written to shot; its DOM."""
        width, height = size
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False}, session=True)
        self.events = []
        loader = self.call("Page.navigate", {"url": "file://" + urllib.parse.quote(path)}, session=True).get("loaderId")

        def loaded(m):
            return m.get("method") == "Page.lifecycleEvent" and m["params"].get("name") == "load" and \
                m["params"].get("loaderId") == loader
        if not any(loaded(m) for m in self.events):
            self.message(loaded)
        picture = self.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        with open(shot + ".part", "wb") as f:
            f.write(base64.b64decode(picture))
        os.replace(shot + ".part", shot)
        return self.call("Runtime.evaluate", {"expression": "document.documentElement.outerHTML",
                                              "returnByValue": True}, session=True)["result"]["value"]

    def stop(self):
        if self.process.poll() is None:
            try:
                os.write(self.to_browser, json.dumps({"id": self.last + 1, "method": "Browser.close"}).encode() + b"\0")
                self.process.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)


def chromium(walk, path, picture, size=(1000, 1400)):
    """The page rendered by the walk's headless Chromium (started at the first page): its picture
    written into the walk's output folder, and the document the browser built (its DOM) returned;
    "" when the browser failed, its words noted in the log."""
    shot = os.path.join(walk.out, picture)
    try:
        if walk.browser is None:
            walk.browser = Browser(walk)
        return walk.browser.render(path, shot, size)
    except (StepFailed, OSError, ValueError, KeyError) as e:
        with open(os.path.join(walk.out, "chromium.stderr"), errors="replace") as f:
            said = f.read().strip()[-300:]
        walk.note("headless Chromium did not render %s: %s; it said: %s" % (path, e, said))
        if walk.browser is not None:
            walk.browser.stop()
            walk.browser = None
        return ""


# ---- the fixture every walk that needs a project starts from -----------------------------------

# The program started, its tip closed, a project made from the shipped template and the two field
# files imported and recomputed (their points checked against the field's coordinates).
FIXTURE = [
    ("start the program", start),
    ("close the tip of the day", close_the_tip),
    ("New Project with the shipped template", new_project),
    ("close the property sheet with OK", close_the_property_sheet),
    ("import the SDR file", import_the_sdr_file),
    ("import the DC file", import_the_dc_file),
]


# ---- the projects the walks start from ---------------------------------------------------------

# A walk that needs a project with the field files (or more) starts the program on a copy of a
# project that a set-up test made once through the program with the same steps (fixtures.py: the
# CTest fixtures walk_<name>), in its own home: FROM_FIELD_FILES is FIXTURE above, made once.
# WALKTHROUGH_FIXTURES names the folder of those projects (CTest sets it); a walk run alone
# without it makes the project it needs first, in its own folder, as the set-up test would.
FIXTURES = os.path.join(HERE, "fixtures.py")


def exit_the_program(walk):
    """File > Exit with the project open: the program closes the project and ends, with status
    0 (a question on the way answered with its default button)."""
    walk.key(walk.main, "alt+f")
    # The last key ends the program: it is sent without waiting for the program to answer.
    subprocess.run(["xdotool", "key", "x"], env=walk.env, check=True, timeout=30)
    walk.until_ended(60, "the program did not end after File > Exit", "exit-question.png")
    if walk.app.returncode != 0:
        raise StepFailed("the program ended with status %d after File > Exit" % walk.app.returncode)


def fixture_project(walk, name):
    """The folder of the set-up project of that name: from WALKTHROUGH_FIXTURES, or made now."""
    folder = os.environ.get("WALKTHROUGH_FIXTURES")
    if folder:
        project = os.path.join(folder, name)
        if not os.path.isfile(os.path.join(project, "qvx_v160.MDB")):
            raise StepFailed("no project %s in %s: the test walkthrough.fixture.%s makes it" % (name, folder, name))
        return project
    folder = os.path.join(walk.work, "fixtures")
    out = os.path.join(walk.out, "fixture-" + name)
    walk.note("making the project %s first (its log in %s)" % (name, out))
    r = subprocess.run([sys.executable, FIXTURES, "--program", walk.program, "--out", out, "--into", folder,
                        "--project", name, "--timeout-scale", str(walk.scale)],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        raise StepFailed("the project %s could not be made: %s" % (name, r.stdout.strip()[-1500:]))
    return os.path.join(folder, name)


def start_on_a_copy(name):
    """The step that copies the set-up project into the walk's own projects folder, under the
    name New Project gave it, and starts the program on it (the project named on its command
    line, as a user opens one from the file manager or a shortcut): the main window with the
    project open, the program at rest, and the points of both field files where the field
    computed them (sqlite3)."""
    def start_on(walk):
        source = fixture_project(walk, name)
        walk.project = os.path.join(walk.home, "Corvane Fenwold", "Projects", PROJECT)
        os.makedirs(os.path.dirname(walk.project))
        shutil.copytree(source, walk.project)
        walk.start([walk.project])
        walk.main = walk.window(re.escape(PROJECT) + r" - Corvane Fenwold( - \[Survey\])?", 60)
        walk.anchor(walk.main)
        system = os.path.join(os.path.dirname(walk.program), "System")
        if not os.path.exists(os.path.join(system, "default.frm")):
            raise StepFailed("the shipped planforms are not in the system folder " + system)
        if os.path.exists(os.path.join(walk.home, "System")):
            raise StepFailed("the program made a System folder in the folder it was started in")
        walk.idle()
        check_points(walk, "first_hour", "ST1")
        check_points(walk, "second_day", "ST2")
    return start_on


# The program started on a copy of the project FIXTURE makes (the SDR and DC files imported).
FROM_FIELD_FILES = [("start the program on a copy of a project with the SDR and DC files imported",
                     start_on_a_copy("field_files"))]
# ... and with the GEONET pair 0759-3040 imported from RINEX, processed and saved.
FROM_GEONET = [("start the program on a copy of a project with the field files and the GEONET baseline processed",
                start_on_a_copy("geonet"))]


# ---- the virtual screen and the step runner -----------------------------------------------------

class Screen:
    """An Xvfb of its own: the server picks a free display number itself (-displayfd) and holds it
    by its lock file, so walks started at the same time never share one."""

    def __init__(self, geometry="1280x1024x24"):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", geometry,
                                         "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not start (exit %s)" % self.process.poll())
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def take_in_orphans():
    """Makes this process the reaper of its descendants whose parents end before them (the
    browser's helpers, a program a program started), so that their CPU counts in the walk's."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def tree_cpu():
    """The CPU seconds (user and system) of this process and of every descendant reaped so far;
    the orphans that have ended are reaped first (call it when the walk's own children have
    ended: it takes whatever child has ended)."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if pid == 0:
            break
    me, children = resource.getrusage(resource.RUSAGE_SELF), resource.getrusage(resource.RUSAGE_CHILDREN)
    return me.ru_utime + me.ru_stime + children.ru_utime + children.ru_stime


def main(steps, name=None):
    """Runs the steps of a walk on a screen of its own; 0 when every step passed."""
    take_in_orphans()
    name = name or os.path.splitext(os.path.basename(sys.argv[0]))[0]
    parser = argparse.ArgumentParser(description="the walk " + name)
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--timeout-scale", type=float, default=float(os.environ.get("WALKTHROUGH_TIMEOUT_SCALE", "1")))
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    # What an earlier run left (its screenshots, log, program output) is not this run's.
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out, exist_ok=True)
    screen = Screen()
    os.environ["DISPLAY"] = screen.display
    walk = Walk(os.path.abspath(args.program), out, args.timeout_scale)
    walk.note("walk %s on the display %s" % (name, screen.display))
    failed = None
    began_walk = time.monotonic()
    try:
        for number, (step_name, step) in enumerate(steps, 1):
            began = time.monotonic()
            try:
                step(walk)
            except StepFailed as e:
                failed = "walk %s, step %d \"%s\" FAILED: %s" % (name, number, step_name, e)
            except Exception as e:  # a fault of the walk itself names its step too
                failed = "walk %s, step %d \"%s\" FAILED: %s: %s" % (name, number, step_name, type(e).__name__, e)
            if failed:
                try:
                    walk.screenshot("failed.png")
                    shown = ["%s \"%s\"" % (i, walk.run(["xdotool", "getwindowname", i]).strip())
                             for i in walk.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split()]
                    walk.note("windows on the screen: " + ", ".join(shown))
                    print("windows on the screen: " + ", ".join(shown))
                except Exception:
                    pass
                break
            line = "walk %s, step %d \"%s\": passed in %.1f s" % (name, number, step_name, time.monotonic() - began)
            print(line, flush=True)
            walk.note(line)
    finally:
        walk.stop()
        screen.stop()
    cpu = "its CPU %.1f s, with the screen's and every program's it started" % tree_cpu()
    walk.note(cpu)
    if failed:
        print(cpu)
        print(failed, flush=True)
        walk.note(failed)
        print("The program's standard error (%s), last lines:" % walk.stderr_path)
        with open(walk.stderr_path, errors="replace") as f:
            for line in f.readlines()[-30:]:
                print("    " + line.rstrip())
        print("Screenshots and the log: " + out)
        return 1
    line = "The walk %s passed: %d steps in %.0f s (%s); screenshots in %s" % (
        name, len(steps), time.monotonic() - began_walk, cpu, out)
    print(line)
    walk.note(line)
    return 0
