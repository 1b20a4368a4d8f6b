// The focus events come out of context, to the thread that asked for them; oleacc and COM are
// loaded there the first time the focus goes to what is no classic edit control, so that they
// cost nothing while only such controls are typed into (their style tells a password).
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

// Accessibility on the watching thread, loaded on first use and let go as the thread ends.
class Accessibility {
  public:
    Accessibility() = default;
    ~Accessibility() {
        if (comStarted_)
            comStop_();
    }
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    // AccessibleObjectFromEvent, or nullptr where the system has no accessibility.
    FromEvent Get() {
        if (!tried_) {
            tried_ = true;
            const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
            const auto comStart = bound<ComStart>(ole32, "CoInitializeEx");
            comStop_ = bound<ComStop>(ole32, "CoUninitialize");
            comStarted_ =
                comStart && comStop_ && SUCCEEDED(comStart(nullptr, COINIT_APARTMENTTHREADED));
            if (comStarted_)
                fromEvent_ =
                    bound<FromEvent>(LoadLibraryW(L"oleacc.dll"), "AccessibleObjectFromEvent");
        }
        return fromEvent_;
    }

  private:
    bool tried_ = false, comStarted_ = false;
    ComStop comStop_ = nullptr;
    FromEvent fromEvent_ = nullptr;
};

thread_local Accessibility* accessibility = nullptr;
thread_local std::atomic<bool>* answer = nullptr; // where the watching thread says it

// A classic edit control tells a password by its style; anything else is asked. Both answers
// are numbers (VT_I4): nothing to free, and no oleaut32 to load for it.
bool isProtected(HWND window, LONG object, LONG child) {
    if (!window)
        return false;
    wchar_t name[8] = {};
    if (object == OBJID_CLIENT && GetClassNameW(window, name, 8) && lstrcmpiW(name, L"Edit") == 0)
        return (GetWindowLongPtrW(window, GWL_STYLE) & ES_PASSWORD) != 0;
    const FromEvent fromEvent = accessibility->Get();
    bool password = false;
    IAccessible* accessible = nullptr;
    VARIANT which{};
    if (fromEvent &&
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
    answer->store(true, std::memory_order_relaxed); // not known until asked: nothing kept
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
        Accessibility asked;
        accessibility = &asked;
        answer = &state->password;
        HWINEVENTHOOK hook =
            SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, focusChanged, 0, 0,
                            WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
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
