// The program's window, started as app/main.cpp starts it, reporting its first
// fully painted frame (see first_frame.h).
#include <QApplication>

#include "first_frame.h"
#include "look.h"
#include "morvalen.h"
#include "widget_controls.h"

int main(int argc, char* argv[]) {
    const bool stay = morvalen::bench::StayArgument(argc, argv);
    QApplication app(argc, argv);
    morvalen::PrepareApplication();
    morvalen::Morvalen window;
    morvalen::WidgetControls controls(window);
    morvalen::bench::ReportFirstFrame(window, stay);
    window.show();
    return app.exec();
}
