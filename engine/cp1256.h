// Windows-1256 (Arabic) bytes to and from UTF-8, without the platform's code page tables.
#pragma once

#include <string>
#include <string_view>

void AppendCp1256AsUtf8(std::string_view bytes, std::string& out);
// Every character must be one Windows-1256 has: std::invalid_argument otherwise.
void AppendUtf8AsCp1256(std::string_view utf8, std::string& out);
// Whether the byte is an Arabic letter (U+0621 to U+064A) in Windows-1256.
bool IsCp1256ArabicLetter(unsigned char byte);
