// "Eng 2 Ara" on a million characters in the real window, against the floor that the memos set:
// reading the same text and setting it into the output without converting it. Then the memory
// that converting ten million characters takes.
#include "application.h"
#include "clock.h"
#include "figure.h"
#include "main.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Seconds that one action takes, starting from an empty output.
template <typename Action> double timed(Action action) {
    Form1->Edit2->SetText(L"");
    const double start = Seconds();
    action();
    return Seconds() - start;
}

// Mistyped text in lines of 78 characters (76 and a line break), cut to the length asked for.
std::wstring mistypedText(std::size_t characters) {
    const std::wstring line =
        L"hgsghl ugd;l lvpfh fh[ ,hgd;l hgsghl ugd;l lvpfh fh[ ,hgd;l hgsghl ugd;l lvp\r\n";
    std::wstring text;
    text.reserve(characters + line.size());
    while (text.size() < characters)
        text += line;
    text.resize(characters);
    return text;
}

PROCESS_MEMORY_COUNTERS_EX memory() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    return counters;
}

} // namespace

int main() {
    Application->Initialize();
    Application->CreateForm(Form1);
    ShowWindow(Form1->Handle(), SW_SHOWNORMAL);

    Form1->Edit1->SetText(mistypedText(1000000));

    // Taken in turns, so that both see the same state of the machine.
    const int runs = 9;
    std::vector<double> floors, conversions;
    for (int i = 0; i < runs; ++i) {
        floors.push_back(timed([] { Form1->Edit2->SetText(Form1->Edit1->Text()); }));
        conversions.push_back(
            timed([] { SendMessageW(Form1->Button1->Handle(), BM_CLICK, 0, 0); }));
    }
    const double floor = Median(floors), convert = Median(conversions);
    std::printf("window: \"Eng 2 Ara\" on 1,000,000 characters: %.1f ms; reading and setting the "
                "same text: %.1f ms; %.3fx the floor (medians of %d)\n",
                convert * 1000, floor * 1000, convert / floor, runs);
    PrintFigure("\"Eng 2 Ara\" on 1,000,000 characters in the window",
                "reading and setting the same text", convert / floor, "<= 1.1");

    // Private bytes are PagefileUsage here: Wine leaves PrivateUsage at 0.
    const std::size_t characters = 10000000;
    Form1->Edit2->SetText(L"");
    Form1->Edit1->SetText(mistypedText(characters));
    const SIZE_T idle = memory().PagefileUsage;
    SendMessageW(Form1->Button1->Handle(), BM_CLICK, 0, 0);
    const SIZE_T peak = memory().PeakPagefileUsage;
    const double textBytes = static_cast<double>(characters * sizeof(wchar_t));
    std::printf(
        "memory: converting 10,000,000 characters (%.0f MB as UTF-16): private bytes %.1f MB "
        "idle with them in the input, %.1f MB at the peak: %.2fx the text over idle\n",
        textBytes / 1e6, static_cast<double>(idle) / 1e6, static_cast<double>(peak) / 1e6,
        static_cast<double>(peak - idle) / textBytes);
    PrintFigure("peak private bytes over idle, converting 10,000,000 characters", "the text's size",
                static_cast<double>(peak - idle) / textBytes, "-");
    return Form1->Edit2->Text().size() == characters ? 0 : 1;
}
