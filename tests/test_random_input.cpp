// Seeded random mouse and keyboard input on the real window: no sequence of
// user events may leave the window showing anything but the task text before
// the first choice, and exactly one period with its exact report after it.
// Where an event's outcome is plain, the window must also show what a small
// model of the form fed the same events makes: a period click checks the
// period and chooses its last writer; a writer click, Home, End, Up, Down and
// Space in the list choose their row; Space and the arrows on a period check
// it or the next.
//
// The seed is fixed so that CI replays the same run; vary it by hand, in the
// build folder, with
//   MORVALEN_SEED=12345 MORVALEN_EVENTS=50000 ctest -R test_random_input -V
// A failure prints the seed, the event's index and the last events sent, and
// the same two variables replay it up to that event.
#include <QApplication>
#include <QByteArray>
#include <QChar>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QModelIndex>
#include <QObject>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRadioButton>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "expected.h"
#include "morvalen.h"
#include "qt_text.h"
#include "window_driver.h"

using namespace morvalen;
using morvalen::test::ExpectedReport;
using morvalen::test::Form;
using morvalen::test::LastRowOf;
using morvalen::test::Lines;
using morvalen::test::PeriodOf;
using morvalen::test::Q;
using morvalen::test::TaskText;

namespace {

constexpr std::uint32_t kDefaultSeed = 20260415;
constexpr int kDefaultEvents = 20000;
// A new window now and then, so that the start, before any choice, is met
// many times in one run and not only by the first few events.
constexpr int kLongestSession = 800;
constexpr int kEventsShownOnFailure = 12;

// The reports and periods, worked out once for the whole run.
struct Expected {
    std::array<std::string, 4> report;
    std::array<int, 52> periodOfRow{};
    std::array<int, 4> lastRow{};

    Expected() {
        for (int k = 0; k < 4; ++k) {
            report.at(static_cast<std::size_t>(k)) = ExpectedReport(k);
            lastRow.at(static_cast<std::size_t>(k)) = LastRowOf(k);
        }
        for (std::size_t row = 0; row < periodOfRow.size(); ++row)
            periodOfRow[row] = PeriodOf(static_cast<Index>(row));
    }
};

// A number from the environment, or the fallback when the variable is unset.
// A value that is set but not a number is an error, not a silent fallback.
std::optional<quint32> NumberFromEnvironment(const char* name, quint32 fallback, QString& error) {
    if (!qEnvironmentVariableIsSet(name)) return fallback;
    const QByteArray raw = qgetenv(name);
    bool ok = false;
    const quint32 value = raw.trimmed().toUInt(&ok, 0);
    if (!ok) {
        error = QStringLiteral("%1=\"%2\" is not a whole number from 0 to 4294967295")
                    .arg(QLatin1String(name), QString::fromLocal8Bit(raw));
        return std::nullopt;
    }
    return value;
}

// The widget and its containers up to the window, for the replay log.
QString Describe(const QWidget* widget, const QWidget* window) {
    QStringList chain;
    for (; widget && widget != window; widget = widget->parentWidget())
        chain << QString::fromLatin1(widget->metaObject()->className());
    chain << QStringLiteral("window");
    return chain.join(QStringLiteral(" in "));
}

// The checks made after every event. `chosen` records that a period or a
// writer has been chosen in this window; once it has, the start never returns.
QString Broken(const Form& form, const Expected& expected, bool& chosen) {
    const Morvalen& window = form.window;
    std::vector<int> checked;
    for (Index k = 0; k < 4; ++k)
        if (window.Option1(k)->isChecked()) checked.push_back(k);
    const QList<QListWidgetItem*> selected = window.List1(kNames)->selectedItems();
    const std::string text = form.controls.Text(kReport);
    const QString shown = window.Text1(kReport)->toPlainText();
    const FormState& state = form.controls.State();

    if (state.ClickSource != 0)
        return QStringLiteral("ClickSource is %1, not 0").arg(state.ClickSource);
    if (window.List1(kCodes)->isVisible())
        return QStringLiteral("the codes list List1(1) is shown");

    if (!chosen && checked.empty() && selected.isEmpty() && text == TaskText() &&
        shown == Lines(TaskText()))
        return {};
    if (!chosen && checked.empty() && selected.isEmpty())
        return QStringLiteral("before any choice the box holds\n%1\nnot the task text")
            .arg(Q(text));
    chosen = true;

    if (checked.size() != 1)
        return QStringLiteral("%1 options are checked, not exactly one").arg(checked.size());
    const int period = checked.front();
    if (!state.PeriodIndex || NumericValue(*state.PeriodIndex) != period)
        return QStringLiteral("Option1(%1) is checked but PeriodIndex is %2")
            .arg(period)
            .arg(state.PeriodIndex ? QString::number(NumericValue(*state.PeriodIndex))
                                   : QStringLiteral("unset"));
    if (text != expected.report.at(static_cast<std::size_t>(period)))
        return QStringLiteral("Option1(%1) is checked but Text1(0) holds\n%2")
            .arg(period)
            .arg(Q(text));
    if (shown != Lines(text))
        return QStringLiteral("Text1(0) holds its report but the box shows\n%1").arg(shown);
    if (selected.size() != 1)
        return QStringLiteral("%1 writers are selected, not one").arg(selected.size());
    const int row = window.List1(kNames)->row(selected.front());
    if (form.controls.ListIndex(kNames) != row)
        return QStringLiteral("row %1 is selected but ListIndex reads %2")
            .arg(row)
            .arg(form.controls.ListIndex(kNames));
    if (expected.periodOfRow.at(static_cast<std::size_t>(row)) != period)
        return QStringLiteral("the selected writer %1 (row %2) is not of the checked period %3")
            .arg(selected.front()->text())
            .arg(row)
            .arg(period);
    return {};
}

// The model's state: the checked period and the chosen writer, -1 for none.
struct Choice {
    int period = -1;
    int row = -1;
};

int CheckedPeriod(const Morvalen& window) {
    for (Index k = 0; k < 4; ++k)
        if (window.Option1(k)->isChecked()) return k;
    return -1;
}

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};

constexpr Key kKeys[] = {
    {Qt::Key_Up, Qt::NoModifier, "Up"},         {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},     {Qt::Key_Right, Qt::NoModifier, "Right"},
    {Qt::Key_Home, Qt::NoModifier, "Home"},     {Qt::Key_End, Qt::NoModifier, "End"},
    {Qt::Key_PageUp, Qt::NoModifier, "PageUp"}, {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
    {Qt::Key_Space, Qt::NoModifier, "Space"},   {Qt::Key_Space, Qt::ControlModifier, "Ctrl+Space"},
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},       {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"}, {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
    {Qt::Key_Escape, Qt::NoModifier, "Escape"},
};

// The first letters of the writers' names come up more often than other
// letters, so that typing a letter in the list finds a writer as often as not.
constexpr char16_t kNameInitials[] = u"АБВГДЕЗИЙКЛМНПРСФХЦЧ";

// One window and the random events sent to it.
class Driver {
public:
    Driver(Morvalen& window, const Expected& expected, std::mt19937& random)
        : window_(window), expected_(expected), random_(random) {}

    // What the last event must have left, by the model, from the state
    // before it; none where the model does not know (a drag, Page Down, a
    // typed letter in the list).
    std::optional<Choice> Outcome() const { return outcome_; }

    // Sends one random event and returns what it was.
    QString SendOne(Choice now) {
        now_ = now;
        outcome_ = now;
        const int kind = Pick(100);
        if (kind < 30) return Click(Qt::LeftButton);
        if (kind < 38) return DoubleClick();
        if (kind < 41) return Click(Qt::RightButton);
        if (kind < 46) return Drag();
        if (kind < 56) return Letter();
        return KeyPress();
    }

private:
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    QPoint PointIn(const QRect& rect) {
        return {rect.left() + Pick(rect.width()), rect.top() + Pick(rect.height())};
    }

    // A random point of the window, in window coordinates, aimed at one of
    // its parts so that small ones such as the scroll bars are hit often.
    QPoint Aim() {
        QListWidget* names = window_.List1(kNames);
        QPlainTextEdit* report = window_.Text1(kReport);
        const QWidget* part = &window_;
        switch (Pick(10)) {
            case 0:
            case 1:
                part = names->viewport();
                break;
            case 2:
                part = names->verticalScrollBar();
                break;
            case 3:
            case 4:
                part = window_.Option1(static_cast<Index>(Pick(4)));
                break;
            case 5:
                part = window_.Frame1();
                break;
            case 6:
                part = report->viewport();
                break;
            case 7:
                part = report->verticalScrollBar();
                break;
            case 8:
                part = window_.Label1(static_cast<Index>(Pick(2)));
                break;
            default:
                break;
        }
        return part->mapTo(&window_, PointIn(part->rect()));
    }

    // QTest takes a null point for "the widget's centre", so a press meant
    // for the top left pixel goes to the pixel beside it instead.
    static QPoint Sendable(QPoint point) { return point.isNull() ? QPoint(1, 0) : point; }

    // The widget under a window point, which is where the platform would
    // deliver a press there, and the point in its coordinates.
    std::pair<QWidget*, QPoint> Under(QPoint inWindow) {
        QWidget* target = window_.childAt(inWindow);
        if (!target) target = &window_;
        return {target, Sendable(target->mapFrom(&window_, inWindow))};
    }

    Choice PeriodClick(int period) const {
        return {period, expected_.lastRow.at(static_cast<std::size_t>(period))};
    }
    Choice WriterClick(int row) const {
        return {expected_.periodOfRow.at(static_cast<std::size_t>(row)), row};
    }

    // What a left click on a point makes: a writer's row, or a period with
    // its last writer; elsewhere nothing changes.
    Choice ClickAt(const QWidget* target, QPoint point) const {
        const QListWidget* names = window_.List1(kNames);
        if (target == names->viewport()) {
            const QModelIndex index = names->indexAt(point);
            if (index.isValid()) return WriterClick(index.row());
        }
        for (Index k = 0; k < 4; ++k)
            if (target == window_.Option1(k)) return PeriodClick(k);
        return now_;
    }

    // Now and then with Ctrl or Shift held, which in a list would toggle or
    // extend the choice.
    QString Click(Qt::MouseButton button) {
        const auto [target, point] = Under(Aim());
        const int held = Pick(8);
        const Qt::KeyboardModifiers modifiers = held == 0   ? Qt::ControlModifier
                                                : held == 1 ? Qt::ShiftModifier
                                                            : Qt::NoModifier;
        // Shift in the list is no plain choice; Ctrl takes nothing away.
        if (button == Qt::LeftButton)
            outcome_ = modifiers == Qt::ShiftModifier && target == window_.List1(kNames)->viewport()
                           ? std::nullopt
                           : std::optional(ClickAt(target, point));
        QTest::mouseClick(target, button, modifiers, point);
        return QStringLiteral("%1%2 click at (%3, %4) on %5")
            .arg(QLatin1String(held == 0   ? "Ctrl+"
                               : held == 1 ? "Shift+"
                                           : ""),
                 QLatin1String(button == Qt::LeftButton ? "left" : "right"))
            .arg(point.x())
            .arg(point.y())
            .arg(Describe(target, &window_));
    }

    // As the platform delivers it: press, release, double-click press, release.
    QString DoubleClick() {
        const auto [target, point] = Under(Aim());
        outcome_ = ClickAt(target, point);
        QTest::mousePress(target, Qt::LeftButton, {}, point);
        QTest::mouseRelease(target, Qt::LeftButton, {}, point);
        QTest::mouseDClick(target, Qt::LeftButton, {}, point);
        QTest::mouseRelease(target, Qt::LeftButton, {}, point);
        return QStringLiteral("double click at (%1, %2) on %3")
            .arg(point.x())
            .arg(point.y())
            .arg(Describe(target, &window_));
    }

    // The pressed widget keeps the mouse until the release, wherever it goes.
    QString Drag() {
        const auto [target, from] = Under(Aim());
        const QPoint to = Sendable(target->mapFrom(&window_, Aim()));
        outcome_.reset();
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        QTest::mouseMove(target, Sendable((from + to) / 2));
        QTest::mouseMove(target, to);
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
        return QStringLiteral("drag from (%1, %2) to (%3, %4) on %5")
            .arg(from.x())
            .arg(from.y())
            .arg(to.x())
            .arg(to.y())
            .arg(Describe(target, &window_));
    }

    QWidget* Focused() {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused : &window_;
    }

    QString KeyPress() {
        const Key& key = kKeys[Pick(static_cast<int>(std::size(kKeys)))];
        QWidget* target = Focused();
        outcome_ = AfterKey(target, key);
        QTest::keyClick(target, key.key, key.modifiers);
        return QStringLiteral("key %1 on %2")
            .arg(QLatin1String(key.name), Describe(target, &window_));
    }

    // What a key makes on the control that has the focus.
    std::optional<Choice> AfterKey(const QWidget* target, const Key& key) const {
        const bool plain = key.modifiers == Qt::NoModifier;
        const QListWidget* names = window_.List1(kNames);
        if (target == names) {
            const int last = names->count() - 1;
            // Ctrl+Space never takes the choice away.
            if (!plain)
                return key.key == Qt::Key_Space && now_.row >= 0 ? std::optional(now_)
                                                                 : std::nullopt;
            switch (key.key) {
                case Qt::Key_Home:
                    return WriterClick(0);
                case Qt::Key_End:
                    return WriterClick(last);
                // With nothing chosen, where Up and Down start depends on how
                // the list got the focus (a Tab makes the first row current,
                // a press on the scroll bar none).
                case Qt::Key_Up:
                    return now_.row < 0 ? std::nullopt
                                        : std::optional(WriterClick(std::max(0, now_.row - 1)));
                case Qt::Key_Down:
                    return now_.row < 0 ? std::nullopt
                                        : std::optional(WriterClick(std::min(last, now_.row + 1)));
                case Qt::Key_Space:
                    return now_.row < 0 ? WriterClick(0) : now_;
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                case Qt::Key_Escape:
                    return now_;
                default:
                    return std::nullopt;
            }
        }
        for (int k = 0; k < 4; ++k) {
            if (target != window_.Option1(static_cast<Index>(k))) continue;
            if (!plain) return key.key == Qt::Key_Backtab ? std::optional(now_) : std::nullopt;
            switch (key.key) {
                case Qt::Key_Space:
                    return PeriodClick(k);
                case Qt::Key_Up:
                case Qt::Key_Left:
                    return PeriodClick((k + 3) % 4);
                case Qt::Key_Down:
                case Qt::Key_Right:
                    return PeriodClick((k + 1) % 4);
                case Qt::Key_Tab:
                case Qt::Key_Escape:
                    return now_;
                default:
                    return std::nullopt;
            }
        }
        return now_;  // the report and the rest choose nothing
    }

    QString Letter() {
        QWidget* target = Focused();
        if (target == window_.List1(kNames)) outcome_.reset();
        QChar letter;
        switch (Pick(3)) {
            case 0:
                letter = QChar(u'a' + Pick(26));
                break;
            case 1:
                letter = QChar(kNameInitials[Pick(static_cast<int>(std::size(kNameInitials)) - 1)]);
                break;
            default:
                letter = QChar(u'а' + Pick(32));
                break;
        }
        if (Pick(2) == 0) letter = letter.toUpper();
        // QTest's char overloads send Latin-1 only; the key code of a letter
        // is its capital's code point, as the platform reports it.
        QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(letter.toUpper().unicode()),
                            QString(letter), Qt::NoModifier);
        return QStringLiteral("letter %1 on %2").arg(letter).arg(Describe(target, &window_));
    }

    Morvalen& window_;
    const Expected& expected_;
    std::mt19937& random_;
    Choice now_;
    std::optional<Choice> outcome_;
};

}  // namespace

class RandomInputTest : public QObject {
    Q_OBJECT

private slots:
    void anyInputKeepsTheWindowConsistent();
};

void RandomInputTest::anyInputKeepsTheWindowConsistent() {
    QString error;
    const std::optional<quint32> seed = NumberFromEnvironment("MORVALEN_SEED", kDefaultSeed, error);
    QVERIFY2(seed, qPrintable(error));
    const std::optional<quint32> events =
        NumberFromEnvironment("MORVALEN_EVENTS", kDefaultEvents, error);
    QVERIFY2(events, qPrintable(error));
    qInfo("seed %u, %u events; replay with MORVALEN_SEED=%u MORVALEN_EVENTS=%u", *seed, *events,
          *seed, *events);

    const Expected expected;
    std::mt19937 random(*seed);
    QStringList recent;
    int windows = 0;
    int eventsBeforeChoice = 0;
    std::array<int, 4> periodsShown{};
    int modelled = 0;
    quint32 sent = 0;

    while (sent < *events) {
        auto form = std::make_unique<Form>();
        Morvalen* const window = &form->window;
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        ++windows;
        bool chosen = false;
        QString broken = Broken(*form, expected, chosen);
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("seed %1, at start of window %2: %3")
                                                  .arg(*seed)
                                                  .arg(windows)
                                                  .arg(broken)));

        Driver driver(*window, expected, random);
        Choice now;
        const quint32 length = std::uniform_int_distribution<quint32>(1, kLongestSession)(random);
        for (quint32 i = 0; i < length && sent < *events; ++i, ++sent) {
            recent << QStringLiteral("#%1 %2").arg(sent).arg(driver.SendOne(now));
            if (recent.size() > kEventsShownOnFailure) recent.removeFirst();
            // Timers (typed-letter search, scroll-bar repeat) and deferred
            // layout run as they would between a user's events.
            QCoreApplication::processEvents();
            broken = Broken(*form, expected, chosen);
            const Choice seen{CheckedPeriod(*window), int(form->controls.ListIndex(kNames))};
            const std::optional<Choice> outcome = driver.Outcome();
            if (broken.isEmpty() && outcome &&
                (seen.period != outcome->period || seen.row != outcome->row))
                broken = QStringLiteral("the model has period %1 and row %2, the window %3 and %4")
                             .arg(outcome->period)
                             .arg(outcome->row)
                             .arg(seen.period)
                             .arg(seen.row);
            if (outcome) ++modelled;
            now = seen;
            QVERIFY2(
                broken.isEmpty(),
                qPrintable(QStringLiteral("seed %1, event %2: %3\nreplay with MORVALEN_SEED=%1 "
                                          "MORVALEN_EVENTS=%4; the last events sent:\n%5")
                               .arg(*seed)
                               .arg(sent)
                               .arg(broken)
                               .arg(sent + 1)
                               .arg(recent.join(QLatin1Char('\n')))));
            if (!chosen)
                ++eventsBeforeChoice;
            else
                ++periodsShown.at(static_cast<std::size_t>(CheckedPeriod(*window)));
        }
    }
    qInfo(
        "%u events in %d windows, %d held to the model's state: %d left no choice made; the others "
        "left period 0 to 3 checked %d, %d, %d and %d times",
        sent, windows, modelled, eventsBeforeChoice, periodsShown[0], periodsShown[1],
        periodsShown[2], periodsShown[3]);
    // A long run that never reached a period would mean the events missed
    // the controls, and the checks above proved nothing.
    if (sent >= 1000)
        for (std::size_t k = 0; k < periodsShown.size(); ++k)
            QVERIFY2(periodsShown[k] > 0,
                     qPrintable(QStringLiteral("period %1 was never shown").arg(k)));
}

QTEST_MAIN(RandomInputTest)
#include "test_random_input.moc"
