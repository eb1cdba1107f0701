#ifndef MORVALEN_LOGIC_CLICK_HANDLERS_H
#define MORVALEN_LOGIC_CLICK_HANDLERS_H

#include <optional>
#include <variant>

#include "controls.h"

namespace morvalen {

// A period as the handlers hold it: a double when read from a writer's code,
// the option's Index when a period is clicked. Both compare by numeric value.
using PeriodNumber = std::variant<double, Index>;

double NumericValue(const PeriodNumber& period);

// The form's state, created with the window. The optionals are empty until
// the first click sets them.
struct FormState {
    std::optional<Index> WriterIndex;
    std::optional<PeriodNumber> PeriodIndex;
    // 1 while a writer click is being handled, up to the end of its report;
    // 0 otherwise. A period click raised inside a writer click sees the 1 and
    // leaves the writer's selection alone.
    Index ClickSource = 0;
};

// The two click handlers and the period report. They reach the controls only
// through Controls, and are written for a Click raised nested in a write of
// ListIndex or Value as much as for none.
class ClickHandlers {
public:
    explicit ClickHandlers(Controls& controls) : controls_(controls) {}

    // Click of List1: checks the selected writer's period and shows its report.
    void OnWriterClick(Index index);
    // Click of Option1: shows period `index` and selects its last writer.
    void OnPeriodClick(Index index);

    const FormState& State() const { return state_; }

private:
    void ShowPeriod();

    Controls& controls_;
    FormState state_;
};

}  // namespace morvalen

#endif
