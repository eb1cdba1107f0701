// The click handlers and the period report, driven through the scripted fake
// controls under each way a control write may raise the nested Click.
#include <QObject>
#include <QString>
#include <QTest>

#include "click_handlers.h"
#include "fake_controls.h"
#include "qt_text.h"

using namespace morvalen;
using morvalen::test::ExpectedReport;
using morvalen::test::FakeControls;
using morvalen::test::LastRowOf;
using morvalen::test::Nesting;
using morvalen::test::PeriodOf;
using morvalen::test::Q;
using morvalen::test::Typed;
using morvalen::test::WithLineBreaks;

Q_DECLARE_METATYPE(Nesting)

namespace {

// The fake and the handlers wired together, as the window wires them.
struct Form {
    explicit Form(Nesting nesting) : controls(nesting), handlers(controls) {
        controls.Attach(handlers);
    }
    FakeControls controls;
    ClickHandlers handlers;
};

const std::pair<const char*, Nesting> kNestings[] = {
    {"no nested click", Nesting::Off},
    {"nested click on every write", Nesting::OnEveryWrite},
    {"nested click on change", Nesting::OnChange},
};

}  // namespace

class ClickHandlersTest : public QObject {
    Q_OBJECT

private slots:
    void periodTwoReportIsExact();
    void reportOfEachPeriod_data();
    void reportOfEachPeriod();
    void writerClick_data();
    void writerClick();
    void periodClick_data();
    void periodClick();
    void reportIsBuiltInTheBoxLineByLine_data();
    void reportIsBuiltInTheBoxLineByLine();
    void periodHeldAsDoubleOrIndexGivesSameReport();
    void listClickWithoutSelectionChangesNothing_data();
    void listClickWithoutSelectionChangesNothing();
};

void ClickHandlersTest::periodTwoReportIsExact() {
    Form form(Nesting::Off);
    form.controls.UserClicksPeriod(2);
    QCOMPARE(Q(form.controls.text),
             QStringLiteral("Избран период: между двете световни войни: 1918 - 1939\r\n"
                            "Творци:\r\n"
                            "Ангел Каралийчев\r\nАсен Разцветников\r\nАтанас Далчев\r\n"
                            "Гео Милев\r\nДора Габе\r\nЕлисавета Багряна\r\nЙордан Йовков\r\n"
                            "Никола Вапцаров\r\nНикола Фурнаджиев\r\nСимеон Радев\r\n"
                            "Фани Попова-Мутафова\r\nЧудомир\r\n"));
    QCOMPARE(form.handlers.State().WriterIndex, std::optional<Index>(51));
}

void ClickHandlersTest::reportOfEachPeriod_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("lastRow");
    QTest::newRow("before 1878") << 0 << "Избран период: преди Освобожението до 1878" << 17 << 49;
    QTest::newRow("1878 to 1918, en dash")
        << 1 << "Избран период: след Освобождението - края на I-та световна: 1878 – 1918" << 11
        << 50;
    QTest::newRow("1918 to 1939") << 2 << "Избран период: между двете световни войни: 1918 - 1939"
                                  << 12 << 51;
    QTest::newRow("1945 to 1989, last match not last row")
        << 3 << "Избран период: след II-та световна война до 10.XI: 1945-1989" << 12 << 42;
}

// Each report: its title line, then "Творци:", then its names, every line
// ended by CR LF; the first write replaces whatever the box held.
void ClickHandlersTest::reportOfEachPeriod() {
    QFETCH(int, period);
    QFETCH(QString, firstLine);
    QFETCH(int, names);
    QFETCH(int, lastRow);

    Form form(Nesting::Off);
    form.controls.UserClicksPeriod(static_cast<Index>((period + 1) % 4));  // an earlier report
    form.controls.writes.clear();
    form.controls.UserClicksPeriod(static_cast<Index>(period));

    const QString text = Q(form.controls.text);
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), names + 2);
    QCOMPARE(lines.at(0), firstLine);
    QCOMPARE(lines.at(1), QStringLiteral("Творци:"));
    QCOMPARE(lines.last(), Q(Typed().writers.at(static_cast<std::size_t>(lastRow)).name));
    QCOMPARE(text, Q(ExpectedReport(period)));
    QCOMPARE(Q(form.controls.writes.front()), QStringLiteral("Text=") + firstLine + "\r\n");
    QCOMPARE(form.handlers.State().WriterIndex, std::optional<Index>(lastRow));
}

void ClickHandlersTest::writerClick_data() {
    QTest::addColumn<Nesting>("nesting");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("periodBefore");  // -1: nothing clicked before
    for (const auto& [nestingName, nesting] : kNestings) {
        for (int row = 0; row < 52; ++row) {
            const int period = PeriodOf(Index(row));
            for (const int before : {-1, period, (period + 1) % 4}) {
                const char* start = before < 0         ? "first click"
                                    : before == period ? "own period checked"
                                                       : "other period checked";
                QTest::addRow("%s, row %d, %s", nestingName, row, start)
                    << nesting << row << before;
            }
        }
    }
}

// The clicked writer's period is checked, its report shown, and the clicked
// row stays selected however the nested period click arrives.
void ClickHandlersTest::writerClick() {
    QFETCH(Nesting, nesting);
    QFETCH(int, row);
    QFETCH(int, periodBefore);
    const int period = PeriodOf(Index(row));

    Form form(nesting);
    if (periodBefore >= 0) form.controls.UserClicksPeriod(static_cast<Index>(periodBefore));
    form.controls.UserClicksWriter(static_cast<Index>(row));

    QVERIFY2(!form.controls.recursionCut, "the handlers recursed without end");
    QCOMPARE(form.controls.checked, std::optional<Index>(period));
    QCOMPARE(form.controls.selected, Index(row));
    QCOMPARE(Q(form.controls.text), Q(ExpectedReport(period)));
    QCOMPARE(form.handlers.State().WriterIndex, std::optional<Index>(LastRowOf(period)));
    QCOMPARE(form.handlers.State().ClickSource, Index(0));
}

void ClickHandlersTest::periodClick_data() {
    QTest::addColumn<Nesting>("nesting");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>(
        "clickedBefore");  // -1 none; 0..3 that period; 4 a writer of another period
    for (const auto& [nestingName, nesting] : kNestings) {
        for (int period = 0; period < 4; ++period) {
            QTest::addRow("%s, period %d, first click", nestingName, period)
                << nesting << period << -1;
            QTest::addRow("%s, period %d, clicked again", nestingName, period)
                << nesting << period << period;
            QTest::addRow("%s, period %d, after a writer of another period", nestingName, period)
                << nesting << period << 4;
        }
    }
}

// A period click shows the report and selects the period's last writer; a
// nested writer click from that selection repeats the same report.
void ClickHandlersTest::periodClick() {
    QFETCH(Nesting, nesting);
    QFETCH(int, period);
    QFETCH(int, clickedBefore);

    Form form(nesting);
    if (clickedBefore == 4) {
        // Row 0 is period 1, row 1 period 2: one of them belongs to another period.
        form.controls.UserClicksWriter(period == 1 ? Index(1) : Index(0));
    } else if (clickedBefore >= 0) {
        form.controls.UserClicksPeriod(static_cast<Index>(clickedBefore));
    }
    form.controls.writes.clear();
    form.controls.UserClicksPeriod(static_cast<Index>(period));

    QVERIFY2(!form.controls.recursionCut, "the handlers recursed without end");
    QCOMPARE(Q(form.controls.text), Q(ExpectedReport(period)));
    QCOMPARE(form.controls.checked, std::optional<Index>(period));
    QCOMPARE(form.controls.selected, LastRowOf(period));
    QCOMPARE(form.handlers.State().ClickSource, Index(0));

    // Each report starts by replacing the box with its title line alone.
    const std::string titleLine =
        "Text=" + ExpectedReport(period).substr(0, ExpectedReport(period).find("\r\n") + 2);
    int reports = 0;
    for (const std::string& write : form.controls.writes) reports += write == titleLine;
    const bool nested = nesting == Nesting::OnEveryWrite ||
                        (nesting == Nesting::OnChange && clickedBefore != period);
    QCOMPARE(reports, nested ? 2 : 1);
}

void ClickHandlersTest::reportIsBuiltInTheBoxLineByLine_data() {
    QTest::addColumn<bool>("byWriter");
    QTest::addColumn<int>("period");
    for (int period = 0; period < 4; ++period) {
        QTest::addRow("period %d clicked", period) << false << period;
        QTest::addRow("a writer of period %d clicked", period) << true << period;
    }
}

// The box is the report's only buffer: the title line replaces what it held,
// then each line is added to what is read back from it, so the box holds every
// partial report in turn. The row count is read once, before the first write.
void ClickHandlersTest::reportIsBuiltInTheBoxLineByLine() {
    QFETCH(bool, byWriter);
    QFETCH(int, period);
    Form form(Nesting::Off);
    if (byWriter)
        form.controls.UserClicksWriter(LastRowOf(period));
    else
        form.controls.UserClicksPeriod(static_cast<Index>(period));

    std::vector<std::string> texts;
    for (const std::string& write : form.controls.writes)
        if (write.rfind("Text=", 0) == 0) texts.push_back(write.substr(5));
    const std::vector<std::string>& lines = Typed().reports.at(static_cast<std::size_t>(period));
    QCOMPARE(texts.size(), lines.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::vector<std::string> partial(lines.begin(),
                                               lines.begin() + static_cast<std::ptrdiff_t>(k + 1));
        QCOMPARE(Q(texts[k]), Q(WithLineBreaks(partial)));
    }
    QCOMPARE(form.controls.countReads, 1);
    QCOMPARE(form.controls.textReads, static_cast<int>(lines.size()) - 1);
}

void ClickHandlersTest::periodHeldAsDoubleOrIndexGivesSameReport() {
    Form byWriter(Nesting::Off);
    byWriter.controls.UserClicksWriter(20);  // "Иван Вазов", code "1"
    QVERIFY(std::holds_alternative<double>(*byWriter.handlers.State().PeriodIndex));

    Form byPeriod(Nesting::Off);
    byPeriod.controls.UserClicksPeriod(1);
    QVERIFY(std::holds_alternative<Index>(*byPeriod.handlers.State().PeriodIndex));

    QCOMPARE(Q(byWriter.controls.text), Q(byPeriod.controls.text));
    QCOMPARE(byWriter.handlers.State().WriterIndex, std::optional<Index>(50));
    QCOMPARE(byWriter.controls.selected, Index(20));
}

void ClickHandlersTest::listClickWithoutSelectionChangesNothing_data() {
    QTest::addColumn<bool>("afterAReport");
    QTest::newRow("before the first click") << false;
    QTest::newRow("after a report") << true;
}

// A list Click with no row selected reads no row and writes nothing, and the
// flag stays free: the next period click still runs in full.
void ClickHandlersTest::listClickWithoutSelectionChangesNothing() {
    QFETCH(bool, afterAReport);
    Form form(Nesting::OnChange);
    if (afterAReport) {
        form.controls.UserClicksPeriod(3);
        form.controls.selected = -1;
    }
    const std::string before = form.controls.text;
    form.controls.writes.clear();
    form.controls.rowReads = 0;

    form.handlers.OnWriterClick(kNames);

    QCOMPARE(Q(form.controls.text), Q(before));
    QVERIFY(form.controls.writes.empty());
    QCOMPARE(form.controls.rowReads, 0);
    QCOMPARE(form.handlers.State().ClickSource, Index(0));

    form.controls.UserClicksPeriod(0);
    QCOMPARE(Q(form.controls.text), Q(ExpectedReport(0)));
    QCOMPARE(form.controls.selected, Index(49));
}

QTEST_APPLESS_MAIN(ClickHandlersTest)
#include "test_click_handlers.moc"
