#include "diagnosis.h"

#include <QLatin1String>
#include <QRegularExpression>
#include <QtGlobal>

#include <cstdlib>

#include "exit_status.h"
#include "held_messages.h"
#include "runtime_folder.h"
#include "tell.h"

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace morvalen::startup {

namespace {

const char* const kVirtualDisplay =
    "run it on a desktop, or on a virtual display with: xvfb-run morvalen";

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

    for (const HeldMessage& message : HeldMessages()) {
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
    QString said = QStringLiteral("cannot open the window: ") + diagnosis.reason;
    if (!diagnosis.advice.isEmpty()) said += QStringLiteral("\nmorvalen: ") + diagnosis.advice;
    Say(said);
    RemoveRuntimeFolder();
    std::_Exit(kCannotOpenWindow);
}

void FailStart(const char* reason) {
    QString said = QString::fromUtf8(reason);
    // Qt's first warning names the cause; the later ones follow from it.
    if (const QString warning = FirstWarning(); !warning.isEmpty())
        said += QStringLiteral(" (") + warning + u')';
    FailWith(said);
}

}  // namespace morvalen::startup
