#!/usr/bin/python3
"""The notices of the third-party code inside the Qt libraries that ship.

  qt_notices.py SOURCE BUILD DEST OUTPUT...

SOURCE is Qt's unpacked source, BUILD a folder where it was configured (its
build.ninja is read, nothing is built), OUTPUT the build's paths of the
libraries that ship (bin/Qt6Core.dll, plugins/platforms/qwindows.dll, ...).
Follows each library's link back to the sources compiled into it, and the
source files those include from elsewhere in the tree (Qt compiles some
third-party code by including it), and matches them against the
qt_attribution.json files, Qt's own record of third-party code. For each
match, DEST/<Id>.txt holds the attribution (name, version, copyright,
licence) and the licence text; DEST/INDEX.txt lists them with the files that
brought each in. Qt's own licences are copied to DEST/.. from SOURCE/LICENSES.
"""
import json
import os
import re
import shutil
import sys


def read_ninja(path):
    """Maps each output of build.ninja to its explicit inputs."""
    statements = {}
    with open(path, encoding="utf-8") as ninja:
        text = ninja.read().replace("$\n", "")
    for line in text.splitlines():
        if not line.startswith("build "):
            continue
        head, _, rest = line[6:].partition(": ")
        outputs = [o.replace("$ ", " ") for o in re.split(r"(?<!\$) ", head.split(" | ")[0])]
        parts = re.split(r"(?<!\$) ", rest)
        # Explicit inputs and, after "|", the libraries linked in; after
        # "||" come only build-order dependencies.
        inputs = []
        for part in parts[1:]:
            if part == "||":
                break
            if part != "|":
                inputs.append(part.replace("$ ", " ").replace("$:", ":"))
        for output in outputs:
            statements[output] = inputs
    return statements


def compiled_sources(statements, build, outputs):
    """The source files compiled into the outputs, through static libraries."""
    sources, seen = set(), set()
    pending = list(outputs)
    while pending:
        target = pending.pop()
        if target in seen:
            continue
        seen.add(target)
        for item in statements.get(target, []):
            if item.endswith((".obj", ".o", ".a", ".res")) and item in statements:
                pending.append(item)
            elif not item.endswith((".obj", ".o", ".a", ".res", ".def")):
                path = item if os.path.isabs(item) else os.path.join(build, item)
                sources.add(os.path.normpath(path))
    return sources


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]', re.M)


def with_included(sources, source_root):
    """Adds the files of the source tree that the sources include by a path
    relative to themselves, and so on through those; and gives the names of
    every file included by a search path."""
    found = set(sources)
    names = set()
    # Third-party code included by a search path: <cborerrorstrings.c>.
    third_party = {}
    for folder, _, files in os.walk(os.path.join(source_root, "src", "3rdparty")):
        for file in files:
            third_party.setdefault(file, []).append(os.path.join(folder, file))
    pending = [s for s in sources if s.startswith(source_root)]
    while pending:
        path = pending.pop()
        try:
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
        except OSError:
            continue
        candidates = []
        for name in ANY_INCLUDE.findall(text):
            names.add(os.path.basename(name))
            candidates += [c for c in third_party.get(os.path.basename(name), [])
                           if c.endswith(os.sep + name)]
        for name in INCLUDE.findall(text):
            candidates.append(os.path.normpath(os.path.join(os.path.dirname(path), name)))
        for included in candidates:
            if included.startswith(source_root) and os.path.isfile(included) and included not in found:
                found.add(included)
                pending.append(included)
    return found, names


def attributions(source_root):
    for folder, dirs, files in os.walk(source_root):
        dirs[:] = [d for d in dirs if d not in ("tests", "examples", ".git")]
        if "qt_attribution.json" not in files:
            continue
        path = os.path.join(folder, "qt_attribution.json")
        with open(path, encoding="utf-8") as record:
            # Qt's records keep line breaks inside strings.
            data = json.loads(record.read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            yield folder, entry


def scope(folder, entry):
    """The files or folders an attribution speaks for."""
    if "Path" in entry:
        return [os.path.normpath(os.path.join(folder, entry["Path"]))]
    if "Files" in entry:
        return [os.path.normpath(os.path.join(folder, f)) for f in entry["Files"].split()]
    return [folder]


def matches(paths, used, included_names):
    for path in paths:
        if path in used:
            return path
        if os.path.isdir(path):
            for file in used:
                if file.startswith(path + os.sep):
                    return file
        # A header included by a search path (a generated table, say).
        elif path.endswith((".h", ".inc")) and os.path.basename(path) in included_names:
            return path
    return None


def main():
    if len(sys.argv) < 5:
        sys.exit("usage: qt_notices.py SOURCE BUILD DEST OUTPUT...")
    source_root, build, dest = (os.path.abspath(a) for a in sys.argv[1:4])
    outputs = sys.argv[4:]
    statements = read_ninja(os.path.join(build, "build.ninja"))
    for output in outputs:
        if output not in statements:
            sys.exit(f"qt_notices: {output} is not built by {build}/build.ninja")
    used, included_names = with_included(compiled_sources(statements, build, outputs), source_root)

    os.makedirs(dest, exist_ok=True)
    index = []
    for folder, entry in sorted(attributions(source_root), key=lambda a: a[1]["Id"]):
        reason = matches(scope(folder, entry), used, included_names)
        if reason is None:
            continue
        licence_files = [os.path.normpath(os.path.join(folder, f))
                         for f in entry.get("LicenseFile", "").split() if f]
        lines = [entry.get("Name", entry["Id"])]
        for key in ("Version", "Copyright", "License", "LicenseId", "QtUsage", "Homepage"):
            if entry.get(key):
                lines.append(f"{key}: {' '.join(str(entry[key]).split())}")
        lines.append(f"Qt source: {os.path.relpath(folder, source_root)}")
        text = "\n".join(lines) + "\n"
        for licence in licence_files:
            with open(licence, encoding="utf-8", errors="replace") as file:
                text += "\n" + "-" * 72 + "\n" + file.read()
        with open(os.path.join(dest, entry["Id"] + ".txt"), "w", encoding="utf-8", newline="\r\n") as out:
            out.write(text)
        index.append(f"{entry['Id']}.txt\t{entry.get('Name', '')}\t{os.path.relpath(reason, source_root)}")
    with open(os.path.join(dest, "INDEX.txt"), "w", encoding="utf-8", newline="\r\n") as out:
        out.write("\n".join(index) + "\n")
    for name in ("LGPL-3.0-only.txt", "GPL-3.0-only.txt"):
        shutil.copyfile(os.path.join(source_root, "LICENSES", name),
                        os.path.join(os.path.dirname(dest), name))
    print(f"qt_notices: {len(index)} notices of third-party code in {dest}")


if __name__ == "__main__":
    main()
