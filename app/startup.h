#ifndef MORVALEN_APP_STARTUP_H
#define MORVALEN_APP_STARTUP_H

#include <optional>

// What main() does before the window exists: the command line, the
// environment, and Qt's own start. Each step either lets the start go on or
// says in a line or two why it cannot, with the status to exit with.
namespace morvalen::startup {

// Exit statuses besides 0.
inline constexpr int kCannotOpenWindow = 1;
inline constexpr int kBadUsage = 2;

// Opens standard input, output and error on /dev/null where a launcher
// started the program with them closed. First of all, before any file opens.
void OpenStandardStreams();

// The program takes no arguments: --help and --version are answered here
// (status 0), anything else is refused (status 2). Nothing reaches Qt, whose
// own options would change the window or where it shows. Empty when the
// start goes on.
std::optional<int> ReadCommandLine(int argc, char* argv[]);

// QT_SCALE_FACTOR, which enlarges the window for a projector, within
// 0.5 to 4; anything else is refused (status 2).
std::optional<int> CheckScaleFactor();

// Readies the process for a desktop session where the platform has one
// (Linux and the other Unix desktops; nothing on Windows): enough files allowed, a display to show
// on, the display platform that keeps the window as designed, and nothing left behind (no bus
// daemon started, no runtime folder of Qt's own left in the temporary folder).
std::optional<int> PrepareSession();

// Holds Qt's messages while the application and the window are made. A start
// that fails on the way becomes one or two lines, Qt's reason and advice
// where there is some, and status 1, never an abort; a start that succeeds
// passes the held messages on.
void HoldQtMessages();
void ReleaseQtMessages();
// Ends a start that cannot go on, in the same way, with Qt's last warning.
[[noreturn]] void FailStart(const char* reason);

}  // namespace morvalen::startup

#endif
