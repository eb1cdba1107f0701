"""The program's window on an X server, seen and handled from outside, as a
user and a window manager see and handle it."""
import time

from Xlib import X
from Xlib.error import XError
from Xlib.protocol import event


def title_of(d, window):
    utf8 = d.intern_atom("UTF8_STRING")
    prop = window.get_full_property(d.intern_atom("_NET_WM_NAME"), utf8)
    if prop is not None:
        return prop.value.decode("utf-8", "replace")
    name = window.get_wm_name()
    return name if isinstance(name, str) else ""


def _search(d, parent, title_part, depth):
    for window in parent.query_tree().children:
        try:
            if (title_part in title_of(d, window) and
                    window.get_attributes().map_state == X.IsViewable):
                return window
            # A window manager puts each window into a frame of its own.
            if depth > 0:
                found = _search(d, window, title_part, depth - 1)
                if found is not None:
                    return found
        except XError:
            continue  # gone while looked at
    return None


def find_window(d, title_part, deadline):
    """The shown window whose title holds title_part, or None by the deadline."""
    root = d.screen().root
    while time.monotonic() < deadline:
        window = _search(d, root, title_part, 2)
        if window is not None:
            return window
        time.sleep(0.1)
    return None


def frame_of(d, window):
    """The window manager's frame around the window, or the window itself."""
    root = d.screen().root
    while True:
        parent = window.query_tree().parent
        if parent.id == root.id:
            return window
        window = parent


def close(d, window):
    """Closes the window as a close box does: a WM_DELETE_WINDOW message.
    Returns False when the window does not take that message."""
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    if delete not in (window.get_wm_protocols() or []):
        return False
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    d.sync()
    return True
