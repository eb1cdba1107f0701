#ifndef MORVALEN_APP_COMMAND_LINE_H
#define MORVALEN_APP_COMMAND_LINE_H

#include <optional>

namespace morvalen::startup {

// The program takes no arguments: --help and --version are answered here
// (status 0), anything else is refused (status 2). Nothing reaches Qt, whose
// own options would change the window or where it shows. Empty when the
// start goes on.
std::optional<int> ReadCommandLine(int argc, char* argv[]);

}  // namespace morvalen::startup

#endif
