// Start-up time of Kolvix.exe against a bare window program, measured from outside.
#include "win/remote.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double seconds() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// From CreateProcess to the window being visible.
double startTime(const std::wstring& program, const wchar_t* windowClass) {
    const double start = seconds();
    KolvixProcess process(program);
    HWND window = nullptr;
    while (!(window = FindProcessWindow(process.Id(), windowClass)) || !IsWindowVisible(window))
        Sleep(0);
    const double elapsed = seconds() - start;
    PostMessageW(window, WM_CLOSE, 0, 0);
    process.WaitForExit();
    return elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    const std::wstring kolvix = BuiltProgram(L"..\\app\\Kolvix.exe");
    const std::wstring bare = BuiltProgram(L"bare_window.exe");
    std::vector<double> kolvixTimes, bareTimes;
    startTime(kolvix, L"KolvixForm"); // both programs' files in the cache first
    startTime(bare, L"BareWindow");
    for (int i = 0; i < 15; ++i) {
        kolvixTimes.push_back(startTime(kolvix, L"KolvixForm"));
        bareTimes.push_back(startTime(bare, L"BareWindow"));
    }
    const double k = median(kolvixTimes), b = median(bareTimes);
    std::printf("start: Kolvix.exe visible after %.1f ms, a bare window program after %.1f ms; "
                "%.2fx the floor (medians of 15)\n",
                k * 1000, b * 1000, k / b);

    return 0;
}
