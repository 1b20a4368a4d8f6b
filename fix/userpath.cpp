// Read and written as the user's text, unexpanded, so that entries such as %USERPROFILE%\bin
// stay as they were; programs started afterwards are told the environment changed.
#include "userpath.h"

#include <windows.h>

#include <vector>

namespace {

// Adds or removes one folder in the user's PATH by reading the whole registry value into a list,
// changing the list and writing it all back joined by semicolons. Both operations load before they
// touch anything, and write only when the list really changes. The value's registry type travels
// with the entries, so a rewrite keeps it.
constexpr wchar_t Key[] = L"Environment";
constexpr wchar_t Value[] = L"Path";

// The same folder, whatever its case or a final backslash.
bool sameFolder(std::wstring a, std::wstring b) {
    // Both strings are copies, so trimming them never alters the stored entry.
    for (std::wstring* path : {&a, &b})
        while (!path->empty() && path->back() == L'\\')
            path->pop_back();
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

struct Path {
    std::vector<std::wstring> entries;
    DWORD type = REG_EXPAND_SZ;
};

bool read(Path& path) {
    DWORD size = 0;
    const DWORD kinds = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, Key, Value, kinds, &path.type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    // The size is in bytes, hence the division; a first call that failed otherwise is caught by
    // the second.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(HKEY_CURRENT_USER, Key, Value, kinds, &path.type, text.data(), &size);
    if (status != ERROR_SUCCESS)
        return false;
    text.resize(wcsnlen(text.c_str(), text.size()));
    // Empty pieces are dropped: "a;;b" gives a at 0, nothing at 2, b at 3, then start 5 passes the
    // size 4 and ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L';', start), text.size());
        if (end > start)
            path.entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool write(const Path& path) {
    std::wstring text;
    for (const std::wstring& entry : path.entries)
        text += (text.empty() ? L"" : L";") + entry;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // With no entries left the value is deleted, so finding it already gone counts as success
    // below.
    const LSTATUS status =
        text.empty()
            ? RegDeleteValueW(key, Value)
            : RegSetValueExW(key, Value, 0, path.type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    // The timeout keeps a window that doesn't answer from blocking this for good; the outcome
    // doesn't affect the result.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(Key),
                        SMTO_ABORTIFHUNG, 1000, nullptr);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace

namespace userpath {

bool Add(const std::wstring& folder) {
    Path path;
    if (!read(path))
        return false;
    for (const std::wstring& entry : path.entries)
        if (sameFolder(entry, folder))
            return true;
    path.entries.push_back(folder);
    return write(path);
}

bool Remove(const std::wstring& folder) {
    Path path;
    if (!read(path))
        return false;
    const std::size_t before = path.entries.size();
    // Duplicates go too, whatever their case or final backslashes.
    std::erase_if(path.entries,
                  [&folder](const std::wstring& entry) { return sameFolder(entry, folder); });
    return path.entries.size() == before || write(path);
}

} // namespace userpath
