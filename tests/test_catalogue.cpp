// The invariants the selection logic relies on in the fixed data.
#include <QObject>
#include <QSet>
#include <QString>
#include <QTest>

#include "catalogue.h"
#include "conversion.h"
#include "expected.h"
#include "qt_text.h"

using namespace morvalen;
using morvalen::test::Q;
using morvalen::test::TaskText;
using morvalen::test::Typed;
using morvalen::test::TypedTexts;
using morvalen::test::TypedWriter;
using morvalen::test::WithLineBreaks;

// Qt Test runs each private slot in turn as one test function and reports any failure by the row's
// writer name or by the first failed comparison.
class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void everyCodeIsAPeriodAndEveryPeriodHasWriters();
    void namesAreUniqueAndInOrder();
    void taskTextIsEightLinesEndedByCrLf();
    void catalogueIsTheTypedCopy();
    void typedReportsFollowTheTypedTable();
};

void CatalogueTest::everyCodeIsAPeriodAndEveryPeriodHasWriters() {
    // One counter per period code. A writer is counted only after the check above accepts its
    // code, because QVERIFY2 returns from the function on failure, so the cast index is always 0
    // to 3.
    int perPeriod[4] = {};
    for (const auto& writer : catalogue::kWriters) {
        // TextToNumber reads only a leading number, so a code such as "2x" would read as 2 and
        // pass here; catalogueIsTheTypedCopy compares the code text exactly.
        const double period = TextToNumber(writer.code);
        QVERIFY2(period == 0.0 || period == 1.0 || period == 2.0 || period == 3.0,
                 qPrintable(Q(writer.name)));
        ++perPeriod[static_cast<int>(period)];
    }
    // The four counts add up to 52, the number of writers, so a writer missing from one period
    // would change at least one of these.
    QCOMPARE(perPeriod[0], 17);
    QCOMPARE(perPeriod[1], 11);
    QCOMPARE(perPeriod[2], 12);
    QCOMPARE(perPeriod[3], 12);
}

void CatalogueTest::namesAreUniqueAndInOrder() {
    QSet<QString> seen;
    QString previous;
    for (const auto& writer : catalogue::kWriters) {
        const QString name = Q(writer.name);
        // The set reports a repeated name by its text. The strict ordering check below would also
        // fail on a repeat next to itself.
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
        // Alphabetical: the Cyrillic letters' code points follow the Bulgarian
        // alphabet, and a blank comes before any letter.
        QVERIFY2(previous.isEmpty() || previous < name, qPrintable(name));
        previous = name;
    }
    // Pins one row to a known name, so a shift in the rows shows even when the order still holds.
    QCOMPARE(Q(catalogue::kWriters[38].name), QStringLiteral("Пейо Яворов"));
}

void CatalogueTest::taskTextIsEightLinesEndedByCrLf() {
    const QString text = Q(catalogue::kTaskText);
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // Removing the final CR LF before splitting keeps an empty ninth piece out of the list. Any
    // lone CR or LF left inside a line is caught by the loop below.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 8);
    for (const QString& line : lines)
        QVERIFY(!line.contains(QChar('\r')) && !line.contains(QChar('\n')));
    // These spot checks pin exact spacing, such as the missing blank after the first comma, the
    // double blanks and the en dash, which must stay as typed.
    QVERIFY(lines[4].startsWith(QStringLiteral("Алеко Константинов,Ангел Каралийчев, ")));
    QVERIFY(lines[4].contains(QStringLiteral("Елин Пелин,  Елисавета Багряна")));
    QVERIFY(lines[6].contains(QStringLiteral("между  периоди")));
    QVERIFY(lines[2].contains(QStringLiteral("(1878 – 1918)")));
}

// The program's data against the copy typed from the lesson's tables: a typo
// on either side shows here.
void CatalogueTest::catalogueIsTheTypedCopy() {
    const TypedTexts& typed = Typed();
    // at() checks the bound, so a catalogue with fewer titles than the typed copy fails here
    // instead of reading past the end.
    for (std::size_t k = 0; k < typed.titles.size(); ++k)
        QCOMPARE(Q(catalogue::kPeriodTitles.at(k)), Q(typed.titles.at(k)));
    QCOMPARE(catalogue::kWriters.size(), typed.writers.size());
    for (std::size_t row = 0; row < typed.writers.size(); ++row) {
        QCOMPARE(Q(catalogue::kWriters.at(row).name), Q(typed.writers[row].name));
        // The code is compared as text with the period printed as an integer, so "1" matches 1,
        // but "01" or "1.0" would not.
        QCOMPARE(Q(catalogue::kWriters.at(row).code), QString::number(typed.writers[row].period));
    }
    QCOMPARE(Q(catalogue::kTaskText), Q(TaskText()));
}

// The typed reports agree with the typed table: a title line, "Творци:", then
// the period's writers in row order.
void CatalogueTest::typedReportsFollowTheTypedTable() {
    const TypedTexts& typed = Typed();
    for (std::size_t k = 0; k < typed.reports.size(); ++k) {
        // Each expected report is rebuilt from the typed title and the writers of that period,
        // kept in row order.
        std::vector<std::string> lines{"Избран период: " + typed.titles.at(k), "Творци:"};
        for (const TypedWriter& writer : typed.writers)
            if (writer.period == static_cast<int>(k)) lines.push_back(writer.name);
        QCOMPARE(Q(WithLineBreaks(typed.reports.at(k))), Q(WithLineBreaks(lines)));
    }
}

// A main without an application object is enough, because these checks touch no widgets.
QTEST_APPLESS_MAIN(CatalogueTest)
#include "test_catalogue.moc"
