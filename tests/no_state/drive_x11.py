#!/usr/bin/python3
"""Drives the program's window on an X server as a user would, from outside.

  drive_x11.py TITLE_PART TIMEOUT

Waits up to TIMEOUT seconds for a top-level window whose title holds
TITLE_PART, clicks a period and then a writer through the XTEST extension,
waiting after each click until the window has redrawn, and closes the window
the way a window manager's close box does: a WM_DELETE_WINDOW message. It
prints what it did and exits with status 1 and a message on anything amiss.
"""
import sys
import time

from Xlib import X, display
from Xlib.error import XError
from Xlib.ext import xtest
from Xlib.protocol import event

# Points in the window, in its own pixels: the bar of the second period, and
# the first visible row of the writer list (after a period click the list
# shows that period's last writer, so this row is another writer).
PERIOD_BAR = (224, 81)
WRITER_ROW = (250, 145)


def fail(message):
    print(f"drive_x11: {message}", file=sys.stderr)
    sys.exit(1)


def title_of(d, window):
    utf8 = d.intern_atom("UTF8_STRING")
    prop = window.get_full_property(d.intern_atom("_NET_WM_NAME"), utf8)
    if prop is not None:
        return prop.value.decode("utf-8", "replace")
    name = window.get_wm_name()
    return name if isinstance(name, str) else ""


def find_window(d, title_part, deadline):
    root = d.screen().root
    while time.monotonic() < deadline:
        for window in root.query_tree().children:
            try:
                if (title_part in title_of(d, window) and
                        window.get_attributes().map_state == X.IsViewable):
                    return window
            except XError:
                continue  # gone while looked at
        time.sleep(0.1)
    fail(f"no window titled '...{title_part}...' was shown within the time allowed")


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


def close(d, window):
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    if delete not in (window.get_wm_protocols() or []):
        fail("the window does not take WM_DELETE_WINDOW, so a close box could not close it")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    d.sync()
    print("sent WM_DELETE_WINDOW, as the close box does")


def main():
    if len(sys.argv) != 3:
        fail("usage: drive_x11.py TITLE_PART TIMEOUT")
    title_part, timeout = sys.argv[1], float(sys.argv[2])
    d = display.Display()
    if not d.has_extension("XTEST"):
        fail("the X server has no XTEST extension to click with")
    deadline = time.monotonic() + timeout
    window = find_window(d, title_part, deadline)
    print(f"window 0x{window.id:x}: {title_of(d, window)}")
    click(d, window, PERIOD_BAR, "a period", deadline)
    click(d, window, WRITER_ROW, "a writer", deadline)
    close(d, window)


if __name__ == "__main__":
    main()
