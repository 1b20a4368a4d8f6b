// A strict reader for the layout description; no platform calls, so it is fuzzed natively.
#include "layout.h"

#include "exceptions.h"

#include <cctype>
#include <climits>

void RaiseLayoutError(int line, const std::wstring& what) {
    throw Exception(L"Layout line " + DecimalText(static_cast<unsigned>(line)) + L": " + what);
}

namespace {

// The root has depth 0, so 33 levels pass and the next fails. The limit bounds the recursion here
// and in the code that walks the finished tree.
constexpr int MaxDepth = 32;

// A recursive-descent parser with a single position moving through the text. It keeps only a view,
// so the text must outlive the reader; the result holds its own strings. pos_ never passes the
// end, which keeps the substr calls valid, and the first error throws.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    LayoutObject document() {
        skipBlank();
        LayoutObject root = object(0);
        skipBlank();
        if (!atEnd())
            fail(L"text after the last 'end'");
        return root;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    // Advanced only in skipBlank, so every other method must stop at a line break and leave it
    // there.
    int line_ = 1;

    [[noreturn]] void fail(const std::wstring& what) const { RaiseLayoutError(line_, what); }
    bool atEnd() const { return pos_ >= text_.size(); }
    // At the end it gives a zero character, which matches nothing in the grammar, so most tests
    // need no separate check for the end.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    void skipSpaces() {
        // A carriage return counts as a space, so files with Windows line ends read the same.
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\r'))
            ++pos_;
    }

    // Spaces, line breaks and // comments.
    void skipBlank() {
        for (;;) {
            skipSpaces();
            if (peek() == '\n') {
                ++pos_;
                ++line_;
            } else if (text_.substr(pos_, 2) == "//") {
                while (!atEnd() && peek() != '\n')
                    ++pos_;
            } else {
                return;
            }
        }
    }

    // Leaves the line break for skipBlank to count. The end of the text also passes, so the last
    // 'end' needs no line break.
    void endOfLine() {
        skipSpaces();
        if (text_.substr(pos_, 2) == "//")
            while (!atEnd() && peek() != '\n')
                ++pos_;
        if (!atEnd() && peek() != '\n')
            fail(L"unexpected text at the end of the line");
    }

    static bool identStart(char c) {
        // The character functions are undefined for negative values, which a plain char above 127
        // can be, hence the cast here and elsewhere.
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }
    static bool identChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }

    std::string identifier(const wchar_t* what) {
        skipSpaces();
        if (!identStart(peek()))
            fail(std::wstring(L"expected ") + what);
        const std::size_t start = pos_;
        while (!atEnd() && identChar(peek()))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    void expect(char c) {
        skipSpaces();
        if (peek() != c)
            fail(std::wstring(L"expected '") + static_cast<wchar_t>(c) + L"'");
        ++pos_;
    }

    LayoutObject object(int depth) {
        if (depth > MaxDepth)
            fail(L"objects nested too deeply");
        LayoutObject result;
        result.line = line_;
        if (identifier(L"'object'") != "object")
            fail(L"expected 'object'");
        result.name = identifier(L"an object name");
        expect(':');
        result.className = identifier(L"a class name");
        endOfLine();
        for (;;) {
            skipBlank();
            if (atEnd())
                fail(L"'" + WidenAscii(result.name) + L"' has no 'end'");
            // Both are taken before the word is read: the position for going back to it, the line
            // because a list may span several lines and errors should name the one where its
            // property starts.
            const std::size_t mark = pos_;
            const int line = line_;
            const std::string word = identifier(L"a property, 'object' or 'end'");
            if (word == "end") {
                endOfLine();
                return result;
            }
            if (word == "object") {
                // Goes back so that the nested call reads the word 'object' itself. line_ needs no
                // reset, since identifier() does not cross a line break.
                pos_ = mark;
                result.children.push_back(object(depth + 1));
                continue;
            }
            LayoutProperty property;
            property.line = line;
            property.name = word;
            // A dotted name becomes one string, as in "Font.Height". A space is accepted after the
            // dot but not before it, because peek() looks directly behind the name.
            while (peek() == '.') {
                ++pos_;
                property.name += '.';
                property.name += identifier(L"a property name after '.'");
            }
            expect('=');
            property.value = value();
            endOfLine();
            result.properties.push_back(std::move(property));
        }
    }

    // The first character decides the kind, and only the member belonging to that kind is filled.
    // True and False arrive as identifiers.
    LayoutValue value() {
        skipSpaces();
        LayoutValue v;
        const char c = peek();
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            v.kind = LayoutValue::Kind::Integer;
            v.integer = integer();
        } else if (c == '\'' || c == '#') {
            v.kind = LayoutValue::Kind::String;
            v.text = string();
        } else if (identStart(c)) {
            v.kind = LayoutValue::Kind::Identifier;
            v.identifier = identifier(L"a value");
        } else if (c == '[') {
            v.kind = LayoutValue::Kind::Set;
            ++pos_;
            skipSpaces();
            // An empty set is allowed, but after a comma a name must follow, so "[a,]" fails.
            // skipSpaces keeps the whole set on one line.
            if (peek() != ']') {
                for (;;) {
                    v.names.push_back(identifier(L"a set member"));
                    skipSpaces();
                    if (peek() != ',')
                        break;
                    ++pos_;
                }
            }
            expect(']');
        } else if (c == '(') {
            v.kind = LayoutValue::Kind::List;
            ++pos_;
            for (;;) {
                // Blanks and line breaks separate the strings of a list; there are no commas. 'a'
                // 'b' gives two entries, while 'a'#9'b' without spaces is one.
                skipBlank();
                if (peek() == ')')
                    break;
                if (peek() != '\'' && peek() != '#')
                    fail(L"expected a string or ')' in the list");
                v.lines.push_back(string());
            }
            ++pos_;
        } else {
            fail(L"expected a value");
        }
        return v;
    }

    long integer() {
        const bool negative = peek() == '-';
        if (negative)
            ++pos_;
        if (!std::isdigit(static_cast<unsigned char>(peek())))
            fail(L"expected digits");
        long number = 0;
        while (std::isdigit(static_cast<unsigned char>(peek()))) {
            const int digit = peek() - '0';
            // Tests before multiplying, so the sum cannot overflow. With a LONG_MAX of 2147483647,
            // 214748364 may take a 7, as (2147483647 - 7) / 10 is 214748364, but an 8 lowers the
            // limit to 214748363 and fails.
            if (number > (LONG_MAX - digit) / 10)
                fail(L"number too large");
            number = number * 10 + digit;
            ++pos_;
        }
        // Refuses "12px" here rather than reading 12 and leaving the rest.
        if (identChar(peek()))
            fail(L"malformed number");
        // The digits are at most LONG_MAX, so the negation cannot overflow.
        return negative ? -number : number;
    }

    // 'quoted parts' and #code characters, adjacent.
    std::wstring string() {
        std::wstring result;
        for (;;) {
            if (peek() == '\'') {
                ++pos_;
                for (;;) {
                    if (atEnd() || peek() == '\n')
                        fail(L"unterminated string");
                    // A quote followed by another stands for one quote: the first is skipped and
                    // appendUtf8 takes the second, so 'it''s' gives it's. Any other character
                    // after it ends the quoted part, and '' alone gives an empty string.
                    if (peek() == '\'') {
                        ++pos_;
                        if (peek() != '\'')
                            break;
                    }
                    appendUtf8(result);
                }
            } else if (peek() == '#') {
                ++pos_;
                // integer() would accept a minus sign, so a digit is required first.
                if (!std::isdigit(static_cast<unsigned char>(peek())))
                    fail(L"expected a character code after '#'");
                const long code = integer();
                if (code > 0xFFFF)
                    fail(L"character code above 65535");
                // The code is a UTF-16 unit stored as it stands, so a character above 65535 takes
                // two codes: #55357#56832 makes U+1F600.
                result.push_back(static_cast<wchar_t>(code));
            } else {
                return result;
            }
        }
    }

    // Reads one character and advances past it. The caller must have checked that the text is not
    // at its end.
    void appendUtf8(std::wstring& out) {
        const auto lead = static_cast<unsigned char>(text_[pos_++]);
        if (lead < 0x80) {
            out.push_back(lead);
            return;
        }
        // The lead byte tells how many bytes follow. 0x80 to 0xBF only occur as following bytes,
        // so they give -1 and must be refused before `extra` is used as a shift or index.
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || lead > 0xF4)
            fail(L"text is not UTF-8");
        // Keeps the lead byte's payload bits. For C3 A9 the mask is 0x1F, leaving 3, and 3 << 6 |
        // 0x29 gives 0xE9.
        char32_t code = lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) {
            const auto next = static_cast<unsigned char>(peek());
            // At the end of the text peek() gives zero, which fails this test, so a character cut
            // short is an error too.
            if ((next & 0xC0) != 0x80)
                fail(L"text is not UTF-8");
            code = code << 6 | (next & 0x3F);
            ++pos_;
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        // Refuses a character written with more bytes than it needs, such as C0 80 for zero, as
        // well as surrogate values and those beyond Unicode's last.
        if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            fail(L"text is not UTF-8");
        if (code >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D
            // give 0xD83D and whose lower ten, 0x200, give 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(code));
        }
    }
};

} // namespace

LayoutObject ReadLayout(std::string_view text) {
    return Reader(text).document();
}

namespace {
// The As... functions all get their value through this check, so a wrong kind is reported with the
// property's line and name. The reference points into `property` and lives no longer than it.
const LayoutValue& expectKind(const LayoutProperty& property, LayoutValue::Kind kind,
                              const wchar_t* what) {
    if (property.value.kind != kind)
        RaiseLayoutError(property.line, WidenAscii(property.name) + L" needs " + what);
    return property.value;
}
} // namespace

// Checks the kind but no range; a caller with limits must test them, as TForm does for its client
// size.
long AsInteger(const LayoutProperty& property) {
    return expectKind(property, LayoutValue::Kind::Integer, L"a number").integer;
}

std::wstring AsString(const LayoutProperty& property) {
    return expectKind(property, LayoutValue::Kind::String, L"a string").text;
}

bool AsBoolean(const LayoutProperty& property) {
    // AsIdentifier returns a temporary, which the const reference keeps alive to the end of the
    // function.
    const std::string& word = AsIdentifier(property);
    if (word != "True" && word != "False")
        RaiseLayoutError(property.line, WidenAscii(property.name) + L" needs True or False");
    return word == "True";
}

std::string AsIdentifier(const LayoutProperty& property) {
    return expectKind(property, LayoutValue::Kind::Identifier, L"a name").identifier;
}

// Like AsLines, returns a reference into `property`, so the property must outlive its use.
const std::vector<std::string>& AsSet(const LayoutProperty& property) {
    return expectKind(property, LayoutValue::Kind::Set, L"a set such as [fsBold]").names;
}

const std::vector<std::wstring>& AsLines(const LayoutProperty& property) {
    return expectKind(property, LayoutValue::Kind::List, L"a list of strings").lines;
}

// Reports the full dotted name, such as Font.Height, and throws in every case; BindEvent relies on
// it not returning.
void RaiseUnknownProperty(const LayoutProperty& property, std::string_view className) {
    RaiseLayoutError(property.line,
                     WidenAscii(className) + L" has no property " + WidenAscii(property.name));
}
