#include "click_handlers.h"

#include <string>

#include "conversion.h"

namespace morvalen {

namespace {
constexpr std::string_view kLineBreak = "\r\n";
}

double NumericValue(const PeriodNumber& period) {
    return std::visit([](auto value) { return static_cast<double>(value); }, period);
}

void ClickHandlers::OnWriterClick(Index /*index: only List1(0) is visible*/) {
    // A list can report a click while no row is selected (on gaining focus,
    // say, or the page's list emptied): the one guard against it, for both
    // editions. There is no writer to show then; and returning before the flag is
    // set keeps it from staying at 1, which would silence every period click.
    const Index row = controls_.ListIndex(kNames);
    if (row < 0) return;

    state_.ClickSource = 1;
    state_.WriterIndex = row;
    state_.PeriodIndex = TextToNumber(controls_.List(kCodes, row));
    // May raise a period click; it finds ClickSource at 1 and returns, so the
    // list keeps the writer the user chose.
    controls_.SetValue(ToIndex(NumericValue(*state_.PeriodIndex)));
    ShowPeriod();
}

void ClickHandlers::OnPeriodClick(Index index) {
    if (state_.ClickSource == 1) return;
    // No further mark of the flag is set here: the report below clears it
    // before the list write, so a writer click raised by that write would pass
    // any such test anyway. It runs in full and writes the same report again,
    // which leaves the same text, option and row as when no click is raised.
    state_.PeriodIndex = index;
    ShowPeriod();
    controls_.SetListIndex(kNames, state_.WriterIndex.value());
}

// The report box is the only buffer: each line is appended by reading the box
// back and writing it again, so a read during the loop sees the partial report.
void ClickHandlers::ShowPeriod() {
    const Index count = controls_.ListCount(kNames);
    const double period = NumericValue(state_.PeriodIndex.value());

    std::string first = "Избран период: ";
    first += controls_.Caption(ToIndex(period));
    first += kLineBreak;
    controls_.SetText(kReport, first);
    controls_.SetText(kReport, controls_.Text(kReport) + "Творци:" + std::string(kLineBreak));

    for (Index row = 0; row < count; ++row) {
        if (TextToNumber(controls_.List(kCodes, row)) != period) continue;
        controls_.SetText(kReport, controls_.Text(kReport) + controls_.List(kNames, row) +
                                       std::string(kLineBreak));
        state_.WriterIndex = row;
    }
    // Last: this ends the writer click in progress, if any.
    state_.ClickSource = 0;
}

}  // namespace morvalen
