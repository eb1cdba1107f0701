#ifndef MORVALEN_APP_SESSION_H
#define MORVALEN_APP_SESSION_H

#include <optional>

namespace morvalen::startup {

// Readies the process for a desktop session where the platform has one
// (Linux and the other Unix desktops; nothing on Windows): enough files
// allowed, a display to show on, the display platform that keeps the window
// as designed, and nothing left behind (no bus daemon started, no runtime
// folder of Qt's own left in the temporary folder). Status 1 when the window
// cannot open here; empty when the start goes on.
std::optional<int> PrepareSession();

}  // namespace morvalen::startup

#endif
