// Files for the converter, named in UTF-8 on every system (wide names on Windows).
#pragma once

#include <cstdio>
#include <string>

// Opens for binary reading; nullptr with errno set when it cannot.
std::FILE* OpenForReading(const std::string& path);
// Standard input and output without any translation of line ends.
void UseBinaryStandardStreams();
// Whether two names lead to the same file (both must exist).
bool SameFile(const std::string& a, const std::string& b);
bool Exists(const std::string& path);

// A file written beside its target and moved into place only when all went well: until
// Commit, the target stays exactly as it was; a Replacement never committed removes its file.
class Replacement {
  public:
    explicit Replacement(std::string target);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // nullptr when the temporary file could not be made (the reason in errno).
    std::FILE* File() const { return file_; }
    // Closes and renames; false with errno set when either fails.
    bool Commit();

  private:
    std::string target_, temporary_;
    std::FILE* file_ = nullptr;
};

// The system's words for an error number.
std::string ErrorText(int error);
