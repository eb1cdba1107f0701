#ifndef MORVALEN_WINDOW_FONTS_H
#define MORVALEN_WINDOW_FONTS_H

#include <QFontDatabase>
#include <QList>
#include <QString>
#include <QStringList>

namespace morvalen {

// A font family as the font database lists it: its name, perhaps followed by
// " [foundry]", and the writing systems it covers.
struct InstalledFamily {
    QString name;
    QList<QFontDatabase::WritingSystem> writingSystems;
};

// The families the window's font asks for, best first. The design's
// "Times New Roman" always leads, so the window keeps naming its font; when it
// cannot show Cyrillic, the second is the family that stands in for it: a
// metric-compatible one (same widths and line breaks), else the system's serif
// family, a well-known serif or, last, any family that has Cyrillic letters at
// all, so that no text shows as boxes. With none, the design's family alone.
// `systemSerif` is the family the system gives for "serif".
QStringList ChooseFontFamilies(const QList<InstalledFamily>& installed, const QString& systemSerif);

// ChooseFontFamilies() over this machine's fonts.
QStringList WindowFontFamilies();

}  // namespace morvalen

#endif
