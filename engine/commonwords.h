// The common and the frequent words of each language (engine/words/*.txt).
#pragma once

#include <string>
#include <string_view>

namespace words {

// Whether a word is one of the language's common or frequent words; one letter of English only
// if "a" or "I".
bool commonEnglish(std::string word);
bool commonArabic(std::string_view word);

} // namespace words
