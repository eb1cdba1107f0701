#ifndef MORVALEN_TESTS_GLYPHS_H
#define MORVALEN_TESTS_GLYPHS_H

#include <QFontMetrics>
#include <QString>

namespace morvalen::test {

// The characters of `text` that `metrics` has no glyph for, blanks aside:
// those would show as boxes.
inline QString MissingGlyphs(const QFontMetrics& metrics, const QString& text) {
    QString missing;
    for (const QChar c : text)
        if (!c.isSpace() && !metrics.inFont(c)) missing += c;
    return missing;
}

}  // namespace morvalen::test

#endif
