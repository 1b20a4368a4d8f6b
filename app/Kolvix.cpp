// The program's entry: create the main window, run it, report what escapes; always exit 0.
#include "application.h"
#include "main.h"

#include <cstdlib>

// What ends the program if an exception ever escaped the handlers below: libstdc++'s own writes
// the exception's type, demangled, to the console a window program has not got, and its demangler
// and formatting are a sixth of this program. It ends the program the same way.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx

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
