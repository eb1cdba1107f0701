#ifndef MORVALEN_WINDOW_FONTS_H
#define MORVALEN_WINDOW_FONTS_H

#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace morvalen {

// A font family as the font database lists it: its name, perhaps followed by
// " [foundry]", and the writing systems it covers.
struct InstalledFamily {
    QString name;
    QList<QFontDatabase::WritingSystem> writingSystems;
};

// What the font choice asks of the installed fonts. Each is asked only when
// the choice gets that far: a look-up by name is cheap, while listing every
// family or probing the system's serif face loads fonts.
struct FontLookup {
    // The writing systems of a family, by name; none when it is not installed.
    std::function<QList<QFontDatabase::WritingSystem>(const QString& family)> writingSystems;
    std::function<QStringList()> families;
    // The family the system gives for "serif".
    std::function<QString()> systemSerif;
};

// The families the window's font asks for, best first. The design's
// "Times New Roman" always leads, so the window keeps naming its font; when it
// cannot show Cyrillic, the second is the family that stands in for it: a
// metric-compatible one (same widths and line breaks), else the system's serif
// family, a well-known serif or, last, any family that has Cyrillic letters at
// all, so that no text shows as boxes. With none, the design's family alone.
QStringList ChooseFontFamilies(const FontLookup& fonts);
// The same choice over a given list of families.
QStringList ChooseFontFamilies(const QList<InstalledFamily>& installed, const QString& systemSerif);

// The window's font: "Times New Roman" 12 pt, with the families chosen over
// this machine's fonts.
QFont WindowFont();

}  // namespace morvalen

#endif
