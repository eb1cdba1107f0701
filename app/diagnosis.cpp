#include "diagnosis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <QLatin1String>
#include <cstdlib>

#include "exit_status.h"
#include "held_messages.h"
#include "runtime_folder.h"
#include "tell.h"
#include "words.h"

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#include <sys/stat.h>
#else
#include <QLibrary>
#endif
#if defined(MORVALEN_HAS_XCB)
#include <xcb/xcb.h>
#endif

namespace morvalen::startup {

namespace {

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

// The screen a display name asks for that its X server does not have; empty
// where it has it, or the server cannot tell.
QString MissingScreen(const QString& display) {
#if defined(MORVALEN_HAS_XCB)
    static const QRegularExpression screen(QStringLiteral("^[^:]*:\\d+\\.(\\d+)$"));
    const QRegularExpressionMatch number = screen.match(display);
    if (!number.hasMatch()) return {};
    int asked = 0;
    xcb_connection_t* x = xcb_connect(display.toLocal8Bit().constData(), &asked);
    const bool missing = xcb_connection_has_error(x) == XCB_CONN_CLOSED_INVALID_SCREEN;
    xcb_disconnect(x);
    return missing ? number.captured(1) : QString();
#else
    Q_UNUSED(display);
    return {};
#endif
}

// Why a platform plugin that is there did not load: the system loader's own
// reason, which Qt keeps to itself unless asked to debug.
QString WhyNotLoaded(const QString& platform) {
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        for (const QString& file : platforms.entryList(QDir::Files)) {
            const QString path = platforms.filePath(file);
            const QJsonArray keys = QPluginLoader(path)
                                        .metaData()
                                        .value(QLatin1String("MetaData"))
                                        .toObject()
                                        .value(QLatin1String("Keys"))
                                        .toArray();
            if (!keys.contains(platform)) continue;
#if defined(Q_OS_UNIX)
            if (void* library =
                    ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) {
                ::dlclose(library);
                continue;
            }
            if (const char* error = ::dlerror()) return QString::fromLocal8Bit(error);
#else
            QLibrary library(path);
            if (!library.load()) return library.errorString();
#endif
        }
    }
    return {};
}

// What mends a platform plugin that is missing or cannot load.
QString Reinstall(const QString& platform, bool missing) {
    if (platform == QLatin1String("windows"))
        return Words::tr(
            "the program's files are incomplete (platforms\\qwindows.dll); install "
            "it again, or unpack its zip again");
    if (platform == QLatin1String("xcb"))
        return missing ? Words::tr(
                             "install the package qt6-qpa-plugins, which brings the X11 "
                             "platform")
                       : Words::tr(
                             "reinstall the package qt6-qpa-plugins, which brings the X11 "
                             "platform, and the libraries it needs");
    if (platform.startsWith(QLatin1String("wayland")))
        return missing ? Words::tr(
                             "install the package qt6-wayland, which brings the Wayland "
                             "platform")
                       : Words::tr(
                             "reinstall the package qt6-wayland, which brings the Wayland "
                             "platform, and the libraries it needs");
    return {};
}

struct Diagnosis {
    QString reason;
    QString advice;
};

// Qt's reason for a failed start, from what it said, and what the user can
// do about it where that is known.
Diagnosis Diagnose(const QString& last) {
    static const QRegularExpression brokenPlugin(QStringLiteral(
        "Could not load the Qt platform plugin \"([^\"]*)\".*even though it was found"));
    static const QRegularExpression missingPlugin(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression noXServer(
        QStringLiteral("could not connect to display ?(\\S*)"));
    static const QRegularExpression available(
        QStringLiteral("Available platform plugins are: ([^\\n]*?)\\.?\\s*$"));
    const QString platforms = available.match(last).captured(1);

    for (const HeldMessage& message : HeldMessages()) {
        const QString& text = message.text;
        if (const QRegularExpressionMatch plugin = brokenPlugin.match(text); plugin.hasMatch()) {
            const QString name = plugin.captured(1);
            const QString why = WhyNotLoaded(name);
            QString advice = Reinstall(name, false);
            if (advice.isEmpty())
                advice = Words::tr("reinstall the package that brings Qt's %1 platform").arg(name);
            return {why.isEmpty() ? text : text + QStringLiteral(" (") + why + u')', advice};
        }
        if (const QRegularExpressionMatch plugin = missingPlugin.match(text); plugin.hasMatch()) {
            const QString name = plugin.captured(1);
            if (const QString advice = Reinstall(name, true); !advice.isEmpty())
                return {text, advice};
            QString advice = Words::tr("QT_QPA_PLATFORM names a platform Qt does not have here");
            if (!platforms.isEmpty()) advice += Words::tr("; it has: ") + platforms;
            return {text, advice};
        }
        if (const QRegularExpressionMatch x = noXServer.match(text); x.hasMatch()) {
            const QString display = x.captured(1);
            if (const QString screen = MissingScreen(display); !screen.isEmpty())
                return {text, Words::tr("the X server at %1 has no screen %2; set DISPLAY to one "
                                        "it has, such as %3")
                                  .arg(display, screen, display.section(u'.', 0, 0))};
            if (LocalXServerListens(display))
                return {text, Words::tr("the X server at %1 runs but refused the program; run it "
                                        "as the user of that desktop, or with that user's "
                                        "XAUTHORITY")
                                  .arg(display)};
            return {text, Words::tr("no X server answers there; %1").arg(OpenADesktopAdvice())};
        }
        if (text.startsWith(QLatin1String("Failed to create wl_display")))
            return {text, Words::tr("no Wayland compositor answers at WAYLAND_DISPLAY; %1")
                              .arg(OpenADesktopAdvice())};
    }

    // Otherwise Qt's own last word: its fatal message, unless that only says
    // that no platform could start (with advice to reinstall, which never
    // helps here); then the last warning before it.
    QString reason = last.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (reason.isEmpty() || reason.contains(QLatin1String("no Qt platform plugin could be"))) {
        reason = Words::tr("no display platform could start");
        for (const HeldMessage& message : HeldMessages())
            if ((message.type == QtWarningMsg || message.type == QtCriticalMsg) &&
                !message.text.startsWith(QLatin1String("QStandardPaths:")))
                reason = message.text.section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    return {reason, {}};
}

}  // namespace

void FailWith(const QString& last) {
    const Diagnosis diagnosis = Diagnose(last);
    SayCannotOpen(diagnosis.reason, diagnosis.advice);
    RemoveRuntimeFolder();
    std::_Exit(kCannotOpenWindow);
}

void FailStart(const QString& reason) {
    QString said = reason;
    // Qt's first warning names the cause; the later ones follow from it.
    if (const QString warning = FirstWarning(); !warning.isEmpty())
        said += QStringLiteral(" (") + warning + u')';
    FailWith(said);
}

}  // namespace morvalen::startup
