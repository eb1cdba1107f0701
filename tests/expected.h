#ifndef MORVALEN_TESTS_EXPECTED_H
#define MORVALEN_TESTS_EXPECTED_H

#include <string>

#include "controls.h"

// What the program should show, worked out from the catalogue on its own.
namespace morvalen::test {

// The period of a writer's row.
int PeriodOf(Index row);
// The report of a period, each line ended by CR LF.
std::string ExpectedReport(int period);
// The last row of a period.
Index LastRowOf(int period);

}  // namespace morvalen::test

#endif
