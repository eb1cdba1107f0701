#!/usr/bin/env python3
"""A screen reader started after the window, as a teacher turns one on once
the programs are open.

The accessibility bus is there before the program starts, with no screen
reader on (org.a11y.Status says so) and no registry running yet. The program
starts as a user starts it, without any Qt setting; once its window shows,
the screen reader comes: it says so on the session bus, as Orca does, and
looks for the program on the accessibility bus. The program must be there,
with its window, without a restart.

Run by run.sh, inside a D-Bus session with an X server. Every wait is bounded.
"""

import os
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

from screen_reader import (START_SECONDS, check, has, main_within, run_program, wait_for,
                           wait_for_program)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from x11 import find_window  # noqa: E402

from Xlib import display  # noqa: E402

TITLE = "БЕЛ периоди"
CALL_MS = 10000


def call(interface, method, arguments):
    """A call to the screen readers' service on the session bus, which starts it."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    return session.call_sync("org.a11y.Bus", "/org/a11y/bus", interface, method, arguments,
                             None, Gio.DBusCallFlags.NONE, CALL_MS).unpack()


def screen_reader_on(on):
    call("org.freedesktop.DBus.Properties", "Set",
         GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", on))))


def run(program):
    # The accessibility bus, started as a desktop session starts it.
    address = call("org.a11y.Bus", "GetAddress", None)[0]
    check(address.startswith("unix:"), f"the accessibility bus gave no address: {address!r}")
    screen_reader_on(False)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    for name in ("QT_SCALE_FACTOR", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
        env.pop(name, None)

    def drive(process):
        d = display.Display()
        try:
            check(find_window(d, TITLE, time.monotonic() + START_SECONDS) is not None,
                  "the window did not appear")
        finally:
            d.close()
        time.sleep(1)
        screen_reader_on(True)
        app = wait_for_program(process)
        wait_for("its window, showing", lambda: app.childCount and
                 has(app.getChildAtIndex(0), pyatspi.STATE_SHOWING), START_SECONDS)
        print(f"--- found by the screen reader that came later: {app.name}, "
              f"window \"{app.getChildAtIndex(0).name}\"")

    run_program(program, env, drive)


def main():
    return main_within("late_reader.py", run, 100)


if __name__ == "__main__":
    sys.exit(main())
