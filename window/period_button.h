#ifndef MORVALEN_WINDOW_PERIOD_BUTTON_H
#define MORVALEN_WINDOW_PERIOD_BUTTON_H

#include <QRadioButton>

namespace morvalen {

// An option button whose whole coloured bar takes the click, not only its
// circle and caption.
class PeriodButton final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // The bars stand one above the other: Left and Right move through them
    // as Up and Down do, as in any desktop's group of option buttons.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace morvalen

#endif
