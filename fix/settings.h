// KolvixFix's settings, under HKCU\Software\Kolvix, and its place in the user's Run key.
#pragma once

#include <windows.h>

namespace settings {

DWORD Read(const wchar_t* name, DWORD fallback);
// False when the registry refused it.
bool Write(const wchar_t* name, DWORD value);
// Takes every setting away (an uninstall asked to); false when the registry refused.
bool Forget();
bool StartsWithWindows();
// Adds this program, quoted, to the user's Run key, or takes it away.
bool SetStartWithWindows(bool on);

} // namespace settings
