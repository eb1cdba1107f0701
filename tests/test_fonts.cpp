// The window's choice of font: the decision over a list of installed families,
// and the font the window ends up with on this machine. CTest runs it also
// with a font configuration that has neither Times New Roman nor its
// metric-compatible stand-ins (MORVALEN_EXPECT_FONT names what to expect).
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "glyphs.h"
#include "look.h"
#include "morvalen.h"
#include "widget_controls.h"

using namespace morvalen;
using morvalen::test::MissingGlyphs;

namespace {

QList<InstalledFamily> Installed(const QStringList& withCyrillic, const QStringList& latinOnly) {
    QList<InstalledFamily> installed;
    for (const QString& name : withCyrillic)
        installed.append({name, {QFontDatabase::Latin, QFontDatabase::Cyrillic}});
    for (const QString& name : latinOnly) installed.append({name, {QFontDatabase::Latin}});
    return installed;
}

// The designed face; every expected list in both data tables starts with it, whatever is
// installed.
const QString kTimes = QStringLiteral("Times New Roman");

}  // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void chooseFamilies_data();
    void chooseFamilies();
    void serifAnsweredAsSansSerif_data();
    void serifAnsweredAsSansSerif();
    void windowShowsEveryLetter();
};

// Each row gives the installed families split by Cyrillic support, the family the system answers
// for "serif" (empty for none), and the families the window should ask for, in order.
void FontsTest::chooseFamilies_data() {
    QTest::addColumn<QStringList>("withCyrillic");
    QTest::addColumn<QStringList>("latinOnly");
    QTest::addColumn<QString>("systemSerif");
    QTest::addColumn<QStringList>("expected");

    // Times New Roman with Cyrillic is enough on its own: nothing follows it.
    QTest::newRow("the designed face") << QStringList{"DejaVu Serif", kTimes} << QStringList{}
                                       << "DejaVu Serif" << QStringList{kTimes};
    QTest::newRow("its metric-compatible stand-in")
        << QStringList{"DejaVu Serif", "Liberation Serif"} << QStringList{} << "DejaVu Serif"
        << QStringList{kTimes, "Liberation Serif"};
    QTest::newRow("the other stand-in") << QStringList{"DejaVu Serif", "Tinos"} << QStringList{}
                                        << "DejaVu Serif" << QStringList{kTimes, "Tinos"};
    QTest::newRow("the designed face without Cyrillic")
        << QStringList{"Liberation Serif"} << QStringList{kTimes} << ""
        << QStringList{kTimes, "Liberation Serif"};
    // Liberation Serif lacks Cyrillic, so it is passed over for the system's serif, DejaVu Serif.
    QTest::newRow("a stand-in without Cyrillic")
        << QStringList{"DejaVu Serif"} << QStringList{"Liberation Serif"} << "DejaVu Serif"
        << QStringList{kTimes, "DejaVu Serif"};
    QTest::newRow("no stand-in: the system's serif")
        << QStringList{"DejaVu Sans", "Noto Serif", "PT Serif"} << QStringList{} << "PT Serif"
        << QStringList{kTimes, "PT Serif"};
    // The system's serif, Latin Modern Roman, lacks Cyrillic, so a known serif that has it, Noto
    // Serif, is taken instead.
    QTest::newRow("the system's serif without Cyrillic: a known serif")
        << QStringList{"DejaVu Sans", "Noto Serif"} << QStringList{"Latin Modern Roman"}
        << "Latin Modern Roman" << QStringList{kTimes, "Noto Serif"};
    // All three are known serifs with Cyrillic, yet DejaVu Serif wins although it is listed last,
    // so the chooser's own order of preference decides, not the installed order.
    QTest::newRow("known serifs in order of preference")
        << QStringList{"Nimbus Roman", "Noto Serif", "DejaVu Serif"} << QStringList{} << ""
        << QStringList{kTimes, "DejaVu Serif"};
    // No serif with Cyrillic is installed, so the face that has Cyrillic, DejaVu Sans, follows
    // Times even though it is sans-serif.
    QTest::newRow("no serif with Cyrillic: any face that has it")
        << QStringList{"DejaVu Sans"} << QStringList{kTimes, "Nimbus Roman"} << "Nimbus Roman"
        << QStringList{kTimes, "DejaVu Sans"};
    // With no Cyrillic face at all, Times stands alone, and the Latin-only system serif is not
    // added.
    QTest::newRow("nothing with Cyrillic: the designed face alone")
        << QStringList{} << QStringList{kTimes, "DejaVu Serif"} << "DejaVu Serif"
        << QStringList{kTimes};
    QTest::newRow("no fonts at all") << QStringList{} << QStringList{} << "" << QStringList{kTimes};
    // The bracketed foundry is not part of the name: the expected entry is the bare "Liberation
    // Serif".
    QTest::newRow("a family listed with its foundry is found by its name")
        << QStringList{"DejaVu Sans", "Liberation Serif [1ASC]"} << QStringList{} << ""
        << QStringList{kTimes, "Liberation Serif"};
    // The expected entry carries the capitalised spelling, "Liberation Serif", not the installed
    // lowercase one.
    QTest::newRow("names match in any case")
        << QStringList{"DejaVu Sans", "liberation serif"} << QStringList{} << ""
        << QStringList{kTimes, "Liberation Serif"};
    // "Liberation Serif Condensed" does not count as Liberation Serif, so DejaVu Serif is taken.
    QTest::newRow("a longer name is another family")
        << QStringList{"Liberation Serif Condensed", "DejaVu Serif"} << QStringList{} << ""
        << QStringList{kTimes, "DejaVu Serif"};
}

void FontsTest::chooseFamilies() {
    QFETCH(QStringList, withCyrillic);
    QFETCH(QStringList, latinOnly);
    QFETCH(QString, systemSerif);
    QFETCH(QStringList, expected);
    // The two-argument call passes no sans-serif answer, so these rows never meet the case where
    // serif and sans-serif resolve alike.
    QCOMPARE(ChooseFontFamilies(Installed(withCyrillic, latinOnly), systemSerif), expected);
}

// A font system without the generic names answers "serif" and "sans-serif"
// alike, with its first family (by name): that face is no serif choice.
void FontsTest::serifAnsweredAsSansSerif_data() {
    QTest::addColumn<QStringList>("withCyrillic");
    QTest::addColumn<QStringList>("latinOnly");
    QTest::addColumn<QString>("systemSerif");
    QTest::addColumn<QString>("systemSans");
    QTest::addColumn<QStringList>("expected");

    // Serif and sans-serif both answer DejaVu Sans, so that answer is set aside and a known serif
    // with Cyrillic is taken.
    QTest::newRow("the same sans face for both: a known serif")
        << QStringList{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"} << QStringList{}
        << "DejaVu Sans"
        << "DejaVu Sans" << QStringList{kTimes, "DejaVu Serif"};
    QTest::newRow("the same face without Cyrillic for both: a known serif")
        << QStringList{"DejaVu Sans", "DejaVu Serif"} << QStringList{"DejaVu Math TeX Gyre"}
        << "DejaVu Math TeX Gyre"
        << "DejaVu Math TeX Gyre" << QStringList{kTimes, "DejaVu Serif"};
    QTest::newRow("the same face for both, no known serif: any face with Cyrillic")
        << QStringList{"DejaVu Sans"} << QStringList{} << "DejaVu Sans"
        << "DejaVu Sans" << QStringList{kTimes, "DejaVu Sans"};
    // The two answers differ, so the serif answer counts and PT Serif is taken over the known
    // DejaVu Serif.
    QTest::newRow("a serif of its own, apart from sans-serif: the system's serif")
        << QStringList{"DejaVu Sans", "DejaVu Serif", "PT Serif"} << QStringList{} << "PT Serif"
        << "DejaVu Sans" << QStringList{kTimes, "PT Serif"};
}

void FontsTest::serifAnsweredAsSansSerif() {
    QFETCH(QStringList, withCyrillic);
    QFETCH(QStringList, latinOnly);
    QFETCH(QString, systemSerif);
    QFETCH(QString, systemSans);
    QFETCH(QStringList, expected);
    QCOMPARE(ChooseFontFamilies(Installed(withCyrillic, latinOnly), systemSerif, systemSans),
             expected);
}

// Whatever this machine has, the window keeps naming the designed face and
// every letter it shows has a glyph: no boxes.
void FontsTest::windowShowsEveryLetter() {
    // QFontInfo reports the family this machine actually matched for the window's font, which can
    // differ from the family the window names.
    Morvalen window;
    const WidgetControls controls(window);
    const QString resolved = QFontInfo(window.font()).family();
    qInfo("the window's font resolves to %s", qPrintable(resolved));
    const QString expected = qEnvironmentVariable("MORVALEN_EXPECT_FONT");
    // Compared only when CTest sets the variable; otherwise the resolved family is just logged.
    if (!expected.isEmpty()) QCOMPARE(resolved, expected);
    // Whatever family resolved must support Cyrillic, since the window's texts are checked for
    // drawable letters below.
    QVERIFY2(QFontDatabase::writingSystems(resolved).contains(QFontDatabase::Cyrillic),
             qPrintable(resolved));

    // The texts the window shows: its title, both labels, the report box, the four period options
    // and every writer in the names list.
    QStringList texts{window.windowTitle(), window.Label1(0)->text(), window.Label1(1)->text(),
                      window.Text1(kReport)->toPlainText()};
    for (Index k = 0; k < 4; ++k) texts << window.Option1(k)->text();
    for (int row = 0; row < window.List1(kNames)->count(); ++row)
        texts << window.List1(kNames)->item(row)->text();
    // Glyphs are looked up through the window's font; MissingGlyphs gives the letters without one,
    // and any it finds are printed after the text that holds them.
    const QFontMetrics metrics(window.font());
    for (const QString& text : texts) {
        const QString missing = MissingGlyphs(metrics, text);
        QVERIFY2(missing.isEmpty(), qPrintable(text + ": " + missing));
    }
}

// QTEST_MAIN supplies main with the application object the window's widgets need.
QTEST_MAIN(FontsTest)
#include "test_fonts.moc"
