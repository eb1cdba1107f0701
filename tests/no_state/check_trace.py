#!/usr/bin/python3
"""Reads an strace -ff -y trace of the calls that name files and of the
socket calls, and checks that the program kept nothing and reached no network.

  check_trace.py --trace-prefix P --cwd DIR --writable DIR... --display :N
                 --bus ADDRESS...

Fails (status 1, each offending call printed) when a call that succeeded:
- created, wrote, removed, renamed or changed a file outside the --writable
  folders;
- opened a socket of any family but AF_UNIX;
- bound or listened on a socket;
- connected to a local socket other than the X server's of --display and the
  buses given by --bus (D-Bus addresses, "unix:path=..." or
  "unix:abstract=...").
Prints what it allowed, so that a passing run shows what the program touched.
"""
import argparse
import glob
import os
import re
import sys

# Calls of the %file class that change the file system, by the position of
# their path argument (after a leading dirfd, when the call has one).
CHANGING = {
    "creat": [0], "mkdir": [0], "mkdirat": [1], "mknod": [0], "mknodat": [1],
    "rename": [0, 1], "renameat": [1, 3], "renameat2": [1, 3],
    "link": [1], "linkat": [3], "symlink": [1], "symlinkat": [2],
    "unlink": [0], "unlinkat": [1], "rmdir": [0],
    "truncate": [0], "chmod": [0], "fchmodat": [1], "chown": [0], "lchown": [0],
    "fchownat": [1], "utime": [0], "utimes": [0], "futimesat": [1], "utimensat": [1],
    "setxattr": [0], "lsetxattr": [0], "removexattr": [0], "lremovexattr": [0],
}
OPENING = {"open": 0, "openat": 1, "openat2": 1}
WRITE_FLAGS = re.compile(r"\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b")
# Calls that take a socket address to reach or to take.
ADDRESSED = {"connect", "bind", "sendto", "sendmsg"}

CALL = re.compile(r"^(?P<name>\w+)\((?P<args>.*)\)\s+=\s+(?P<ret>-?\d+|\?|0x[0-9a-f]+)")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def split_args(text):
    """Top-level arguments of a call, commas inside brackets and strings kept."""
    args, depth, current, quoted, escaped = [], 0, [], False, False
    for ch in text:
        if quoted:
            current.append(ch)
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                quoted = False
            continue
        if ch == '"':
            quoted = True
        elif ch in "{[(":
            depth += 1
        elif ch in "}])":
            depth -= 1
        elif ch == "," and depth == 0:
            args.append("".join(current).strip())
            current = []
            continue
        current.append(ch)
    if current:
        args.append("".join(current).strip())
    return args


def unquote(arg):
    match = STRING.search(arg)
    if not match:
        return None
    return match.group(1).encode("latin-1", "backslashreplace").decode("unicode_escape")


def absolute(path, cwd):
    return os.path.normpath(path if path.startswith("/") else os.path.join(cwd, path))


def folder_of(args, index, cwd):
    """The folder a path argument is relative to: that of the descriptor
    before it, which strace -y prints as N</path> or AT_FDCWD</path>, or else
    the working folder. None when the descriptor's folder is not known."""
    if index == 0 or args[index - 1].startswith('"'):
        return cwd
    dirfd = args[index - 1]
    named = re.match(r"^(?:AT_FDCWD|\d+)<(.*)>$", dirfd)
    if named:
        return named.group(1)
    return cwd if dirfd == "AT_FDCWD" else None


def inside(path, folders):
    return any(path == f or path.startswith(f + "/") for f in folders)


def bus_sockets(addresses):
    """The socket paths named by D-Bus addresses; abstract ones start with '@'."""
    sockets = set()
    for address in addresses:
        for part in address.split(";"):
            fields = dict(kv.split("=", 1) for kv in part.partition(":")[2].split(",") if "=" in kv)
            if part.startswith("unix:") and "path" in fields:
                sockets.add(fields["path"])
            if part.startswith("unix:") and "abstract" in fields:
                sockets.add("@" + fields["abstract"])
    return sockets


def check(traces, cwd, writable, reachable):
    """Reads the traces, an iterable of (name, lines) pairs, one per thread or
    process. Returns the calls not allowed, what was allowed, and the count of
    calls read."""
    wrong, allowed, calls = [], set(), 0
    for trace, lines in traces:
        here = cwd
        for line in lines:
            call = CALL.match(line)
            if not call:
                continue
            calls += 1
            name, args, ret = call["name"], split_args(call["args"]), call["ret"]
            if ret.startswith("-") or ret == "?":
                continue  # failed: changed nothing, reached nothing
            where = f"{trace}: {line.strip()}"

            if name == "chdir":
                here = absolute(unquote(args[0]) or here, here)
            indices = []
            if name in OPENING and len(args) > OPENING[name] + 1:
                if WRITE_FLAGS.search(args[OPENING[name] + 1]):
                    indices = [OPENING[name]]
            elif name in CHANGING:
                indices = [i for i in CHANGING[name] if i < len(args)]
            for index in indices:
                path = unquote(args[index])
                if path is None:
                    continue
                folder = folder_of(args, index, here)
                if folder is None:
                    wrong.append(f"changes a file in a folder not known: {where}")
                    continue
                full = absolute(path, folder)
                if full == "/dev/null":
                    continue
                if inside(full, writable):
                    allowed.add(f"{name} {full}")
                else:
                    wrong.append(f"changes a file outside the allowed folders: {where}")

            if name in ("socket", "socketpair") and not args[0].startswith("AF_UNIX"):
                wrong.append(f"opens a socket that is not local: {where}")
            if name in ("bind", "listen"):
                wrong.append(f"offers a socket for others to reach: {where}")
            if name in ADDRESSED:
                family = re.search(r"sa_family=(\w+)", call["args"])
                if family and family.group(1) != "AF_UNIX":
                    wrong.append(f"addresses a network peer: {where}")
                target = re.search(r'sun_path=(@?)"((?:[^"\\]|\\.)*)"', call["args"])
                if name == "connect" and target:
                    path = target.group(1) + target.group(2)
                    if path in reachable:
                        allowed.add(f"connect {path}")
                    else:
                        wrong.append(f"connects to a socket that is neither the X server nor "
                                     f"a bus: {where}")
    return wrong, allowed, calls


def reachable_sockets(display, buses):
    number = re.match(r"^[^:]*:(\d+)", display)
    if not number:
        sys.exit(f"check_trace: cannot read the display number from '{display}'")
    x_socket = f"/tmp/.X11-unix/X{number.group(1)}"
    return {x_socket, "@" + x_socket} | bus_sockets(b for b in buses if b)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--trace-prefix", required=True)
    parser.add_argument("--cwd", required=True)
    parser.add_argument("--writable", action="append", default=[])
    parser.add_argument("--display", required=True)
    parser.add_argument("--bus", action="append", default=[])
    options = parser.parse_args()

    files = sorted(glob.glob(glob.escape(options.trace_prefix) + ".*"))
    if not files:
        sys.exit(f"check_trace: no trace files {options.trace_prefix}.*")
    traces = []
    for name in files:
        with open(name, encoding="utf-8", errors="backslashreplace") as lines:
            traces.append((os.path.basename(name), lines.readlines()))
    wrong, allowed, calls = check(traces, options.cwd,
                                  [os.path.normpath(w) for w in options.writable],
                                  reachable_sockets(options.display, options.bus))
    if calls == 0:
        sys.exit("check_trace: the trace holds no calls; was the program traced?")
    for item in sorted(allowed):
        print(f"allowed: {item}")
    for item in wrong:
        print(f"check_trace: {item}", file=sys.stderr)
    print(f"{calls} traced calls in {len(files)} threads and processes; {len(wrong)} not allowed")
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
