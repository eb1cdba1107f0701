#include "conversion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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
    // The number proper starts with a digit or a point: from_chars would also
    // take a second sign, "inf" or "nan".
    const std::string_view rest = text.substr(at);
    if (rest.empty() || (rest.front() != '.' && (rest.front() < '0' || rest.front() > '9')))
        return 0.0;

    double value = 0.0;
    const auto [end, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::fixed);
    if (error == std::errc::invalid_argument) return 0.0;  // a point with no digits
    // Out of range, the number is too large for a double, or too close to
    // zero for one: the nearest double is infinity, or zero. A digit other
    // than 0 before the point tells which.
    if (error == std::errc::result_out_of_range) {
        const std::string_view whole = rest.substr(0, rest.find('.'));
        value = whole.find_first_not_of('0') == std::string_view::npos
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
    }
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
