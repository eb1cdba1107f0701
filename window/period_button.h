#ifndef MORVALEN_WINDOW_PERIOD_BUTTON_H
#define MORVALEN_WINDOW_PERIOD_BUTTON_H

#include <QRadioButton>

#include "press_focus.h"

class QButtonGroup;

namespace morvalen {

// An option button whose whole coloured bar takes the click, not only its
// circle and caption, and whose group the keys work as a desktop's group of
// option buttons: the group is one keyboard stop, at its checked button, and
// an arrow key moves the check to the next or the previous button, round
// from the last to the first and back, which raises that button's Click as a
// click on it does. Only the left button presses it, or takes the focus to it.
class PeriodButton final : public QRadioButton {
public:
    explicit PeriodButton(const QString& text, QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // The bars stand one above the other: Left and Right move through them
    // as Up and Down do.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The focus mark on the bar's edge stands for the style's faint focus
    // rectangle around the caption.
    void paintEvent(QPaintEvent* event) override;

private:
    PressFocus pressFocus_{*this};
};

// Makes the group's checked button, else its first, the one that Tab and
// Shift+Tab stop at. Qt moves the stop only to a button that gains the focus,
// so a check made from code would leave it behind.
void KeepKeyboardStopOnChecked(QButtonGroup& group);

}  // namespace morvalen

#endif
