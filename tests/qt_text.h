#ifndef MORVALEN_TESTS_QT_TEXT_H
#define MORVALEN_TESTS_QT_TEXT_H

#include <QString>

#include <string_view>

namespace morvalen::test {

// One of the program's UTF-8 texts as Qt holds it, for comparing with what
// the widgets show.
inline QString Q(std::string_view text) { return QString::fromUtf8(text); }

// A text with CR LF line breaks as the report box shows it: plain lines.
inline QString Lines(std::string_view text) {
    return Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace morvalen::test

#endif
