// Replacing files on POSIX systems and on Windows.
#include "files.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef _WIN32
namespace {

// The temporary file to remove when a signal ends the program; null when there is none.
const char* volatile removeOnSignal = nullptr;

extern "C" void removeAndDie(int signal) {
    if (const char* path = removeOnSignal)
        unlink(path);
    // Then die of the same signal, so that the caller sees the usual status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void removeOnSignals(const char* path) {
    static const bool installed = [] {
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            struct sigaction old {};
            sigaction(signal, nullptr, &old);
            if (old.sa_handler == SIG_IGN) // as nohup or a background job asked
                continue;
            struct sigaction handler {};
            handler.sa_handler = removeAndDie;
            sigemptyset(&handler.sa_mask);
            sigaction(signal, &handler, nullptr);
        }
        return true;
    }();
    (void)installed;
    removeOnSignal = path;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether `path` is one of /proc's links to an open file (/dev/stdout leads there): those
// name a file already open, not a place to put a new one.
bool openFileLink(const std::string& path) {
    char* folder = realpath(folderOf(path).c_str(), nullptr);
    const bool proc = folder && std::string_view(folder).starts_with("/proc/");
    std::free(folder);
    return proc;
}

} // namespace

OutputFile::OutputFile(const std::string& name) {
    // Follow the links to the file they lead to.
    target_ = name;
    bool direct = false;
    struct stat existing {};
    bool exists = false;
    for (int links = 0;; ++links) {
        if (links == 40) {
            Fail(ELOOP);
            return;
        }
        if (openFileLink(target_)) {
            direct = true;
            break;
        }
        if (lstat(target_.c_str(), &existing) != 0) {
            if (errno != ENOENT) {
                Fail(errno);
                return;
            }
            break; // a new file, perhaps at a link's target
        }
        if (!S_ISLNK(existing.st_mode)) {
            exists = true;
            direct = !S_ISREG(existing.st_mode);
            break;
        }
        std::string link(static_cast<std::size_t>(existing.st_size) + 1, '\0');
        const ssize_t length = readlink(target_.c_str(), link.data(), link.size());
        if (length < 0) {
            Fail(errno);
            return;
        }
        link.resize(static_cast<std::size_t>(length));
        target_ = link.starts_with('/') ? link : folderOf(target_) + "/" + link;
    }
    if (direct) {
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || !(file_ = fdopen(fd, "wb")))
            Fail(errno);
        target_ = name;
        return;
    }
    // The shell would not write into a file the user may not write either.
    if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        Fail(errno);
        return;
    }
    intoPlace_ = exists && existing.st_nlink > 1;
    // A new name beside the target, so that the rename stays on one file system.
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary_ =
            target_ + ".kolvix-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // 0666 less the umask, as for any new file; a replaced file keeps its own mode.
        fd =
            open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        temporary_.clear();
        Fail(errno);
        return;
    }
    removeOnSignals(temporary_.c_str());
    if (exists && !intoPlace_) {
        // The owner first: changing it may clear the set-user-ID bits that the mode restores.
        struct stat made {};
        fstat(fd, &made);
        if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
            fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            const int error = errno;
            const bool group = fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
            warning_ = "could not keep its owner" + std::string(group ? "" : " and group") + " (" +
                       ErrorText(error) + "); it is now yours";
        }
        fchmod(fd, existing.st_mode & 07777);
    }
    if (!(file_ = fdopen(fd, "wb"))) {
        Fail(errno);
        close(fd);
    }
}

bool OutputFile::KeepTemporary(std::FILE*) {
    return true; // here the signals' handler removes it
}

OutputFile::~OutputFile() {
    if (file_)
        std::fclose(file_);
    if (!temporary_.empty()) {
        removeOnSignal = nullptr;
        unlink(temporary_.c_str());
    }
}

// The finished output into the file itself, so that all its names keep it. On a failure the
// whole output stays in the temporary file, and the message says where.
bool OutputFile::CopyInto() {
    const int from = open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = from < 0 ? -1 : open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int error = to < 0 ? errno : 0;
    std::string block(1 << 16, '\0');
    for (ssize_t got; !error && (got = read(from, block.data(), block.size())) != 0;) {
        if (got < 0) {
            error = errno;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t wrote =
                write(to, block.data() + done, static_cast<std::size_t>(got - done));
            if (wrote < 0) {
                error = errno;
                break;
            }
            done += wrote;
        }
    }
    if (to >= 0 && close(to) != 0 && !error)
        error = errno;
    if (from >= 0)
        close(from);
    if (error) {
        removeOnSignal = nullptr;
        Fail(error, "; the whole output is kept in " + temporary_);
        temporary_.clear();
        return false;
    }
    return true;
}
bool OutputFile::PutInPlace() {
    if (intoPlace_) {
        if (!CopyInto())
            return false;
        unlink(temporary_.c_str());
    } else if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    removeOnSignal = nullptr;
    return true;
}
#else
namespace {
bool deleteOnClose(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}
} // namespace

OutputFile::OutputFile(const std::string& name) : target_(name) {
    const std::wstring path = Wide(name);
    // A device (NUL, CON) or a pipe is written directly; a file on disk is replaced.
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
        if (fd < 0 || !(file_ = _fdopen(fd, "wb")))
            Fail(EIO);
        return;
    }
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        Fail(EACCES, " (the file is read-only)");
        return;
    }
    // A new name beside the target, so that the rename stays on one volume.
    for (unsigned attempt = 0; attempt < 100 && !file_; ++attempt) {
        temporary_ = target_ + ".kolvix-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(attempt);
        const HANDLE made = CreateFileW(Wide(temporary_).c_str(), GENERIC_WRITE | DELETE, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            temporary_.clear();
            Fail(GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT);
            return;
        }
        // Deleted when its handle closes until Commit keeps it: Ctrl+C, a closed console or
        // an ended process runs no destructor.
        goesWhenClosed_ = deleteOnClose(made, true);
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(made), _O_BINARY);
        file_ = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
        if (!file_) {
            if (fd >= 0)
                _close(fd);
            else
                CloseHandle(made);
            DeleteFileW(Wide(temporary_).c_str());
            break;
        }
    }
    if (!file_) {
        temporary_.clear();
        Fail(EIO);
    }
}

OutputFile::~OutputFile() {
    if (file_)
        std::fclose(file_);
    if (!temporary_.empty())
        DeleteFileW(Wide(temporary_).c_str());
}

bool OutputFile::KeepTemporary(std::FILE* file) {
    if (!goesWhenClosed_) // a file system without it: only an error removes the file
        return true;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return deleteOnClose(handle, false);
}

bool OutputFile::PutInPlace() {
    if (MoveFileExW(Wide(temporary_).c_str(), Wide(target_).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    Fail(EACCES);
    return false;
}
#endif

void OutputFile::Fail(int error, const std::string& what) {
    error_ = ErrorText(error) + what;
}

bool OutputFile::Commit() {
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        const int error = errno ? errno : EIO;
        std::fclose(file);
        Fail(error);
        return false;
    }
    if (!temporary_.empty() && !KeepTemporary(file)) {
        std::fclose(file);
        Fail(EIO);
        return false;
    }
    if (std::fclose(file) != 0) {
        Fail(errno);
        return false;
    }
    if (temporary_.empty()) // written directly
        return true;
    if (!PutInPlace())
        return false;
    temporary_.clear();
    return true;
}

void UseBinaryStandardStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}
