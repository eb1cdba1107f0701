#ifndef MORVALEN_APP_SCALE_CHECK_H
#define MORVALEN_APP_SCALE_CHECK_H

#include <optional>

namespace morvalen::startup {

// How far the window may be scaled, against its designed size, and the dots
// an inch of its designed text.
inline constexpr double kSmallestScale = 0.5;
inline constexpr double kLargestScale = 4.0;
inline constexpr double kDesignedDpi = 96.0;

// The window's scale, however it is asked for, within 0.5 to 4 times the
// designed size: QT_SCALE_FACTOR (a projector's), each factor of
// QT_SCREEN_SCALE_FACTORS and QT_FONT_DPI (against 96 dots an inch), alone and
// multiplied together. Anything else is refused (status 2).
std::optional<int> CheckScaleFactors();

}  // namespace morvalen::startup

#endif
