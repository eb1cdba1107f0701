#ifndef MORVALEN_APP_PROJECTOR_H
#define MORVALEN_APP_PROJECTOR_H

#include <QMargins>
#include <QRect>
#include <QSize>

// The projector's window (--projector): the largest that fits the screen's
// work area, frame included, up to 4 times the designed size. Qt takes its
// scale only when the application is made, so the screen is measured before
// that, on the display the window will open on.
namespace morvalen::startup {

// The largest scale, in hundredths, at which a window of the designed size
// (in device pixels at scale 1) with the frame given fits the area, from 0.5
// up to largest.
double FittingScale(QSize designed, const QRect& area, const QMargins& frame, double largest);

// Sets QT_SCALE_FACTOR for the projector's window, in place of any given.
// Where the screen cannot be measured (on Wayland), the window is made twice
// its size.
void ChooseProjectorScale();

}  // namespace morvalen::startup

#endif
