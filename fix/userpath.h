// The user's own PATH (HKCU\Environment), where an installer may put the folder of
// kolvix-convert.exe: one entry added or taken away, every other entry left as it was.
#pragma once

#include <string>

namespace userpath {

// False when the registry refused; adding a folder already there changes nothing.
bool Add(const std::wstring& folder);
bool Remove(const std::wstring& folder);

} // namespace userpath
