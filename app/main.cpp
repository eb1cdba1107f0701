#include <QApplication>

#include "morvalen.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    morvalen::Morvalen window;
    window.show();
    return app.exec();
}
