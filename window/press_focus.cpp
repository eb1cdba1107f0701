/*
 * Notes where the focus came from and whether a press brought it, so that a press of another
 * button can hand it back.
 */
#include "press_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>

namespace morvalen {

PressFocus::PressFocus(QWidget& owner) : owner_(owner) {
    QWidget* const control = &owner;
    QObject::connect(qApp, &QApplication::focusChanged, control,
                     [this, control](QWidget* old, QWidget* now) {
                         // Only moves onto this control are kept; the control as context ends the
                         // connection with it.
                         if (now == control) before_ = old;
                     });
}

void PressFocus::FocusIn(const QFocusEvent& event) {
    focusedByPress_ = event.reason() == Qt::MouseFocusReason;
}

bool PressFocus::Press(const QMouseEvent& event) {
    const bool focusedByThisPress = focusedByPress_;
    // Cleared at each press, so only the press that brought the focus hands it back.
    focusedByPress_ = false;
    if (event.button() == Qt::LeftButton) return true;
    if (!focusedByThisPress || !owner_.hasFocus()) return false;
    if (before_ != nullptr)
        before_->setFocus(Qt::MouseFocusReason);
    else
        owner_.clearFocus();
    return false;
}

}  // namespace morvalen
