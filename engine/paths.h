// Files named in UTF-8 on every system (wide names on Windows): for the dictionaries, the
// converter and KolvixFix.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// Opens for binary reading; nullptr with errno set when it cannot.
std::FILE* OpenForReading(const std::string& path);
// Whether two names lead to the same file (both must exist).
bool SameFile(const std::string& a, const std::string& b);
bool Exists(const std::string& path);
bool IsRegularFile(const std::string& path);
// `name` inside `folder`, with the system's separator.
std::string Inside(const std::string& folder, const std::string& name);
// An environment variable's value in UTF-8; nothing when it is not set.
std::optional<std::string> Environment(const char* name);
#ifdef _WIN32
// UTF-8 and Windows' wide strings, each way.
std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& text);
// The running program's file, and its folder.
std::wstring ProgramPath();
std::string ProgramFolder();
// The full name with the \\?\ prefix, which takes any length and is not read in a code page.
std::string LongName(const std::string& path);
#endif

// The system's words for an error number.
std::string ErrorText(int error);
