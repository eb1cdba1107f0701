// The form written the straightforward way (straight_form.h), started with the
// same style and font as the program and timed the same way: what any Qt
// program showing these controls pays.
#include <QApplication>

#include "first_frame.h"
#include "look.h"
#include "straight_form.h"

int main(int argc, char* argv[]) {
    const bool stay = morvalen::bench::StayArgument(argc, argv);
    QApplication app(argc, argv);
    morvalen::PrepareApplication();
    morvalen::bench::StraightForm window;
    morvalen::bench::ReportFirstFrame(window, stay);
    window.show();
    return app.exec();
}
