// One line for the summary table at the end of `make bench` (tools/bench-summary reads them).
#pragma once

#include <cstdio>

// `goal` is "<= N", ">= N" or "-" for a figure kept without one.
inline void PrintFigure(const char* figure, const char* floor, double ratio, const char* goal) {
    std::printf("figure\t%s\t%s\t%.3f\t%s\n", figure, floor, ratio, goal);
}
