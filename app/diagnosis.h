#ifndef MORVALEN_APP_DIAGNOSIS_H
#define MORVALEN_APP_DIAGNOSIS_H

#include <QString>

// Why the window cannot open, told from what Qt said on the way, with what
// the user can do about it where that is known; then status 1.
namespace morvalen::startup {

// Ends the start with Qt's messages so far and its last one.
[[noreturn]] void FailWith(const QString& last);

// Ends a start that cannot go on for the reason given, with Qt's first
// warning beside it.
[[noreturn]] void FailStart(const QString& reason);

}  // namespace morvalen::startup

#endif
