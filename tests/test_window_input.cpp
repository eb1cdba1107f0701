// The window driven as a user drives it: real mouse and keyboard events on
// the list, the option bars and the report box, checked by what the user sees.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "expected.h"
#include "morvalen.h"
#include "qt_text.h"
#include "window_driver.h"

using namespace morvalen;
using morvalen::test::ClickPeriod;
using morvalen::test::ExpectedReport;
using morvalen::test::Form;
using morvalen::test::LastRowOf;
using morvalen::test::Lines;
using morvalen::test::OpenForm;
using morvalen::test::PeriodOf;
using morvalen::test::PressCyrillic;
using morvalen::test::Q;
using morvalen::test::TaskText;

namespace {

// What a click leaves before the first choice: nothing chosen, the task shown.
constexpr int kNothingChosen = -1;

// Returns the index of the one checked bar, -1 when none is checked, and -2 as soon as a second
// checked bar turns up: with bars 1 and 3 checked, k=3 finds `checked` already 1 and returns -2,
// which matches no expected period, so the comparison fails.
int CheckedOption(const Morvalen& window) {
    int checked = kNothingChosen;
    for (Index k = 0; k < 4; ++k)
        if (window.Option1(k)->isChecked()) {
            if (checked != kNothingChosen) return -2;  // two checked: never right
            checked = k;
        }
    return checked;
}

// The state a user sees after choosing `period` with `row` selected.
void VerifyShows(const Form& form, int period, int row) {
    const Morvalen& window = form.window;
    QCOMPARE(CheckedOption(window), period);
    QCOMPARE(int(form.controls.ListIndex(kNames)), row);
    // With nothing chosen the report must still hold the task text; otherwise it must hold the
    // report for that period.
    const std::string expected = period == kNothingChosen ? TaskText() : ExpectedReport(period);
    // Both the controls' text and the widget's plain text are compared, so the two views of the
    // report must agree as well as match.
    QCOMPARE(Q(form.controls.Text(kReport)), Q(expected));
    QCOMPARE(window.Text1(kReport)->toPlainText(), Lines(expected));
    // Each row requires ClickSource to read 0 once the steps are done.
    QCOMPARE(form.controls.State().ClickSource, Index(0));
    // A row of -1 means no writer is selected, so there is no item to look for in the viewport.
    if (row >= 0) {
        const QListWidget* list = window.List1(kNames);
        QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(row))),
                 "the selected writer is out of sight");
    }
}

// The focused control by the behaviour table's name for it.
QString FocusName(const Morvalen& window) {
    // Any focus that is not the report, the list or one of the four bars reads "outside", and so
    // does no focus at all.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == window.Text1(kReport)) return QStringLiteral("report");
    if (focus == window.List1(kNames)) return QStringLiteral("list");
    for (Index k = 0; k < 4; ++k)
        if (focus == window.Option1(k)) return QStringLiteral("period %1").arg(k);
    return QStringLiteral("outside");
}

// Any first word other than "right" or "middle", such as "click" or "ctrl", gives the left button.
Qt::MouseButton ButtonNamed(const QString& name) {
    if (name == "right") return Qt::RightButton;
    if (name == "middle") return Qt::MiddleButton;
    return Qt::LeftButton;
}

// Shows `row` at the top of the list and returns its middle, in the viewport.
QPoint RowAtTop(QListWidget* list, int row) {
    // Scrolling first puts the row in the viewport, so the centre is a point a click can reach; it
    // holds only until the list scrolls again.
    list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
    return list->visualItemRect(list->item(row)).center();
}

// A number of the behaviour table from `first` to `last`, else -1: a typo
// fails the row rather than read as 0.
int NumberIn(const QString& text, int first, int last) {
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // Examples: "2" with 0..3 gives 2; "4" with 0..3 gives -1; "x" fails toInt and gives -1.
    return isNumber && number >= first && number <= last ? number : -1;
}

int PeriodIn(const QString& text) { return NumberIn(text, 0, 3); }

int RowIn(const QString& text) { return NumberIn(text, 0, 51); }

// One step of the behaviour table (tests/data/behaviour.tsv) done as a user
// does it.
void Step(Morvalen& window, const QString& step) {
    // Words are split on single spaces, so a table step with a double space yields an empty word
    // and will not match.
    QStringList words = step.split(' ');
    const bool onPeriod = words.contains("period");
    // The number after "period" or "writer" (a drag names several: read
    // below).
    const qsizetype named = words.indexOf(onPeriod ? "period" : "writer");
    const QString numberWord =
        named >= 0 && named + 1 < words.size() ? words.at(named + 1) : QString();
    // The number is -1 when the word after "period" or "writer" is missing or out of range.
    const int number = onPeriod ? PeriodIn(numberWord) : RowIn(numberWord);
    const bool numbered = onPeriod || words.contains("writer");
    // Steps that name a period or writer must name a valid one; drag steps are left out because
    // they read their own writers. QFAIL only returns from Step, so the caller checks
    // currentTestFailed.
    if (numbered && !words.contains("drag") && number < 0)
        QFAIL(qPrintable("no such period or writer: " + step));
    QListWidget* list = window.List1(kNames);
    // The focus is taken before the step, so a key step goes to whatever widget was focused when
    // the step began.
    QWidget* focus = QApplication::focusWidget();
    if (words.first() == "key") {
        // Drops the "key " prefix: "key Ctrl+Space" leaves "Ctrl+Space".
        const QString key = step.mid(4);
        static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
            {"Down", {Qt::Key_Down, {}}},
            {"Up", {Qt::Key_Up, {}}},
            {"Left", {Qt::Key_Left, {}}},
            {"Right", {Qt::Key_Right, {}}},
            {"Home", {Qt::Key_Home, {}}},
            {"End", {Qt::Key_End, {}}},
            {"PageDown", {Qt::Key_PageDown, {}}},
            {"PageUp", {Qt::Key_PageUp, {}}},
            {"Space", {Qt::Key_Space, {}}},
            {"Ctrl+Space", {Qt::Key_Space, Qt::ControlModifier}},
            {"Tab", {Qt::Key_Tab, {}}},
            {"Shift+Tab", {Qt::Key_Backtab, {}}}};
        // A single character not in the table is sent as a Cyrillic key; any longer unknown name
        // fails the row.
        if (keys.contains(key))
            QTest::keyClick(focus, keys[key].first, keys[key].second);
        else if (key.size() == 1)
            PressCyrillic(focus, key);
        else
            QFAIL(qPrintable("no such key: " + step));
    } else if (step == "tab to list") {
        // Tabs from whatever widget holds the focus at each press, at most 8 times; if the list
        // never takes the focus, the check below fails.
        for (int presses = 0; presses < 8 && !list->hasFocus(); ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(list->hasFocus());
    } else if (step == "focus report") {
        window.Text1(kReport)->setFocus();
    } else if (step == "focus list") {
        list->setFocus();
    } else if (words.first() == "focus" && onPeriod && words.size() == 3) {
        // Only "focus period N", exactly three words, lands here.
        window.Option1(static_cast<Index>(number))->setFocus();
    } else if (words.first() == "drag") {
        // "drag writer A [to writer B]... [and] [out]": the left button held
        // from A's middle over each B's, released there or beside the list.
        const int first = words.size() > 2 ? RowIn(words.at(2)) : -1;
        if (first < 0) QFAIL(qPrintable("no such writer: " + step));
        const QPoint start = RowAtTop(list, first);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
        QPoint at = start;
        // Each "to writer B" takes three words: for "drag writer 5 to writer 7 to writer 9 out",
        // k=3 reads "7" at 5 and k=6 reads "9" at 8, then k=9 is "out" and the loop stops. Any
        // word other than "to" ends the loop.
        for (qsizetype k = 3; k + 2 < words.size() && words.at(k) == "to"; k += 3) {
            const int over = RowIn(words.at(k + 2));
            if (over < 0) QFAIL(qPrintable("no such writer: " + step));
            at = list->visualItemRect(list->item(over)).center();
            QTest::mouseMove(list->viewport(), at);
        }
        if (words.last() == "out") {
            // "out" moves 40 pixels past the viewport's right edge, on the last writer's row.
            at = QPoint(list->viewport()->width() + 40, at.y());
            QTest::mouseMove(list->viewport(), at);
        }
        // Releases where the pointer was left, over the last writer or beside the list.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    } else if (words.first() == "tap") {
        // Qt makes the touch that no widget takes a mouse click.
        static QPointingDevice* const finger = QTest::createTouchDevice();
        QWidget* target = list->viewport();
        QPoint at;
        // The second word picks the target: a bar, or otherwise a writer's row scrolled into view.
        if (words.at(1) == "period") {
            target = window.Option1(static_cast<Index>(number));
            at = QPoint(target->width() / 2, target->height() / 2);
        } else {
            list->scrollToItem(list->item(number));
            at = list->visualItemRect(list->item(number)).center();
        }
        // The touch goes to the window, so the point is mapped from the target into window
        // coordinates.
        const QPoint inWindow = target->mapTo(&window, at);
        QTest::touchEvent(&window, finger).press(0, inWindow, &window);
        QTest::touchEvent(&window, finger).release(0, inWindow, &window);
    } else if (words.contains("period")) {
        // "... period N [at X]": X pixels across the bar, else its middle.
        const qsizetype at = words.indexOf("at");
        QRadioButton* bar = window.Option1(static_cast<Index>(number));
        // Without "at" the click is in the bar's middle; with it, the number must lie within the
        // bar's width, and a missing or out-of-range number gives -1.
        const int x = at < 0 ? bar->width() / 2
                             : NumberIn(at + 1 < words.size() ? words.at(at + 1) : QString(), 0,
                                        bar->width() - 1);
        if (x < 0) QFAIL(qPrintable("no such place on the bar: " + step));
        // The first word picks the button, for example "right period 2" gives a right click.
        const Qt::MouseButton button = ButtonNamed(words.first());
        QTest::mouseClick(bar, button, {}, QPoint(x, bar->height() / 2));
    } else if (words.contains("writer")) {
        list->scrollToItem(list->item(number));
        const QPoint at = list->visualItemRect(list->item(number)).center();
        const Qt::MouseButton button = ButtonNamed(words.first());
        const Qt::KeyboardModifiers modifiers =
            words.first() == "ctrl" ? Qt::ControlModifier : Qt::NoModifier;
        QTest::mouseClick(list->viewport(), button, modifiers, at);
        // A double click is a plain click followed by a double-click event at the same point.
        if (words.contains("double")) QTest::mouseDClick(list->viewport(), button, modifiers, at);
    } else {
        QFAIL(qPrintable("no such step: " + step));
    }
}

}  // namespace

// Runs each desktop row of the behaviour table as a separate data row, plus a check that the
// report box resists editing.
class WindowInputTest : public QObject {
    Q_OBJECT

private slots:
    void behaviour_data();
    void behaviour();
    void reportBoxIsReadOnlyButSelectableAndCopyable();
};

// The rows of tests/data/behaviour.tsv for both editions and the desktop's.
void WindowInputTest::behaviour_data() {
    // QtTest keeps the columns' names as given: literals.
    static const char* const columns[] = {"before", "action", "period", "row", "reports", "focus"};
    // QtTest keeps these pointers as column names, so they must stay alive; static literals do.
    for (const char* column : columns) QTest::addColumn<QString>(column);
    QFile file(QStringLiteral(":/morvalen-tests/behaviour.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList header;
    int rows = 0;
    const auto fail = [](const QString& line, const char* why) {
        return QStringLiteral("behaviour.tsv: %1: %2").arg(QLatin1String(why), line);
    };
    // Blank lines and lines starting with '#' are skipped; the first line left is the header, and
    // every later line is a row.
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList fields = line.split('\t');
        if (header.isEmpty()) {
            header = fields;
            continue;
        }
        // Each row needs exactly one field per header column.
        QVERIFY2(fields.size() == header.size(), qPrintable(fail(line, "not one field a column")));
        const QString& edition = fields.at(header.indexOf("edition"));
        QVERIFY2(edition == "both" || edition == "desktop" || edition == "page",
                 qPrintable(fail(line, "no such edition")));
        const QString& why = fields.at(header.indexOf("why"));
        // A "both" row must say "-" for why, any other row must give a reason, and an empty why
        // fails either way.
        QVERIFY2((edition == "both") == (why == "-") && !why.isEmpty(),
                 qPrintable(fail(line, "a row for one edition says why, a row for both does not")));
        // "page" rows are checked but not run here; "both" and "desktop" rows become test rows.
        if (edition == "page") continue;
        QTestData& row = QTest::newRow(fields.first().toUtf8().constData());
        // Fields are picked by header name, so the file's column order need not match `columns`.
        for (const char* column : columns) row << fields.at(header.indexOf(QLatin1String(column)));
        ++rows;
    }
    QVERIFY2(rows > 0, "behaviour.tsv has no rows");
}

// A row: the steps before it from a fresh window, its action, then what the
// user sees, how many reports the action showed, and where the focus is.
void WindowInputTest::behaviour() {
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, period);
    QFETCH(QString, row);
    QFETCH(QString, reports);
    QFETCH(QString, focus);
    // A fresh window starts with the focus in the report box, as the next check requires.
    const auto form = OpenForm();
    Morvalen& window = form->window;
    QCOMPARE(QApplication::focusWidget(), window.Text1(kReport));
    if (before != "-")
        for (const QString& step : before.split(QStringLiteral("; "))) {
            Step(window, step);
            // A failed step only leaves Step, so the row stops here instead of running later steps
            // on a bad state.
            if (QTest::currentTestFailed()) return;
        }
    // Kept so that "moved" can check the selection changed during the action.
    const int rowBefore = form->controls.ListIndex(kNames);
    // The spy starts after the "before" steps, so it counts only the report texts the action
    // itself shows.
    const QSignalSpy shown(window.Text1(kReport), &QPlainTextEdit::textChanged);
    for (const QString& step : action.split(QStringLiteral("; "))) {
        Step(window, step);
        if (QTest::currentTestFailed()) return;
    }

    const int chosen = form->controls.ListIndex(kNames);
    int expectedPeriod = kNothingChosen;
    // "writer" means the expected period comes from whichever writer the action selected.
    if (period == "writer") {
        QVERIFY2(chosen >= 0, "no writer chosen");
        expectedPeriod = PeriodOf(Index(chosen));
    } else if (period != "-") {
        expectedPeriod = PeriodIn(period);
        QVERIFY2(expectedPeriod >= 0, qPrintable("no such period: " + period));
    }
    int expectedRow = kNothingChosen;
    if (row == "last") expectedRow = LastRowOf(expectedPeriod);
    if (row == "moved") {
        // "moved" requires a selected writer that differs from the one before the action.
        QVERIFY2(chosen >= 0 && chosen != rowBefore, "the choice did not move");
        expectedRow = chosen;
    }
    if (row != "-" && row != "last" && row != "moved") {
        expectedRow = RowIn(row);
        QVERIFY2(expectedRow >= 0, qPrintable("no such row: " + row));
    }
    VerifyShows(*form, expectedPeriod, expectedRow);
    if (QTest::currentTestFailed()) return;
    // The count must lie between 0 and 99; anything else fails the row.
    const int expectedReports = NumberIn(reports, 0, 99);
    QVERIFY2(expectedReports >= 0, qPrintable("no such count of reports: " + reports));
    QCOMPARE(shown.count(), expectedReports);
    // "*" accepts wherever the focus is.
    if (focus != "*") QCOMPARE(FocusName(window), focus);
}

// The user cannot change the report, but can scroll it, select it and copy it.
void WindowInputTest::reportBoxIsReadOnlyButSelectableAndCopyable() {
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    // Choosing period 0 fills the box with a report, which the later scroll checks need.
    ClickPeriod(*window, 0);
    QPlainTextEdit* box = window->Text1(kReport);
    box->setFocus();
    const std::string before = form->controls.Text(kReport);

    // Something is put on the clipboard so that a paste would change the text if the box allowed
    // it.
    QApplication::clipboard()->setText(QStringLiteral("вмъкнат текст"));
    QTest::keyClicks(box, "abc");
    PressCyrillic(box, QStringLiteral("Я"));
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return})
        QTest::keyClick(box, key);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    // Typing, Backspace, Delete, Return, paste and cut must all leave the text as it was.
    QCOMPARE(Q(form->controls.Text(kReport)), Q(before));
    QCOMPARE(box->toPlainText(), Lines(before));

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    // Select-all then copy must put the whole shown text on the clipboard.
    QCOMPARE(QApplication::clipboard()->text(), box->toPlainText());

    QScrollBar* scroll = box->verticalScrollBar();
    QVERIFY(scroll->isVisible());
    QVERIFY(scroll->maximum() > 0);
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_PageDown);
    // From the top, PageDown must move the scroll bar, so the report is longer than the box.
    QVERIFY(scroll->value() > 0);
}

QTEST_MAIN(WindowInputTest)
#include "test_window_input.moc"
