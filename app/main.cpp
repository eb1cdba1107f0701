#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <QTimer>

#include <optional>

#include "command_line.h"
#include "deadline.h"
#include "diagnosis.h"
#include "held_messages.h"
#include "look.h"
#include "morvalen.h"
#include "projector.h"
#include "scale_check.h"
#include "screen_reader_bus.h"
#include "session.h"
#include "tell.h"
#include "widget_controls.h"
#include "words.h"

// The start, step by step: each step before the window either lets it go on
// or says in a line or two why it cannot, with the status to exit with.
int main(int argc, char* argv[]) {
    using namespace morvalen;
    startup::OpenStandardStreams();
    startup::LoadWords();
    startup::Options options;
    if (const std::optional<int> status = startup::ReadCommandLine(argc, argv, options))
        return *status;
    if (const std::optional<int> status = startup::CheckScaleFactors()) return *status;
    if (const std::optional<int> status = startup::PrepareSession()) return *status;
    startup::KeepScreenReaderBusFromBlocking();

    // From here on the start waits on the display: a deadline bounds it.
    startup::ArmStartDeadline();
    if (options.projector) startup::ChooseProjectorScale();
    startup::HoldQtMessages();
    // Qt sees the program's name alone: none of its own options may come in.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (QGuiApplication::primaryScreen() == nullptr)
        startup::FailStart(startup::Words::tr("the display platform has no screen to show it on"));
    // Docks and task bars find the launcher and its icon by these: the desktop
    // file name on Wayland, the window class (the application name) on X11.
    // Qt reads both when it creates the first window.
    QApplication::setApplicationName(QStringLiteral(MORVALEN_APPLICATION_NAME));
    QApplication::setDesktopFileName(QStringLiteral(MORVALEN_DESKTOP_ID));
    startup::KeepScreenReaderBusOnDisplayFromBlocking();
    PrepareApplication();
    if (!LoadQtTranslations())
        startup::Say(
            startup::Words::tr("Qt's Bulgarian texts are missing, so the report box's "
                               "menu shows in English; install the package "
                               "qt6-translations-l10n"));
    if (!CoversCyrillic(QApplication::font()))
        startup::Say(
            startup::Words::tr("no font here has Cyrillic letters, so the texts show as "
                               "boxes; install the package fonts-liberation2"));

    startup::AwaitWindow();
    Morvalen window;
    WidgetControls controls(window);
    window.show();
    startup::ReleaseQtMessages();
    QTimer::singleShot(0, &app, &startup::MeetStartDeadline);
    return app.exec();
}
