// The focus events come out of context, to the thread that asked for them; oleacc and COM are
// loaded there, on first use, so that they cost nothing to a KolvixFix that never watches typing.
#include "passwordfocus.h"

#include <oleacc.h>

namespace {

using FromEvent = HRESULT(WINAPI*)(HWND, DWORD, DWORD, IAccessible**, VARIANT*);
using ComStart = HRESULT(WINAPI*)(LPVOID, DWORD);
using ComStop = void(WINAPI*)();

template <typename Function> Function bound(HMODULE library, const char* name) {
    FARPROC found = library ? GetProcAddress(library, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

FromEvent fromEvent = nullptr;
thread_local std::atomic<bool>* answer = nullptr; // where the watching thread says it

// Both answers are numbers (VT_I4): nothing to free, and no oleaut32 to load for it.
bool isProtected(HWND window, LONG object, LONG child) {
    bool password = false;
    IAccessible* accessible = nullptr;
    VARIANT which{};
    if (window &&
        fromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &accessible,
                  &which) == S_OK &&
        accessible) {
        VARIANT state{};
        if (which.vt == VT_I4 && accessible->get_accState(which, &state) == S_OK) {
            if (state.vt == VT_I4)
                password = (state.lVal & STATE_SYSTEM_PROTECTED) != 0;
            else if (state.vt == VT_DISPATCH && state.pdispVal)
                state.pdispVal->Release();
        }
        accessible->Release();
    }
    return password;
}

void CALLBACK focusChanged(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                           DWORD) {
    answer->store(isProtected(window, object, child), std::memory_order_relaxed);
}

// The focus as the watch starts: no event tells of it.
HWND focusNow() {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    const HWND front = GetForegroundWindow();
    const DWORD thread = front ? GetWindowThreadProcessId(front, nullptr) : 0;
    return thread && GetGUIThreadInfo(thread, &gui) ? gui.hwndFocus : nullptr;
}

} // namespace

bool PasswordFocus::Start() {
    if (state_)
        return true;
    auto state = std::make_shared<State>();
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!started || !state->ended) {
        if (started)
            CloseHandle(started);
        return false;
    }
    std::atomic<bool> watching{false};
    thread_ = std::thread([state, started, &watching] {
        const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
        const auto comStart = bound<ComStart>(ole32, "CoInitializeEx");
        const auto comStop = bound<ComStop>(ole32, "CoUninitialize");
        fromEvent = bound<FromEvent>(oleacc, "AccessibleObjectFromEvent");
        const bool com =
            comStart && comStop && SUCCEEDED(comStart(nullptr, COINIT_APARTMENTTHREADED));
        HWINEVENTHOOK hook = nullptr;
        if (com && fromEvent) {
            answer = &state->password;
            hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, focusChanged, 0,
                                   0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
        }
        if (hook)
            state->password = isProtected(focusNow(), OBJID_CLIENT, CHILDID_SELF);
        state->thread = GetCurrentThreadId();
        watching = hook != nullptr;
        SetEvent(started);
        MSG message;
        while (hook && GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        if (hook)
            UnhookWinEvent(hook);
        if (com)
            comStop();
        SetEvent(state->ended);
    });
    WaitForSingleObject(started, INFINITE);
    CloseHandle(started);
    if (!watching) {
        thread_.join();
        return false;
    }
    state_ = std::move(state);
    return true;
}

void PasswordFocus::Stop() {
    if (!state_)
        return;
    PostThreadMessageW(state_->thread, WM_QUIT, 0, 0);
    // A program that hangs in its answer keeps the thread: it ends with the process.
    if (WaitForSingleObject(state_->ended, 1000) == WAIT_OBJECT_0)
        thread_.join();
    else
        thread_.detach();
    state_.reset();
}
