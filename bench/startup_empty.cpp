// Floor: an empty window of the program's size, started and timed the same way.
#include <QApplication>
#include <QWidget>

#include "first_frame.h"

int main(int argc, char* argv[]) {
    const bool stay = morvalen::bench::StayArgument(argc, argv);
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(461, 351);
    morvalen::bench::ReportFirstFrame(window, stay);
    window.show();
    return app.exec();
}
