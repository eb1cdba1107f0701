#ifndef MORVALEN_WINDOW_PERIOD_FRAME_H
#define MORVALEN_WINDOW_PERIOD_FRAME_H

#include <QGroupBox>

namespace morvalen {

// The frame around the periods: an etched border on the window's own colour,
// its caption set into the top edge. Styles fill group boxes with a panel of
// their own colour, which would change the frame's.
class PeriodFrame final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace morvalen

#endif
