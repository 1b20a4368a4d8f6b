/*
 * Answers whether a word is in a language's common or frequent lists. Each language's set is built
 * by wordsOf on the first lookup that needs it and then kept. Its entries are views into the list
 * text, not copies, so that text must outlive the set.
 */
#include "commonwords.h"

#include "common_words.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

namespace words {

namespace {

// The words of lists (engine/words/*.txt): between spaces and line ends, '#' to a line's end a
// comment.
std::unordered_set<std::string_view> wordsOf(std::initializer_list<std::string_view> lists) {
    std::unordered_set<std::string_view> words;
    for (const std::string_view list : lists) {
        for (std::size_t start = 0; start < list.size();) {
            // A '#' starts a comment only where a word could start; inside one, as in "a#b", it is
            // part of the word.
            if (list[start] == '#') {
                start = std::min(list.find('\n', start), list.size());
                continue;
            }
            const std::size_t end = std::min(list.find_first_of(" \n", start), list.size());
            if (end > start)
                words.insert(list.substr(start, end - start));
            start = end + 1;
        }
    }
    return words;
}

} // namespace

bool commonEnglish(std::string word) {
    // Comes before the lowering, which would make "I" and "i" alike.
    if (word.size() == 1) // "I" only as a capital
        return word == "a" || word == "A" || word == "I";
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    static const std::unordered_set<std::string_view> common =
        wordsOf({CommonEnglishWords, FrequentEnglishWords});
    return common.count(word) != 0;
}

bool commonArabic(std::string_view word) {
    static const std::unordered_set<std::string_view> common =
        wordsOf({CommonArabicWords, FrequentArabicWords});
    return common.count(word) != 0;
}

} // namespace words
