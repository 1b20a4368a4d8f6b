// A keyboard layout pair as data: for each key and level, what each layout types on it.
#pragma once

#include <cstddef>
#include <span>

struct LayoutKey {
    char32_t english;    // what the US layout types: ASCII
    char32_t arabic[2];  // what the Arabic layout types on the same key: one character, or LAM
                         // and an alef for a lam-alef key (arabic[1] is 0 otherwise)
    char32_t arabicForm; // the ligature character XKB names for a lam-alef key, else 0
};

// Keys on which both layouts type the same character are left out: they pass through.
using Keyboard = std::span<const LayoutKey>;

enum class LayoutDirection { ToArabic, ToEnglish };
