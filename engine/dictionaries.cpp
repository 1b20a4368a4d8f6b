// Found where Debian's hunspell-en-us and hunspell-ar put them (on Windows, in the dictionaries
// folder beside the program), or where DICPATH says.
#include "dictionaries.h"

#include "language.h"
#include "paths.h"

#include <hunspell/hunspell.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

// What was asked of words up to ShortWord bytes is kept up to about RememberedBytes; then it
// starts again, so that memory stays bounded whatever the input.
constexpr std::size_t ShortWord = 64, RememberedBytes = 4 << 20, EntryBytes = 64;

#ifdef _WIN32
constexpr char ListSeparator = ';';
#else
constexpr char ListSeparator = ':';
#endif

std::vector<std::string> dicpathFolders() {
    std::vector<std::string> folders;
    if (const std::optional<std::string> list = Environment("DICPATH")) {
        for (std::size_t start = 0; start <= list->size();) {
            const std::size_t colon = std::min(list->find(ListSeparator, start), list->size());
            if (colon > start)
                folders.push_back(list->substr(start, colon - start));
            start = colon + 1;
        }
    }
    return folders;
}

std::vector<std::string> systemFolders() {
#ifdef _WIN32
    return {Inside(ProgramFolder(), "dictionaries")};
#else
    return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts",
            "/usr/local/share/hunspell"};
#endif
}

#ifdef _WIN32
// The code page of an encoding as iconv names it; nothing for one Windows does not have.
std::optional<UINT> codePage(const std::string& encoding) {
    static const std::pair<const char*, UINT> named[] = {
        {"UTF-8", CP_UTF8}, {"utf-8", CP_UTF8}, {"UTF8", CP_UTF8}, {"CP1251", 1251},
        {"KOI8-R", 20866},  {"KOI8-U", 21866},  {"TIS-620", 874},  {"ISCII-DEVANAGARI", 57002}};
    for (const auto& [name, page] : named)
        if (encoding == name)
            return IsValidCodePage(page) ? std::optional(page) : std::nullopt;
    // ISO8859-N and ISO-8859-N: code pages 28591 to 28605, where Windows has them.
    for (const char* prefix : {"ISO8859-", "ISO-8859-"})
        if (encoding.starts_with(prefix)) {
            const int part = std::atoi(encoding.c_str() + std::strlen(prefix));
            const UINT page = 28590 + static_cast<UINT>(part);
            if (part >= 1 && part <= 15 && IsValidCodePage(page))
                return page;
        }
    return std::nullopt;
}

std::optional<std::string> recode(std::string_view text, const std::string& from,
                                  const std::string& to) {
    const std::optional<UINT> in = codePage(from), out = codePage(to);
    if (!in || !out)
        return std::nullopt;
    if (text.empty())
        return std::string();
    const int units = MultiByteToWideChar(*in, MB_ERR_INVALID_CHARS, text.data(),
                                          static_cast<int>(text.size()), nullptr, 0);
    if (units == 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(*in, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), units);
    // No nearest character for one the other encoding lacks: that is no word of it.
    const DWORD flags = *out == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lacking = FALSE;
    BOOL* lacks = *out == CP_UTF8 ? nullptr : &lacking;
    const int bytes =
        WideCharToMultiByte(*out, flags, wide.data(), units, nullptr, 0, nullptr, lacks);
    if (bytes == 0 || lacking)
        return std::nullopt;
    std::string result(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(*out, flags, wide.data(), units, result.data(), bytes, nullptr, nullptr);
    return result;
}
#else
// `text` from one encoding to another; nothing when a character has no place in the other.
std::optional<std::string> recode(std::string_view text, const std::string& from,
                                  const std::string& to) {
    const iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    char* at = out.data();
    std::size_t inLeft = text.size(), outLeft = out.size();
    const bool whole = iconv(cd, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!whole)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}
#endif

// The name hunspell opens: on Windows in its long form, which it opens by the wide name.
std::string forHunspell(const std::string& path) {
#ifdef _WIN32
    return LongName(path);
#else
    return path;
#endif
}

// The encoding iconv knows for what an affix file's SET line says (ISO8859-1 without one).
std::string encodingOf(const std::string& set) {
    if (set.empty())
        return "ISO-8859-1";
    if (set == "microsoft-cp1251")
        return "CP1251";
    if (set == "TIS620-2533")
        return "TIS-620";
    return set;
}

bool isUtf8(const std::string& encoding) {
    return encoding == "UTF-8" || encoding == "utf-8" || encoding == "UTF8";
}

// The start of a file: all of it, or its first `lines` lines (and a little more).
std::string readHead(const std::string& path, std::size_t lines, int& error) {
    std::FILE* file = OpenForReading(path);
    if (!file) {
        error = errno;
        return {};
    }
    std::string text;
    char block[1 << 16];
    std::size_t seen = 0;
    for (std::size_t got; seen < lines && (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.append(block, got);
        seen += static_cast<std::size_t>(std::count(block, block + got, '\n'));
    }
    error = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    return text;
}

// The words at the start of a word list that hunspell is asked for, to see that it can use it.
constexpr std::size_t CheckedWords = 1000;

// Why the dictionary at `base` (without .aff and .dic) cannot be used, or nothing; its
// encoding, as iconv names it, in `encoding`, and the start of its word list in `words`.
std::optional<std::string> unusable(const std::string& base, std::string& encoding,
                                    std::string& words) {
    int error = 0;
    const std::string aff = readHead(base + ".aff", SIZE_MAX, error);
    if (error)
        return base + ".aff: " + std::strerror(error);
    std::string dic = readHead(base + ".dic", CheckedWords + 1, error);
    if (error)
        return base + ".dic: " + std::strerror(error);
    // An affix file is lines of keywords; a word list starts with its number of words.
    bool keywords = false;
    std::string set;
    for (std::size_t start = aff.starts_with("\xEF\xBB\xBF") ? 3 : 0; start < aff.size();) {
        const std::size_t end = std::min(aff.find('\n', start), aff.size());
        const std::string line = aff.substr(start, end - start);
        start = end + 1;
        const std::size_t word = line.find_first_of(" \t\r");
        const std::string keyword = line.substr(0, word);
        keywords = keywords ||
                   (keyword.size() >= 2 && std::all_of(keyword.begin(), keyword.end(), [](char c) {
                        return c >= 'A' && c <= 'Z';
                    }));
        if (keyword == "SET" && word != std::string::npos) {
            const std::size_t from = line.find_first_not_of(" \t", word);
            if (from != std::string::npos)
                set = line.substr(from, line.find_first_of(" \t\r", from) - from);
        }
    }
    if (aff.empty() || aff.find('\0') != std::string::npos || !keywords)
        return base + ".aff: not a hunspell affix file";
    const std::size_t first = dic.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (dic.size() <= first || !std::isdigit(static_cast<unsigned char>(dic[first])) ||
        dic.find('\0') != std::string::npos)
        return base + ".dic: not a hunspell dictionary (its first line is not its number of words)";
    encoding = encodingOf(set);
    if (!recode("", "UTF-8", encoding))
        return base + ".aff: an encoding this system does not know: " + set;
    words = std::move(dic);
    return std::nullopt;
}

// The path of `name` without its .aff and .dic, from the first folder that has both.
std::optional<std::string> find(const std::vector<std::string>& folders, const char* name) {
    for (const std::string& folder : folders) {
        const std::string base = Inside(folder, name);
        if (IsRegularFile(base + ".aff") && IsRegularFile(base + ".dic"))
            return base;
    }
    return std::nullopt;
}

// English: the letters in either case and the apostrophe.
constexpr int EnglishSymbols = 27 + 2;
int englishSymbol(char32_t code) {
    if (code >= 'a' && code <= 'z')
        return static_cast<int>(code - 'a');
    if (code >= 'A' && code <= 'Z')
        return static_cast<int>(code - 'A');
    return code == '\'' ? 26 : EnglishSymbols - 2;
}

// Arabic: the letters from HAMZA to YEH; the vowel marks are skipped, as the dictionary does.
constexpr int ArabicSymbols = language::LastLetter - language::FirstLetter + 1 + 2;
int arabicSymbol(char32_t code) {
    if (language::IsLetter(code))
        return static_cast<int>(code - language::FirstLetter);
    if (language::IsMark(code))
        return -1;
    return ArabicSymbols - 2;
}

// Whether hunspell knows any of the words at the start of a word list (after its count).
bool knowsItsWords(const std::string& words, Speller& speller) {
    std::size_t start = words.find('\n');
    for (std::size_t tried = 0; tried < CheckedWords && start < words.size(); ++tried) {
        const std::size_t end = std::min(words.find('\n', start + 1), words.size());
        const std::string line = words.substr(start + 1, end - start - 1);
        start = end;
        const std::string word = line.substr(0, line.find_first_of("/\t\r "));
        if (!word.empty() && speller.KnowsAsStored(word))
            return true;
    }
    return false;
}

} // namespace

double LetterModel::Look(const std::string& word) {
    if (logP_.empty())
        Read();
    return Score(word) - usual_;
}

void LetterModel::Read() {
    std::vector<double> counts(static_cast<std::size_t>(symbols_ * symbols_), 0.0);
    int error = 0;
    const std::string list = readHead(dic_, SIZE_MAX, error);
    std::vector<std::string> words;
    // After the first line, the number of words.
    for (std::size_t start = list.find('\n'); start < list.size();) {
        const std::size_t end = std::min(list.find('\n', start + 1), list.size());
        const std::string line = list.substr(start + 1, end - start - 1);
        start = end;
        // Words of the language's letters only: other characters keep just the smallest
        // probability.
        std::string word = line.substr(0, line.find('/'));
        if (!isUtf8(encoding_)) {
            std::optional<std::string> decoded = recode(word, encoding_, "UTF-8");
            if (!decoded)
                continue;
            word = std::move(*decoded);
        }
        const std::vector<int> symbols = Symbols(word);
        if (symbols.size() < 3 ||
            std::find(symbols.begin(), symbols.end(), symbols_ - 2) != symbols.end())
            continue;
        for (std::size_t k = 1; k < symbols.size(); ++k)
            counts[static_cast<std::size_t>(symbols[k - 1] * symbols_ + symbols[k])] += 1;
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
            logP_[at] = std::log((counts[at] + 0.5) / (total + 0.5 * symbols_));
        }
    }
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
        const int next = d.length ? symbol_(d.code) : symbols_ - 2;
        i += d.length ? d.length : 1;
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
    return sum / static_cast<double>(symbols.size() - 1);
}

Dictionaries::Dictionaries(const std::string& english, const std::string& englishEncoding,
                           const std::string& arabic, const std::string& arabicEncoding)
    : english_(english, englishEncoding), arabic_(arabic, arabicEncoding),
      englishLetters_(english + ".dic", englishEncoding, englishSymbol, EnglishSymbols),
      arabicLetters_(arabic + ".dic", arabicEncoding, arabicSymbol, ArabicSymbols) {}

Speller::Speller(const std::string& path, std::string encoding)
    : handle_(
          Hunspell_create(forHunspell(path + ".aff").c_str(), forHunspell(path + ".dic").c_str())),
      encoding_(std::move(encoding)) {}

Speller::~Speller() {
    if (handle_)
        Hunspell_destroy(handle_);
}

bool Speller::KnowsAsStored(const std::string& word) {
    return handle_ && Hunspell_spell(handle_, word.c_str()) != 0;
}

bool Speller::Knows(const std::string& word) {
    if (const auto known = known_.find(word); known != known_.end())
        return known->second;
    bool knows = false;
    if (isUtf8(encoding_))
        knows = KnowsAsStored(word);
    else if (const std::optional<std::string> stored = recode(word, "UTF-8", encoding_))
        knows = KnowsAsStored(*stored);
    // A long word is not kept: it comes again too rarely to pay for its room.
    if (word.size() <= ShortWord) {
        if (knownBytes_ >= RememberedBytes) {
            known_.clear();
            knownBytes_ = 0;
        }
        known_.emplace(word, knows);
        knownBytes_ += word.size() + EntryBytes;
    }
    return knows;
}

Dictionaries::Loaded Dictionaries::Load(const std::optional<std::string>& folder) {
    const std::vector<std::string> asked = folder ? std::vector{*folder} : dicpathFolders();
    std::vector<std::string> folders = asked;
    if (!folder)
        for (std::string& system : systemFolders())
            folders.push_back(std::move(system));
    const std::optional<std::string> english = find(folders, language::EnglishDictionary);
    const std::optional<std::string> arabic = find(folders, language::ArabicDictionary);
    Loaded loaded;
    if (english && arabic) {
        std::string englishEncoding, arabicEncoding, englishWords, arabicWords;
        for (const auto& [base, encoding, words] :
             {std::tuple{&*english, &englishEncoding, &englishWords},
              std::tuple{&*arabic, &arabicEncoding, &arabicWords}}) {
            if (const std::optional<std::string> why = unusable(*base, *encoding, *words)) {
                loaded.problem = *why;
                loaded.error = true;
                return loaded;
            }
        }
        std::unique_ptr<Dictionaries> made(
            new Dictionaries(*english, englishEncoding, *arabic, arabicEncoding));
        // hunspell says nothing of what it could not read: it must know its own words.
        for (const auto& [base, words, speller] :
             {std::tuple{&*english, &englishWords, &made->english_},
              std::tuple{&*arabic, &arabicWords, &made->arabic_}}) {
            if (!knowsItsWords(*words, *speller)) {
                loaded.problem = *base + ": hunspell cannot use it (it knows none of its words)";
                loaded.error = true;
                return loaded;
            }
        }
        // The British one only adds words: without it, or unusable, the others serve alone.
        std::string britishEncoding, britishWords;
        if (const std::optional<std::string> british = find(folders, language::BritishDictionary);
            british && !unusable(*british, britishEncoding, britishWords)) {
            auto speller = std::make_unique<Speller>(*british, britishEncoding);
            if (knowsItsWords(britishWords, *speller))
                made->british_ = std::move(speller);
        }
        loaded.dictionaries = std::move(made);
        return loaded;
    }
    std::string where;
    for (const std::string& searched : folders)
        where += (where.empty() ? "" : ", ") + searched;
    using namespace language;
    loaded.problem =
        (!english && !arabic ? std::string("the English (") + EnglishDictionary + ") and Arabic (" +
                                   ArabicDictionary + ") dictionaries"
         : !english ? std::string("the English dictionary (") + EnglishDictionary + ")"
                    : std::string("the Arabic dictionary (") + ArabicDictionary + ")") +
        " not found in " + where;
    // Where the user said to look, a dictionary missing there is an error.
    loaded.error = !asked.empty();
    if (!loaded.error) {
#ifdef _WIN32
        loaded.problem += "; they come in the dictionaries folder of Kolvix's zip";
#else
        loaded.problem +=
            std::string("; install ") + (!english && !arabic
                                             ? std::string(EnglishPackage) + " and " + ArabicPackage
                                         : !english ? EnglishPackage
                                                    : ArabicPackage);
#endif
    }
    return loaded;
}
