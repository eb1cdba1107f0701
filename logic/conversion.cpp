#include "conversion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace morvalen {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

double TextToNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;

    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    // The digits and the one point the number is made of, read here: strtod
    // alone would also take a second sign, "inf", "nan", hexadecimal and an
    // exponent, and would want the locale's decimal point.
    std::string digits;
    std::size_t fraction = 0;  // digits after the point
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return 0.0;  // no digits, or a point alone

    // Written as digits and a power of ten, the number has no point for the
    // locale to read. strtod rounds it correctly: beyond the largest double
    // it gives infinity, below the smallest it gives zero.
    digits += "e-" + std::to_string(fraction);
    const double value = std::strtod(digits.c_str(), nullptr);
    return negative ? -value : value;
}

std::optional<Index> TryToIndex(double number) {
    if (std::isnan(number)) return std::nullopt;
    // Under the default rounding mode, halves go to the even neighbour.
    const double whole = std::nearbyint(number);
    if (whole < std::numeric_limits<Index>::min() || whole > std::numeric_limits<Index>::max())
        return std::nullopt;
    return static_cast<Index>(whole);
}

Index ToIndex(double number) {
    const std::optional<Index> index = TryToIndex(number);
    if (!index) {
        std::fprintf(stderr, "morvalen: internal error: %g is no control index\n", number);
        std::abort();
    }
    return *index;
}

}  // namespace morvalen
