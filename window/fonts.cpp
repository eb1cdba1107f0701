#include "fonts.h"

#include <QFont>
#include <QFontInfo>

#include <optional>

namespace morvalen {

namespace {

const QString kDesigned = QStringLiteral("Times New Roman");

// Cut to the width of the designed face, so the layout and its line breaks
// stay as designed.
const QStringList kMetricCompatible{QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")};

// Serif faces with Cyrillic letters that desktops commonly carry.
const QStringList kKnownSerifs{QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif"),
                               QStringLiteral("PT Serif"),     QStringLiteral("FreeSerif"),
                               QStringLiteral("Nimbus Roman"), QStringLiteral("Linux Libertine O"),
                               QStringLiteral("Gentium Plus")};

// The database lists a family once per foundry when several make it.
QString BaseName(const QString& listed) {
    const qsizetype bracket = listed.indexOf(QStringLiteral(" ["));
    return bracket < 0 ? listed : listed.left(bracket);
}

bool CoversCyrillic(const InstalledFamily& family) {
    return family.writingSystems.contains(QFontDatabase::Cyrillic);
}

// The listed name of `wanted` when it is installed with Cyrillic letters.
std::optional<QString> FindWithCyrillic(const QList<InstalledFamily>& installed,
                                        const QString& wanted) {
    for (const InstalledFamily& family : installed) {
        if (BaseName(family.name).compare(wanted, Qt::CaseInsensitive) == 0 &&
            CoversCyrillic(family))
            return family.name;
    }
    return std::nullopt;
}

}  // namespace

QStringList ChooseFontFamilies(const QList<InstalledFamily>& installed,
                               const QString& systemSerif) {
    if (FindWithCyrillic(installed, kDesigned)) return {kDesigned};

    QStringList candidates = kMetricCompatible;
    if (!systemSerif.isEmpty()) candidates.append(systemSerif);
    candidates.append(kKnownSerifs);
    for (const QString& candidate : candidates) {
        if (const std::optional<QString> found = FindWithCyrillic(installed, candidate))
            return {kDesigned, *found};
    }
    for (const InstalledFamily& family : installed) {
        if (CoversCyrillic(family)) return {kDesigned, family.name};
    }
    return {kDesigned};
}

QStringList WindowFontFamilies() {
    QList<InstalledFamily> installed;
    for (const QString& family : QFontDatabase::families())
        installed.append({family, QFontDatabase::writingSystems(family)});
    return ChooseFontFamilies(installed, QFontInfo(QFont(QStringLiteral("serif"))).family());
}

}  // namespace morvalen
