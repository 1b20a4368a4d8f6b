// Exceptions that carry the system's error text.
#include "exceptions.h"

#include "text.h"

#include <windows.h>

namespace {
std::wstring systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate the text and store its address in
    // `text`, hence the cast. LocalFree must release that buffer, after the copy is taken.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"";
    LocalFree(text);
    // System texts usually end in a full stop and a line break, which do not belong inside a
    // longer message.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    // A code without a text gives length 0 and ends here, so the number is still reported.
    if (message.empty())
        message = L"system error " + DecimalText(error);
    return message;
}
} // namespace

EOSError::EOSError(const std::wstring& action, unsigned long error)
    : Exception(action + L": " + systemMessage(error)) {}

void RaiseLastOSError(const std::wstring& action) {
    throw EOSError(action, GetLastError());
}
