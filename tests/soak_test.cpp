// Working cycles in one Kolvix window: what the process holds must stay flat. A thousand in
// `make test`; `make soak` runs ten thousand (KOLVIX_SOAK_CYCLES).
#include "win/remote.h"
#include "win/testing.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Holdings {
    DWORD handles = 0, userObjects = 0, gdiObjects = 0;
    SIZE_T privateBytes = 0;
};

Holdings holdings(HANDLE process) {
    Holdings h;
    // Wine answers 0 for the handle count and the USER and GDI objects, and keeps the private
    // bytes in PagefileUsage (as Windows does too) rather than PrivateUsage.
    GetProcessHandleCount(process, &h.handles);
    h.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    h.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof memory);
    h.privateBytes = memory.PagefileUsage;
    return h;
}

void print(const char* when, const Holdings& h) {
    std::printf("%s: %lu handles, %lu USER objects, %lu GDI objects, %lu KiB private\n", when,
                h.handles, h.userObjects, h.gdiObjects,
                static_cast<unsigned long>(h.privateBytes / 1024));
}

} // namespace

TEST(Soak, CyclesOfPasteConvertAndCopyHoldNothingMore) {
    KolvixProcess program(BuiltProgram(L"..\\app\\Kolvix.exe"));
    const HWND window = program.WaitForWindow();
    ASSERT_NE(window, nullptr);
    const KolvixControls kolvix(window);

    // Texts from empty to ten thousand characters, with line breaks and Arabic in them.
    const std::wstring unit = L"hgsghl ugd;l\r\n\u0627\u0644\u0633\u0644\u0627\u0645 ";
    std::vector<std::wstring> texts;
    for (std::size_t size : {0u, 1u, 13u, 100u, 1000u, 10000u}) {
        std::wstring text;
        while (text.size() < size)
            text += unit;
        texts.push_back(text.substr(0, size));
    }
    auto cycle = [&](int i) {
        SetClipboardText(texts[static_cast<std::size_t>(i) % texts.size()]);
        Click(kolvix.paste);
        Click(kolvix.toArabic);
        Click(kolvix.toEnglish);
        Click(kolvix.copy);
    };
    for (int i = 0; i < 100; ++i) // let the heaps reach their working size first
        cycle(i);
    const Holdings start = holdings(program.Handle());
    const int cycles =
        std::getenv("KOLVIX_SOAK_CYCLES") ? std::atoi(std::getenv("KOLVIX_SOAK_CYCLES")) : 1000;
    const DWORD begun = GetTickCount();
    for (int i = 0; i < cycles; ++i)
        cycle(i);
    std::printf("%d cycles in %lu ms\n", cycles, GetTickCount() - begun);
    const Holdings end = holdings(program.Handle());
    print("after 100 cycles", start);
    print("after the soak", end);

    EXPECT_LE(end.handles, start.handles + 5);
    EXPECT_LE(end.userObjects, start.userObjects + 5);
    EXPECT_LE(end.gdiObjects, start.gdiObjects + 5);
    // Heaps grow in steps; past that, a few hundred bytes a cycle would show (4 MiB in 10,000).
    EXPECT_LE(end.privateBytes,
              start.privateBytes + 1024 * 1024 + 300 * static_cast<SIZE_T>(cycles));
    EXPECT_TRUE(MemoText(kolvix.input) ==
                texts[static_cast<std::size_t>(cycles - 1) % texts.size()])
        << "still working";
    EXPECT_EQ(program.Close(), 0u);
}
