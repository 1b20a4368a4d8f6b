// Small text helpers; no platform calls.
#include "text.h"

// Builds wide strings from ASCII bytes and unsigned numbers.
std::wstring WidenAscii(std::string_view text) {
    std::wstring wide;
    for (char c : text)
        wide.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?');
    return wide;
}

std::wstring DecimalText(unsigned long long number) {
    std::wstring digits;
    // Testing last gives zero its one digit; 42 yields 2, then 4 in front.
    do {
        digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + number % 10));
        number /= 10;
    } while (number);
    return digits;
}
