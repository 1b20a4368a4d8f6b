// The shell and COM functions the program calls, bound when first called, not at start-up.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

// Most runs never open a link, yet loading shell32 and ole32 with the program is a good part of
// its start-up time. Each pointer first holds a stand-in that loads the library from the system
// folder, puts the real function in its place and calls it. Tests may point them elsewhere.
namespace Shell32 {
extern decltype(&::ShellExecuteA) ShellExecuteA;
}
namespace Ole32 {
extern decltype(&::CoInitializeEx) CoInitializeEx;
}
