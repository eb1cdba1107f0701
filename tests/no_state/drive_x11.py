#!/usr/bin/python3
"""Drives the program's window on an X server as a user would, from outside.

  drive_x11.py TITLE_PART TIMEOUT

Waits up to TIMEOUT seconds for a top-level window whose title holds
TITLE_PART, clicks a period and then a writer through the XTEST extension,
waiting after each click until the window has redrawn, and closes the window
the way a window manager's close box does: a WM_DELETE_WINDOW message. It
prints what it did and exits with status 1 and a message on anything amiss.
"""
import os
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from x11 import close, find_window, title_of  # noqa: E402

# Points in the window, in its own pixels: the bar of the second period, and
# the first visible row of the writer list (after a period click the list
# shows that period's last writer, so this row is another writer).
PERIOD_BAR = (224, 81)
WRITER_ROW = (250, 145)


def fail(message):
    print(f"drive_x11: {message}", file=sys.stderr)
    sys.exit(1)


def snapshot(window):
    geometry = window.get_geometry()
    return window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF).data


def click(d, window, point, what, deadline):
    origin = d.screen().root.translate_coords(window, 0, 0)
    before = snapshot(window)
    x, y = origin.x + point[0], origin.y + point[1]
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()
    while time.monotonic() < deadline:
        if snapshot(window) != before:
            print(f"clicked {what} at {point}; the window redrew")
            return
        time.sleep(0.05)
    fail(f"the window did not change after a click on {what} at {point}")


def main():
    if len(sys.argv) != 3:
        fail("usage: drive_x11.py TITLE_PART TIMEOUT")
    title_part, timeout = sys.argv[1], float(sys.argv[2])
    d = display.Display()
    if not d.has_extension("XTEST"):
        fail("the X server has no XTEST extension to click with")
    deadline = time.monotonic() + timeout
    window = find_window(d, title_part, deadline)
    if window is None:
        fail(f"no window titled '...{title_part}...' was shown within the time allowed")
    print(f"window 0x{window.id:x}: {title_of(d, window)}")
    click(d, window, PERIOD_BAR, "a period", deadline)
    click(d, window, WRITER_ROW, "a writer", deadline)
    if not close(d, window):
        fail("the window does not take WM_DELETE_WINDOW, so a close box could not close it")
    print("sent WM_DELETE_WINDOW, as the close box does")


if __name__ == "__main__":
    main()
