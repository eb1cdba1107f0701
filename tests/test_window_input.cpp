// The window driven as a user drives it: real mouse and keyboard events on
// the list, the option bars and the report box, checked by what the user sees.
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

#include "expected.h"
#include "morvalen.h"
#include "qt_text.h"
#include "window_driver.h"

using namespace morvalen;
using morvalen::test::ClickPeriod;
using morvalen::test::ClickWriter;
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
    const std::string expected = period == kNothingChosen ? TaskText() : ExpectedReport(period);
    QCOMPARE(Q(form.controls.Text(kReport)), Q(expected));
    QCOMPARE(window.Text1(kReport)->toPlainText(), Lines(expected));
    QCOMPARE(form.controls.State().ClickSource, Index(0));
    if (row >= 0) {
        const QListWidget* list = window.List1(kNames);
        QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(row))),
                 "the selected writer is out of sight");
    }
}

}  // namespace

class WindowInputTest : public QObject {
    Q_OBJECT

private slots:
    void clickOnWriter_data();
    void clickOnWriter();
    void clickOnPeriod_data();
    void clickOnPeriod();
    void clickOnChosenWriter_data();
    void clickOnChosenWriter();
    void keysInList_data();
    void keysInList();
    void tabbingIntoListChangesNothing();
    void choiceInListCannotBeCleared_data();
    void choiceInListCannotBeCleared();
    void onlyTheLeftButtonChoosesAWriter_data();
    void onlyTheLeftButtonChoosesAWriter();
    void keysOnPeriods_data();
    void keysOnPeriods();
    void focusStartsInReportAndFollowsTabOrder_data();
    void focusStartsInReportAndFollowsTabOrder();
    void tabEntersPeriodsAtTheCheckedOne_data();
    void tabEntersPeriodsAtTheCheckedOne();
    void reportBoxIsReadOnlyButSelectableAndCopyable();
};

void WindowInputTest::clickOnWriter_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("periodBefore");
    for (int row = 0; row < 52; ++row) {
        QTest::addRow("row %d, first click", row) << row << kNothingChosen;
        QTest::addRow("row %d, another period shown", row) << row << (PeriodOf(Index(row)) + 1) % 4;
    }
}

// The writer's period is checked and shown; the clicked writer stays selected.
void WindowInputTest::clickOnWriter() {
    QFETCH(int, row);
    QFETCH(int, periodBefore);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    if (periodBefore != kNothingChosen) ClickPeriod(*window, periodBefore);
    ClickWriter(*window, row);
    VerifyShows(*form, PeriodOf(Index(row)), row);
}

void WindowInputTest::clickOnPeriod_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("x");          // where on the bar
    QTest::addColumn<int>("rowBefore");  // a writer clicked first, or none
    const std::pair<const char*, int> places[] = {
        {"on the circle", 6}, {"on the caption", 120}, {"near the right end", 410}};
    for (int period = 0; period < 4; ++period) {
        for (const auto& [place, x] : places)
            QTest::addRow("period %d, %s, first click", period, place)
                << period << x << kNothingChosen;
        // Row 0 is of period 1, row 1 of period 2.
        QTest::addRow("period %d, after a writer of another period", period)
            << period << 200 << (period == 1 ? 1 : 0);
        // Row 20 and row 7 are not their periods' last writers.
        QTest::addRow("period %d, already checked, another of its writers selected", period)
            << period << 200
            << (period == 1   ? 20
                : period == 2 ? 7
                : period == 0 ? 6
                              : 4);
    }
}

// A period click, also on the checked one, shows the period and selects and
// shows its last writer.
void WindowInputTest::clickOnPeriod() {
    QFETCH(int, period);
    QFETCH(int, x);
    QFETCH(int, rowBefore);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    if (rowBefore != kNothingChosen) ClickWriter(*window, rowBefore);
    window->List1(kNames)->scrollToTop();
    ClickPeriod(*window, period, x);
    VerifyShows(*form, period, LastRowOf(period));
}

void WindowInputTest::clickOnChosenWriter_data() {
    QTest::addColumn<QString>("before");  // how the writer came to be chosen
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("writes");  // times the report reaches the box
    QTest::newRow("click on the writer a period click chose") << "period 3"
                                                              << "click" << 1;
    QTest::newRow("click on the writer clicked before") << "writer 20"
                                                        << "click" << 1;
    QTest::newRow("Ctrl+click on the chosen writer") << "writer 20"
                                                     << "ctrl-click" << 1;
    QTest::newRow("double click on a new writer: one click") << "period 3"
                                                             << "double-click" << 1;
    QTest::newRow("Up on the first row changes nothing") << "writer 0"
                                                         << "Up" << 0;
    QTest::newRow("Home on the first row changes nothing") << "writer 0"
                                                           << "Home" << 0;
}

// A mouse click on the chosen writer is a writer click like any other: the
// report is written again. Keys that move nowhere click nothing.
void WindowInputTest::clickOnChosenWriter() {
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(int, writes);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    const int number = before.section(' ', 1).toInt();
    int row = number;
    if (before.startsWith("period")) {
        ClickPeriod(*window, number);
        row = LastRowOf(number);
    } else {
        ClickWriter(*window, number);
    }
    QListWidget* list = window->List1(kNames);
    list->setFocus();
    if (action == "double-click") row = 20;  // of period 1, not the chosen one
    const QSignalSpy shown(window->Text1(kReport), &QPlainTextEdit::textChanged);

    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    if (action == "click") QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (action == "ctrl-click")
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    if (action == "double-click") {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    if (action == "Up") QTest::keyClick(list, Qt::Key_Up);
    if (action == "Home") QTest::keyClick(list, Qt::Key_Home);

    QCOMPARE(shown.count(), writes);
    VerifyShows(*form, PeriodOf(Index(row)), row);
}

void WindowInputTest::keysInList_data() {
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QString>("key");   // a key name, or a letter typed
    QTest::addColumn<int>("expected");  // the row selected after it; -1: any other row
    QTest::newRow("Down") << 20 << "Down" << 21;
    QTest::newRow("Up") << 20 << "Up" << 19;
    QTest::newRow("Up at the top stays") << 0 << "Up" << 0;
    QTest::newRow("Home") << 20 << "Home" << 0;
    QTest::newRow("End") << 20 << "End" << 51;
    QTest::newRow("Page Down") << 0 << "PageDown" << -1;
    QTest::newRow("Page Up") << 51 << "PageUp" << -1;
    QTest::newRow("first letter Х") << 0 << "Х" << 49;
    QTest::newRow("first letter Ч") << 0 << "Ч" << 51;
    QTest::newRow("first letter Д") << 0 << "Д" << 10;
    QTest::newRow("first letter again moves on") << 10 << "Д" << 11;
    // Tabbed into, nothing chosen yet: the first row is current but not chosen.
    QTest::newRow("nothing chosen, Home") << kNothingChosen << "Home" << 0;
    QTest::newRow("nothing chosen, Up") << kNothingChosen << "Up" << 0;
    QTest::newRow("nothing chosen, Down") << kNothingChosen << "Down" << 1;
    QTest::newRow("nothing chosen, End") << kNothingChosen << "End" << 51;
    QTest::newRow("nothing chosen, first letter") << kNothingChosen << "Ч" << 51;
}

// Moving the selection with the keyboard is a writer click.
void WindowInputTest::keysInList() {
    QFETCH(int, startRow);
    QFETCH(QString, key);
    QFETCH(int, expected);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    QListWidget* list = window->List1(kNames);
    if (startRow == kNothingChosen) {
        for (int presses = 0; presses < 8 && !list->hasFocus(); ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else {
        ClickWriter(*window, startRow);
        list->setFocus();
    }

    if (key == "Down")
        QTest::keyClick(list, Qt::Key_Down);
    else if (key == "Up")
        QTest::keyClick(list, Qt::Key_Up);
    else if (key == "Home")
        QTest::keyClick(list, Qt::Key_Home);
    else if (key == "End")
        QTest::keyClick(list, Qt::Key_End);
    else if (key == "PageDown")
        QTest::keyClick(list, Qt::Key_PageDown);
    else if (key == "PageUp")
        QTest::keyClick(list, Qt::Key_PageUp);
    else
        PressCyrillic(list, key);

    const int row = form->controls.ListIndex(kNames);
    if (expected >= 0)
        QCOMPARE(row, expected);
    else
        QVERIFY(row >= 0 && row != startRow);
    VerifyShows(*form, PeriodOf(Index(row)), row);
}

// Tabbing into the list makes a row current but chooses nothing; Space then
// chooses it.
void WindowInputTest::tabbingIntoListChangesNothing() {
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    QListWidget* list = window->List1(kNames);
    for (int presses = 0; presses < 8 && !list->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(list->hasFocus());
    VerifyShows(*form, kNothingChosen, -1);

    QTest::keyClick(list, Qt::Key_Space);
    const int row = list->currentRow();
    QVERIFY(row >= 0);
    VerifyShows(*form, PeriodOf(Index(row)), row);
}

void WindowInputTest::choiceInListCannotBeCleared_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Ctrl+click on the chosen row") << "ctrl-click";
    QTest::newRow("Ctrl+Space on the chosen row") << "ctrl-space";
}

void WindowInputTest::choiceInListCannotBeCleared() {
    QFETCH(QString, action);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    QListWidget* list = window->List1(kNames);
    ClickWriter(*window, 51);
    list->setFocus();
    if (action == "ctrl-click")
        ClickWriter(*window, 51, Qt::ControlModifier);
    else
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    VerifyShows(*form, 2, 51);
}

void WindowInputTest::onlyTheLeftButtonChoosesAWriter_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("chosen");     // the writer clicked before, or none
    QTest::addColumn<bool>("onChosen");  // on that writer's row, or on another in sight
    const std::pair<const char*, Qt::MouseButton> buttons[] = {{"right", Qt::RightButton},
                                                               {"middle", Qt::MiddleButton}};
    for (const auto& [name, button] : buttons) {
        QTest::addRow("%s click, nothing chosen", name)
            << int(button) << false << kNothingChosen << false;
        QTest::addRow("%s click, another writer chosen", name)
            << int(button) << false << 20 << false;
        QTest::addRow("%s double click, another writer chosen", name)
            << int(button) << true << 20 << false;
        QTest::addRow("%s click on the chosen writer", name) << int(button) << false << 20 << true;
    }
}

// A desktop's list box chooses on the left button alone: another button on a
// row neither chooses it nor clicks the writer.
void WindowInputTest::onlyTheLeftButtonChoosesAWriter() {
    QFETCH(int, button);
    QFETCH(bool, doubleClick);
    QFETCH(int, chosen);
    QFETCH(bool, onChosen);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    if (chosen != kNothingChosen) ClickWriter(*window, chosen);
    const QSignalSpy shown(window->Text1(kReport), &QPlainTextEdit::textChanged);

    QListWidget* list = window->List1(kNames);
    int row = list->indexAt(QPoint(2, 2)).row();
    if (!onChosen && row == chosen) ++row;
    if (onChosen) row = chosen;
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QVERIFY(list->viewport()->rect().contains(at));
    QTest::mouseClick(list->viewport(), static_cast<Qt::MouseButton>(button), {}, at);
    if (doubleClick)
        QTest::mouseDClick(list->viewport(), static_cast<Qt::MouseButton>(button), {}, at);

    QCOMPARE(shown.count(), 0);
    VerifyShows(*form, chosen == kNothingChosen ? kNothingChosen : PeriodOf(Index(chosen)), chosen);
}

void WindowInputTest::keysOnPeriods_data() {
    QTest::addColumn<int>("checkedBefore");  // by a click, or none
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");  // the period shown after the key
    QTest::newRow("Space on an unchecked period") << kNothingChosen << 2 << int(Qt::Key_Space) << 2;
    QTest::newRow("Space on the checked period") << 1 << 1 << int(Qt::Key_Space) << 1;
    QTest::newRow("Down from the checked period") << 1 << 1 << int(Qt::Key_Down) << 2;
    QTest::newRow("Up from the checked period") << 3 << 3 << int(Qt::Key_Up) << 2;
    QTest::newRow("Right from the checked period") << 0 << 0 << int(Qt::Key_Right) << 1;
    QTest::newRow("Down with none checked") << kNothingChosen << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("Left with none checked") << kNothingChosen << 2 << int(Qt::Key_Left) << 1;
    // The arrows go round: past the last period to the first and back.
    QTest::newRow("Down on the last period wraps to the first") << 3 << 3 << int(Qt::Key_Down) << 0;
    QTest::newRow("Right on the last period wraps to the first")
        << 3 << 3 << int(Qt::Key_Right) << 0;
    QTest::newRow("Up on the first period wraps to the last") << 0 << 0 << int(Qt::Key_Up) << 3;
    QTest::newRow("Left on the first period wraps to the last") << 0 << 0 << int(Qt::Key_Left) << 3;
    QTest::newRow("Up with none checked wraps to the last")
        << kNothingChosen << 0 << int(Qt::Key_Up) << 3;
}

// Space and the arrows that move the check are period clicks.
void WindowInputTest::keysOnPeriods() {
    QFETCH(int, checkedBefore);
    QFETCH(int, focused);
    QFETCH(int, key);
    QFETCH(int, expected);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    if (checkedBefore != kNothingChosen) {
        ClickPeriod(*window, checkedBefore);
        ClickWriter(*window, 0);  // a writer who is nobody's last, so the key's choice shows
        ClickPeriod(*window, checkedBefore);
        ClickWriter(*window, checkedBefore == 1 ? 20 : checkedBefore == 3 ? 4 : 6);
    }
    QRadioButton* button = window->Option1(static_cast<Index>(focused));
    button->setFocus();
    const QSignalSpy shown(window->Text1(kReport), &QPlainTextEdit::textChanged);
    QTest::keyClick(button, static_cast<Qt::Key>(key));
    VerifyShows(*form, expected, LastRowOf(expected));
    // One key is one click: the report reaches the box once.
    QCOMPARE(shown.count(), 1);
    QCOMPARE(QApplication::focusWidget(), window->Option1(static_cast<Index>(expected)));
}

void WindowInputTest::focusStartsInReportAndFollowsTabOrder_data() {
    QTest::addColumn<int>("checked");  // the period checked before tabbing, or none
    QTest::newRow("no period checked: the first takes the focus") << kNothingChosen;
    QTest::newRow("period 2 checked: it takes the focus") << 2;
}

// The report, the periods as one stop (the checked one, else the first; the
// arrows move within them), the writers; labels, frame and codes never.
void WindowInputTest::focusStartsInReportAndFollowsTabOrder() {
    QFETCH(int, checked);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    QCOMPARE(QApplication::focusWidget(), window->Text1(kReport));
    if (checked != kNothingChosen) {
        ClickPeriod(*window, checked);
        window->Text1(kReport)->setFocus();
    }
    QWidget* periodStop = window->Option1(static_cast<Index>(std::max(checked, 0)));

    const QList<QWidget*> expected{periodStop, window->List1(kNames), window->Text1(kReport)};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (auto back = expected.rbegin() + 1; back != expected.rend(); ++back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), *back);
    }
    if (checked == kNothingChosen) VerifyShows(*form, kNothingChosen, -1);
}

void WindowInputTest::tabEntersPeriodsAtTheCheckedOne_data() {
    QTest::addColumn<int>("periodClicked");  // a period clicked first, or none
    QTest::addColumn<int>("writer");  // then a writer clicked: their period is checked by code
    QTest::addColumn<int>("key");     // from the list, to reach the periods
    QTest::addColumn<int>("presses");
    // Row 1, Ангел Каралийчев, is of period 2; row 6 of period 0.
    QTest::newRow("first period the stop, period 2 checked by code, Tab twice")
        << kNothingChosen << 1 << int(Qt::Key_Tab) << 2;
    QTest::newRow("period 3 clicked, period 0 checked by code, Tab twice")
        << 3 << 6 << int(Qt::Key_Tab) << 2;
    QTest::newRow("period 3 clicked, period 0 checked by code, Shift+Tab")
        << 3 << 6 << int(Qt::Key_Backtab) << 1;
}

// The periods' one keyboard stop is the checked period however it came to be
// checked, also from code; an arrow key from there moves the check.
void WindowInputTest::tabEntersPeriodsAtTheCheckedOne() {
    QFETCH(int, periodClicked);
    QFETCH(int, writer);
    QFETCH(int, key);
    QFETCH(int, presses);
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    if (periodClicked != kNothingChosen) ClickPeriod(*window, periodClicked);
    ClickWriter(*window, writer);
    const int checked = PeriodOf(Index(writer));
    VerifyShows(*form, checked, writer);
    QCOMPARE(QApplication::focusWidget(), window->List1(kNames));

    for (int press = 0; press < presses; ++press)
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    QCOMPARE(QApplication::focusWidget(), window->Option1(static_cast<Index>(checked)));

    const QSignalSpy shown(window->Text1(kReport), &QPlainTextEdit::textChanged);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    const int next = checked + 1;
    QCOMPARE(QApplication::focusWidget(), window->Option1(static_cast<Index>(next)));
    VerifyShows(*form, next, LastRowOf(next));
    QCOMPARE(shown.count(), 1);
}

// The user cannot change the report, but can scroll it, select it and copy it.
void WindowInputTest::reportBoxIsReadOnlyButSelectableAndCopyable() {
    const auto form = OpenForm();
    Morvalen* const window = &form->window;
    ClickPeriod(*window, 0);
    QPlainTextEdit* box = window->Text1(kReport);
    box->setFocus();
    const std::string before = form->controls.Text(kReport);

    QApplication::clipboard()->setText(QStringLiteral("вмъкнат текст"));
    QTest::keyClicks(box, "abc");
    PressCyrillic(box, QStringLiteral("Я"));
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return})
        QTest::keyClick(box, key);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Q(form->controls.Text(kReport)), Q(before));
    QCOMPARE(box->toPlainText(), Lines(before));

    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), box->toPlainText());

    QScrollBar* scroll = box->verticalScrollBar();
    QVERIFY(scroll->isVisible());
    QVERIFY(scroll->maximum() > 0);
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_PageDown);
    QVERIFY(scroll->value() > 0);
}

QTEST_MAIN(WindowInputTest)
#include "test_window_input.moc"
