#include "session.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "exit_status.h"
#include "runtime_folder.h"
#include "tell.h"

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#endif

namespace morvalen::startup {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

constexpr rlim_t kFilesNeeded = 16;  // measured: the window opens with 8

bool IsSet(const char* variable) { return !qEnvironmentVariableIsEmpty(variable); }

// Too low a limit on open files breaks the start in ways that name no cause
// (a trap in the event loop's set-up, a display that cannot be reached).
bool AllowEnoughFiles() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= kFilesNeeded) return true;
    if (files.rlim_max == RLIM_INFINITY || files.rlim_max >= kFilesNeeded) {
        files.rlim_cur = kFilesNeeded;
        if (::setrlimit(RLIMIT_NOFILE, &files) == 0) return true;
    }
    std::fprintf(stderr,
                 "morvalen: cannot open the window: only %llu files may be open at once here "
                 "(ulimit -n), and the window needs %llu\n",
                 static_cast<unsigned long long>(files.rlim_max),
                 static_cast<unsigned long long>(kFilesNeeded));
    return false;
}

// Where a session offers both X (Xwayland, say) and Wayland, X keeps the
// design best: its window managers honour the fixed size and the close box
// alone, and the program can centre its window. A Wayland window cannot place
// itself, and Qt draws its frame with minimize and maximize buttons. So X
// first, Wayland where there is no X, each the other's fallback.
void ChoosePlatform() {
    if (IsSet("QT_QPA_PLATFORM")) return;
    qputenv("QT_QPA_PLATFORM", IsSet("DISPLAY") ? "xcb;wayland" : "wayland;xcb");
}

// With no session bus, the accessibility bridge would have the bus library
// start one (dbus-launch and a dbus-daemon) that outlives the window. There is
// no screen reader to reach without a session bus anyway.
void KeepBusesAsTheyAre() {
    if (IsSet("DBUS_SESSION_BUS_ADDRESS")) return;
    if (IsSet("XDG_RUNTIME_DIR")) {
        struct stat bus {};
        const QByteArray socket = qgetenv("XDG_RUNTIME_DIR") + "/bus";
        if (::stat(socket.constData(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace

std::optional<int> PrepareSession() {
    if (!AllowEnoughFiles()) return kCannotOpenWindow;
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        Say(
            QStringLiteral("cannot open the window: there is no display to show it on (neither "
                           "DISPLAY nor WAYLAND_DISPLAY is set)"));
        Say(QStringLiteral("run it on a desktop, or on a virtual display with: xvfb-run morvalen"));
        return kCannotOpenWindow;
    }
    ChoosePlatform();
    KeepBusesAsTheyAre();
    TidyRuntimeFolder();
    return std::nullopt;
}

#else
std::optional<int> PrepareSession() { return std::nullopt; }
#endif

}  // namespace morvalen::startup
