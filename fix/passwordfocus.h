// Whether the control with the keyboard focus, in any program, is a password field by what it
// tells accessibility clients: the protected state, from which UI Automation's IsPassword comes
// for classic controls and browsers alike. Watched on a thread of its own, since another program
// may take its time to answer; the keyboard hook only reads the answer.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

class PasswordFocus {
  public:
    PasswordFocus() = default;
    ~PasswordFocus() { Stop(); }
    PasswordFocus(const PasswordFocus&) = delete;
    PasswordFocus& operator=(const PasswordFocus&) = delete;

    // False when the system refused the watch; where it has no accessibility, only classic edit
    // controls are known.
    bool Start();
    void Stop();
    bool Now() const { return state_ && state_->password.load(std::memory_order_relaxed); }

  private:
    // Shared with the thread, which may outlive a stop while a hung program keeps it.
    struct State {
        State() : ended(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
        ~State() {
            if (ended)
                CloseHandle(ended);
        }
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        std::atomic<bool> password{false};
        DWORD thread = 0;
        HANDLE ended; // set as the thread ends
    };
    std::shared_ptr<State> state_;
    std::thread thread_;
};
