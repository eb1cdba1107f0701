#ifndef MORVALEN_LOGIC_CONVERSION_H
#define MORVALEN_LOGIC_CONVERSION_H

#include <optional>
#include <string_view>

#include "controls.h"

namespace morvalen {

// The number a text starts with: leading white space is skipped, then the
// longest prefix made of an optional sign, digits and at most one '.' is read.
// A text with no digits there gives 0.
double TextToNumber(std::string_view text);

// A number as a control index, rounded half to even (2.5 gives 2, 3.5 gives 4).
// Empty when the number is NaN or does not fit in 16 bits.
std::optional<Index> TryToIndex(double number);

// As TryToIndex, for numbers that must fit: a number that does not is a
// programming error, and the program stops with a message rather than go on
// with a wrong index.
Index ToIndex(double number);

}  // namespace morvalen

#endif
