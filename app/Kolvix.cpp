// The program's entry: create the main window, run it, report what escapes; always exit 0.
#include "application.h"
#include "main.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    } catch (const std::bad_alloc&) {
        Application->ShowException(EOutOfMemory());
    } catch (...) {
        try {
            throw Exception(L"");
        } catch (const Exception& exception) {
            Application->ShowException(exception);
        }
    }
    return 0;
}
