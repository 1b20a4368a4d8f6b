// Late binding of the shell and COM functions: each library is loaded on first use.
#include "latebound.h"

#include <string>

namespace {

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    // Windows 7 without its 2011 loader update refuses the flag: name the system folder instead.
    if (GetLastError() != ERROR_INVALID_PARAMETER)
        return nullptr;
    std::wstring path(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
    if (length == 0 || length >= path.size())
        return nullptr;
    path.resize(length);
    return LoadLibraryW((path + L"\\" + name).c_str());
}

// Puts the library's function into `pointer`; false, leaving the stand-in, when it cannot.
template <typename Function>
bool Bind(Function& pointer, const wchar_t* library, const char* name) {
    const HMODULE module = LoadSystemLibrary(library);
    const FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    if (!found)
        return false;
    pointer = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    return true;
}

HINSTANCE WINAPI BindShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                   LPCSTR directory, INT show) {
    if (!Bind(Shell32::ShellExecuteA, L"shell32.dll", "ShellExecuteA"))
        return reinterpret_cast<HINSTANCE>(SE_ERR_DLLNOTFOUND);
    return Shell32::ShellExecuteA(owner, verb, file, parameters, directory, show);
}

HRESULT WINAPI BindCoInitializeEx(LPVOID reserved, DWORD flags) {
    if (!Bind(Ole32::CoInitializeEx, L"ole32.dll", "CoInitializeEx"))
        return HRESULT_FROM_WIN32(GetLastError());
    return Ole32::CoInitializeEx(reserved, flags);
}

} // namespace

decltype(&::ShellExecuteA) Shell32::ShellExecuteA = &BindShellExecuteA;
decltype(&::CoInitializeEx) Ole32::CoInitializeEx = &BindCoInitializeEx;
