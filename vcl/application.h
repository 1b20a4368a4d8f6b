// The application object: start-up, the main window, the message loop and error reports.
#pragma once

#include "exceptions.h"
#include "forms.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

class TApplication : public TComponent {
  public:
    TApplication();

    void Initialize();

    // Creates a form of class T. `reference` points at the new object before its construction
    // begins and is set back to null if construction fails. The first form is the main form.
    template <typename T> void CreateForm(T*& reference);

    // Shows the main form and processes messages until it is closed.
    void Run();
    // Handles the messages waiting now, then returns.
    void ProcessMessages();

    // COM on this thread, which the shell's handlers for opening documents may need; done when
    // first needed rather than for every start.
    void PrepareShell();

    // A box with the message (and a full stop where one belongs), captioned with the title.
    void ShowException(const Exception& exception);
    // Reports the exception being handled: silent for EAbort, the "Application Error" box for
    // anything outside the Exception family. Call only from a catch block.
    void HandleException();

    // Closes and destroys a form; the main form's end then no longer ends the message loop.
    void DestroyForm(TForm* form);

    TForm* MainForm() const { return mainForm_; }
    HICON Icon() const { return icon_; }
    // The program file's name up to its first ".", lower case after the first letter.
    std::wstring Title;

  private:
    void AddForm(TForm* form);
    bool PreTranslate(const MSG& message);
    void Dispatch(MSG& message);

    TForm* mainForm_ = nullptr;
    bool shellPrepared_ = false;
    HICON icon_ = nullptr;
};

extern TApplication* Application;

// The text a report shows for a message: a full stop is added unless the message is empty or
// ends in a character at or below ".".
std::wstring ExceptionReportText(const std::wstring& message);

template <typename T> void TApplication::CreateForm(T*& reference) {
    void* memory = ::operator new(sizeof(T));
    reference = static_cast<T*>(memory);
    T* form = nullptr;
    try {
        form = new (memory) T(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    std::unique_ptr<TForm> owned(form);
    try {
        form->Create();
    } catch (...) {
        reference = nullptr;
        throw; // `owned` destroys whatever part of the form was built
    }
    Own(std::move(owned));
    AddForm(form);
}
