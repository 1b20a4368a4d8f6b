// The application object and the single place where errors become message boxes.
#include "application.h"

#include "latebound.h"
#include "text.h"

#include <commctrl.h>

namespace {
TApplication theApplication;

std::wstring titleFromProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.find(L'.'));
    if (name.size() > 1)
        CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}
} // namespace

TApplication* Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    Title = titleFromProgramFile();
    icon_ = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
}

void TApplication::PrepareShell() {
    if (!shellPrepared_)
        shellPrepared_ = SUCCEEDED(
            Ole32::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void TApplication::AddForm(TForm* form) {
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::DestroyForm(TForm* form) {
    if (mainForm_ == form)
        mainForm_ = nullptr;
    DestroyComponent(form);
}

std::wstring ExceptionReportText(const std::wstring& message) {
    if (!message.empty() && message.back() > L'.')
        return message + L".";
    return message;
}

void TApplication::ShowException(const Exception& exception) {
    MessageBoxW(GetActiveWindow(), ExceptionReportText(exception.Message).c_str(), Title.c_str(),
                MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException() {
    // A handler may have been dragging: let the mouse go before the box appears.
    if (GetCapture())
        ReleaseCapture();
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& exception) {
        ShowException(exception);
    } catch (const std::bad_alloc&) {
        ShowException(EOutOfMemory());
    } catch (const std::exception& other) {
        const std::string what = other.what();
        MessageBoxW(GetActiveWindow(),
                    (L"An unexpected error occurred: " + WidenAscii(what)).c_str(),
                    L"Application Error", MB_OK | MB_ICONSTOP);
    } catch (...) {
        MessageBoxW(GetActiveWindow(), L"An unexpected error occurred.", L"Application Error",
                    MB_OK | MB_ICONSTOP);
    }
}

bool TApplication::PreTranslate(const MSG& message) {
    // Tab and Shift+Tab move the focus in tab order; the memos never receive a tab character.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_MENU) >= 0) {
        for (const auto& component : Components()) {
            auto* form = dynamic_cast<TForm*>(component.get());
            if (form && form->Handle() && IsChild(form->Handle(), message.hwnd)) {
                form->SelectNext(GetKeyState(VK_SHIFT) >= 0);
                return true;
            }
        }
    }
    return false;
}

void TApplication::Dispatch(MSG& message) {
    // Only our own pre-translation can throw here. No exception crosses DispatchMessageW: every
    // window procedure of ours (TWinControl::OwnWindowProc) catches and reports its own.
    bool translated = false;
    try {
        translated = PreTranslate(message);
    } catch (...) {
        HandleException();
        return;
    }
    if (!translated) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}

void TApplication::Run() {
    if (!mainForm_)
        return;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    mainForm_->Show((startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL);
    // Retrieval can fail for a moment (under Wine, for a message too large to carry): that is
    // no reason to close the window and lose its text. Only a failure that persists ends the
    // loop, reported once.
    constexpr int failuresToGiveUp = 100;
    int failures = 0;
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return;
        if (got > 0) {
            failures = 0;
            Dispatch(message);
            continue;
        }
        const DWORD error = GetLastError();
        if (++failures == failuresToGiveUp) {
            ShowException(EOSError(L"The window can no longer receive messages", error));
            return;
        }
        Sleep(10);
    }
}
