// The exception family that handlers throw and the application object reports.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
  public:
    explicit Exception(std::wstring message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return "Exception"; }

    std::wstring Message;
};

// Stops an action silently: the message loop drops it without a box.
class EAbort : public Exception {
  public:
    EAbort() : Exception(L"Operation aborted") {}
};

class EOutOfMemory : public Exception {
  public:
    EOutOfMemory() : Exception(L"Out of memory") {}
};

// A Win32 call failed: the action that failed, then the system's own words for GetLastError.
class EOSError : public Exception {
  public:
    EOSError(const std::wstring& action, unsigned long error);
};

// Throws EOSError with the current GetLastError when a Win32 call returned failure.
[[noreturn]] void RaiseLastOSError(const std::wstring& action);
