// The shell and COM functions the program calls, bound when first called, not at start-up.
//
// Most runs never open a link, yet loading shell32 and ole32 with the program is a good part of
// its start-up time. Each function's import slot is defined here and first points at a stand-in
// that loads the library from the system folder, puts the real function into the slot and calls
// it; later calls go straight through. (This is what the linker's delay-load does; mingw's
// delay-load thunks crashed under Wine.) Callers declare the functions from the Windows headers
// as usual; the program imports neither library.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

namespace {

FARPROC LibraryFunction(const wchar_t* library, const char* name) {
    const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? GetProcAddress(module, name) : nullptr;
}

HINSTANCE WINAPI BindShellExecuteA(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
HRESULT WINAPI BindCoInitializeEx(LPVOID, DWORD);

} // namespace

extern "C" {
void* shellExecuteASlot __asm__("__imp__ShellExecuteA@24") =
    reinterpret_cast<void*>(&BindShellExecuteA);
void* coInitializeExSlot __asm__("__imp__CoInitializeEx@8") =
    reinterpret_cast<void*>(&BindCoInitializeEx);
}

namespace {

// Fills the slot with the library's function, or returns null and leaves the stand-in there.
template <typename Function> Function* Bind(void*& slot, const wchar_t* library, const char* name) {
    const FARPROC found = LibraryFunction(library, name);
    if (!found)
        return nullptr;
    slot = reinterpret_cast<void*>(found);
    return reinterpret_cast<Function*>(slot);
}

HINSTANCE WINAPI BindShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                   LPCSTR directory, INT show) {
    const auto bound =
        Bind<decltype(ShellExecuteA)>(shellExecuteASlot, L"shell32.dll", "ShellExecuteA");
    if (!bound)
        return reinterpret_cast<HINSTANCE>(SE_ERR_DLLNOTFOUND);
    return bound(owner, verb, file, parameters, directory, show);
}

HRESULT WINAPI BindCoInitializeEx(LPVOID reserved, DWORD flags) {
    const auto bound =
        Bind<decltype(CoInitializeEx)>(coInitializeExSlot, L"ole32.dll", "CoInitializeEx");
    if (!bound)
        return HRESULT_FROM_WIN32(GetLastError());
    return bound(reserved, flags);
}

} // namespace
