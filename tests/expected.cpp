#include "expected.h"

#include "catalogue.h"

namespace morvalen::test {

int PeriodOf(Index row) {
    return catalogue::kWriters.at(static_cast<std::size_t>(row)).code[0] - '0';
}

std::string ExpectedReport(int period) {
    std::string report = "Избран период: ";
    report += catalogue::kPeriodTitles.at(static_cast<std::size_t>(period));
    report += "\r\nТворци:\r\n";
    for (const auto& writer : catalogue::kWriters) {
        if (writer.code[0] - '0' != period) continue;
        report += writer.name;
        report += "\r\n";
    }
    return report;
}

Index LastRowOf(int period) {
    Index last = -1;
    for (Index row = 0; row < Index(catalogue::kWriters.size()); ++row)
        if (PeriodOf(row) == period) last = row;
    return last;
}

}  // namespace morvalen::test
