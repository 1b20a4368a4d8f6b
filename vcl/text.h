// Small text helpers shared by the library: names into wide text, numbers into digits.
#pragma once

#include <string>
#include <string_view>

// ASCII names (of controls, classes, properties) as wide text; other bytes become '?'.
std::wstring WidenAscii(std::string_view text);
// A whole number in decimal digits (std::to_wstring would bring in the whole of wide printf).
std::wstring DecimalText(unsigned long long number);
