#ifndef MORVALEN_WINDOW_PERIOD_BUTTON_H
#define MORVALEN_WINDOW_PERIOD_BUTTON_H

#include <QRadioButton>

#include <functional>

namespace morvalen {

// An option button whose whole coloured bar takes the click, not only its
// circle and caption.
class PeriodButton final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

    // Called when the button becomes checked other than by a click: straight
    // through its checked state, as a program or an assistive technology's
    // own toggle would. A click, also
    // the one the arrow keys make on the next button, checks it through
    // nextCheckState() and then emits clicked(), which stands for it.
    std::function<void()> checkedWithoutClick;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // The bars stand one above the other: Left and Right move through them
    // as Up and Down do, as in any desktop's group of option buttons.
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override {
        clicking_ = true;
        QRadioButton::nextCheckState();
        clicking_ = false;
    }
    void checkStateSet() override {
        QRadioButton::checkStateSet();
        if (isChecked() && !clicking_ && checkedWithoutClick) checkedWithoutClick();
    }

private:
    bool clicking_ = false;
};

}  // namespace morvalen

#endif
