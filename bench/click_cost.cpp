// What a user's click costs in the real window, against writing the same final
// report into the box once from outside any click (one widget update).
//
// Every pair starts from the same state, so that the click and the write
// replace the same text: the state is prepared by untimed clicks and the loop
// drained, then the two are timed in turn, alternating which goes first. Each
// is timed to its return and again to the end of the repaint that follows. A
// round gives one ratio per case (sum of click times over sum of write times);
// the figure is the median of the rounds' ratios.
//
//   click_cost [--rounds N] [--reps M] [--pause MS] [--only CASE] [--uniform-rows]
//
// --pause leaves the program idle for MS milliseconds before each timed click
// and write, as a person's click comes to a program that has been waiting,
// with its caches and the processor gone cold. Without it each is timed
// straight after the preparation's clicks, the fastest it can be.
//
// --uniform-rows gives the writer list uniform row sizes first, to measure
// what that setting would save.
//
// --only runs one case's pairs and prints nothing, for a profiler; the timed
// parts are out-of-line functions named Timed* and RepaintAfter*:
//   valgrind --tool=callgrind --toggle-collect='*Timed*'
//     --toggle-collect='*RepaintAfter*' click_cost --only period-1
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalogue.h"
#include "click_handlers.h"
#include "controls.h"
#include "median.h"
#include "morvalen.h"
#include "widget_controls.h"

using morvalen::Index;
using morvalen::Morvalen;

using morvalen::bench::Median;

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Out of line, so that a profiler can collect exactly the measured parts and
// tell the click's from the write's.
[[gnu::noinline]] void TimedMouseClick(QWidget* target, QPoint at) {
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}
[[gnu::noinline]] void TimedSignal(const std::function<void()>& raise) { raise(); }
[[gnu::noinline]] void TimedWrite(morvalen::Controls& controls, const std::string& report) {
    controls.SetText(morvalen::kReport, report);
}
[[gnu::noinline]] void RepaintAfterClick() { QCoreApplication::processEvents(); }
[[gnu::noinline]] void RepaintAfterWrite() { QCoreApplication::processEvents(); }

void MouseClick(QWidget* target, QPoint at) { QTest::mouseClick(target, Qt::LeftButton, {}, at); }

using ClickFunction = void (*)(QWidget*, QPoint);

void ClickPeriod(Morvalen& window, Index period, ClickFunction click = MouseClick) {
    QRadioButton* bar = window.Option1(period);
    click(bar, bar->rect().center());
}

void ClickWriter(Morvalen& window, Index row, ClickFunction click = MouseClick) {
    QListWidget* list = window.List1(morvalen::kNames);
    click(list->viewport(), list->visualItemRect(list->item(row)).center());
}

// Both sides of a pair are timed twice: to the return of the call, and to the
// end of the repaint that follows it.
struct Cost {
    double call = 0;
    double painted = 0;
};

// Starts from a quiet loop: a repaint still pending from the preparation would
// otherwise be paid by whichever call first paints synchronously (a button
// repaints itself at once on press and on release).
template <typename Action>
Cost Time(Action&& action, void (*repaint)(), std::chrono::milliseconds pause) {
    QCoreApplication::processEvents();
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    const Clock::time_point start = Clock::now();
    action();
    const Clock::time_point returned = Clock::now();
    repaint();
    const Clock::time_point painted = Clock::now();
    return {Micros(returned - start), Micros(painted - start)};
}

// One case: how to reach the state before the click, the click (timed when
// `timed` is set), and the report it leaves, which its partner writes.
struct Case {
    std::string name;
    std::string group;
    std::function<void(Morvalen&)> prepare;
    std::function<void(Morvalen&, bool timed)> click;
    std::string report;
};

struct Group {
    const char* name;
    const char* what;
};

// The order the summary lists them in.
constexpr Group kGroups[] = {
    {"period", "mouse click on another period: the list moves, its nested click runs"},
    {"period-again", "mouse click on the checked period: the list stays, no nested click"},
    {"period-signal", "the option group's click signal alone, no mouse: nested click runs"},
    {"writer", "mouse click on a writer of another period"},
    {"writer-select", "the writer's row selected by a program call, no mouse"},
};

std::string Named(std::string_view kind, int number) {
    std::string name(kind);
    name += '-';
    name += std::to_string(number);
    return name;
}

std::vector<Case> MakeCases(Morvalen& window, const std::vector<std::string>& reports) {
    QListWidget* list = window.List1(morvalen::kNames);
    auto* group = window.findChild<QButtonGroup*>();
    auto report = [&](Index period) { return reports.at(static_cast<std::size_t>(period)); };
    auto other = [](Index period) { return static_cast<Index>((period + 1) % 4); };
    auto clickPeriod = [](Index period) {
        return [period](Morvalen& w, bool timed) {
            ClickPeriod(w, period, timed ? TimedMouseClick : MouseClick);
        };
    };

    std::vector<Case> cases;
    for (Index period = 0; period < 4; ++period) {
        const Index before = other(period);
        cases.push_back({Named("period", period), "period",
                         [before](Morvalen& w) { ClickPeriod(w, before); }, clickPeriod(period),
                         report(period)});
        cases.push_back({Named("period-again", period), "period-again",
                         [period](Morvalen& w) { ClickPeriod(w, period); }, clickPeriod(period),
                         report(period)});
        cases.push_back({Named("period-signal", period), "period-signal",
                         [before](Morvalen& w) { ClickPeriod(w, before); },
                         [group, period](Morvalen&, bool timed) {
                             const std::function<void()> raise = [group, period] {
                                 emit group->idClicked(period);
                             };
                             if (timed)
                                 TimedSignal(raise);
                             else
                                 raise();
                         },
                         report(period)});
    }
    // A spread over the list and over all four periods.
    for (const Index row : {0, 4, 7, 13, 20, 26, 33, 39, 46, 51}) {
        const auto period = static_cast<Index>(
            morvalen::catalogue::kWriters.at(static_cast<std::size_t>(row)).code.at(0) - '0');
        const Index before = other(period);
        auto prepare = [before, row, list](Morvalen& w) {
            ClickPeriod(w, before);
            list->scrollToItem(list->item(row));
        };
        cases.push_back({Named("writer", row), "writer", prepare,
                         [row](Morvalen& w, bool timed) {
                             ClickWriter(w, row, timed ? TimedMouseClick : MouseClick);
                         },
                         report(period)});
        cases.push_back({Named("writer-select", row), "writer-select", prepare,
                         [row, list](Morvalen&, bool timed) {
                             const std::function<void()> raise = [row, list] {
                                 list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
                             };
                             if (timed)
                                 TimedSignal(raise);
                             else
                                 raise();
                         },
                         report(period)});
    }
    return cases;
}

// The controls in plain data: the handlers' own share of a period click, with
// the nested writer click raised and not, without any widget.
class PlainControls final : public morvalen::Controls {
public:
    explicit PlainControls(bool nestedClick) : nestedClick_(nestedClick) {
        for (const morvalen::catalogue::Writer& writer : morvalen::catalogue::kWriters) {
            names_.emplace_back(writer.name);
            codes_.emplace_back(writer.code);
        }
        for (std::string_view title : morvalen::catalogue::kPeriodTitles)
            titles_.emplace_back(title);
    }
    void Attach(morvalen::ClickHandlers& handlers) { handlers_ = &handlers; }

    Index ListCount(Index /*list*/) const override { return static_cast<Index>(names_.size()); }
    std::string List(Index list, Index row) const override {
        return (list == morvalen::kNames ? names_ : codes_).at(static_cast<std::size_t>(row));
    }
    Index ListIndex(Index /*list*/) const override { return selected_; }
    void SetListIndex(Index /*list*/, Index row) override {
        if (row == selected_) return;
        selected_ = row;
        if (nestedClick_) handlers_->OnWriterClick(morvalen::kNames);
    }
    std::string Text(Index /*box*/) const override { return text_; }
    void SetText(Index /*box*/, std::string_view text) override { text_.assign(text); }
    std::string Caption(Index option) const override {
        return titles_.at(static_cast<std::size_t>(option));
    }
    void SetValue(Index /*option*/) override {}

private:
    bool nestedClick_;
    morvalen::ClickHandlers* handlers_ = nullptr;
    std::vector<std::string> names_, codes_, titles_;
    Index selected_ = -1;
    std::string text_;
};

// A period click on plain controls, from another period's state, in microseconds.
double HandlersAlone(bool nestedClick, Index period) {
    PlainControls controls(nestedClick);
    morvalen::ClickHandlers handlers(controls);
    controls.Attach(handlers);
    handlers.OnPeriodClick(static_cast<Index>((period + 1) % 4));
    const Clock::time_point start = Clock::now();
    handlers.OnPeriodClick(period);
    return Micros(Clock::now() - start);
}

struct Options {
    int rounds = 21;
    int reps = 15;
    std::chrono::milliseconds pause{0};
    std::string only;
    bool uniformRows = false;
};

Options Parse(const QStringList& args) {
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (arg == "--rounds" && hasValue)
            options.rounds = args.at(++i).toInt(&ok);
        else if (arg == "--reps" && hasValue)
            options.reps = args.at(++i).toInt(&ok);
        else if (arg == "--pause" && hasValue)
            options.pause = std::chrono::milliseconds(args.at(++i).toInt(&ok));
        else if (arg == "--only" && hasValue)
            options.only = args.at(++i).toStdString();
        else if (arg == "--uniform-rows")
            options.uniformRows = true;
        else
            ok = false;
        if (!ok || options.rounds < 1 || options.reps < 1 || options.pause.count() < 0) {
            std::fprintf(stderr,
                         "click_cost: bad argument '%s'\n"
                         "usage: click_cost [--rounds N] [--reps M] [--pause MS] [--only CASE] "
                         "[--uniform-rows]\n",
                         qPrintable(arg));
            std::exit(2);
        }
    }
    return options;
}

struct Figures {
    std::vector<double> callRatio, paintedRatio, click, write, clickPainted;
};

Figures Measure(Morvalen& window, morvalen::Controls& controls, const Case& c, int reps,
                std::chrono::milliseconds pause, int round) {
    Cost click;
    Cost write;
    for (int i = 0; i < reps; ++i) {
        auto timeClick = [&] {
            c.prepare(window);
            const Cost t = Time([&] { c.click(window, true); }, RepaintAfterClick, pause);
            click.call += t.call;
            click.painted += t.painted;
        };
        auto timeWrite = [&] {
            c.prepare(window);
            const Cost t = Time([&] { TimedWrite(controls, c.report); }, RepaintAfterWrite, pause);
            write.call += t.call;
            write.painted += t.painted;
        };
        if ((round + i) % 2) {
            timeClick();
            timeWrite();
        } else {
            timeWrite();
            timeClick();
        }
    }
    return {{click.call / write.call},
            {click.painted / write.painted},
            {click.call / reps},
            {write.call / reps},
            {click.painted / reps}};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = Parse(QCoreApplication::arguments());

    Morvalen window;
    morvalen::WidgetControls controls(window);
    if (options.uniformRows) window.List1(morvalen::kNames)->setUniformItemSizes(true);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("click_cost: the window was never exposed\n", stderr);
        return 1;
    }

    std::vector<std::string> reports;
    for (Index period = 0; period < 4; ++period) {
        ClickPeriod(window, period);
        reports.push_back(controls.Text(morvalen::kReport));
    }
    const std::vector<Case> cases = MakeCases(window, reports);

    // A click must leave exactly the report its partner writes, or the pair
    // does not compare like with like.
    for (const Case& c : cases) {
        c.prepare(window);
        c.click(window, false);
        if (controls.Text(morvalen::kReport) != c.report) {
            std::fprintf(stderr, "click_cost: case %s left a different report\n", c.name.c_str());
            return 1;
        }
    }

    if (!options.only.empty()) {
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const Case& each) { return each.name == options.only; });
        if (c == cases.end()) {
            std::fprintf(stderr, "click_cost: no case '%s'; the cases are:", options.only.c_str());
            for (const Case& each : cases) std::fprintf(stderr, " %s", each.name.c_str());
            std::fputc('\n', stderr);
            return 2;
        }
        Measure(window, controls, *c, options.reps, options.pause, 0);
        return 0;
    }

    std::vector<Figures> figures(cases.size());
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Figures f =
                Measure(window, controls, cases[k], options.reps, options.pause, round);
            figures[k].callRatio.push_back(f.callRatio.front());
            figures[k].paintedRatio.push_back(f.paintedRatio.front());
            figures[k].click.push_back(f.click.front());
            figures[k].write.push_back(f.write.front());
            figures[k].clickPainted.push_back(f.clickPainted.front());
        }
    }

    std::printf(
        "click_cost: %d rounds x %d pairs per case, %d ms idle before each; medians over "
        "the rounds\n",
        options.rounds, options.reps, static_cast<int>(options.pause.count()));
    std::printf("%-18s %9s %9s %9s %9s %9s %9s\n", "case", "to return", "min-max", "to paint",
                "click us", "write us", "paint us");
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Figures& f = figures[k];
        const auto [low, high] = std::minmax_element(f.callRatio.begin(), f.callRatio.end());
        char range[32];
        std::snprintf(range, sizeof range, "%.2f-%.2f", *low, *high);
        std::printf("%-18s %9.2f %9s %9.2f %9.1f %9.1f %9.1f\n", cases[k].name.c_str(),
                    Median(f.callRatio), range, Median(f.paintedRatio), Median(f.click),
                    Median(f.write), Median(f.clickPainted));
    }

    std::printf("\nby kind: median (worst case) of the cases' click/write ratios\n");
    std::printf("%-14s %16s %16s  %s\n", "kind", "to return", "to paint", "what is clicked");
    for (const Group& g : kGroups) {
        std::vector<double> call;
        std::vector<double> painted;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            if (cases[k].group != g.name) continue;
            call.push_back(Median(figures[k].callRatio));
            painted.push_back(Median(figures[k].paintedRatio));
        }
        std::printf("%-14s %7.2f (%6.2f) %7.2f (%6.2f)  %s\n", g.name, Median(call),
                    *std::max_element(call.begin(), call.end()), Median(painted),
                    *std::max_element(painted.begin(), painted.end()), g.what);
    }

    // The same clicks' handler work with no widgets at all, interleaved the
    // same way, against the widget write of the same report.
    std::printf("\nhandlers alone on plain controls, as a share of the write (to return):\n");
    for (Index period = 0; period < 4; ++period) {
        std::vector<double> nested;
        std::vector<double> plain;
        for (int i = 0; i < options.rounds * options.reps; ++i) {
            nested.push_back(HandlersAlone(true, period));
            plain.push_back(HandlersAlone(false, period));
        }
        const double write = Median(figures[static_cast<std::size_t>(period) * 3].write);
        std::printf("  period-%d: nested click raised %.3f, not raised %.3f\n", period,
                    Median(nested) / write, Median(plain) / write);
    }
    return 0;
}
