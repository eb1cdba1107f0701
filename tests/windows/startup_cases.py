#!/usr/bin/python3
"""The Windows program's start under Wine, where Wine shows the cases that
differ from Linux: the wide command line, the display language, the scale
variables, and a platform plugin missing from the program's folder.

  startup_cases.py PREFIX ZIP

Unpacks ZIP and starts its morvalen.exe in its folder for each case, with
output and error into files (as a shortcut's program has no console, the
message goes to standard error when it leads somewhere), and checks the exit
status and the words said. A case whose window opens runs on an X server of
the table's own, where the window is found and closed as its close box closes
it, and the program must end with status 0.
"""
import dataclasses
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

from Xlib import display

from window_smoke import close, shown_window, start_xvfb, stop_wine

WAIT = 60  # seconds for Wine to start the program and for it to end


@dataclasses.dataclass
class Case:
    name: str
    args: list = dataclasses.field(default_factory=list)
    env: dict = dataclasses.field(default_factory=dict)  # Wine passes QT_… on as WINEQT_…
    remove: str = ""  # a file of the program's folder taken away
    status: int = 2
    says: list = dataclasses.field(default_factory=list)
    window: bool = False  # the window opens, and closed, the program ends with status 0


CASES = [
    # The narrow arguments are in the ANSI code page, which under an English
    # locale has no Cyrillic letters. (Wine reads the Unix arguments in the
    # Unix locale's character set: C.UTF-8 is one every Debian has.)
    # A word the program does not know is set aside, named in the user's
    # language, and the window opens.
    Case("a Cyrillic argument set aside", ["Проба"], env={"LANG": "C.UTF-8"}, window=True,
         says=["'Проба' set aside"]),
    # "Open with" and a file dropped on the icon pass the file's whole path.
    Case("a file handed over by \"Open with\"", [r"Z:\tmp\Урок по литература.txt"],
         env={"LANG": "C.UTF-8"}, window=True,
         says=[r"'Z:\tmp\Урок по литература.txt' set aside"]),
    Case("Bulgarian display language", ["-x"], env={"LANG": "bg_BG.UTF-8", "LC_ALL": "bg_BG.UTF-8"},
         window=True, says=["„-x“ се пренебрегва"]),
    Case("English display language", ["-x"], env={"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"},
         window=True, says=["'-x' set aside"]),
    Case("QT_SCREEN_SCALE_FACTORS=10", env={"WINEQT_SCREEN_SCALE_FACTORS": "10"},
         says=["QT_SCREEN_SCALE_FACTORS", "0.5 to 4"]),
    Case("QT_FONT_DPI=960", env={"WINEQT_FONT_DPI": "960"}, says=["QT_FONT_DPI", "0.5 to 4"]),
    Case("platforms\\qwindows.dll missing", remove="platforms/qwindows.dll", status=1,
         says=["incomplete", "qwindows.dll", "unpack its zip again"]),
]


def see_window(x_display, program):
    """Finds the program's window and closes it; what went wrong, if anything."""
    d = display.Display(x_display)
    try:
        deadline = time.monotonic() + WAIT
        while (window := shown_window(d)) is None:
            if program.poll() is not None:
                return f"it ended with status {program.returncode} before showing its window"
            if time.monotonic() > deadline:
                return f"no window appeared within {WAIT} s"
            time.sleep(0.1)
        close(d, window)
        return ""
    finally:
        d.close()


def run(case, prefix, folder, x_display):
    env = {"PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/tmp"),
           "DISPLAY": x_display,
           "WINEPREFIX": prefix, "WINEDEBUG": "-all", "LANG": "en_US.UTF-8",
           "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}
    env.update(case.env)
    removed = os.path.join(folder, case.remove) if case.remove else ""
    if removed:
        os.rename(removed, removed + ".away")
    expected = 0 if case.window else case.status
    try:
        with subprocess.Popen(["wine", "morvalen.exe"] + case.args, cwd=folder, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE) as program:
            problem = see_window(x_display, program) if case.window else ""
            if problem and program.poll() is None:
                program.kill()
            try:
                out, err = program.communicate(timeout=WAIT)
            except subprocess.TimeoutExpired:
                program.kill()
                out, err = program.communicate()
                problem = problem or f"still running after {WAIT} s"
    finally:
        if removed:
            os.rename(removed + ".away", removed)
    said = out.decode("utf-8", "replace") + err.decode("utf-8", "replace")
    if problem:
        return f"{problem}:\n{said}"
    if program.returncode != expected:
        return f"status {program.returncode}, not {expected}:\n{said}"
    for words in case.says:
        if words not in said:
            return f"'{words}' is not in what it said:\n{said}"
    if "Reinstalling the application" in said:
        return f"Qt's own advice came through:\n{said}"
    return ""


def main():
    if len(sys.argv) != 3:
        print("usage: startup_cases.py PREFIX ZIP", file=sys.stderr)
        return 2
    prefix, archive = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="morvalen-windows-startup-")
    failures = 0
    # Wine's desktop belongs to the X server of the prefix's first program.
    wine = {"PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/tmp"),
            "WINEPREFIX": prefix}
    stop_wine(wine)
    server, x_display = start_xvfb()
    try:
        with zipfile.ZipFile(archive) as unpacked:
            unpacked.extractall(work)
        programs = [os.path.join(root, "morvalen.exe") for root, _, files in os.walk(work)
                    if "morvalen.exe" in files]
        if len(programs) != 1:
            print(f"startup_cases: the zip holds {len(programs)} morvalen.exe", file=sys.stderr)
            return 1
        folder = os.path.dirname(programs[0])
        for case in CASES:
            problem = run(case, prefix, folder, x_display)
            failures += bool(problem)
            print(f"FAIL  {case.name}: {problem}" if problem else f"ok    {case.name}")
    finally:
        stop_wine(wine)
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(CASES) - failures} of {len(CASES)} Windows start-up cases behave")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
