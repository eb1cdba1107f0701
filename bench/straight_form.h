#ifndef MORVALEN_BENCH_STRAIGHT_FORM_H
#define MORVALEN_BENCH_STRAIGHT_FORM_H

#include <QWidget>

#include <array>

class QButtonGroup;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace morvalen::bench {

// The same form written the straightforward way, as a yardstick: the same
// controls, texts, places, font and colours, with its handlers written
// straight against the widgets in Qt's own types (a report is built as one
// QString and set once; a click reads the writer's period from the catalogue).
// None of the program's own layers: no form logic, no binding, no focus mark,
// no screen reader additions.
class StraightForm final : public QWidget {
public:
    StraightForm();

    QRadioButton* Period(int k) const { return options_.at(static_cast<std::size_t>(k)); }
    QListWidget* Writers() const { return names_; }
    QPlainTextEdit* Report() const { return report_; }

private:
    void ShowPeriod(int period);

    std::array<QRadioButton*, 4> options_{};
    QButtonGroup* group_ = nullptr;
    QListWidget* names_ = nullptr;
    QListWidget* codes_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
};

}  // namespace morvalen::bench

#endif
