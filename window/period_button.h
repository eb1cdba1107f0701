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
};

}  // namespace morvalen

#endif
