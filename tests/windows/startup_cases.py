#!/usr/bin/python3
"""The Windows program's start under Wine, where Wine shows the cases that
differ from Linux: the wide command line, the display language, the scale
variables, and a platform plugin missing from the program's folder.

  startup_cases.py PREFIX ZIP

Unpacks ZIP and starts its morvalen.exe in its folder for each case, with
output and error into files (as a shortcut's program has no console, the
message goes to standard error when it leads somewhere), and checks the exit
status and the words said. No case opens a window, so no X server is needed.
"""
import dataclasses
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

WAIT = 60  # seconds for Wine to start the program and for it to end


@dataclasses.dataclass
class Case:
    name: str
    args: list = dataclasses.field(default_factory=list)
    env: dict = dataclasses.field(default_factory=dict)  # Wine passes QT_… on as WINEQT_…
    remove: str = ""  # a file of the program's folder taken away
    status: int = 2
    says: list = dataclasses.field(default_factory=list)


CASES = [
    # The narrow arguments are in the ANSI code page, which under an English
    # locale has no Cyrillic letters. (Wine reads the Unix arguments in the
    # Unix locale's character set: C.UTF-8 is one every Debian has.)
    Case("a Cyrillic argument refused", ["Проба"], env={"LANG": "C.UTF-8"},
         says=["unknown argument 'Проба'"]),
    Case("Bulgarian display language", ["-x"], env={"LANG": "bg_BG.UTF-8", "LC_ALL": "bg_BG.UTF-8"},
         says=["непознат аргумент „-x“"]),
    Case("English display language", ["-x"], env={"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"},
         says=["unknown argument '-x'"]),
    Case("QT_SCREEN_SCALE_FACTORS=10", env={"WINEQT_SCREEN_SCALE_FACTORS": "10"},
         says=["QT_SCREEN_SCALE_FACTORS", "0.5 to 4"]),
    Case("QT_FONT_DPI=960", env={"WINEQT_FONT_DPI": "960"}, says=["QT_FONT_DPI", "0.5 to 4"]),
    Case("platforms\\qwindows.dll missing", remove="platforms/qwindows.dll", status=1,
         says=["incomplete", "qwindows.dll", "unpack its zip again"]),
]


def run(case, prefix, folder):
    env = {"PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/tmp"),
           "WINEPREFIX": prefix, "WINEDEBUG": "-all", "LANG": "en_US.UTF-8",
           "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}
    env.update(case.env)
    removed = os.path.join(folder, case.remove) if case.remove else ""
    if removed:
        os.rename(removed, removed + ".away")
    try:
        result = subprocess.run(["wine", "morvalen.exe"] + case.args, cwd=folder, env=env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=WAIT)
    except subprocess.TimeoutExpired:
        return f"still running after {WAIT} s"
    finally:
        if removed:
            os.rename(removed + ".away", removed)
    said = result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace")
    if result.returncode != case.status:
        return f"status {result.returncode}, not {case.status}:\n{said}"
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
            problem = run(case, prefix, folder)
            failures += bool(problem)
            print(f"FAIL  {case.name}: {problem}" if problem else f"ok    {case.name}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(CASES) - failures} of {len(CASES)} Windows start-up cases behave")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
