#include "period_button.h"

#include <QKeyEvent>

namespace morvalen {

void PeriodButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    QKeyEvent vertical(event->type(), key == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                       event->modifiers(), event->text(), event->isAutoRepeat(),
                       static_cast<quint16>(event->count()));
    QRadioButton::keyPressEvent(&vertical);
    event->setAccepted(vertical.isAccepted());
}

}  // namespace morvalen
