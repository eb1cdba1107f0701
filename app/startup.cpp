#include "startup.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

namespace morvalen::startup {

namespace {

const char* const kUsage =
    "Usage: morvalen [--help | --version]\n"
    "The periods of Bulgarian literature and their writers and poets, for\n"
    "literature lessons: one window, in Bulgarian. It takes no other arguments,\n"
    "and keeps nothing: no files, no settings, no network.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Environment:\n"
    "  QT_SCALE_FACTOR  enlarges the whole window, from 0.5 to 4;\n"
    "                   for a projector: QT_SCALE_FACTOR=2 morvalen\n";

const char* const kVirtualDisplay =
    "run it on a desktop, or on a virtual display with: xvfb-run morvalen";

// An argument as one printable line, whatever bytes it holds.
std::string Printable(std::string_view text) {
    std::string shown;
    for (const char c : text) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return shown;
}

#if defined(Q_OS_WIN)
// A window program started from the desktop has no console, and what it
// writes goes nowhere; it says it in a message box instead.
bool LeadsNowhere(FILE* stream) {
    const HANDLE handle = ::GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ||
           ::GetFileType(handle) == FILE_TYPE_UNKNOWN;
}
#endif

// Text for the user, on standard output or error.
void Tell(FILE* stream, const QString& text) {
#if defined(Q_OS_WIN)
    if (LeadsNowhere(stream)) {
        ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()), L"Morvalen",
                      MB_OK | (stream == stderr ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
#endif
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void Say(const QString& line) { Tell(stderr, QStringLiteral("morvalen: ") + line + u'\n'); }

// ---- Qt's messages while the start is under way ----

struct HeldMessage {
    QtMsgType type;
    QString text;
};

QList<HeldMessage>& Held() {
    static QList<HeldMessage> held;
    return held;
}

// Qt ends the program on the Nth warning (or critical) when QT_FATAL_WARNINGS
// is N, and on the Nth critical when QT_FATAL_CRITICALS is; a value that is no
// number counts as 1. Counted here as Qt counts, so that the message that
// would abort ends the start plainly instead.
int FatalCountdown(const char* variable) {
    const QByteArray value = qgetenv(variable);
    if (value.isEmpty()) return 0;
    bool ok = false;
    const int count = value.toInt(&ok, 0);
    return ok ? count : 1;
}

bool BecomesFatal(QtMsgType type) {
    static int warnings = FatalCountdown("QT_FATAL_WARNINGS");
    static int criticals = FatalCountdown("QT_FATAL_CRITICALS");
    const auto countDown = [](int& left) { return left > 0 && --left == 0; };
    bool fatal = type == QtFatalMsg;
    if (type == QtCriticalMsg) fatal = countDown(criticals) || fatal;
    if (type == QtWarningMsg || type == QtCriticalMsg) fatal = countDown(warnings) || fatal;
    return fatal;
}

#if defined(Q_OS_UNIX)
// An X server of this machine listens on a socket named after its number.
bool LocalXServerListens(const QString& display) {
    static const QRegularExpression local(QStringLiteral("^(?:unix)?:(\\d+)(?:\\.\\d+)?$"));
    const QRegularExpressionMatch number = local.match(display);
    struct stat socket {};
    return number.hasMatch() &&
           ::stat(("/tmp/.X11-unix/X" + number.captured(1)).toLocal8Bit().constData(), &socket) ==
               0 &&
           S_ISSOCK(socket.st_mode);
}
#else
bool LocalXServerListens(const QString& /*display*/) { return false; }
#endif

struct Diagnosis {
    QString reason;
    QString advice;
};

// Qt's reason for a failed start, from what it said, and what the user can
// do about it where that is known.
Diagnosis Diagnose(const QString& last) {
    static const QRegularExpression missingPlugin(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression noXServer(
        QStringLiteral("could not connect to display ?(\\S*)"));
    static const QRegularExpression available(
        QStringLiteral("Available platform plugins are: ([^\\n]*?)\\.?\\s*$"));
    const QString platforms = available.match(last).captured(1);

    for (const HeldMessage& message : Held()) {
        const QString& text = message.text;
        if (const QRegularExpressionMatch plugin = missingPlugin.match(text); plugin.hasMatch()) {
            const QString name = plugin.captured(1);
            if (name == QLatin1String("xcb"))
                return {text, QStringLiteral("install the package qt6-qpa-plugins, which brings "
                                             "the X11 platform")};
            if (name.startsWith(QLatin1String("wayland")))
                return {text, QStringLiteral("install the package qt6-wayland, which brings the "
                                             "Wayland platform")};
            QString advice =
                QStringLiteral("QT_QPA_PLATFORM names a platform Qt does not have here");
            if (!platforms.isEmpty()) advice += QStringLiteral("; it has: ") + platforms;
            return {text, advice};
        }
        if (const QRegularExpressionMatch x = noXServer.match(text); x.hasMatch()) {
            const QString display = x.captured(1);
            if (LocalXServerListens(display))
                return {text, QStringLiteral("the X server at %1 runs but refused the program; run "
                                             "it as the user of that desktop, or with that user's "
                                             "XAUTHORITY")
                                  .arg(display)};
            return {text, QStringLiteral("no X server answers there; ") + kVirtualDisplay};
        }
        if (text.startsWith(QLatin1String("Failed to create wl_display")))
            return {text, QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY; ") +
                              kVirtualDisplay};
    }

    // Otherwise Qt's own last word: its fatal message, unless that only says
    // that no platform could start (with advice to reinstall, which never
    // helps here); then the last warning before it.
    QString reason = last.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (reason.isEmpty() || reason.contains(QLatin1String("no Qt platform plugin could be"))) {
        reason = QStringLiteral("no display platform could start");
        for (const HeldMessage& message : Held())
            if ((message.type == QtWarningMsg || message.type == QtCriticalMsg) &&
                !message.text.startsWith(QLatin1String("QStandardPaths:")))
                reason = message.text.section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    return {reason, {}};
}

[[noreturn]] void Fail(const QString& last);

void Hold(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if (BecomesFatal(type)) {
        if (type != QtFatalMsg) Held().append({type, message});
        Fail(message);
    }
    Held().append({type, message});
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

// ---- The desktop session ----

constexpr rlim_t kFilesNeeded = 16;  // measured: the window opens with 8

// Qt's stand-in runtime folder, while it is ours to remove.
char runtimeFolder[4096] = {};

// Only an empty folder goes: one that two windows share stays while either
// has something in it. rmdir is safe to call from a signal handler.
void RemoveRuntimeFolder() {
    if (runtimeFolder[0] != '\0') ::rmdir(runtimeFolder);
    runtimeFolder[0] = '\0';
}

// A session that ends (logout, a terminal closed, Ctrl+C) stops the program
// without its exit handlers.
void RemoveRuntimeFolderAndStop(int signal) {
    RemoveRuntimeFolder();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool IsSet(const char* variable) { return !qgetenv(variable).isEmpty(); }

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

// Where XDG_RUNTIME_DIR is not set, or names a folder it may not use, Qt
// makes a runtime folder of its own in the temporary folder, runtime-USER, and
// leaves it there. One that this start brings into being goes at the end.
void TidyRuntimeFolder() {
    const QByteArray temporary = IsSet("TMPDIR") ? qgetenv("TMPDIR") : QByteArray("/tmp");
    const passwd* user = ::getpwuid(::geteuid());
    const QByteArray folder = temporary + "/runtime-" + QByteArray(user ? user->pw_name : "");
    struct stat existing {};
    if (::lstat(folder.constData(), &existing) == 0 ||
        static_cast<std::size_t>(folder.size()) >= sizeof runtimeFolder)
        return;
    std::memcpy(runtimeFolder, folder.constData(), static_cast<std::size_t>(folder.size()) + 1);
    std::atexit(RemoveRuntimeFolder);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, RemoveRuntimeFolderAndStop);
}

#else
void RemoveRuntimeFolder() {}
#endif

[[noreturn]] void Fail(const QString& last) {
    const Diagnosis diagnosis = Diagnose(last);
    QString said = QStringLiteral("cannot open the window: ") + diagnosis.reason;
    if (!diagnosis.advice.isEmpty()) said += QStringLiteral("\nmorvalen: ") + diagnosis.advice;
    Say(said);
    RemoveRuntimeFolder();
    std::_Exit(kCannotOpenWindow);
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, char* argv[]) {
    if (argc < 2) return std::nullopt;
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
        Tell(stdout, QString::fromLatin1(kUsage));
        return 0;
    }
    if (argc == 2 && argument == "--version") {
        Tell(stdout, QStringLiteral("morvalen " MORVALEN_VERSION "\n"));
        return 0;
    }
    const std::string_view refused =
        argument == "--help" || argument == "--version" ? std::string_view(argv[2]) : argument;
    Say(QStringLiteral("unknown argument '%1'; the program takes none (see: morvalen --help)")
            .arg(QString::fromLocal8Bit(Printable(refused))));
    return kBadUsage;
}

std::optional<int> CheckScaleFactor() {
    const QByteArray value = qgetenv("QT_SCALE_FACTOR");
    if (value.isEmpty()) return std::nullopt;
    bool ok = false;
    const double factor = value.toDouble(&ok);
    if (ok && factor >= 0.5 && factor <= 4.0) return std::nullopt;
    Say(QStringLiteral("QT_SCALE_FACTOR is '%1'; give a number from 0.5 to 4 (for a projector: "
                       "QT_SCALE_FACTOR=2)")
            .arg(QString::fromLocal8Bit(Printable(value.toStdString()))));
    return kBadUsage;
}

void OpenStandardStreams() {
#if defined(Q_OS_UNIX)
    // The next file opened would take a closed stream's number, and whatever
    // Qt writes to standard error would go into it: the X connection, say.
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != stream && opened >= 0) ::close(opened);
    }
#endif
}

std::optional<int> PrepareSession() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!AllowEnoughFiles()) return kCannotOpenWindow;
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        Say(
            QStringLiteral("cannot open the window: there is no display to show it on (neither "
                           "DISPLAY nor WAYLAND_DISPLAY is set)"));
        Say(QString::fromLatin1(kVirtualDisplay));
        return kCannotOpenWindow;
    }
    ChoosePlatform();
    KeepBusesAsTheyAre();
    TidyRuntimeFolder();
#endif
    return std::nullopt;
}

void HoldQtMessages() { qInstallMessageHandler(Hold); }

void ReleaseQtMessages() {
    qInstallMessageHandler(nullptr);
    const QMessageLogContext context;
    for (const HeldMessage& message : std::as_const(Held()))
        qt_message_output(message.type, context, message.text);
    Held().clear();
}

void FailStart(const char* reason) {
    QString said = QString::fromUtf8(reason);
    // Qt's first warning names the cause; the later ones follow from it.
    for (const HeldMessage& message : std::as_const(Held())) {
        if (message.type != QtWarningMsg && message.type != QtCriticalMsg) continue;
        if (message.text.startsWith(QLatin1String("QStandardPaths:"))) continue;
        said += QStringLiteral(" (") + message.text.section(QLatin1Char('\n'), 0, 0) + u')';
        break;
    }
    Fail(said);
}

}  // namespace morvalen::startup
