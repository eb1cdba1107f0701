#!/usr/bin/python3
"""clang-tidy over the given files, two at a time, keeping each clean verdict.

A file's verdict is kept under a hash of everything clang-tidy reads for it:
the file and every header it includes (as the compiler lists them), each
whole, its compile command, .clang-tidy and clang-tidy's version. Paths under the clone count as relative ones, so
another clone of the same sources finds the verdicts. Only a clean verdict
is kept: a warning shows on every run until it is fixed. A file with no
compile command is always checked.

usage: tidy.py BUILD_DIR CACHE_DIR FILE...
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import time


def dependencies_command(entry):
    """The compile command made to list the files it reads, on stdout."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg not in ("-c", "-MD", "-MMD"):
            kept.append(arg)
    return kept + ["-M"]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    build, cache, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    root = os.getcwd().encode()
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as database:
        commands = {os.path.realpath(os.path.join(entry["directory"], entry["file"])): entry
                    for entry in json.load(database)}
    common = hashlib.sha256()
    common.update(subprocess.run(["clang-tidy", "--version"], capture_output=True,
                                 check=True).stdout)
    with open(".clang-tidy", "rb") as config:
        common.update(config.read())
    os.makedirs(cache, exist_ok=True)

    def key(path):
        entry = commands.get(os.path.realpath(path))
        if entry is None:
            return None
        command = dependencies_command(entry)
        listed = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
        if listed.returncode != 0 or ":" not in listed.stdout:
            return None
        digest = common.copy()
        digest.update(" ".join(command).encode().replace(root, b"."))
        for name in listed.stdout.replace("\\\n", " ").split(":", 1)[1].split():
            path = os.path.join(entry["directory"], name)
            with open(path, "rb") as read:
                digest.update(os.path.realpath(path).encode().replace(root, b"."))
                digest.update(hashlib.sha256(read.read()).digest())
        return digest.hexdigest()

    def check(path):
        kept = key(path)
        mark = kept and os.path.join(cache, kept)
        if mark and os.path.exists(mark):
            os.utime(mark)
            return True, ""
        run = subprocess.run(["clang-tidy", "-p", build, "--quiet", path],
                             capture_output=True, text=True)
        if run.returncode == 0 and mark:
            open(mark, "w", encoding="utf-8").close()
        return run.returncode == 0, run.stdout

    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        results = list(pool.map(check, files))
    for clean, said in results:
        sys.stdout.write(said)
    # Verdicts no run has asked for in 60 days go.
    old = time.time() - 60 * 86400
    for name in os.listdir(cache):
        if os.path.getmtime(os.path.join(cache, name)) < old:
            os.remove(os.path.join(cache, name))
    sys.exit(0 if all(clean for clean, _ in results) else 1)


if __name__ == "__main__":
    main()
