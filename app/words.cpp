#include "words.h"

#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace morvalen::startup {

namespace {

QTranslator*& Loaded() {
    static QTranslator* loaded = nullptr;
    return loaded;
}

}  // namespace

QString Words::tr(const char* sourceText, const char* disambiguation, int n) {
    QString text;
    if (const QTranslator* translator = Loaded())
        text = translator->translate("morvalen::startup::Words", sourceText, disambiguation, n);
    if (text.isEmpty()) text = QString::fromUtf8(sourceText);
    return n >= 0 ? text.replace(QLatin1String("%n"), QString::number(n)) : text;
}

void LoadWords() {
    const QLocale user = QLocale::system();
    // Only where a Bulgarian text is wanted at all: the look-up costs nothing
    // for everyone else.
    bool wanted = false;
    for (const QString& language : user.uiLanguages())
        wanted = wanted || language.startsWith(QLatin1String("bg"));
    if (!wanted) return;
    static QTranslator translator;
    if (translator.load(user, QStringLiteral("morvalen"), QStringLiteral("_"),
                        QStringLiteral(":/i18n")))
        Loaded() = &translator;
}

}  // namespace morvalen::startup
