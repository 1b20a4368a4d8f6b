// The Windows benchmarks' clock, and the median of their runs.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

// Measures elapsed time as the difference between two Seconds() readings and reduces repeated runs
// to one value with Median.
inline double Seconds() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Needs at least one value; an even count gives the upper middle, so {1, 2, 3, 4} gives 3.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
