#ifndef MORVALEN_BENCH_MEDIAN_H
#define MORVALEN_BENCH_MEDIAN_H

#include <algorithm>
#include <cstddef>
#include <vector>

namespace morvalen::bench {

// The middle of the figures; the mean of the middle two when their number is even.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace morvalen::bench

#endif
