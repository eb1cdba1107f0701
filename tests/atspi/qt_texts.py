#!/usr/bin/env python3
"""Qt's own texts in the program as started: Bulgarian, whatever the locale.

The report box's context menu comes from Qt, in Qt's words: it is Bulgarian
only when the program's start loaded Qt's Bulgarian translations. Starts the
program on the current X display with Qt's AT-SPI bridge on and an English
locale, opens the menu with the right mouse button as a user does, and reads
its items from the event the bus gets when the menu shows: a menu is no child
of the application on the bus.

Run by run.sh, inside a D-Bus session with an X server. Every wait is bounded.
"""

import os
import sys

import pyatspi

from screen_reader import (START_SECONDS, centre, check, children, has, main_within,
                           run_program, wait_for)

# With nothing selected, Copy is there but disabled.
EXPECTED_ITEMS = ["Копиране", "Избиране на всичко"]


def menu_items(menu):
    """The menu's items as shown, without their shortcut keys."""
    return [item.name.split("\t")[0] for item in children(menu)
            if item.getRoleName() == "menu item"]


def run(program):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               LANG="en_US.UTF-8", LANGUAGE="en")
    for name in ("QT_SCALE_FACTOR", "QT_ACCESSIBILITY", "LC_ALL", "LC_MESSAGES"):
        env.pop(name, None)

    def drive(process):
        menus = []

        def on_showing(event):
            try:
                if (event.detail1 == 1 and event.source.get_process_id() == process.pid
                        and event.source.getRoleName() == "popup menu"):
                    menus.append(event.source)
            except Exception:
                pass

        desktop = pyatspi.Registry.getDesktop(0)

        def find_window():
            check(process.poll() is None, f"the program ended with status {process.returncode}")
            for app in children(desktop):
                if app is not None and app.get_process_id() == process.pid and app.childCount:
                    frame = app.getChildAtIndex(0)
                    if len(children(frame)) == 6 and has(frame, pyatspi.STATE_SHOWING):
                        return frame
            return None

        frame = wait_for("the program's window on the accessibility bus", find_window,
                         START_SECONDS)
        report = children(frame)[4]
        check(report.name == "Справка", f"the fifth control reads as {report.name!r}")
        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

        x, y = centre(report)
        pyatspi.Registry.generateMouseEvent(x, y, pyatspi.MOUSE_B3C)
        menu = wait_for("the report box's context menu", lambda: menus and menus[-1])
        items = wait_for("the menu's items", lambda: menu_items(menu))
        print(f"--- the report box's context menu: {items}")
        check(items == EXPECTED_ITEMS,
              f"the report box's menu reads {items}, not {EXPECTED_ITEMS}: the program did not "
              "load Qt's Bulgarian texts")
        check(process.poll() is None, f"the program ended with status {process.returncode}")
        print("--- Qt's own texts are Bulgarian in the program as started")

    run_program(program, env, drive)


def main():
    return main_within("qt_texts.py", run, 90)


if __name__ == "__main__":
    sys.exit(main())
