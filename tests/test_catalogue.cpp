// The invariants the selection logic relies on in the fixed data.
#include <QObject>
#include <QSet>
#include <QString>
#include <QTest>

#include "catalogue.h"
#include "conversion.h"
#include "qt_text.h"

using namespace morvalen;
using morvalen::test::Q;

class CatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void everyCodeIsAPeriodAndEveryPeriodHasWriters();
    void namesAreUniqueAndInOrder();
    void taskTextIsEightLinesEndedByCrLf();
};

void CatalogueTest::everyCodeIsAPeriodAndEveryPeriodHasWriters() {
    int perPeriod[4] = {};
    for (const auto& writer : catalogue::kWriters) {
        const double period = TextToNumber(writer.code);
        QVERIFY2(period == 0.0 || period == 1.0 || period == 2.0 || period == 3.0,
                 qPrintable(Q(writer.name)));
        ++perPeriod[static_cast<int>(period)];
    }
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
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
        QVERIFY2(QString::localeAwareCompare(previous, name) < 0 || previous.isEmpty() ||
                     previous < name,
                 qPrintable(name));
        previous = name;
    }
    QCOMPARE(Q(catalogue::kWriters[38].name), QStringLiteral("Пейо Яворов"));
}

void CatalogueTest::taskTextIsEightLinesEndedByCrLf() {
    const QString text = Q(catalogue::kTaskText);
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 8);
    for (const QString& line : lines)
        QVERIFY(!line.contains(QChar('\r')) && !line.contains(QChar('\n')));
    QVERIFY(lines[4].startsWith(QStringLiteral("Алеко Константинов,Ангел Каралийчев, ")));
    QVERIFY(lines[4].contains(QStringLiteral("Елин Пелин,  Елисавета Багряна")));
    QVERIFY(lines[6].contains(QStringLiteral("между  периоди")));
    QVERIFY(lines[2].contains(QStringLiteral("(1878 – 1918)")));
}

QTEST_APPLESS_MAIN(CatalogueTest)
#include "test_catalogue.moc"
