#include "conversion.h"

#include <charconv>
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double TextToNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;

    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t start = at;
    bool digits = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (IsDigit(text[at])) {
            digits = true;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;

    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + at, value,
                                              std::chars_format::fixed);
    // Only a magnitude beyond the double range fails here; such a text means "very large".
    if (error == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

std::optional<Index> TryToIndex(double number) {
    if (std::isnan(number)) return std::nullopt;
    double whole = std::floor(number);
    const double fraction = number - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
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
