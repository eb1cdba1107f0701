// The program's clicks against the same clicks on the form written the
// straightforward way (straight_form.h), both windows open in one process and
// clicked in turn, alternating which goes first. Each click is timed to its
// return and to the end of the repaint that follows it: with the xcb platform
// (DISPLAY set, QT_QPA_PLATFORM unset), the repaint ends with the window's
// pixels handed to the X server. A round gives one ratio per kind (sum of the
// program's times over the straightforward form's); the figure is the median
// of the rounds' ratios.
//
//   straight_clicks [--rounds N] [--reps M] [--only writer|period]
//
// --only clicks that kind alone and prints nothing, for a profiler; the
// program's clicks run in OursClick/OursRepaint, the other's in
// StraightClick/StraightRepaint:
//   valgrind --tool=callgrind --toggle-collect='*Ours*' straight_clicks --only writer
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "catalogue.h"
#include "controls.h"
#include "look.h"
#include "median.h"
#include "morvalen.h"
#include "straight_form.h"
#include "widget_controls.h"

namespace {

using Clock = std::chrono::steady_clock;
using morvalen::bench::Median;
using morvalen::bench::StraightForm;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Out of line, so that a profiler can collect each side's part alone.
[[gnu::noinline]] void OursClick(QWidget* target, QPoint at) {
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}
[[gnu::noinline]] void StraightClick(QWidget* target, QPoint at) {
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}
[[gnu::noinline]] void OursRepaint() { QCoreApplication::processEvents(); }
[[gnu::noinline]] void StraightRepaint() { QCoreApplication::processEvents(); }

void Click(QWidget* target, QPoint at) { QTest::mouseClick(target, Qt::LeftButton, {}, at); }
void Repaint() { QCoreApplication::processEvents(); }

int PeriodOf(int row) {
    return morvalen::catalogue::kWriters.at(static_cast<std::size_t>(row)).code.at(0) - '0';
}

// Where to press: a period's bar, or a writer's row (scrolled into view first).
struct Target {
    QWidget* widget;
    QPoint at;
};

Target PeriodBar(QRadioButton* bar) { return {bar, bar->rect().center()}; }

Target WriterRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    return {list->viewport(), list->visualItemRect(list->item(row)).center()};
}

struct Cost {
    double call = 0;
    double painted = 0;
};

Cost Time(void (*click)(QWidget*, QPoint), void (*repaint)(), Target target) {
    QCoreApplication::processEvents();
    const Clock::time_point start = Clock::now();
    click(target.widget, target.at);
    const Clock::time_point returned = Clock::now();
    repaint();
    return {Micros(returned - start), Micros(Clock::now() - start)};
}

struct Windows {
    morvalen::Morvalen& ours;
    StraightForm& straight;
};

// Makes the window the active one, as the window a person clicks in is: its
// controls then take the focus, show the active selection and repaint for
// it. (On the offscreen platform the window shown last would stay active,
// and only its clicks would pay for that.)
bool Activate(QWidget& window) {
    if (window.isActiveWindow()) return true;
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// One click of the kind on each window from the same state, in its active
// window: a writer of another period than the one shown, or a period other
// than the one checked. Untimed, the clicks go outside the functions a
// profiler collects.
void Pair(Windows w, bool writer, int which, bool oursFirst, Cost& ours, Cost& straight,
          bool timed = true) {
    const int period = writer ? PeriodOf(which) : which;
    const int before = (period + 1) % 4;
    auto one = [&](QWidget& window, QRadioButton* (*bar)(Windows, int), QListWidget* list,
                   void (*click)(QWidget*, QPoint), void (*repaint)(), Cost& cost) {
        if (!Activate(window)) {
            std::fputs("straight_clicks: a window could not be made active\n", stderr);
            std::exit(1);
        }
        Click(bar(w, before), bar(w, before)->rect().center());
        const Target target = writer ? WriterRow(list, which) : PeriodBar(bar(w, period));
        const Cost t = timed ? Time(click, repaint, target) : Time(Click, Repaint, target);
        cost.call += t.call;
        cost.painted += t.painted;
    };
    auto timeOurs = [&] {
        one(
            w.ours, [](Windows x, int k) -> QRadioButton* { return x.ours.Option1(k); },
            w.ours.List1(morvalen::kNames), OursClick, OursRepaint, ours);
    };
    auto timeStraight = [&] {
        one(
            w.straight, [](Windows x, int k) { return x.straight.Period(k); }, w.straight.Writers(),
            StraightClick, StraightRepaint, straight);
    };
    if (oursFirst) {
        timeOurs();
        timeStraight();
    } else {
        timeStraight();
        timeOurs();
    }
}

constexpr int kRows[] = {0, 4, 7, 13, 20, 26, 33, 39, 46, 51};
constexpr int kPeriods[] = {0, 1, 2, 3};

struct Figures {
    std::vector<double> callRatio, paintedRatio, ours, straight;
};

void Round(Windows w, bool writer, int reps, int round, Figures& f) {
    Cost ours;
    Cost straight;
    int n = 0;
    const std::span<const int> clicked = writer ? std::span<const int>(kRows) : kPeriods;
    for (int i = 0; i < reps; ++i)
        for (const int which : clicked)
            Pair(w, writer, which, (round + i + n++) % 2, ours, straight);
    f.callRatio.push_back(ours.call / straight.call);
    f.paintedRatio.push_back(ours.painted / straight.painted);
    f.ours.push_back(ours.painted / n);
    f.straight.push_back(straight.painted / n);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int rounds = 21;
    int reps = 3;
    std::string only;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        bool ok = i + 1 < args.size();
        if (ok && args.at(i) == "--rounds")
            rounds = args.at(++i).toInt(&ok);
        else if (ok && args.at(i) == "--reps")
            reps = args.at(++i).toInt(&ok);
        else if (ok && args.at(i) == "--only")
            only = args.at(++i).toStdString();
        else
            ok = false;
        if (!ok || rounds < 1 || reps < 1 ||
            !(only.empty() || only == "writer" || only == "period")) {
            std::fprintf(stderr,
                         "straight_clicks: bad argument '%s'\n"
                         "usage: straight_clicks [--rounds N] [--reps M] [--only writer|period]\n",
                         qPrintable(args.at(i)));
            return 2;
        }
    }

    morvalen::PrepareApplication();
    morvalen::Morvalen ours;
    morvalen::WidgetControls controls(ours);
    StraightForm straight;
    straight.move(0, 0);
    ours.show();
    straight.show();
    if (!QTest::qWaitForWindowExposed(&ours) || !QTest::qWaitForWindowExposed(&straight)) {
        std::fputs("straight_clicks: a window was never exposed\n", stderr);
        return 1;
    }
    const Windows w{ours, straight};

    // Both must show the same report after the same click, or the two do not
    // compare like with like.
    for (const int row : kRows) {
        Cost ignored;
        Pair(w, true, row, true, ignored, ignored, false);
        if (ours.Text1(morvalen::kReport)->toPlainText() != straight.Report()->toPlainText()) {
            std::fprintf(stderr, "straight_clicks: writer %d leaves different reports\n", row);
            return 1;
        }
    }

    if (!only.empty()) {
        Figures f;
        Round(w, only == "writer", reps, 0, f);
        return 0;
    }

    Figures writers;
    Figures periods;
    for (int round = 0; round < rounds; ++round) {
        Round(w, true, reps, round, writers);
        Round(w, false, reps, round, periods);
    }
    std::printf(
        "straight_clicks: %d rounds; a round clicks each of %zu writers and each of 4 "
        "periods %d times on each window; medians over the rounds (min-max)\n",
        rounds, std::size(kRows), reps);
    std::printf("%-8s %19s %19s %12s %12s\n", "click", "to return", "to paint", "ours us",
                "straight us");
    for (const auto& [name, f] : {std::pair{"writer", &writers}, std::pair{"period", &periods}}) {
        const auto [low, high] =
            std::minmax_element(f->paintedRatio.begin(), f->paintedRatio.end());
        std::printf("%-8s %19.2f %9.2f (%.2f-%.2f) %12.1f %12.1f\n", name, Median(f->callRatio),
                    Median(f->paintedRatio), *low, *high, Median(f->ours), Median(f->straight));
    }
    return 0;
}
