// Start-up time of Kolvix.exe against the same window written by hand, and against a bare window
// program, measured from outside.
#include "clock.h"
#include "figure.h"
#include "win/remote.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// From CreateProcess to the window being visible.
double startTime(const std::wstring& program, const wchar_t* windowClass) {
    // The previous program's end is still being cleaned up for a while; a user's start comes on
    // a quiet system.
    Sleep(300);
    const double start = Seconds();
    KolvixProcess process(program);
    HWND window = nullptr;
    // Polling without a pause would take a processor from the program being timed.
    while (!(window = FindProcessWindow(process.Id(), windowClass)) || !IsWindowVisible(window))
        Sleep(1);
    const double elapsed = Seconds() - start;
    PostMessageW(window, WM_CLOSE, 0, 0);
    process.WaitForExit();
    return elapsed;
}

struct Program {
    std::wstring path;
    const wchar_t* windowClass;
    std::vector<double> times;
};

} // namespace

int main() {
    Program kolvix{BuiltProgram(L"..\\app\\Kolvix.exe"), L"KolvixForm", {}};
    Program bare{BuiltProgram(L"bare_window.exe"), L"BareWindow", {}};
    Program controls{BuiltProgram(L"bare_window_controls.exe"), L"BareWindow", {}};
    Program handwritten{BuiltProgram(L"handwritten_window.exe"), L"HandWritten", {}};
    const std::vector<Program*> programs = {&kolvix, &handwritten, &bare, &controls};
    const int runs = 31;
    for (Program* program : programs)
        startTime(program->path, program->windowClass); // every file in the cache first
    for (int i = 0; i < runs; ++i)
        for (Program* program : programs)
            program->times.push_back(startTime(program->path, program->windowClass));

    const double k = Median(kolvix.times), b = Median(bare.times), c = Median(controls.times),
                 h = Median(handwritten.times);
    std::printf("start: Kolvix.exe visible after %.1f ms, the same window hand-written on raw "
                "Win32 after %.1f ms: %.2fx (medians of %d)\n",
                k * 1000, h * 1000, k / h, runs);
    std::printf("start: Kolvix.exe visible after %.1f ms, a bare window program after %.1f ms; "
                "%.2fx the floor (medians of %d)\n",
                k * 1000, b * 1000, k / b, runs);
    std::printf("start: the bare window with Kolvix's manifest and the common controls 6.0 "
                "after %.1f ms (%.2fx the floor); Kolvix.exe is %.2fx that\n",
                c * 1000, c / b, k / c);
    PrintFigure("start, launch to the window visible", "the same window hand-written", k / h,
                "<= 1.05");
    return 0;
}
