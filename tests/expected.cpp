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
    for (std::size_t row = 0; row < catalogue::kWriters.size(); ++row)
        if (catalogue::kWriters[row].code[0] - '0' == period) last = static_cast<Index>(row);
    return last;
}

}  // namespace morvalen::test
