// The program's window, started as app/main.cpp starts it (the start's steps
// before the window included), reporting its first fully painted frame (see
// first_frame.h).
#include <QApplication>
#include <QTimer>

#include <optional>

#include "command_line.h"
#include "deadline.h"
#include "first_frame.h"
#include "held_messages.h"
#include "look.h"
#include "morvalen.h"
#include "scale_check.h"
#include "screen_reader_bus.h"
#include "session.h"
#include "tell.h"
#include "widget_controls.h"
#include "words.h"

int main(int argc, char* argv[]) {
    using namespace morvalen;
    const bool stay = bench::StayArgument(argc, argv);
    startup::OpenStandardStreams();
    startup::LoadWords();
    if (const std::optional<int> status = startup::CheckScaleFactors()) return *status;
    if (const std::optional<int> status = startup::PrepareSession()) return *status;
    startup::KeepScreenReaderBusFromBlocking();
    startup::ArmStartDeadline();
    startup::HoldQtMessages();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    startup::KeepScreenReaderBusOnDisplayFromBlocking();
    PrepareApplication();
    LoadQtTranslations();
    CoversCyrillic(QApplication::font());
    startup::AwaitWindow();
    Morvalen window;
    WidgetControls controls(window);
    bench::ReportFirstFrame(window, stay);
    window.show();
    startup::ReleaseQtMessages();
    QTimer::singleShot(0, &app, &startup::MeetStartDeadline);
    return app.exec();
}
