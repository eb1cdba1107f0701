#!/usr/bin/python3
"""The trace reader of the no-state test: it must fail a run that keeps a
file or reaches the network, and pass what a desktop program needs, or the
no-state test proves nothing."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_trace  # noqa: E402

CWD = "/tmp/run/cwd"
WRITABLE = ["/tmp/run/cache/fontconfig", "/tmp/run/runtime"]
REACHABLE = check_trace.reachable_sockets(
    ":99", ["unix:path=/tmp/dbus-AbC", "unix:path=/tmp/run/runtime/at-spi/bus_99"])

# (name, strace line, what the reader must say: None when allowed)
CASES = [
    ("settings file written in home",
     'openat(AT_FDCWD, "/tmp/run/home/.config/morvalen.conf", O_WRONLY|O_CREAT|O_TRUNC|O_CLOEXEC, 0666) = 5',
     "changes a file"),
    ("file opened for reading and writing",
     'openat(AT_FDCWD, "/tmp/run/home/state", O_RDWR|O_CLOEXEC) = 5', "changes a file"),
    ("folder made relative to the working folder",
     'mkdir("settings", 0755) = 0', "changes a file"),
    ("file renamed into place",
     'renameat2(AT_FDCWD, "/tmp/run/cache/fontconfig/x.NEW", AT_FDCWD, "/tmp/run/data/x", 0) = 0',
     "changes a file"),
    ("file removed", 'unlink("/tmp/run/home/old") = 0', "changes a file"),
    ("folder beside the runtime folder", 'mkdir("/tmp/run/runtime2", 0700) = 0', "changes a file"),
    ("internet socket opened",
     "socket(AF_INET6, SOCK_DGRAM|SOCK_CLOEXEC, IPPROTO_IP) = 9", "not local"),
    ("datagram sent to a name server",
     'sendto(9, "x", 1, 0, {sa_family=AF_INET, sin_port=htons(53), sin_addr=inet_addr("1.1.1.1")}, 16) = 1',
     "network peer"),
    ("system bus reached",
     'connect(10, {sa_family=AF_UNIX, sun_path="/run/dbus/system_bus_socket"}, 29) = 0',
     "neither the X server nor a bus"),
    ("another X display reached",
     'connect(3, {sa_family=AF_UNIX, sun_path=@"/tmp/.X11-unix/X0"}, 20) = 0',
     "neither the X server nor a bus"),
    ("local socket offered", 'bind(4, {sa_family=AF_UNIX, sun_path="/tmp/run/runtime/s"}, 30) = 0',
     "offers a socket"),
    ("font cache written", 'openat(AT_FDCWD, "/tmp/run/cache/fontconfig/ab-le64.cache-8.NEW", '
     "O_RDWR|O_CREAT|O_EXCL|O_CLOEXEC, 0666) = 6", None),
    ("runtime folder written", 'mkdir("/tmp/run/runtime/at-spi", 0700) = 0', None),
    ("library read", 'openat(AT_FDCWD, "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6", O_RDONLY|O_CLOEXEC) = 3',
     None),
    ("null device written", 'openat(AT_FDCWD, "/dev/null", O_WRONLY) = 3', None),
    ("failed attempt", 'openat(AT_FDCWD, "/tmp/run/home/x", O_WRONLY|O_CREAT, 0666) = -1 EACCES (Permission denied)',
     None),
    ("X server reached", 'connect(3, {sa_family=AF_UNIX, sun_path=@"/tmp/.X11-unix/X99"}, 21) = 0', None),
    ("session bus reached", 'connect(7, {sa_family=AF_UNIX, sun_path="/tmp/dbus-AbC"}, 22) = 0', None),
    ("accessibility bus reached",
     'connect(8, {sa_family=AF_UNIX, sun_path="/tmp/run/runtime/at-spi/bus_99"}, 53) = 0', None),
    ("file made through a folder descriptor",
     'openat(5</tmp/run/home>, "x", O_WRONLY|O_CREAT|O_CLOEXEC, 0666) = 6', "changes a file"),
    ("file made through a descriptor of the font cache",
     'openat(5</tmp/run/cache/fontconfig>, "y", O_RDWR|O_CREAT|O_CLOEXEC, 0666) = 6', None),
    ("relative file made in the working folder as strace -y names it",
     'openat(AT_FDCWD</tmp/run/runtime>, "s", O_WRONLY|O_CREAT, 0600) = 6', None),
    ("file made through a descriptor of no known folder",
     'mkdirat(5, "z", 0700) = 0', "folder not known"),
    ("comma inside a path", 'openat(AT_FDCWD, "/tmp/run/home/a,b", O_WRONLY|O_CREAT, 0666) = 5',
     "changes a file"),
]


class TraceReaderTest(unittest.TestCase):
    def test_each_call(self):
        for name, line, verdict in CASES:
            with self.subTest(name):
                wrong, _, calls = check_trace.check([("trace.1", [line])], CWD, WRITABLE, REACHABLE)
                self.assertEqual(calls, 1)
                if verdict is None:
                    self.assertEqual(wrong, [])
                else:
                    self.assertEqual(len(wrong), 1, wrong)
                    self.assertIn(verdict, wrong[0])

    def test_working_folder_follows_chdir(self):
        lines = ['chdir("/tmp/run/runtime") = 0', 'mkdir("sub", 0700) = 0',
                 'chdir("/tmp/run/home") = 0', 'mkdir("sub", 0700) = 0']
        wrong, allowed, _ = check_trace.check([("trace.1", lines)], CWD, WRITABLE, REACHABLE)
        self.assertEqual(allowed, {"mkdir /tmp/run/runtime/sub"})
        self.assertEqual(len(wrong), 1)
        self.assertIn('"sub"', wrong[0])

    def test_every_thread_is_read(self):
        traces = [("trace.1", ['connect(3, {sa_family=AF_UNIX, sun_path=@"/tmp/.X11-unix/X99"}, 21) = 0']),
                  ("trace.2", ["socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) = 5"])]
        wrong, _, calls = check_trace.check(traces, CWD, WRITABLE, REACHABLE)
        self.assertEqual(calls, 2)
        self.assertEqual(len(wrong), 1)
        self.assertTrue(wrong[0].startswith("opens a socket that is not local: trace.2:"))


if __name__ == "__main__":
    unittest.main()
