#!/usr/bin/python3
"""The program's start, tried as a new user and a school's IT person try it.

  startup_cases.py PROGRAM [CASE_NAME_PART]

Each case starts PROGRAM with arguments and an environment of its own, made
from nothing (nothing of the caller's environment reaches it), on X servers,
a Wayland compositor and folders this script makes, and checks:
  - the exit status, and that it was no abort or other signal;
  - words the message must hold, and that a failure says it in one or two lines;
  - whether the window appears; a window that appears is closed as a close box
    closes it and must end the program with status 0;
  - where the window manager put its frame, for the cases that ask;
  - what is left afterwards: no process started by the program, nothing in
    its temporary folder.
A case name part given on the command line runs only the matching cases.
Servers that take a connection and never answer end a case within the
program's own start deadline; the whole table is bounded too (TABLE_BOUND).
"""
import dataclasses
import os
import pwd
import re
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from x11 import close, find_window, frame_of  # noqa: E402

from Xlib import Xatom, display  # noqa: E402

TITLE = "БЕЛ периоди"
WAIT = 15  # seconds for a window to appear or a program to end
# The README's start deadline: a display or bus that never answers ends the
# start after this many seconds, and not much later (DEADLINE_SLACK: the
# watchdog looks once a second, and may ask the X display for a second more).
DEADLINE = 5
DEADLINE_SLACK = 3
FAILURE_LINES = 2
# The whole table, hung servers included, ends within this many seconds.
TABLE_BOUND = 280


@dataclasses.dataclass
class Case:
    name: str
    args: list = dataclasses.field(default_factory=list)
    # Added to the base environment; None removes a variable.
    env: dict = dataclasses.field(default_factory=dict)
    server: str = "x"  # which display: x, x-auth, x-wm-1280x720, x-wm-320x240, x-wm-1024x768,
    #                     x-wm-1920x1080, wayland, x+wayland, none; wayland-dies (a
    #                     compositor of its own, killed once the window shows); servers that take a
    #                     connection and never answer: x-stopped (an X server stopped by
    #                     SIGSTOP), silent-wayland, x+screen-reader (a session bus whose
    #                     screen readers' service gives the address of a silent socket;
    #                     x+screen-reader-hello-error and -wrong-type: of a bus that answers
    #                     Hello wrongly),
    #                     x-atspi-silent (an X server whose root window gives one)
    status: int = 0  # the exit status, when no window is expected
    window: bool = False
    says: list = dataclasses.field(default_factory=list)  # in stderr (or stdout: "out:...")
    says_once: str = ""  # in stderr exactly once
    says_not: list = dataclasses.field(default_factory=list)  # in neither stdout nor stderr
    closed_stderr: bool = False
    file_limit: int = 0
    placed: bool = False  # the frame must be centred, its corner on the screen
    size: tuple = ()  # the window's size, when given
    at_least: tuple = ()  # the window's smallest size, when given
    fills: bool = False  # the frame fits the screen and is within a step of filling it
    ignored: list = dataclasses.field(default_factory=list)  # signals ignored from the start
    send: int = 0  # a signal sent once the window is up
    ends_by: int = 0  # the signal that must then end it (else it must stay)
    stderr_closed_pipe: bool = False  # standard error a pipe nobody reads any more
    stderr_full_pipe: bool = False  # standard error a full pipe kept open and never read
    stdout_full: bool = False  # standard output a full device
    stack_kib: int = 0  # the stack limit (ulimit -s)
    stack_soft_only: bool = False  # only the soft limit so small: the program may raise it
    not_made: list = dataclasses.field(default_factory=list)  # paths that must not appear
    lines: int = FAILURE_LINES  # the most lines a failure may take
    process_limit: int = 0  # processes and threads this user may run (ulimit -u); run as
    #                         nobody where the tests run as root, whom the limit does not hold
    process_soft_only: bool = False  # only the soft limit so low: the program may raise it
    by_deadline: bool = False  # ended by the start deadline: DEADLINE s after its start


SET_ASIDE = "set aside"
SCALE = ["QT_SCALE_FACTOR", "0.5 to 4"]
SCREEN_SCALE = ["QT_SCREEN_SCALE_FACTORS", "0.5 to 4"]
FONT_DPI = ["QT_FONT_DPI", "0.5 to 4"]
# A silent socket: it takes connections and never answers.
SILENT = "@SILENT@"
# The runtime folder Qt makes when XDG_RUNTIME_DIR is not set; it must go.
NO_RUNTIME = {"XDG_RUNTIME_DIR": None}

CASES = [
    Case("plain start", window=True),
    # Qt warns about the runtime folder's permissions once the display is
    # connected, into descriptor 2, whatever it is by then.
    Case("standard error closed", env={"MORVALEN_CASE_OPEN_RUNTIME": "1"}, window=True,
         closed_stderr=True),
    Case("--help", ["--help"], says=["out:Usage: morvalen", "out:QT_SCALE_FACTOR"]),
    Case("--version", ["--version"], says=["out:morvalen 1.0.0"]),
    # A word the program does not know is set aside, named, and the window
    # opens as usual: a file name (as "Open with" passes it), a typo, and
    # Qt's own options, which never reach Qt: the window keeps its title
    # (found by it), opens on X rather than on vnc's port, and finds its
    # plugins where they are.
    Case("a file name", ["notes.txt"], window=True, says=[f"'notes.txt' {SET_ASIDE}"],
         says_once=SET_ASIDE),
    Case("-reverse", ["-reverse"], window=True, says=[f"'-reverse' {SET_ASIDE}"]),
    Case("-qwindowtitle", ["-qwindowtitle", "Foo"], window=True,
         says=[f"'-qwindowtitle' {SET_ASIDE}", f"'Foo' {SET_ASIDE}"]),
    Case("-platform vnc", ["-platform", "vnc"], window=True,
         says=[f"'-platform' {SET_ASIDE}", f"'vnc' {SET_ASIDE}"]),
    Case("-platformpluginpath", ["-platformpluginpath", "/tmp"], window=True,
         says=[f"'-platformpluginpath' {SET_ASIDE}"]),
    Case("an empty argument", [""], window=True, says=[f"'' {SET_ASIDE}"]),
    Case("--help with more", ["--help", "extra"], says=["out:Usage: morvalen", "'extra'"]),
    Case("--version and --help", ["--version", "--help"], says=["out:morvalen 1.0.0"],
         says_not=["Usage"]),
    Case("scale 0", env={"QT_SCALE_FACTOR": "0"}, status=2, says=SCALE),
    Case("scale 1e9", env={"QT_SCALE_FACTOR": "1e9"}, status=2, says=SCALE),
    Case("scale -1", env={"QT_SCALE_FACTOR": "-1"}, status=2, says=SCALE),
    Case("scale abc", env={"QT_SCALE_FACTOR": "abc"}, status=2, says=SCALE),
    Case("scale 10", env={"QT_SCALE_FACTOR": "10"}, status=2, says=SCALE),
    Case("scale 0.5", env={"QT_SCALE_FACTOR": "0.5"}, window=True),
    Case("scale 4, larger than the screen", env={"QT_SCALE_FACTOR": "4"},
         server="x-wm-1024x768", window=True, placed=True),
    Case("no display", env={"DISPLAY": None}, server="none", status=1,
         says=["no display", "open a desktop session", "there: /", "/app/morvalen"]),
    Case("display with no server", env={"DISPLAY": ":97"}, status=1,
         says=["could not connect to display :97", "open a desktop session", "/app/morvalen"]),
    Case("X authorization refused", env={"XAUTHORITY": None}, server="x-auth", status=1,
         says=["refused", "XAUTHORITY"]),
    Case("unknown QT_QPA_PLATFORM", env={"QT_QPA_PLATFORM": "foo"}, status=1,
         says=['"foo"', "it has:", "xcb"]),
    Case("no platform plugins on X", env={"MORVALEN_CASE_NO_PLUGINS": "1"}, status=1,
         says=['"xcb"', "qt6-qpa-plugins"]),
    Case("no platform plugins on Wayland", env={"MORVALEN_CASE_NO_PLUGINS": "1"},
         server="wayland", status=1, says=['"wayland"', "qt6-wayland"]),
    Case("linuxfb without a framebuffer", env={"QT_QPA_PLATFORM": "linuxfb"}, server="none",
         status=1, says=["no screen"]),
] + [
    # Platforms that show no window to a person, and platform lists with no
    # name in them, are refused in one line before Qt starts: none runs on
    # with no window, and vnc never listens on a port. A list is refused for
    # any such entry, since Qt falls back to it where the first cannot start.
    Case(f"QT_QPA_PLATFORM={value!r}{' on X' if server == 'x' else ''}",
         env={"QT_QPA_PLATFORM": value}, server=server, status=1, lines=1,
         says=["QT_QPA_PLATFORM", named, "unset it"])
    for value, named, server in (
        ("vnc", "platform vnc, which shows no window", "x"),
        ("vnc", "platform vnc,", "none"),
        ("VNC:size=800x600", "platform vnc,", "none"),
        ("offscreen", "platform offscreen,", "none"),
        ("minimal", "platform minimal,", "x"),
        ("vkkhrdisplay", "platform vkkhrdisplay,", "none"),
        ("xcb;offscreen", "platform offscreen,", "none"),
        (";", '"%s", which names no platform' % ";", "none"),
        (":;:", '":;:", which names no platform', "x"),
    )
] + [
    Case("fatal warnings, no server", env={"QT_FATAL_WARNINGS": "1", "DISPLAY": ":97"},
         status=1, says=["could not connect to display :97"]),
    Case("fatal warnings, a display", env={"QT_FATAL_WARNINGS": "1"}, window=True),
    # Qt's notices about the runtime folder are harmless, and count for nothing.
    Case("fatal warnings, no runtime folder", env={"QT_FATAL_WARNINGS": "1", **NO_RUNTIME},
         window=True),
    Case("fatal warnings, a runtime folder others may read",
         env={"QT_FATAL_WARNINGS": "1", "MORVALEN_CASE_OPEN_RUNTIME": "1"}, window=True),
    Case("too few files", file_limit=8, status=1, says=["ulimit -n"]),
    Case("no Cyrillic font", env={"MORVALEN_CASE_NO_FONTS": "1"}, window=True,
         says_once="fonts-liberation2"),
    Case("no session bus", env={"DBUS_SESSION_BUS_ADDRESS": None}, window=True),
    Case("no runtime folder", env={"XDG_RUNTIME_DIR": None}, window=True,
         says_not=["QStandardPaths"]),
    Case("centred on 1024 x 768", server="x-wm-1024x768", window=True, placed=True),
    Case("scale 2 on 1280 x 720", env={"QT_SCALE_FACTOR": "2"}, server="x-wm-1280x720",
         window=True, placed=True),
    Case("larger than 320 x 240", server="x-wm-320x240", window=True, placed=True),
    Case("Wayland alone", server="wayland", window=True),
    Case("Wayland and X: the window goes to X", server="x+wayland", window=True),

    # Servers that take the connection and never answer: the start ends by
    # its deadline, naming what did not answer; a screen reader's bus that
    # does not answer never keeps the window from opening or closing.
    Case("X server stopped", server="x-stopped", status=1, by_deadline=True,
         says=["X display", f"did not answer within {DEADLINE} seconds", "xvfb-run"]),
    Case("Wayland socket that never answers", server="silent-wayland", status=1, by_deadline=True,
         says=["Wayland compositor", f"did not answer within {DEADLINE} seconds"]),
    Case("XAUTHORITY=/dev/zero", env={"XAUTHORITY": "/dev/zero"}, status=1,
         says=["XAUTHORITY", "/dev/zero"]),
    Case("XAUTHORITY a FIFO", env={"XAUTHORITY": "@FIFO@"}, status=1, says=["XAUTHORITY"]),
    Case("session bus that never answers", env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + SILENT},
         window=True, says=["session bus", "does not answer", "opens without"]),
    Case("accessibility bus that never answers",
         env={"AT_SPI_BUS_ADDRESS": "unix:path=" + SILENT}, window=True,
         says=["accessibility bus", "does not answer"]),
    Case("screen readers' bus from the session that never answers", server="x+screen-reader",
         window=True, says=["accessibility bus", "does not answer"]),
    Case("screen readers' bus from the X display that never answers", server="x-atspi-silent",
         window=True, says=["accessibility bus", "AT_SPI_BUS", "does not answer"]),
    # A bus that passes the program's own check, then goes silent on Qt's
    # connection: the deadline names the bus, not the display that answers.
    Case("accessibility bus silent on Qt's connection alone",
         env={"AT_SPI_BUS_ADDRESS": "@MALFORMED:silent-later:l@"}, status=1, by_deadline=True,
         says=["accessibility bus", "stopped answering", "X display", "answers"]),
] + [
    # A session bus that welcomes the program, then sends what cannot be read:
    # it is told at once, not after the bus's time is up, and not blamed on
    # the display.
    Case(f"session bus sending {kind}, {order_name}",
         env={"DBUS_SESSION_BUS_ADDRESS": f"@MALFORMED:{kind}:{order}@"}, window=True,
         says=["session bus", "cannot be read", "opens without"],
         says_not=["does not answer", "display"])
    for kind in ("unknown-kind", "past-end", "long-signature", "4-GB-string",
                 "empty-signature", "stream")
    for order, order_name in (("l", "little-endian"), ("B", "big-endian"))
    if kind != "stream" or order == "l"
] + [
    # A bus that answers Hello with an error, or with a reply that names no
    # connection, is no bus for Qt's bridge, which would abort on it: the
    # window opens without the bridge, and says so.
    Case(f"{bus} answering Hello with {what}, {order_name}",
         env={variable: f"@MALFORMED:hello-{kind}:{order}@"}, window=True,
         says=[bus, "does not answer as a bus does", "opens without"])
    for bus, variable in (("accessibility bus", "AT_SPI_BUS_ADDRESS"),
                          ("session bus", "DBUS_SESSION_BUS_ADDRESS"))
    for kind, what in (("error", "an error"), ("wrong-type", "a number"))
    for order, order_name in (("l", "little-endian"), ("B", "big-endian"))
] + [
    Case(f"screen readers' bus from the session answering Hello with {what}",
         server=f"x+screen-reader-hello-{kind}", window=True,
         says=["accessibility bus", "does not answer as a bus does", "opens without"])
    for kind, what in (("error", "an error"), ("wrong-type", "a number"))
] + [

    # Never misleads.
    Case("platform plugin found but broken", env={"MORVALEN_CASE_BROKEN_PLUGIN": "1"},
         status=1, says=["even though it was found", "libQt6XcbQpa", "qt6-qpa-plugins"]),
    Case("platform plugin found but broken, xcb asked",
         env={"MORVALEN_CASE_BROKEN_PLUGIN": "1", "QT_QPA_PLATFORM": "xcb"},
         status=1, says=["even though it was found", "qt6-qpa-plugins"]),
    Case("a screen the display lacks", env={"DISPLAY": "@DISPLAY@.3"}, status=1,
         says=["screen 3"]),

    # Ends rightly: an ignored signal stays ignored, the counters count once,
    # and the runtime folder goes however the program ends.
    Case("SIGHUP ignored, as under nohup", env=NO_RUNTIME, ignored=[signal.SIGHUP],
         send=signal.SIGHUP, window=True),
    Case("SIGINT ignored, as for a background job", env=NO_RUNTIME, ignored=[signal.SIGINT],
         send=signal.SIGINT, window=True),
    Case("QT_FATAL_WARNINGS=2", env={"QT_FATAL_WARNINGS": "2", **NO_RUNTIME}, window=True),
    Case("QT_FATAL_WARNINGS=0x2", env={"QT_FATAL_WARNINGS": "0x2", **NO_RUNTIME}, window=True),
    Case("standard error a closed pipe", env=NO_RUNTIME, stderr_closed_pipe=True, window=True),
] + [
    # A launcher that keeps standard error's pipe and never reads it: once
    # the pipe is full the program's messages and Qt's give up on it, and the
    # start goes on to its window or its end.
    Case(f"standard error a full pipe, {where}", env=env, server=server, status=status,
         window=not status, stderr_full_pipe=True)
    for where, env, server, status in (
        ("no display", {"DISPLAY": None}, "none", 1),
        ("a display that does not exist", {"DISPLAY": ":97"}, "x", 1),
        ("a working display, with words to say",
         {"MORVALEN_CASE_NO_FONTS": "1", "MORVALEN_CASE_OPEN_RUNTIME": "1"}, "x", 0),
        ("an accessibility bus that never answers",
         {"AT_SPI_BUS_ADDRESS": "unix:path=" + SILENT}, "x", 0),
        ("an X server that never answers: ended by the deadline", {}, "x-stopped", 1),
    )
] + [
    Case("SIGQUIT", env=NO_RUNTIME, send=signal.SIGQUIT, ends_by=signal.SIGQUIT, window=True),
    Case("SIGUSR1", env=NO_RUNTIME, send=signal.SIGUSR1, ends_by=signal.SIGUSR1, window=True),
    Case("SIGALRM", env=NO_RUNTIME, send=signal.SIGALRM, ends_by=signal.SIGALRM, window=True),
    Case("SIGTERM", env=NO_RUNTIME, send=signal.SIGTERM, ends_by=signal.SIGTERM, window=True),
    Case("TMPDIR a folder that does not exist", env={"TMPDIR": "@MISSING@", **NO_RUNTIME},
         window=True, not_made=["/runtime-@USER@"]),
    Case("the Wayland compositor dies, its socket a path", env=NO_RUNTIME,
         server="wayland-dies", window=True, status=1, says_once="The Wayland connection broke",
         says_not=["QStandardPaths"]),
    Case("the Wayland compositor dies, its socket a name", server="wayland-dies", window=True,
         env={"WAYLAND_DISPLAY": "@WAYLAND_NAME@"}, status=1,
         says_once="The Wayland connection broke"),
    Case("TMPDIR with a slash at its end", env={"TMPDIR": "@TMP@/", **NO_RUNTIME}, window=True),
    Case("--help into a full device", ["--help"], stdout_full=True, status=1,
         says=["cannot write", "No space left"]),
    Case("--version into a full device", ["--version"], stdout_full=True, status=1,
         says=["cannot write"]),
    Case("a stack too small", stack_kib=64, status=1, says=["ulimit -s"]),
    Case("a soft stack limit too small, raised", stack_kib=64, stack_soft_only=True, window=True),
    Case("too few processes and threads", process_limit=1, status=1, lines=1,
         says=["ulimit -u", "needs 4"]),
    Case("a soft process limit too low, raised", process_limit=1, process_soft_only=True,
         window=True),

    # Every way to scale is held to the same range.
    Case("QT_SCREEN_SCALE_FACTORS=10", env={"QT_SCREEN_SCALE_FACTORS": "10"}, status=2,
         says=SCREEN_SCALE),
    Case("QT_SCREEN_SCALE_FACTORS=0.1", env={"QT_SCREEN_SCALE_FACTORS": "0.1"}, status=2,
         says=SCREEN_SCALE),
    Case("QT_SCREEN_SCALE_FACTORS by name", env={"QT_SCREEN_SCALE_FACTORS": "screen=1;other=9"},
         status=2, says=SCREEN_SCALE),
    Case("QT_SCREEN_SCALE_FACTORS=abc", env={"QT_SCREEN_SCALE_FACTORS": "abc"}, status=2,
         says=SCREEN_SCALE),
    Case("QT_SCREEN_SCALE_FACTORS=2 times QT_SCALE_FACTOR=3",
         env={"QT_SCREEN_SCALE_FACTORS": "2", "QT_SCALE_FACTOR": "3"}, status=2,
         says=["QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR", "0.5 to 4"]),
    Case("QT_SCREEN_SCALE_FACTORS=2", env={"QT_SCREEN_SCALE_FACTORS": "2"}, window=True,
         size=(922, 702)),
    Case("QT_FONT_DPI=960", env={"QT_FONT_DPI": "960"}, status=2, says=FONT_DPI),
    Case("QT_FONT_DPI=1", env={"QT_FONT_DPI": "1"}, status=2, says=FONT_DPI),
    Case("QT_FONT_DPI=192", env={"QT_FONT_DPI": "192"}, window=True, size=(922, 702)),

    # The projector's window: the largest that fits, frame included.
    Case("--projector on 1280 x 720", ["--projector"], server="x-wm-1280x720", window=True,
         placed=True, fills=True),
    Case("--projector on 1920 x 1080", ["--projector"], server="x-wm-1920x1080", window=True,
         placed=True, fills=True, at_least=(922, 702)),
    Case("--projector on 320 x 240", ["--projector"], server="x-wm-320x240", window=True,
         placed=True),
    Case("--projector with more", ["2", "--projector"], server="x-wm-1280x720", window=True,
         placed=True, fills=True, says=[f"'2' {SET_ASIDE}"]),

    # The program's own words in the user's language: Bulgarian under a bg
    # locale, English otherwise (the cases above).
    Case("Bulgarian: --help", ["--help"], env={"LANG": "bg_BG.UTF-8"},
         says=["out:Употреба: morvalen", "out:--projector", "out:проектор"]),
    Case("Bulgarian: an unknown argument", ["-x"], env={"LC_MESSAGES": "bg_BG.UTF-8"},
         window=True, says=["„-x“ се пренебрегва"]),
    Case("Bulgarian: no display", env={"DISPLAY": None, "LC_ALL": "bg_BG.UTF-8"}, server="none",
         status=1, says=["прозорецът не може да се отвори", "отворете работна среда",
                         "/app/morvalen"]),
    Case("Bulgarian: scale 10", env={"QT_SCALE_FACTOR": "10", "LANG": "bg_BG.UTF-8"}, status=2,
         says=["QT_SCALE_FACTOR е „10“", "от 0,5 до 4"]),
    Case("Bulgarian: QT_QPA_PLATFORM=offscreen",
         env={"QT_QPA_PLATFORM": "offscreen", "LANG": "bg_BG.UTF-8"}, status=1, lines=1,
         says=["QT_QPA_PLATFORM назовава платформата offscreen", "xcb"]),
    Case("English under another language", ["-x"], env={"LANG": "de_DE.UTF-8"}, window=True,
         says=[f"'-x' {SET_ASIDE}"]),
]


def fail(case, message):
    raise AssertionError(f"{case.name}: {message}")


class Servers:
    """The X servers, window managers and the compositor the cases run on,
    each started the first time a case needs it."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.processes = []
        self.sockets = []
        self.displays = {}
        self.dying = None  # the compositor of the case that kills it

    def _xvfb(self, size, auth=None):
        read, write = os.pipe()
        command = ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24",
                   "-nolisten", "tcp", "-noreset"]
        if auth:
            command += ["-auth", auth]
        server = subprocess.Popen(command, pass_fds=[write], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(server)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        return ":" + number

    def _window_manager(self, name):
        size = name.rsplit("-", 1)[1]
        d = self._xvfb(size)
        env = {"PATH": os.environ["PATH"], "HOME": self.scratch, "DISPLAY": d}
        self.processes.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        # Ready when it has taken the root window's substructure.
        deadline = time.monotonic() + WAIT
        connection = display.Display(d)
        check = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
        while connection.screen().root.get_full_property(check, 0) is None:
            if time.monotonic() > deadline:
                raise RuntimeError("openbox did not start")
            time.sleep(0.1)
        connection.close()
        return d

    def dying_weston(self):
        """A compositor for one case, which kills it."""
        wayland = self._weston()
        wayland["process"] = self.processes[-1]
        return wayland

    def _weston(self):
        runtime = tempfile.mkdtemp(prefix="weston-", dir=self.scratch)
        os.chmod(runtime, 0o700)
        socket = "morvalen-test"
        env = {"PATH": os.environ["PATH"], "HOME": self.scratch, "XDG_RUNTIME_DIR": runtime}
        self.processes.append(subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={socket}", "--idle-time=0"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + WAIT
        while not os.path.exists(os.path.join(runtime, socket)):
            if time.monotonic() > deadline:
                raise RuntimeError("weston did not start")
            time.sleep(0.1)
        return {"runtime": runtime, "socket": socket}

    def silent_socket(self):
        """A socket that takes connections and never answers."""
        if "silent" not in self.displays:
            path = os.path.join(self.scratch, "silent")
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            listener.bind(path)
            listener.listen(64)
            self.sockets.append(listener)
            self.displays["silent"] = path
        return self.displays["silent"]

    def malformed_bus(self, kind, order):
        """A session bus that answers Hello, then sends a malformed reply."""
        name = f"malformed-{kind}-{order}"
        if name not in self.displays:
            path = os.path.join(self.scratch, name)
            bus = subprocess.Popen(
                ["/usr/bin/python3", os.path.join(HERE, "malformed_bus.py"), path, kind, order],
                stdout=subprocess.PIPE, text=True)
            self.processes.append(bus)
            if bus.stdout.readline().strip() != "ready":
                raise RuntimeError(f"the {kind} bus did not start")
            self.displays[name] = path
        return self.displays[name]

    def _stopped_x(self):
        d = self._xvfb("1024x768")
        self.processes[-1].send_signal(signal.SIGSTOP)
        return d

    def _silent_wayland(self):
        runtime = tempfile.mkdtemp(prefix="silent-wayland-", dir=self.scratch)
        os.chmod(runtime, 0o700)
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(os.path.join(runtime, "wayland-silent"))
        listener.listen(64)
        self.sockets.append(listener)
        return {"runtime": runtime, "socket": "wayland-silent"}

    def _session_bus(self):
        read, write = os.pipe()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                f"--print-address={write}"], pass_fds=[write],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(bus)
        with os.fdopen(read) as answer:
            return answer.readline().strip()

    def _x_with_silent_accessibility_bus(self):
        """An X server whose root window gives a silent accessibility bus
        (AT_SPI_BUS), as at-spi's launcher gives its bus on X."""
        d = self._xvfb("1024x768")
        connection = display.Display(d)
        root = connection.screen().root
        root.change_property(connection.intern_atom("AT_SPI_BUS"), Xatom.STRING, 8,
                             ("unix:path=" + self.silent_socket()).encode())
        connection.sync()
        connection.close()
        return d

    def _screen_reader_bus(self, accessibility):
        """A session bus whose screen readers' service gives out the address
        of an accessibility bus."""
        address = self._session_bus()
        service = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "screen_reader_service.py"), accessibility],
            env={"PATH": os.environ["PATH"], "DBUS_SESSION_BUS_ADDRESS": address},
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(service)
        if service.stdout.readline().strip() != "ready":
            raise RuntimeError("the screen readers' service did not start")
        return address

    def get(self, name):
        if name not in self.displays:
            if name == "x-stopped":
                self.displays[name] = self._stopped_x()
            elif name == "silent-wayland":
                self.displays[name] = self._silent_wayland()
            elif name == "screen-reader":
                self.displays[name] = self._screen_reader_bus("unix:path=" + self.silent_socket())
            elif name.startswith("screen-reader-hello-"):
                kind = name[len("screen-reader-"):]
                self.displays[name] = self._screen_reader_bus(
                    "unix:path=" + self.malformed_bus(kind, "l"))
            elif name == "session-bus":
                self.displays[name] = self._session_bus()
            elif name == "x-atspi-silent":
                self.displays[name] = self._x_with_silent_accessibility_bus()
            elif name == "x":
                self.displays[name] = self._xvfb("1024x768")
            elif name == "x-auth":
                cookies = os.path.join(self.scratch, "xauthority")
                subprocess.run(["xauth", "-q", "-f", cookies, "add", ":0", ".",
                                uuid.uuid4().hex], check=True, stderr=subprocess.DEVNULL)
                self.displays[name] = self._xvfb("1024x768", auth=cookies)
            elif name.startswith("x-wm-"):
                self.displays[name] = self._window_manager(name)
            elif name == "wayland":
                self.displays[name] = self._weston()
        return self.displays[name]

    def stop(self):
        for listener in self.sockets:
            listener.close()
        for process in reversed(self.processes):
            process.send_signal(signal.SIGCONT)
            process.terminate()
        for process in self.processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


def environment(case, servers, home, temporary, runtime, mark):
    """The case's whole environment: nothing comes from the caller's."""
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "TMPDIR": temporary, "LANG": "C.UTF-8",
           "XDG_RUNTIME_DIR": runtime, "MORVALEN_CASE_MARK": mark,
           # A session bus address that leads nowhere: the program must not
           # start one of its own either way.
           "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(home, "no-bus")}
    for variable in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
        if variable in os.environ:
            env[variable] = os.environ[variable]
    server = case.server
    if server.startswith("x") and not server.startswith("x+"):
        env["DISPLAY"] = servers.get(server)
    if server == "wayland-dies":
        wayland = servers.dying_weston()
        servers.dying = wayland["process"]
        env["XDG_RUNTIME_DIR"] = wayland["runtime"]
        env["WAYLAND_DISPLAY"] = os.path.join(wayland["runtime"], wayland["socket"])
        env["WAYLAND_DEBUG"] = "client"
        env["MORVALEN_CASE_WAYLAND_NAME"] = wayland["socket"]
    if server in ("wayland", "x+wayland", "silent-wayland"):
        wayland = servers.get("silent-wayland" if server == "silent-wayland" else "wayland")
        env["XDG_RUNTIME_DIR"] = wayland["runtime"]
        env["WAYLAND_DISPLAY"] = wayland["socket"]
        if server != "silent-wayland":
            env["WAYLAND_DEBUG"] = "client"
        if server == "x+wayland":
            env["DISPLAY"] = servers.get("x")
    if server == "x-atspi-silent":
        env["DBUS_SESSION_BUS_ADDRESS"] = servers.get("session-bus")
    if server.startswith("x+screen-reader"):
        env["DISPLAY"] = servers.get("x")
        env["DBUS_SESSION_BUS_ADDRESS"] = servers.get(server[2:])
    for variable, value in case.env.items():
        if value is None:
            env.pop(variable, None)
            continue
        if value.startswith("@MALFORMED:"):
            value = "unix:path=" + servers.malformed_bus(*value.strip("@").split(":")[1:])
        if SILENT in value:
            value = value.replace(SILENT, servers.silent_socket())
        if "@FIFO@" in value:
            fifo = os.path.join(home, "fifo")
            os.mkfifo(fifo)
            value = value.replace("@FIFO@", fifo)
        value = value.replace("@DISPLAY@", env.get("DISPLAY", ""))
        value = value.replace("@MISSING@", os.path.join(home, "missing"))
        value = value.replace("@TMP@", temporary)
        value = value.replace("@WAYLAND_NAME@", env.get("MORVALEN_CASE_WAYLAND_NAME", ""))
        env[variable] = value
    return env


def prepare_program(case, program, env, scratch):
    """The program as the case runs it: a copy with no platform plugins to
    find, or the program itself."""
    if env.pop("MORVALEN_CASE_NO_FONTS", None):
        fonts = os.path.join(scratch, "no-fonts")
        os.makedirs(os.path.join(fonts, "dir"), exist_ok=True)
        with open(os.path.join(fonts, "fonts.conf"), "w") as conf:
            conf.write(f"<?xml version='1.0'?><fontconfig><dir>{fonts}/dir</dir>"
                       f"<cachedir>{fonts}/cache</cachedir></fontconfig>")
        env["FONTCONFIG_FILE"] = os.path.join(fonts, "fonts.conf")
    if env.pop("MORVALEN_CASE_OPEN_RUNTIME", None):
        os.chmod(env["XDG_RUNTIME_DIR"], 0o755)
    if env.pop("MORVALEN_CASE_BROKEN_PLUGIN", None):
        # The xcb plugin is there, but a library it needs is no library.
        broken = os.path.join(scratch, "broken-library")
        os.makedirs(broken, exist_ok=True)
        open(os.path.join(broken, "libQt6XcbQpa.so.6"), "w").close()
        env["LD_LIBRARY_PATH"] = broken
    if not env.pop("MORVALEN_CASE_NO_PLUGINS", None):
        return program
    alone = os.path.join(scratch, "no-plugins")
    os.makedirs(os.path.join(alone, "empty"), exist_ok=True)
    copy = os.path.join(alone, "morvalen")
    shutil.copy(program, copy)
    with open(os.path.join(alone, "qt.conf"), "w") as conf:
        conf.write(f"[Paths]\nPlugins={alone}/empty\n")
    return copy


def full_pipe():
    """A pipe filled to the brim: its read end, and its write end, blocking."""
    unread, full = os.pipe()
    os.set_blocking(full, False)
    try:
        while True:
            os.write(full, b"x" * 4096)
    except BlockingIOError:
        pass
    os.set_blocking(full, True)
    return unread, full


def left_behind(mark):
    """Processes that carry the case's mark in their environment."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if f"MORVALEN_CASE_MARK={mark}".encode() in environ.read().split(b"\0"):
                    with open(f"/proc/{pid}/comm") as comm:
                        found.append((int(pid), comm.read().strip()))
        except OSError:
            continue
    return found


def check_placement(case, d, window):
    root = d.screen().root
    frame = frame_of(d, window)
    deadline = time.monotonic() + WAIT
    while True:
        geometry = frame.get_geometry()
        corner = root.translate_coords(frame, 0, 0)
        screen = (d.screen().width_in_pixels, d.screen().height_in_pixels)
        # Centred; where larger than the screen, its corner on the screen.
        expected = (max(0, (screen[0] - geometry.width) // 2),
                    max(0, (screen[1] - geometry.height) // 2))
        # Within a pixel: frame borders may fall between logical pixels.
        if (abs(corner.x - expected[0]) <= 1 and abs(corner.y - expected[1]) <= 1):
            return f"frame {geometry.width} x {geometry.height} at {corner.x}, {corner.y}"
        if time.monotonic() > deadline:
            fail(case, f"the frame ({geometry.width} x {geometry.height}) is at "
                       f"{corner.x}, {corner.y}, not {expected[0]}, {expected[1]} on a "
                       f"{screen[0]} x {screen[1]} screen")
        time.sleep(0.1)


def check_fills(case, d, window):
    """The frame within the screen, and one scale step (a hundredth of the
    window) short of the screen's width or height at most."""
    frame = frame_of(d, window).get_geometry()
    inside = window.get_geometry()
    screen = (d.screen().width_in_pixels, d.screen().height_in_pixels)
    if frame.width > screen[0] or frame.height > screen[1]:
        fail(case, f"the frame ({frame.width} x {frame.height}) is larger than the "
                   f"{screen[0]} x {screen[1]} screen")
    step = (inside.width // 100 + 2, inside.height // 100 + 2)
    if screen[0] - frame.width > step[0] and screen[1] - frame.height > step[1]:
        fail(case, f"the frame ({frame.width} x {frame.height}) could be larger on the "
                   f"{screen[0]} x {screen[1]} screen")


def run(case, program, servers, scratch):
    home = tempfile.mkdtemp(prefix="home-", dir=scratch)
    temporary = tempfile.mkdtemp(prefix="tmp-", dir=scratch)
    runtime = tempfile.mkdtemp(prefix="runtime-", dir=scratch)
    mark = uuid.uuid4().hex
    env = environment(case, servers, home, temporary, runtime, mark)
    env.pop("MORVALEN_CASE_WAYLAND_NAME", None)
    started = prepare_program(case, program, env, scratch)
    if case.process_limit and os.geteuid() == 0:
        # Run as nobody (below), who may not reach the build (under /root,
        # say): a copy it can run, in a folder it can pass through.
        os.chmod(scratch, 0o711)
        reachable = os.path.join(scratch, "for-nobody")
        os.makedirs(reachable, mode=0o755, exist_ok=True)
        started = shutil.copy(started, os.path.join(reachable, "morvalen"))
        os.chmod(started, 0o755)

    def limits():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        if case.file_limit:
            resource.setrlimit(resource.RLIMIT_NOFILE, (case.file_limit, case.file_limit))
        if case.stack_kib:
            hard = resource.getrlimit(resource.RLIMIT_STACK)[1]
            resource.setrlimit(resource.RLIMIT_STACK, (
                case.stack_kib * 1024, hard if case.stack_soft_only else case.stack_kib * 1024))
        if case.process_limit:
            hard = resource.getrlimit(resource.RLIMIT_NPROC)[1]
            resource.setrlimit(resource.RLIMIT_NPROC, (
                case.process_limit, hard if case.process_soft_only else case.process_limit))
            if os.geteuid() == 0:
                nobody = pwd.getpwnam("nobody")
                for folder in (home, temporary, runtime):
                    os.chown(folder, nobody.pw_uid, nobody.pw_gid)
                os.setgroups([])
                os.setgid(nobody.pw_gid)
                os.setuid(nobody.pw_uid)
        if case.closed_stderr:
            os.close(2)
        # Signals as a terminal's foreground job has them, whatever the caller
        # had (a background job of a shell ignores SIGINT and SIGQUIT), except
        # those the case ignores.
        for number in (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM,
                       signal.SIGUSR1, signal.SIGALRM):
            signal.signal(number, signal.SIG_IGN if number in case.ignored else signal.SIG_DFL)

    user = pwd.getpwuid(os.geteuid()).pw_name
    not_made = [path.replace("@USER@", user) for path in case.not_made]
    for path in not_made:
        if os.path.lexists(path):
            fail(case, f"{path} is there before the case")
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        stdout, stderr_to = out, err
        if case.stdout_full:
            stdout = open("/dev/full", "wb")
        if case.stderr_closed_pipe:
            unread, stderr_to = os.pipe()
            os.close(unread)
        elif case.stderr_full_pipe:
            unread, stderr_to = full_pipe()
        elif case.closed_stderr:
            stderr_to = None
        began = time.monotonic()
        process = subprocess.Popen([started] + case.args, env=env, stdin=subprocess.DEVNULL,
                                   stdout=stdout, stderr=stderr_to, preexec_fn=limits, cwd=home)
        if case.stderr_closed_pipe or case.stderr_full_pipe:
            os.close(stderr_to)
        if case.stdout_full:
            stdout.close()
        seen = ""
        try:
            if case.window:
                seen = see_window(case, env, process, err, servers)
            status = process.wait(WAIT)
            took = time.monotonic() - began
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            fail(case, f"still running after {WAIT} s" + (" with no window" if not seen else ""))
        finally:
            if process.poll() is None:
                process.kill()
            if case.stderr_full_pipe:
                os.close(unread)
        out.seek(0)
        err.seek(0)
        stdout = out.read().decode("utf-8", "replace")
        stderr = err.read().decode("utf-8", "replace")

    # A Wayland window has no close box to press from outside: it is ended.
    ended_from_outside = case.server == "wayland" and case.window
    if case.ends_by:
        if status != -case.ends_by:
            fail(case, f"status {status}, not ended by signal {case.ends_by}; stderr:\n{stderr}")
    elif status < 0 and not (ended_from_outside and status == -signal.SIGTERM):
        fail(case, f"ended by signal {-status}; stderr:\n{stderr}")
    expected = case.status if case.status or not case.window else 0
    if status != expected and not ended_from_outside and not case.ends_by:
        fail(case, f"status {status}, not {expected}; stderr:\n{stderr}")
    if case.by_deadline and not DEADLINE <= took <= DEADLINE + DEADLINE_SLACK:
        fail(case, f"ended after {took:.1f} s, not by the {DEADLINE}-second deadline")
    for words in case.says:
        where, text = (stdout, words[4:]) if words.startswith("out:") else (stderr, words)
        if text not in where:
            fail(case, f"'{text}' is not in what it said:\n{stdout}{stderr}")
    for words in case.says_not:
        if words in stdout + stderr:
            fail(case, f"'{words}' is in what it said:\n{stdout}{stderr}")
    if case.says_once and stderr.count(case.says_once) != 1:
        fail(case, f"'{case.says_once}' is said {stderr.count(case.says_once)} times:\n{stderr}")
    # A start that fails says why in a line or two of its own.
    if status in (1, 2) and not case.window and not case.stderr_full_pipe:
        lines = [line for line in stderr.splitlines() if line.startswith("morvalen:")]
        if not 1 <= len(lines) <= case.lines or "Reinstalling the application" in stderr:
            fail(case, f"the failure is not said in {case.lines} line(s) or fewer of its "
                       f"own:\n{stderr}")

    time.sleep(0.3)  # a daemon started on the way would have forked by now
    remaining = left_behind(mark)
    for pid, _ in remaining:
        os.kill(pid, signal.SIGKILL)
    if remaining:
        fail(case, "left running: " + ", ".join(f"{name} ({pid})" for pid, name in remaining))
    leftovers = os.listdir(temporary)
    if leftovers:
        fail(case, f"left in its temporary folder: {', '.join(leftovers)}")
    for path in not_made:
        if os.path.lexists(path):
            os.rmdir(path)
            fail(case, f"made {path}")
    outcome = f"status {status}"
    return outcome + (f"; {seen}" if seen else "")


def see_window(case, env, process, err, servers):
    """Waits for the window, checks where it stands, and closes it (or, with
    a compositor that dies, kills the compositor)."""
    deadline = time.monotonic() + WAIT
    if case.server in ("wayland", "wayland-dies"):
        # The compositor has no outside view: the protocol log shows the
        # window given its title and drawn.
        while time.monotonic() < deadline and process.poll() is None:
            err.seek(0)
            log = err.read().decode("utf-8", "replace")
            if re.search(r"xdg_toplevel@\d+\.set_title\(\"[^\"]*" + TITLE, log) and \
                    re.search(r"wl_surface@\d+\.attach\(wl_buffer@", log):
                if case.server == "wayland-dies":
                    servers.dying.kill()
                    return "shown on Wayland (titled and drawn); the compositor killed"
                process.terminate()
                return "shown on Wayland (titled and drawn)"
            time.sleep(0.1)
        fail(case, "no window was titled and drawn on Wayland")
    d = display.Display(env["DISPLAY"])
    try:
        window = find_window(d, TITLE, deadline)
        if window is None:
            fail(case, "no window appeared" +
                 ("" if process.poll() is None else f"; it ended with {process.returncode}"))
        geometry = window.get_geometry()
        seen = f"window {geometry.width} x {geometry.height}"
        if case.size and (geometry.width, geometry.height) != case.size:
            fail(case, f"the window is {geometry.width} x {geometry.height}, not "
                       f"{case.size[0]} x {case.size[1]}")
        if case.at_least and (geometry.width < case.at_least[0] or
                              geometry.height < case.at_least[1]):
            fail(case, f"the window is {geometry.width} x {geometry.height}, smaller than "
                       f"{case.at_least[0]} x {case.at_least[1]}")
        if case.placed:
            seen += "; " + check_placement(case, d, window)
        if case.fills:
            check_fills(case, d, window)
        if case.send:
            process.send_signal(case.send)
            if case.ends_by:
                return seen + f"; signal {case.send} sent"
            time.sleep(0.5)
            if process.poll() is not None:
                fail(case, f"signal {case.send} ended it ({process.returncode})")
            seen += f"; signal {case.send} passed over"
        if not close(d, window):
            fail(case, "the window does not take WM_DELETE_WINDOW")
        return seen
    finally:
        d.close()


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: startup_cases.py PROGRAM [CASE_NAME_PART]", file=sys.stderr)
        return 2
    program = os.path.realpath(sys.argv[1])
    chosen = [case for case in CASES if len(sys.argv) < 3 or sys.argv[2] in case.name]
    scratch = tempfile.mkdtemp(prefix="morvalen-startup-")
    servers = Servers(scratch)
    failures = []

    def out_of_time(number, frame):
        raise TimeoutError(f"the table did not end within {TABLE_BOUND} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(TABLE_BOUND)
    try:
        for case in chosen:
            began = time.monotonic()
            try:
                outcome = run(case, program, servers, scratch)
                print(f"ok    {case.name}: {outcome} ({time.monotonic() - began:.1f} s)")
            except AssertionError as error:
                failures.append(str(error))
                print(f"FAIL  {error}")
    except TimeoutError as error:
        failures.append(str(error))
        print(f"FAIL  {error}")
    finally:
        signal.alarm(0)
        servers.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{len(chosen) - len(failures)} of {len(chosen)} start-up cases behave")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
