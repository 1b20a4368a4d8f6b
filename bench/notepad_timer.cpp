// Times one change of the text in Wine's Notepad, in milliseconds, for fix_typed_bench.py:
//   notepad_timer fix TEXT    the fix key, as the system tells KolvixFix of it, to TEXT in place
//   notepad_timer type TEXT   the floor: TEXT typed by SendInput into an empty Notepad
// The run itself is typed before, with real keys: the fix ignores injected ones.
#include "clock.h"
#include "win/remote.h"
#include "win/testing.h"

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    const std::wstring how = argc > 2 ? argv[1] : L"";
    const std::wstring text = argc > 2 ? argv[2] : L"";
    const HWND notepad = FindWindowW(L"Notepad", nullptr);
    const HWND edit = notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr;
    const HWND fix = FindWindowW(L"KolvixFix", nullptr);
    if ((how != L"fix" && how != L"type") || !edit || !fix) {
        std::fputs("usage: notepad_timer fix|type TEXT, with Notepad and KolvixFix running\n",
                   stderr);
        return 2;
    }
    std::vector<INPUT> keys;
    if (how == L"type") {
        SetWindowTextW(edit, L"");
        keys = UnicodeKeys(text);
    }
    const double start = Seconds();
    if (how == L"fix")
        PostMessageW(fix, WM_HOTKEY, 1, 0); // the first key KolvixFix registers has id 1
    else
        SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    while (MemoText(edit) != text)
        if (Seconds() - start > 10) {
            std::fputs("notepad_timer: the text did not come\n", stderr);
            return 1;
        }
    std::printf("%.3f\n", (Seconds() - start) * 1000);
    return 0;
}
