#ifndef MORVALEN_TESTS_EXPECTED_H
#define MORVALEN_TESTS_EXPECTED_H

#include <array>
#include <map>
#include <string>
#include <vector>

#include "controls.h"

// What the program should show, from tests/data/texts.txt: a copy typed from
// the lesson's tables, apart from the program's own data. Texts are UTF-8.
namespace morvalen::test {

struct TypedWriter {
    std::string name;
    int period = -1;
};

struct TypedTexts {
    std::map<std::string, std::string> captions;  // by control: "Label1(0)", "Frame1", ...
    std::array<std::string, 4> titles;
    std::vector<TypedWriter> writers;                 // in row order
    std::vector<std::string> task;                    // its lines
    std::array<std::vector<std::string>, 4> reports;  // their lines
};

// The typed copy, read once; a copy that cannot be read stops the test.
const TypedTexts& Typed();

// Lines joined as the program writes them, each ended by CR LF.
std::string WithLineBreaks(const std::vector<std::string>& lines);

// The task text, as shown before the first click.
std::string TaskText();
// The period of a writer's row.
int PeriodOf(Index row);
// The report of a period.
std::string ExpectedReport(int period);
// The last row of a period.
Index LastRowOf(int period);

}  // namespace morvalen::test

#endif
