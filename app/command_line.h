#ifndef MORVALEN_APP_COMMAND_LINE_H
#define MORVALEN_APP_COMMAND_LINE_H

#include <optional>

namespace morvalen::startup {

// What the command line asks of the window.
struct Options {
    // The largest window that fits the screen, for a projector.
    bool projector = false;
};

// The program takes one option of its own, --projector. --help and --version
// are answered here, the first of them given (status 0, or 1 when the answer
// cannot be written). Any other word is set aside with a line on standard
// error that names it, and the start goes on. Nothing reaches Qt, whose own
// options would change the window or where it shows (-reverse, -qwindowtitle,
// -platform vnc, which listens on a port). Empty when the start goes on.
std::optional<int> ReadCommandLine(int argc, char* argv[], Options& options);

}  // namespace morvalen::startup

#endif
