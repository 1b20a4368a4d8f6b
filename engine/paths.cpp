// Naming, opening and comparing files on POSIX systems and on Windows.
#include "paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#ifdef _WIN32
// The first call only measures, the second fills. The size is passed, so no terminating null is
// counted; an empty string or a failed call gives length 0 and an empty result.
std::wstring Wide(const std::string& utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
    return text;
}

std::string Narrow(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}
#endif

namespace {

#ifdef _WIN32
bool identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 is enough to ask for a file's information, full sharing lets it open beside other
    // users of the file, and the backup flag is what lets a folder be opened.
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool got = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return got;
}
#endif

} // namespace

std::FILE* OpenForReading(const std::string& path) {
#ifdef _WIN32
    // The narrow fopen would read the name in the code page, not as UTF-8.
    return _wfopen(Wide(path).c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

bool SameFile(const std::string& a, const std::string& b) {
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION x, y;
    // `x` and `y` are filled only when both calls succeed, so those come first. The volume and the
    // two halves of the file index together name one file.
    return identity(a, x) && identity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
#else
    struct stat x, y;
    // stat follows symbolic links, so a link and its target are the same file, as are two hard
    // links.
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
#endif
}

bool Exists(const std::string& path) {
#ifdef _WIN32
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat s;
    // A symbolic link whose target is gone does not exist by this test.
    return stat(path.c_str(), &s) == 0;
#endif
}

bool IsRegularFile(const std::string& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
#else
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
#endif
}

std::string Inside(const std::string& folder, const std::string& name) {
#ifdef _WIN32
    const bool separated = folder.ends_with('\\') || folder.ends_with('/');
    return folder + (separated ? "" : "\\") + name;
#else
    // An empty folder gets the separator too: "" and "a" give "/a".
    return folder + (folder.ends_with('/') ? "" : "/") + name;
#endif
}

std::optional<std::string> Environment(const char* name) {
#ifdef _WIN32
    const wchar_t* value = _wgetenv(Wide(name).c_str());
    if (!value)
        return std::nullopt;
    return Narrow(value);
#else
    const char* value = std::getenv(name);
    // A variable set to nothing gives an empty string, which differs from one that is not set.
    return value ? std::optional<std::string>(value) : std::nullopt;
#endif
}

#ifdef _WIN32
std::wstring ProgramPath() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        // A name that does not fit is cut and the buffer's size returned, so only a smaller length
        // is a whole name; the buffer grows from 260 to 520 and on. A failure returns 0 and ends
        // with an empty name.
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

std::string ProgramFolder() {
    const std::wstring path = ProgramPath();
    // The folder comes without its last separator: "C:\Tools\a.exe" gives "C:\Tools".
    return Narrow(path.substr(0, path.find_last_of(L"\\/")));
}

std::string LongName(const std::string& path) {
    const std::wstring given = Wide(path);
    // Asked with no buffer, the size includes the terminating null; the second call returns the
    // length without it, and the resize drops it.
    const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(given.c_str(), size, full.data(), nullptr));
    // Tested before the share, since both begin with two backslashes. "\\server\share\a" becomes
    // "\\?\UNC\server\share\a".
    if (full.starts_with(L"\\\\?\\"))
        return Narrow(full);
    if (full.starts_with(L"\\\\")) // a share: \\server\share
        return "\\\\?\\UNC\\" + Narrow(full.substr(2));
    return "\\\\?\\" + Narrow(full);
}
#endif

std::string ErrorText(int error) {
    // Takes errno's numbers, not those of GetLastError. The text is copied at once, as a later
    // strerror call may overwrite it.
    return std::strerror(error);
}
