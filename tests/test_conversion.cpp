// Reading numbers from texts and turning numbers into control indexes.
#include <QObject>
#include <QTest>

#include <cmath>
#include <limits>

#include "conversion.h"

using namespace morvalen;

// Each data function fills a table with one row per case, and the test function of the same name
// runs once for each row.
class ConversionTest : public QObject {
    Q_OBJECT

private slots:
    void textToNumber_data();
    void textToNumber();
    void outOfRange_data();
    void outOfRange();
    void toIndex_data();
    void toIndex();
};

void ConversionTest::textToNumber_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("code 0") << QByteArray("0") << 0.0;
    QTest::newRow("code 3") << QByteArray("3") << 3.0;
    // Text with no number reads as 0 rather than failing, the same as the code "0".
    QTest::newRow("empty") << QByteArray("") << 0.0;
    QTest::newRow("no digits") << QByteArray("abc") << 0.0;
    // Leading blanks, tabs and line breaks are skipped, and the number ends at the first character
    // that cannot continue it.
    QTest::newRow("blanks then digits then letters") << QByteArray(" \t\r\n3abc") << 3.0;
    QTest::newRow("negative decimal") << QByteArray("-2.5x") << -2.5;
    QTest::newRow("plus sign") << QByteArray("+7") << 7.0;
    QTest::newRow("second point ends the number") << QByteArray("1.2.3") << 1.2;
    QTest::newRow("leading point") << QByteArray(".5") << 0.5;
    QTest::newRow("trailing point") << QByteArray("5.") << 5.0;
    QTest::newRow("sign alone") << QByteArray("-") << 0.0;
    QTest::newRow("point alone") << QByteArray(".") << 0.0;
    // The sign must be followed directly by a digit or a point. Otherwise nothing is read and the
    // result is 0.
    QTest::newRow("blank after sign") << QByteArray("- 3") << 0.0;
    // No exponent is read: "1e3" stops at the letter and gives 1, not 1000.
    QTest::newRow("no exponent") << QByteArray("1e3") << 1.0;
    QTest::newRow("blank inside ends the number") << QByteArray("1 2") << 1.0;
    QTest::newRow("leading zeros") << QByteArray("0002") << 2.0;
    // The UTF-8 bytes of Cyrillic letters are not digits, so the text reads as 0.
    QTest::newRow("Cyrillic letters") << QByteArray("Три") << 0.0;
}

void ConversionTest::textToNumber() {
    QFETCH(QByteArray, text);
    QFETCH(double, number);
    // The view is built from the data and the size, so the test does not depend on a terminating
    // zero byte.
    QCOMPARE(
        TextToNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))),
        number);
}

void ConversionTest::outOfRange_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("number");
    const double infinity = std::numeric_limits<double>::infinity();
    const QByteArray nines(400, '9');
    const QByteArray zeros(400, '0');
    // Four hundred nines are larger than the largest double, so the read saturates to infinity
    // with the text's sign.
    QTest::newRow("huge") << nines << infinity;
    QTest::newRow("huge, negative") << "-" + nines << -infinity;
    QTest::newRow("huge with a fraction") << nines + ".5" << infinity;
    // One at the 401st decimal place, 1e-401, lies below the smallest denormal double, so the read
    // underflows to zero.
    QTest::newRow("below the smallest double") << "0." + zeros + "1" << 0.0;
    QTest::newRow("below the smallest double, no leading zero") << "." + zeros + "1" << 0.0;
    QTest::newRow("below the smallest double, zeros before the point")
        << "000." + zeros + "1" << 0.0;
    // QCOMPARE treats -0.0 and 0.0 as equal, so outOfRange also compares sign bits to prove the
    // minus is kept.
    QTest::newRow("below the smallest double, negative") << "-0." + zeros + "1" << -0.0;
    // 1e-310 lies between the smallest double and the smallest normal one.
    QTest::newRow("denormal") << "0." + QByteArray(309, '0') + "1" << 1e-310;
}

void ConversionTest::outOfRange() {
    QFETCH(QByteArray, text);
    QFETCH(double, number);
    const double read =
        TextToNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    QCOMPARE(read, number);
    QCOMPARE(std::signbit(read), std::signbit(number));
}

void ConversionTest::toIndex_data() {
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("index");
    QTest::newRow("whole") << 3.0 << true << 3;
    // Rounding is half to even and the range is -32768 to 32767. For example, 32767.5 rounds to
    // 32768 and does not fit, while -32768.5 rounds to -32768 and fits.
    QTest::newRow("half to even, down") << 2.5 << true << 2;
    QTest::newRow("half to even, up") << 3.5 << true << 4;
    QTest::newRow("half of zero") << 0.5 << true << 0;
    QTest::newRow("below half") << 1.49 << true << 1;
    QTest::newRow("above half") << 1.51 << true << 2;
    QTest::newRow("negative half to even") << -1.5 << true << -2;
    QTest::newRow("negative half to zero") << -0.5 << true << 0;
    QTest::newRow("largest") << 32767.4 << true << 32767;
    QTest::newRow("rounds past largest") << 32767.5 << false << 0;
    QTest::newRow("smallest, by rounding half to even") << -32768.5 << true << -32768;
    QTest::newRow("below smallest") << -32769.0 << false << 0;
    // NaN and both infinities never fit.
    QTest::newRow("NaN") << std::nan("") << false << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << false << 0;
}

void ConversionTest::toIndex() {
    QFETCH(double, number);
    QFETCH(bool, fits);
    QFETCH(int, index);
    const std::optional<Index> result = TryToIndex(number);
    QCOMPARE(result.has_value(), fits);
    if (fits) {
        // ToIndex is checked only on rows that fit, and there it must give the same index as
        // TryToIndex.
        QCOMPARE(int(*result), index);
        QCOMPARE(int(ToIndex(number)), index);
    }
}

QTEST_APPLESS_MAIN(ConversionTest)
#include "test_conversion.moc"
