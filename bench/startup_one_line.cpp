// Floor: a window of the program's size showing one line of Cyrillic text in
// the program's font, started and timed the same way. Any Qt program that
// shows text pays this much.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include "first_frame.h"

int main(int argc, char* argv[]) {
    const bool stay = morvalen::bench::StayArgument(argc, argv);
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(461, 351);
    QFont font(QStringLiteral("Times New Roman"), 12);
    font.setStyleHint(QFont::Serif);
    window.setFont(font);
    auto* line = new QLabel(QStringLiteral("Периоди в българската литература"), &window);
    line->move(8, 8);
    morvalen::bench::ReportFirstFrame(window, stay);
    window.show();
    return app.exec();
}
