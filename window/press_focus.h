#ifndef MORVALEN_WINDOW_PRESS_FOCUS_H
#define MORVALEN_WINDOW_PRESS_FOCUS_H

#include <QPointer>
#include <QWidget>

class QFocusEvent;
class QMouseEvent;

namespace morvalen {

// A desktop's control takes the focus on a left press alone: a right or a
// middle press leaves it where it was. Qt gives the focus for a press of any
// button before the control sees the press; this gives it back. The control
// calls FocusIn from its focusInEvent and Press first thing in its
// mousePressEvent and mouseDoubleClickEvent.
class PressFocus {
public:
    explicit PressFocus(QWidget& owner);

    void FocusIn(const QFocusEvent& event);
    // Whether the press is the left button's; for another, hands the focus
    // back where the press took it from.
    bool Press(const QMouseEvent& event);

private:
    QWidget& owner_;
    QPointer<QWidget> before_;
    bool focusedByPress_ = false;
};

}  // namespace morvalen

#endif
