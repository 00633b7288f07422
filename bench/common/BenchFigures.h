#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

// The figures every benchmark here prints, worked out one way.
namespace benchfigures {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The line the shared anchors print for runs inside one process, on stderr.
inline void printInProcess(const std::vector<double>& milliseconds)
{
    std::fprintf(stderr, "in-process: runs=%zu median_ms=%.2f min_ms=%.2f\n", milliseconds.size(), median(milliseconds),
        *std::min_element(milliseconds.begin(), milliseconds.end()));
}

} // namespace benchfigures
