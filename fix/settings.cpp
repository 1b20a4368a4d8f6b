// The registry, read and written only for the current user.
#include "settings.h"

#include "paths.h"

#include <string>

namespace {

constexpr wchar_t SettingsKey[] = L"Software\\Kolvix";
constexpr wchar_t RunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t RunValue[] = L"Kolvix Fix";

// Holds one key under HKEY_CURRENT_USER open for as long as the object lives. A failed open leaves
// the handle null, so callers check Handle() before use.
class OpenedKey {
  public:
    explicit OpenedKey(const wchar_t* path) {
        // Creates the key when it is missing, so a first write needs no setup. KEY_SET_VALUE is
        // enough to set and delete values, not to read them.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~OpenedKey() {
        if (key_)
            RegCloseKey(key_);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    HKEY Handle() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

} // namespace

namespace settings {

// A missing value, or one that is not a DWORD, gives the fallback; reading never creates the key.
DWORD Read(const wchar_t* name, DWORD fallback) {
    DWORD value = 0, size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, SettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                        &size) == ERROR_SUCCESS
               ? value
               : fallback;
}

bool Write(const wchar_t* name, DWORD value) {
    const OpenedKey key(SettingsKey);
    return key.Handle() &&
           RegSetValueExW(key.Handle(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

// Nothing stored counts as success. The Run entry lies under another key and stays.
bool Forget() {
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// Only asks whether a string value of that name exists; its path is not compared with this
// program's.
bool StartsWithWindows() {
    return RegGetValueW(HKEY_CURRENT_USER, RunKey, RunValue, RRF_RT_REG_SZ, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

bool SetStartWithWindows(bool on) {
    const OpenedKey key(RunKey);
    if (!key.Handle())
        return false;
    if (!on)
        return RegDeleteValueW(key.Handle(), RunValue) == ERROR_SUCCESS;
    const std::wstring command = L"\"" + ProgramPath() + L"\"";
    // The size is in bytes with the terminating null: 10 characters give (10 + 1) * 2 = 22.
    return RegSetValueExW(
               key.Handle(), RunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
               static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

} // namespace settings
