// Found where Debian's hunspell-en-us and hunspell-ar put them, or where DICPATH says.
#include "dictionaries.h"

#include <hunspell/hunspell.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// What was asked is kept up to this many words; then it starts again, so that memory stays
// bounded whatever the input.
constexpr std::size_t RememberedWords = 200000;

// The order is the search priority, because find stops at the first folder that has both files:
// DICPATH entries come before the fixed folders.
std::vector<std::string> systemFolders() {
    std::vector<std::string> folders;
    if (const char* path = std::getenv("DICPATH")) {
        std::string list = path;
        // Runs while start is at most the size, and ends once the last piece sets it to size + 1.
        // "/a::/b" gives "/a" (0 to 2), skips the empty piece at 3, gives "/b" (4 to 6), then
        // stops at 7.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t colon = std::min(list.find(':', start), list.size());
            if (colon > start)
                folders.push_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    for (const char* folder : {"/usr/share/hunspell", "/usr/share/myspell",
                               "/usr/share/myspell/dicts", "/usr/local/share/hunspell"})
        folders.push_back(folder);
    return folders;
}

// The path of `name` without its .aff and .dic, from the first folder that has both.
std::optional<std::string> find(const std::vector<std::string>& folders, const char* name) {
    for (const std::string& folder : folders) {
        const std::filesystem::path base = std::filesystem::path(folder) / name;
        std::error_code error;
        // The error_code overloads make a missing or unreadable folder count as having no file
        // instead of throwing, so the search goes on.
        if (std::filesystem::is_regular_file(base.string() + ".aff", error) &&
            std::filesystem::is_regular_file(base.string() + ".dic", error))
            return base.string();
    }
    return std::nullopt;
}

// English: the letters in either case and the apostrophe.
constexpr int EnglishSymbols = 27 + 2;
// Both cases share a number: 'a' and 'A' give 0, 'z' and 'Z' 25. The apostrophe is 26, other
// characters 27, and 28 stays free for the word's ends.
int englishSymbol(char32_t code) {
    if (code >= 'a' && code <= 'z')
        return static_cast<int>(code - 'a');
    if (code >= 'A' && code <= 'Z')
        return static_cast<int>(code - 'A');
    return code == '\'' ? 26 : EnglishSymbols - 2;
}

// Arabic: the letters from HAMZA to YEH; the vowel marks are skipped, as the dictionary does.
constexpr int ArabicSymbols = 42 + 2;
// HAMZA gives 0 and YEH 41, other characters 42, and 43 is left for the word's ends.
int arabicSymbol(char32_t code) {
    if (code >= 0x0621 && code <= 0x064A)
        return static_cast<int>(code - 0x0621);
    if (code >= 0x064B && code <= 0x0652)
        return -1;
    return ArabicSymbols - 2;
}

} // namespace

// Above zero, the word's letter pairs are likelier than those of the average listed word; below,
// less likely. Read leaves the table filled even when the file gives no words, so it runs once.
double LetterModel::Look(const std::string& word) {
    if (logP_.empty())
        Read();
    return Score(word) - usual_;
}

void LetterModel::Read() {
    std::vector<double> counts(static_cast<std::size_t>(symbols_ * symbols_), 0.0);
    std::ifstream list(dic_);
    std::vector<std::string> words;
    std::string line;
    std::getline(list, line); // the number of words
    while (std::getline(list, line)) {
        // Words of the language's letters only: other characters keep just the smallest
        // probability.
        std::string word = line.substr(0, line.find('/'));
        const std::vector<int> symbols = Symbols(word);
        // Fewer than three symbols means nothing stands between the two ends.
        if (symbols.size() < 3 ||
            std::find(symbols.begin(), symbols.end(), symbols_ - 2) != symbols.end())
            continue;
        // In English "cat" becomes 28, 2, 0, 19, 28 and adds one to each of four cells: 28-2, 2-0,
        // 0-19 and 19-28.
        for (std::size_t k = 1; k < symbols.size(); ++k)
            counts[static_cast<std::size_t>(symbols[k - 1] * symbols_ + symbols[k])] += 1;
        // The pair counts take every accepted word; only the first 20000 are kept to work out the
        // usual score.
        if (words.size() < 20000)
            words.push_back(std::move(word));
    }
    logP_.assign(counts.size(), 0.0);
    for (int previous = 0; previous < symbols_; ++previous) {
        double total = 0;
        for (int next = 0; next < symbols_; ++next)
            total += counts[static_cast<std::size_t>(previous * symbols_ + next)];
        for (int next = 0; next < symbols_; ++next) {
            const std::size_t at = static_cast<std::size_t>(previous * symbols_ + next);
            // The added half keeps unseen pairs above zero, so the logarithm stays finite. With 29
            // symbols, a row without counts gives 0.5 / 14.5, or 1/29, to each.
            logP_[at] = std::log((counts[at] + 0.5) / (total + 0.5 * symbols_));
        }
    }
    // Score reads logP_, so this has to wait until the whole table is filled.
    double sum = 0;
    for (const std::string& word : words)
        sum += Score(word);
    usual_ = words.empty() ? 0 : sum / static_cast<double>(words.size());
}

// The word's symbols, between the start and the end of a word.
std::vector<int> LetterModel::Symbols(const std::string& word) const {
    std::vector<int> symbols{symbols_ - 1};
    for (std::size_t i = 0; i < word.size();) {
        const Decoded d = DecodeUtf8(word, i);
        // A byte that does not decode counts as an "other" character and moves on by one, so the
        // loop always advances.
        const int next = d.length ? symbol_(d.code) : symbols_ - 2;
        i += d.length ? d.length : 1;
        // A skipped mark leaves no gap: the letters around it count as neighbours.
        if (next >= 0)
            symbols.push_back(next);
    }
    symbols.push_back(symbols_ - 1);
    return symbols;
}

// The mean log probability of each symbol after the one before it, the ends included.
double LetterModel::Score(const std::string& word) const {
    const std::vector<int> symbols = Symbols(word);
    double sum = 0;
    for (std::size_t k = 1; k < symbols.size(); ++k)
        sum += logP_[static_cast<std::size_t>(symbols[k - 1] * symbols_ + symbols[k])];
    // Dividing by the number of pairs makes long and short words comparable. The two ends are
    // always there, so the divisor is at least 1.
    return sum / static_cast<double>(symbols.size() - 1);
}

Dictionaries::Dictionaries(const std::string& english, const std::string& arabic)
    : english_(english), arabic_(arabic),
      englishLetters_(english + ".dic", englishSymbol, EnglishSymbols),
      arabicLetters_(arabic + ".dic", arabicSymbol, ArabicSymbols) {}

Speller::~Speller() {
    if (handle_)
        Hunspell_destroy(handle_);
}

bool Speller::Knows(const std::string& word) {
    if (const auto known = known_.find(word); known != known_.end())
        return known->second;
    // Loading waits until a word misses the cache, and the handle then serves every later word.
    if (!handle_)
        handle_ = Hunspell_create((path_ + ".aff").c_str(), (path_ + ".dic").c_str());
    // Emptied before the insertion, so the map never exceeds the limit; only answers are lost, the
    // dictionary stays loaded.
    if (known_.size() >= RememberedWords)
        known_.clear();
    const bool knows = Hunspell_spell(handle_, word.c_str()) != 0;
    known_.emplace(word, knows);
    return knows;
}

std::unique_ptr<Dictionaries> Dictionaries::Load(const std::optional<std::string>& folder,
                                                 std::string& missing) {
    // A given folder replaces the whole list, DICPATH included.
    const std::vector<std::string> folders = folder ? std::vector{*folder} : systemFolders();
    const std::optional<std::string> english = find(folders, "en_US");
    const std::optional<std::string> arabic = find(folders, "ar");
    // The constructor is private, so std::make_unique could not call it.
    if (english && arabic)
        return std::unique_ptr<Dictionaries>(new Dictionaries(*english, *arabic));
    std::string where;
    for (const std::string& searched : folders)
        where += (where.empty() ? "" : ", ") + searched;
    // At least one is missing here, so the last case means that only Arabic is.
    const char* packages = !english && !arabic ? "hunspell-en-us and hunspell-ar"
                           : !english          ? "hunspell-en-us"
                                               : "hunspell-ar";
    missing = std::string(!english && !arabic ? "the English (en_US) and Arabic (ar) dictionaries"
                          : !english          ? "the English dictionary (en_US)"
                                              : "the Arabic dictionary (ar)") +
              " not found in " + where + "; install " + packages;
    return nullptr;
}
