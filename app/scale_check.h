#ifndef MORVALEN_APP_SCALE_CHECK_H
#define MORVALEN_APP_SCALE_CHECK_H

#include <optional>

namespace morvalen::startup {

// QT_SCALE_FACTOR, which enlarges the window for a projector, within
// 0.5 to 4; anything else is refused (status 2).
std::optional<int> CheckScaleFactor();

}  // namespace morvalen::startup

#endif
