// Opening, comparing and replacing files on POSIX systems and on Windows.
#include "files.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
    return text;
}

bool identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE file =
        CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    return _wfopen(wide(path).c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

void UseBinaryStandardStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool SameFile(const std::string& a, const std::string& b) {
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION x, y;
    return identity(a, x) && identity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
#else
    struct stat x, y;
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
#endif
}

bool Exists(const std::string& path) {
#ifdef _WIN32
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat s;
    return stat(path.c_str(), &s) == 0;
#endif
}

Replacement::Replacement(std::string target) : target_(std::move(target)) {
    // A new name beside the target, so that the rename stays on one file system.
    for (unsigned attempt = 0; attempt < 100 && !file_; ++attempt) {
#ifdef _WIN32
        temporary_ = target_ + ".kolvix-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(attempt);
        const HANDLE handle = CreateFileW(wide(temporary_).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
            break;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
        file_ = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
#else
        temporary_ =
            target_ + ".kolvix-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // 0666 less the umask, as for any new file; a replaced file keeps its own mode.
        const int fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        struct stat existing;
        if (stat(target_.c_str(), &existing) == 0)
            fchmod(fd, existing.st_mode & 07777);
        file_ = fdopen(fd, "wb");
#endif
    }
    if (!file_)
        temporary_.clear();
}

Replacement::~Replacement() {
    if (file_)
        std::fclose(file_);
    if (!temporary_.empty()) {
#ifdef _WIN32
        DeleteFileW(wide(temporary_).c_str());
#else
        unlink(temporary_.c_str());
#endif
    }
}

bool Replacement::Commit() {
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        const int error = errno ? errno : EIO;
        std::fclose(file);
        errno = error;
        return false;
    }
    if (std::fclose(file) != 0)
        return false;
#ifdef _WIN32
    if (!MoveFileExW(wide(temporary_).c_str(), wide(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        errno = EACCES;
        return false;
    }
#else
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return false;
#endif
    temporary_.clear();
    return true;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}
