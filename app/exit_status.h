#ifndef MORVALEN_APP_EXIT_STATUS_H
#define MORVALEN_APP_EXIT_STATUS_H

// The program's exit statuses besides 0, as its manual page lists them.
namespace morvalen::startup {

inline constexpr int kCannotOpenWindow = 1;
inline constexpr int kBadUsage = 2;

}  // namespace morvalen::startup

#endif
