#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "look.h"
#include "morvalen.h"
#include "widget_controls.h"

namespace {

const char* const kNoDisplay =
    "morvalen: there is no display to show the window on; run it on a desktop, "
    "or on a virtual display with: xvfb-run morvalen\n";

// Qt ends the program with an abort, and advice to reinstall, when it cannot
// reach any display. While the application starts, its messages are held
// back: a start that fails becomes one clear line and exit status 1; a start
// that succeeds passes them on.
struct StartupMessages {
    static inline QtMessageHandler previous = nullptr;
    static inline QList<std::pair<QtMsgType, QString>> held;

    static void Hold(QtMsgType type, const QMessageLogContext& /*context*/,
                     const QString& message) {
        if (type == QtFatalMsg) {
            std::fputs(kNoDisplay, stderr);
            std::_Exit(1);
        }
        held.append({type, message});
    }

    static void Release() {
        qInstallMessageHandler(previous);
        for (const auto& [type, message] : std::as_const(held)) {
            const QMessageLogContext context;
            if (previous)
                previous(type, context, message);
            else
                qt_message_output(type, context, message);
        }
        held.clear();
    }
};

// Windows always has its desktop, and none of these variables.
#ifndef Q_OS_WIN
bool MayHaveDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
#ifndef Q_OS_WIN
    if (!MayHaveDisplay()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
#endif
    StartupMessages::previous = qInstallMessageHandler(StartupMessages::Hold);
    QApplication app(argc, argv);
    StartupMessages::Release();
    // Docks and task bars find the launcher and its icon by these: the desktop
    // file name on Wayland, the window class (the application name) on X11.
    // Qt reads both when it creates the first window.
    QApplication::setApplicationName(QStringLiteral(MORVALEN_APPLICATION_NAME));
    QApplication::setDesktopFileName(QStringLiteral(MORVALEN_DESKTOP_ID));
    morvalen::PrepareApplication();

    morvalen::Morvalen window;
    morvalen::WidgetControls controls(window);
    window.show();
    return app.exec();
}
