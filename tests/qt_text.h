#ifndef MORVALEN_TESTS_QT_TEXT_H
#define MORVALEN_TESTS_QT_TEXT_H

#include <QString>

#include <string_view>

namespace morvalen::test {

// One of the program's UTF-8 texts as Qt holds it, for comparing with what
// the widgets show.
inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace morvalen::test

#endif
