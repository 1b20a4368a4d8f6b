// kolvix-convert in-process: options, both key sets and directions, encodings, streaming, the
// output written whole or not at all. Built natively and for Windows.
#include "console.h"
#include "convert.h"
#include "cp1256.h"
#include "dictionaries.h"
#include "files.h"
#include "implementation.h"
#include "keymap.h"
#include "stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <iconv.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Everything a stream holds, from its start wherever its position was. Blocks are appended by
// length, so NUL bytes, which UTF-16 output is full of, are kept.
std::string readAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char block[4096];
    // fread gives a short count for the last block and 0 after it, which ends the loop; a read
    // error ends it in the same way.
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, got);
    return text;
}

// Binary, so that on Windows a CRLF is seen as the two bytes it is. A file that cannot be opened
// gives an empty string, the same as an empty file, so a check for "" does not prove that the file
// exists.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes the bytes as they are and replaces what the file held. The stream is a temporary that
// closes at the end of the statement, so a run started on the next line finds the whole text on
// disk. Through a symbolic link it would write into the link's target.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The command line takes file names as UTF-8 on both systems, while path::string() on Windows
// would go through the code page and could lose Arabic names. u8string() gives the right bytes,
// but as char8_t, hence the copy into a plain string.
std::string utf8(const fs::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// What a caller of the program sees: its exit status, and everything it wrote to standard output
// and standard error, kept apart so that a test can demand silence on either.
struct Result {
    int status;
    std::string out, err;
};

// Runs the whole command in this process, with temporary files in place of the three standard
// streams. The arguments leave out the program's name. As no process is started, the environment
// and the current folder are those of the test program, which is why setDicpath can steer a run.
Result run(const std::vector<std::string>& arguments, const std::string& input = "") {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    // Needed twice over: the converter has to read from the beginning, and C allows reading after
    // writing on one stream only with a flush or a change of position between them.
    std::rewind(in);
    // The conversion runs to its end while the status is being filled in; the two strings stay
    // empty until the streams are read back below.
    Result result{KolvixConvert(arguments, in, out, err), "", ""};
    std::fflush(out);
    std::fflush(err);
    result.out = readAll(out);
    result.err = readAll(err);
    for (std::FILE* file : {in, out, err})
        std::fclose(file);
    return result;
}

#ifdef _WIN32
int processId() {
    return _getpid();
}
#else
int processId() {
    return static_cast<int>(getpid());
}
#endif

// Base of the tests that need real files. Each test has an empty folder of its own, so a test may
// count the folder's entries to prove that no temporary file was left behind.
class Folder : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test and process: the runs in each implementation, and other
        // checkouts' runs, may go side by side.
        folder = fs::temp_directory_path() /
                 ("kolvix-convert-test-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + NameOf(ActiveImplementation) + "-" + std::to_string(processId()));
        // A run that was killed leaves its folder, and a later process can be given the same
        // number; what is left there would spoil the counts of entries.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    // remove_all deletes symbolic links themselves and not what they point to, so the system's
    // dictionaries, linked into the folder by putDictionaryFile, survive this.
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// One run of the command on standard input: the options, the bytes given and the bytes expected.
// The field why names the case in a failure's message. A run is also expected to return 0 and to
// write nothing to standard error.
struct Case {
    const char* why;
    std::vector<std::string> options;
    std::string input, output;
    bool byLines = false; // --to auto's rule without dictionaries
};

// Towards English, hgsghl does not come back as it was typed. Its Arabic has a LAM followed by an
// alef in the middle, typed here by g and h, and the whole layout reads that pair as its one key,
// b: the result is hgsbl. With the key set "pairs" there is no such key, so the same two letters
// give gh. The parentheses swap because the Arabic layout types each on the other's key.
const Case cases[] = {
    {"empty input", {}, "", ""},
    {"auto: a line of English letters was meant as Arabic, an Arabic one as English",
     {},
     "hgsghl\n\u0627\u0644\u0633\u0644\u0627\u0645\n",
     "\u0627\u0644\u0633\u0644\u0627\u0645\nhgsbl\n",
     true},
    {"auto: a line with as many letters of each, or none, stays",
     {},
     "ab \u0627\u0644\n123\n",
     "ab \u0627\u0644\n123\n",
     true},
    {"the lam-alef keys and both shift levels",
     {"--to", "arabic"},
     "bB~Q",
     "\u0644\u0627\u0644\u0622\u0651\u064E"},
    {"the Arabic layout's parentheses", {"--to=arabic"}, "(a)", ")\u0634("},
    {"towards English", {"-t", "english"}, "\u0644\u0627 \u0644\u0623 )\u0634(", "b G (a)"},
    {"CRLF and a byte order mark are kept",
     {"-tarabic"},
     "\xEF\xBB\xBFhg\r\nhg\r\n",
     "\xEF\xBB\xBF\u0627\u0644\r\n\u0627\u0644\r\n"},
    {"the window's 33 pairs: lam-alef stays two keys, backslash is THAL, B stays",
     {"--keys", "pairs", "--to", "arabic"},
     "b\\B(",
     "b\u0630B("},
    {"pairs towards English", {"-k", "pairs", "-t", "english"}, "\u0644\u0627\u0630", "gh\\"},
    {"Windows-1256 both ways",
     {"--encoding", "windows-1256", "--to", "arabic"},
     "hgsghl\r\n",
     "\xC7\xE1\xD3\xE1\xC7\xE3\r\n"},
    {"Windows-1256 towards English",
     {"-e", "windows-1256"},
     "\xC7\xE1\xD3\xE1\xC7\xE3",
     "hgsbl",
     true},
};

} // namespace

TEST(KolvixConvert, CasesForBothKeySetsAndDirections) {
    for (const Case& c : cases) {
        // Adds the case's name to any failure within this turn of the loop, as all the cases share
        // the same lines of checks.
        SCOPED_TRACE(c.why);
        // A copy, since the table is const and some cases get two more options. Without
        // dictionaries the line rule just counts letters, so its results do not depend on the
        // words a system's dictionaries know.
        std::vector<std::string> options = c.options;
        // --to auto goes word by word unless told otherwise.
        if (c.byLines)
            options.insert(options.end(), {"--by", "lines"});
        const Result result = run(options, c.input);
        // The error text is printed with a wrong status, as it is what usually tells the reason.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.output);
        EXPECT_EQ(result.err, "");
    }
}

// Bad bytes are no failure: they are copied to the output, everything around them is converted,
// and one message names the place of the first. That has to hold for a line converted either way
// and for one that is left alone.
TEST(KolvixConvert, BytesThatAreNotUtf8PassThroughAndTheFirstIsNamed) {
    const struct {
        const char* why;
        std::vector<std::string> arguments;
        std::string in, out, place;
    } cases[] = {
        {"one way",
         {"--to", "arabic"},
         "ab\n\u0627x\xFF"
         "a\xC0\n",
         "\u0634\u0644\u0627\n\u0627\u0621\xFF\u0634\xC0\n",
         "2:3"},
        {"in a line that goes the other way",
         {"--by", "lines"},
         "\u0627\u0644\nhg\xFF\n",
         "hg\n\u0627\u0644\xFF\n",
         "2:3"},
        {"in a line kept as it is",
         {"--by", "lines"},
         "hg\n12 \xFE\nhg\xFF\n",
         "\u0627\u0644\n12 \xFE\n\u0627\u0644\xFF\n",
         "2:4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Result result = run(c.arguments, c.in);
        // The status stays 0, so a script does not take kept bytes for a failed conversion.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        // The whole of standard error is compared. Two of the cases have a second bad byte further
        // on, so this also shows that only the first is reported.
        EXPECT_EQ(result.err, "kolvix-convert: standard input:" + c.place +
                                  ": not UTF-8; such bytes are kept as they are\n");
    }
}

// UTF-16 as Notepad saves it: in the byte order of its mark, and back in the same.
TEST(KolvixConvert, Utf16WithAByteOrderMarkIsReadAndWrittenInItsOwnOrder) {
    // The bytes of a UTF-16 text in either order. For the letter h, 0x0068, that is 68 00 in
    // little-endian and 00 68 in big-endian. The mark U+FEFF is turned like any other unit and so
    // tells the converter which order it has.
    auto utf16 = [](std::u16string_view text, bool little) {
        std::string bytes;
        for (const char16_t unit : text) {
            const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += little ? std::string{low, high} : std::string{high, low};
        }
        return bytes;
    };
    const struct {
        const char* why;
        std::u16string in, out;
        std::string err;
    } cases[] = {
        {"letters, a line end and a character beyond the first plane",
         u"\uFEFFhgsghl\r\n\U0001F600b",
         u"\uFEFF\u0627\u0644\u0633\u0644\u0627\u0645\r\n\U0001F600\u0644\u0627", ""},
        {"a surrogate without its pair is kept, and named", u"\uFEFFhg\n\xD800g",
         u"\uFEFF\u0627\u0644\n\xD800\u0644",
         "kolvix-convert: standard input:2:1: not UTF-16; such bytes are kept as they are\n"},
    };
    for (const auto& c : cases) {
        for (const bool little : {true, false}) {
            SCOPED_TRACE(std::string(c.why) + (little ? ", little-endian" : ", big-endian"));
            const Result result = run({"--to", "arabic"}, utf16(c.in, little));
            EXPECT_EQ(result.status, 0);
            // The expected text goes through the same lambda, so the order of the bytes is checked
            // for the mark and for each letter after it, including the b that grows into two
            // units.
            EXPECT_EQ(result.out, utf16(c.out, little));
            EXPECT_EQ(result.err, c.err);
        }
    }
    // The mark is character 1, h is character 2, and the single byte left over is named as
    // character 3. It cannot form a unit, so it is put out as it came, after the converted text.
    const Result odd = run({"--to", "arabic"}, utf16(u"\uFEFFh", true) + "x");
    EXPECT_EQ(odd.out, utf16(u"\uFEFF\u0627", true) + "x") << "a last odd byte is kept";
    EXPECT_EQ(odd.err,
              "kolvix-convert: standard input:1:3: not UTF-16; such bytes are kept as they are\n");
}

// Two encodings taken for each other are told apart from merely damaged text. The same greeting is
// given in the wrong encoding each way, then in the right one, and last comes a text that is bad
// UTF-8 without looking like Arabic.
TEST(KolvixConvert, AnEncodingThatLooksLikeTheOtherIsNamed) {
    const std::string greeting =
        "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645\n";
    std::string windows1256;
    // Each Arabic letter becomes one byte, the first of them C7, and the space and the line end
    // stay ASCII.
    AppendUtf8AsCp1256(greeting, windows1256);
    // C7 would begin a two-byte sequence in UTF-8, but the E1 after it cannot continue one, so the
    // very first character is bad and the place is 1:1. No letter can be read, so nothing is
    // converted.
    const Result asUtf8 = run({"--to", "english"}, windows1256);
    EXPECT_EQ(asUtf8.out, windows1256) << "kept as it is";
    EXPECT_EQ(asUtf8.err, "kolvix-convert: standard input:1:1: not UTF-8, but it reads as "
                          "Windows-1256 (Arabic): convert it with -e windows-1256; such bytes are "
                          "kept as they are\n");
    // The other way round there is no bad byte to point at, because each byte value has a
    // character in Windows-1256. The message therefore names no line and column, and rests on the
    // bytes reading as UTF-8 with Arabic letters.
    const Result asWindows1256 = run({"--to", "english", "-e", "windows-1256"}, greeting);
    EXPECT_EQ(asWindows1256.err, "kolvix-convert: standard input: it reads as UTF-8 with Arabic "
                                 "letters, not as Windows-1256: convert it without -e "
                                 "windows-1256\n");
    const Result right = run({"--to", "english", "-e", "windows-1256"}, windows1256);
    EXPECT_EQ(right.err, "") << "Windows-1256 read as such is not doubted";
    // E9 stands fourth, after c, a and f. With only two such bytes in the text and no Arabic words
    // in them, the plain message is expected, without advice to try Windows-1256.
    EXPECT_EQ(run({"--to", "english"}, "caf\xE9 \xA9\n").err,
              "kolvix-convert: standard input:1:4: not UTF-8; such bytes are kept as they are\n")
        << "not UTF-8, and no Arabic either";
}

// The byte 80 can only continue a UTF-8 sequence, so on its own it is never valid. It must not
// take a neighbouring letter or word with it, neither in a plain conversion nor when words are
// weighed with the dictionaries.
TEST(KolvixConvert, ABadByteCostsOnlyItself) {
    const std::string meant = "\u0627\u0644\u0633\u0644\u0627\u0645 \u0627\x80 "
                              "\u0639\u0644\u064A\u0643\u0645\n";
    EXPECT_EQ(run({"--to", "arabic"}, "hgsghl h\x80 ugd;l\n").out, meant);
    // The text is typed on the English layout except for one letter that is Arabic already. The
    // words around it are converted and the alef is not turned back, so the result is the same as
    // that of the plain conversion above.
    EXPECT_EQ(run({}, "hgsghl \u0627\x80 ugd;l\n").out, meant)
        << "word by word, the Arabic letter beside it stays as its neighbours go";
    // Here the byte is glued to the front of a word. The word is still recognised as Arabic typed
    // on the English layout, while the English words of the sentence stay.
    EXPECT_EQ(run({}, "I said \x80ugd;l to him\n").out,
              "I said \x80\u0639\u0644\u064A\u0643\u0645 to him\n");
}

// Holds the command's key set "pairs" to the window's own conversion. ConvertKeys works on UTF-16
// and the command on UTF-8, so the test gives both the same characters and turns the window's
// answer into UTF-8 to compare them.
TEST(KolvixConvert, PairsGiveExactlyWhatTheWindowGives) {
    std::u16string text;
    // U+0020 to U+06FF, 1760 characters: ASCII, the scripts between and the whole Arabic block,
    // whether a key types them or not. Control characters are left out here; CR and LF are added
    // below with a character beyond the first plane.
    for (char16_t c = 0x20; c < 0x700; ++c)
        text += c;
    text += u"\r\n\U0001F600";
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A first half of a surrogate pair is taken to be followed by its second half, so text[i +
        // 1] is read without another check. That holds here, since the only surrogates are the two
        // of U+1F600 at the end.
        const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00;
        // Joins the halves into one code point. For U+1F600 they are D83D and DE00: 0x3D shifted
        // by 10 bits is 0xF400, plus 0x200 is 0xF600, plus 0x10000 is 0x1F600.
        AppendUtf8(pair ? 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00) : text[i],
                   bytes);
        // Steps over the second half as well: pair counts as 1 when it is true and as 0 otherwise.
        i += pair;
    }
    // The same text goes both ways, each time with the name of the direction for the command line
    // and the window's table for it.
    for (const auto& [to, map] : {std::pair<const char*, const KeyMap*>{"arabic", &EnglishToArabic},
                                  {"english", &ArabicToEnglish}}) {
        // The halves of a pair are looked up as units of their own here, and have to come through
        // unchanged for the joining below to give the same character again.
        const std::u16string window = ConvertKeys(text, *map);
        std::string expected;
        for (std::size_t i = 0; i < window.size(); ++i) {
            const bool pair = window[i] >= 0xD800 && window[i] < 0xDC00;
            AppendUtf8(pair ? 0x10000 + ((window[i] - 0xD800) << 10) + (window[i + 1] - 0xDC00)
                            : window[i],
                       expected);
            i += pair;
        }
        EXPECT_EQ(run({"--keys", "pairs", "--to", to}, bytes).out, expected) << to;
    }
}

// Compares a text fed in one piece with the same text cut in two at every byte. The text is chosen
// for what a cut can break: lam-alef pairs, characters of two, three and four bytes, a byte that
// is not UTF-8, a line end, and a LAM as the last letter of a line and of the input.
TEST(KolvixConvert, ASequenceSplitAtAnyPlaceOfABlockConvertsAsAWhole) {
    const std::string text = "\u0644\u0627\u2026\u0644\n\u0644\u0622\xFF\u0627h\U0001F600g\u0644";
    // The target matters for what has to be held back at a cut. Towards English a final LAM must
    // wait, because an alef after it would make the two one key; with Auto the line has to be
    // weighed as well.
    for (const Target to : {Target::Arabic, Target::English, Target::Auto}) {
        StreamConverter whole({to, Keys::Layout, Encoding::Utf8});
        std::string expected;
        // The second argument says that the input ends here. Without it the LAM at the very end
        // could be held back for an alef that never comes.
        expected += whole.Feed(text, true);
        // The text has 25 bytes, and 0 and 25 are cuts too, so there are 26 for each target. At
        // those two ends one of the pieces is empty, which must be harmless.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            StreamConverter pieces({to, Keys::Layout, Encoding::Utf8});
            std::string out;
            // At a cut of 1 this piece is the first half of LAM, and at a cut of 2 it is the whole
            // LAM whose alef comes with the next call. In both cases the converter has to remember
            // what it cannot decide yet and put it before the next piece.
            out += pieces.Feed(std::string_view(text).substr(0, cut), false);
            out += pieces.Feed(std::string_view(text).substr(cut), true);
            EXPECT_EQ(out, expected) << "cut at " << cut;
        }
    }
}

TEST(KolvixConvert, ALineLongerThanAPieceIsConvertedWholeInBoundedMemory) {
    // Lam-alef pairs across every piece boundary of a line over twice a piece long.
    std::string line;
    // Grows by 4 bytes a turn, two for LAM and two for the alef, until it is over twice MaxPiece.
    // The text has no line end, so the converter cannot wait for one before it begins to put out
    // text.
    while (line.size() < 2 * StreamConverter::MaxPiece + 10)
        line += "\u0644\u0627";
    StreamConverter converter({Target::Auto, Keys::Layout, Encoding::Utf8});
    std::string out;
    // Blocks of 64 KiB; the last is shorter, as substr stops at the end of the line. None of them
    // is marked as the last.
    for (std::size_t at = 0; at < line.size(); at += 65536)
        out += converter.Feed(std::string_view(line).substr(at, 65536), false);
    // An empty last piece ends the input, so whatever was held back until now has to come out
    // here.
    out += converter.Feed({}, true);
    // Each pair of 4 bytes is typed by the one key b. A pair torn apart at a boundary would show
    // up as g and h, and a lost or repeated piece as a wrong length.
    EXPECT_EQ(out, std::string(line.size() / 4, 'b'));
}

// Checks the table of Windows-1256 in two ways: each byte has to come back from UTF-8 as itself,
// and the UTF-8 has to be what the system's own converter gives.
TEST(KolvixConvert, EveryWindows1256ByteIsTheSystemsCharacter) {
    std::string all;
    // An int, since a counter of one byte could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::string text, back;
    AppendCp1256AsUtf8(all, text);
    AppendUtf8AsCp1256(text, back);
    // Coming back whole means that no two bytes share a character: a shared one could return to
    // only one of them.
    EXPECT_EQ(back, all);
#ifdef _WIN32
    std::wstring wide(256, L'\0');
    // Windows converts between code pages by way of UTF-16. Each byte of this code page gives one
    // unit, so 256 units are enough.
    MultiByteToWideChar(1256, 0, all.data(), 256, wide.data(), 256);
    std::string expected(1024, '\0');
    // The call returns how many bytes it wrote, and the string is cut to that. None of these
    // characters takes more than 3 bytes, so at most 768 of the 1024 are used.
    expected.resize(static_cast<std::size_t>(WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), 256, expected.data(), 1024, nullptr, nullptr)));
#else
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open("UTF-8", "CP1256");
    std::string expected(1024, '\0');
    char* from = all.data();
    char* to = expected.data();
    std::size_t fromLeft = all.size(), toLeft = expected.size();
    // iconv moves both pointers and lowers both counts as it goes, so afterwards toLeft is the
    // room that was not used, and the size less toLeft is what was written.
    iconv(cd, &from, &fromLeft, &to, &toLeft);
    iconv_close(cd);
    expected.resize(expected.size() - toLeft);
#endif
    EXPECT_EQ(text, expected);
}

// Two inputs go one after the other into one output, each in its own direction, as no direction is
// given: the keys of the first become Arabic, and the Arabic letters of the second become "hello".
// The second input and the output have Arabic names, so file names must pass as UTF-8.
TEST_F(Folder, FilesInTurnIntoAnOutputNamedInArabic) {
    writeFile(folder / "one.txt", "hgsghl\n");
    writeFile(folder / u8"\u0645\u0644\u0641.txt", "\u0627\u062B\u0645\u0645\u062E\n");
    const fs::path out = folder / u8"\u0646\u0627\u062A\u062C.txt";
    // The option comes after the file names, so options and files may be mixed on the command
    // line.
    const Result result =
        run({utf8(folder / "one.txt"), utf8(folder / u8"\u0645\u0644\u0641.txt"), "-o", utf8(out)});
    EXPECT_EQ(result.status, 0) << result.err;
    // With an output file, nothing may go to standard output as well.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(out), "\u0627\u0644\u0633\u0644\u0627\u0645\nhello\n");
}

// The output has to be replaced only when everything went well. A failure halfway must leave the
// old file untouched, and neither a failed run nor a good one may leave a temporary file in the
// folder.
TEST_F(Folder, AFailedRunLeavesTheOutputAsItWasAndNoTemporaryFile) {
    const fs::path out = folder / "out.txt";
    writeFile(out, "the old output");
    writeFile(folder / "in.txt", "hgsghl\n");
    // The file that can be read is named first, so there is already converted text when the second
    // turns out not to exist. That text must not reach out.txt.
    const Result result =
        run({"-o", utf8(out), utf8(folder / "in.txt"), utf8(folder / "missing.txt")});
    EXPECT_EQ(result.status, 1);
    // Only the name and the colon are looked for; what follows is the reason the system gives.
    EXPECT_NE(result.err.find("missing.txt: "), std::string::npos) << result.err;
    EXPECT_EQ(readFile(out), "the old output");
    // Two entries are out.txt and in.txt; a temporary file would be a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    // The same output and input without the file that does not exist: now the old text gives way,
    // so the failure above left nothing behind that blocks a later run.
    EXPECT_EQ(run({"-o", utf8(out), utf8(folder / "in.txt")}).status, 0);
    EXPECT_EQ(readFile(out), "\u0627\u0644\u0633\u0644\u0627\u0645\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

// Writing over a file that is also read would destroy the input, so such a run is turned down
// before anything is written.
TEST_F(Folder, AnOutputThatIsAlsoAnInputIsRefused) {
    const fs::path in = folder / "in.txt";
    writeFile(in, "hg\n");
    // The output is spelled with a "." in its path, so the two names differ as text but lead to
    // the same file. Comparing the strings would not notice that.
    const Result result = run({utf8(in), "--output", utf8(folder / "." / "in.txt")});
    EXPECT_EQ(result.status, 1);
    // The message uses the name as it was given for the output, with the dot in it.
    EXPECT_EQ(result.err, "kolvix-convert: " + utf8(folder / "." / "in.txt") +
                              ": is also an input; write to another file\n");
    EXPECT_EQ(readFile(in), "hg\n");
}

#ifdef _WIN32
// Windows' own habits: a device is written, not replaced; a read-only file is refused.
TEST_F(Folder, OutputOntoTheNullDeviceAndOntoAReadOnlyFile) {
    writeFile(folder / "in.txt", "hgsghl\r\n");
    // NUL is a device, not a file. Writing a temporary file beside it and renaming that over it
    // cannot work, so the output has to be opened and written directly.
    const Result null = run({"-o", "NUL", utf8(folder / "in.txt")});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_EQ(null.err, "");
    EXPECT_FALSE(fs::exists(fs::current_path() / "NUL.kolvix-0")) << "no temporary file beside it";

    const fs::path kept = folder / "kept.txt";
    writeFile(kept, "the old output");
    // Taking away all write permissions sets the read-only attribute on Windows.
    fs::permissions(kept, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Result readOnly = run({"-o", utf8(kept), utf8(folder / "in.txt")});
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_EQ(readOnly.err,
              "kolvix-convert: " + utf8(kept) + ": Permission denied (the file is read-only)\n");
    EXPECT_EQ(readFile(kept), "the old output");
    // Only in.txt and kept.txt: the refusal leaves no temporary file either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    // Windows refuses to delete a read-only file, and TearDown has to remove the folder.
    fs::permissions(kept, fs::perms::owner_write, fs::perm_options::add);
}
#endif

#ifdef _WIN32
// What a new console of this process shows, line by line, without the spaces that fill a line.
std::vector<std::wstring> consoleLines(HANDLE console, int lines) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // The width of the console's buffer is needed to read whole rows; it belongs to the console
    // and is not a constant.
    GetConsoleScreenBufferInfo(console, &info);
    std::vector<std::wstring> shown;
    // Rows are counted from the top of the buffer, so the caller needs a console on which nothing
    // else was written before.
    for (SHORT row = 0; row < lines; ++row) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD got = 0;
        // Reads the characters that stand in the row's cells, in UTF-16. The cells hold what is
        // really shown, so text that was put out through the wrong code page would be seen here as
        // wrong characters.
        ReadConsoleOutputCharacterW(console, line.data(), static_cast<DWORD>(line.size()),
                                    COORD{0, row}, &got);
        line.resize(got);
        // For a row of spaces find_last_not_of gives npos, and npos + 1 wraps round to 0, so the
        // row becomes an empty string.
        shown.push_back(line.substr(0, line.find_last_not_of(L' ') + 1));
    }
    return shown;
}

// A console shows characters, whatever its code page: Arabic, not question marks.
TEST(KolvixConvert, OutputToAConsoleShowsTheCharacters) {
    // The same Arabic or English is expected whatever the encoding of the input, as a console is
    // given characters. The UTF-16 input holds a NUL in its last unit, so its length, 14 bytes, is
    // given: the mark, five letters and the line end, two bytes each. Its mark is expected on the
    // console too, before "hello".
    const struct {
        const char* why;
        std::vector<std::string> options;
        std::string input;
        std::wstring shown;
    } cases[] = {
        {"UTF-8", {"--to", "arabic"}, "hgsghl\n", L"\u0627\u0644\u0633\u0644\u0627\u0645"},
        {"Windows-1256",
         {"-e", "windows-1256", "--to", "arabic"},
         "hgsghl\r\n",
         L"\u0627\u0644\u0633\u0644\u0627\u0645"},
        {"UTF-16, big-endian",
         {"--to", "english"},
         std::string("\xFE\xFF\x06\x27\x06\x2B\x06\x45\x06\x45\x06\x2E\x00\n", 14),
         L"\uFEFFhello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A process can have only one console, so the old one is let go before a new one is made.
        // Each case then begins on an empty buffer and its output is in row 0.
        FreeConsole();
        ASSERT_TRUE(AllocConsole());
        // Opened for reading as well, because consoleLines reads the buffer back through the same
        // handle. Binary, so that the C library does not change line ends on the way.
        std::FILE* console = _wfopen(L"CONOUT$", L"r+b");
        ASSERT_NE(console, nullptr);
        std::FILE* in = std::tmpfile();
        std::fwrite(c.input.data(), 1, c.input.size(), in);
        std::rewind(in);
        // Both output and messages go to the console. An unexpected message would stand among the
        // text that is checked.
        EXPECT_EQ(KolvixConvert(c.options, in, console, console), 0);
        // Text still in the stream's buffer would not be on the console yet when its cells are
        // read.
        std::fflush(console);
        // The Windows handle under the C stream, reached through its file descriptor. It stays
        // owned by the stream, so it is not closed separately.
        EXPECT_EQ(consoleLines(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(console))), 1)[0],
                  c.shown);
        std::fclose(in);
        // Closed before the next turn frees the console that this stream belongs to.
        std::fclose(console);
    }
    // A character cut between two writes, and a message naming a file in Arabic.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    std::FILE* console = _wfopen(L"CONOUT$", L"r+b");
    ASSERT_NE(console, nullptr);
    Sink sink(console);
    ASSERT_TRUE(sink.IsConsole());
    // Seven bytes: two for the Arabic letter, four for the face and one for the line end. Put one
    // at a time, no character except the line end is complete in a single write, so the sink has
    // to collect the bytes until it can show a whole one.
    const std::string text = "\u0639\U0001F600\n";
    for (const char byte : text)
        EXPECT_TRUE(sink.Put(std::string_view(&byte, 1)));
    std::FILE* in = std::tmpfile();
    // The file does not exist, so the status is 1 and the message goes to the console, into the
    // row after the text above. The empty input is not what is converted here, since a file is
    // named.
    EXPECT_EQ(KolvixConvert({"\u0645\u0644\u0641.txt"}, in, console, console), 1);
    std::fflush(console);
    const std::vector<std::wstring> shown =
        consoleLines(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(console))), 2);
    // Only the first unit is compared, and the row's length below covers the face.
    EXPECT_EQ(shown[0].substr(0, 1), L"\u0639");
    // One unit for the Arabic letter and two for the face, 1 + 2 = 3. If its four bytes had been
    // shown one by one, there would be more.
    EXPECT_EQ(shown[0].size(), 3u) << "the face, as one surrogate pair";
    EXPECT_EQ(shown[1], L"kolvix-convert: \u0645\u0644\u0641.txt: No such file or directory");
    std::fclose(in);
    std::fclose(console);
    // Leaves the process without a console, so later tests do not write into the one made here.
    FreeConsole();
}
#endif

TEST(KolvixConvert, UsageErrorsShowTheUsageAndHelpAndVersionAnswer) {
    // Each entry is a command line that cannot be run and the first line of the answer. Between
    // them are a wrong value, an unknown option in its short and its long form, an argument left
    // out, empty or given where none belongs, and options that do not go together.
    const struct {
        std::vector<std::string> arguments;
        std::string first;
    } wrong[] = {
        {{"--to", "up"},
         "kolvix-convert: invalid argument 'up' for '--to'; valid: arabic, english, auto\n"},
        {{"--keys=all"},
         "kolvix-convert: invalid argument 'all' for '--keys'; valid: layout, pairs\n"},
        {{"-x"}, "kolvix-convert: invalid option -- 'x'\n"},
        {{"--colour"}, "kolvix-convert: unrecognized option '--colour'\n"},
        {{"-o"}, "kolvix-convert: option '--output' requires an argument\n"},
        {{"-o", ""}, "kolvix-convert: option '--output' needs a file name, not an empty one\n"},
        {{"--help=x"}, "kolvix-convert: option '--help' doesn't allow an argument\n"},
        {{"--by=chars"},
         "kolvix-convert: invalid argument 'chars' for '--by'; valid: words, lines\n"},
        {{"--to", "arabic", "--by", "lines"},
         "kolvix-convert: option '--by' goes with '--to auto' only\n"},
        {{"--keys", "pairs", "--by", "words"},
         "kolvix-convert: word by word ('--by words') needs '--keys layout'\n"},
    };
    for (const auto& w : wrong) {
        const Result result = run(w.arguments);
        // Status 2 stands for a wrong command line, while a file that cannot be opened gives 1, so
        // a script can tell the two apart.
        EXPECT_EQ(result.status, 2);
        // The whole text is compared: after the line of its own, each mistake is followed by the
        // same two lines of usage.
        EXPECT_EQ(result.err, w.first + "Usage: kolvix-convert [OPTION]... [FILE]...\n"
                                        "Try 'kolvix-convert --help' for more information.\n");
    }
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with a start of 0 can only find the text at the very beginning, so this asks whether
    // the help begins with that line and leaves the rest of it free to change.
    EXPECT_EQ(help.out.rfind("Usage: kolvix-convert [OPTION]... [FILE]...\n", 0), 0u);
    const Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared up to the first dot of the number only, so that a new minor version does not break
    // the test.
    EXPECT_EQ(version.out.rfind("kolvix-convert (Kolvix) 1.", 0), 0u);
    // What follows "--" is a file name even if it looks like an option. Without that rule --to
    // would be reported as lacking its argument.
    EXPECT_EQ(run({"--", "--to"}).err, "kolvix-convert: --to: No such file or directory\n")
        << "after --, a file";
    // An empty name is shown in quotes; otherwise the message would have nothing between its two
    // colons.
    EXPECT_EQ(run({""}).err, "kolvix-convert: '': No such file or directory\n");
}

// The dictionaries the tests use: the system's, or on Windows those beside the test program.
std::string dictionaryFolder() {
#ifdef _WIN32
    // Built from the program's own folder and not the current one, so the tests can be started
    // from anywhere.
    return Inside(ProgramFolder(), "dictionaries");
#else
    return "/usr/share/hunspell";
#endif
}

// One of them in `folder`: a link to it where links are cheap, a copy on Windows.
void putDictionaryFile(const std::string& name, const fs::path& folder) {
    const std::string utf8Name = Inside(dictionaryFolder(), name);
    // Made from char8_t, which tells the path that the bytes are UTF-8; from a plain string
    // Windows would read them in its code page.
    const fs::path original(std::u8string(utf8Name.begin(), utf8Name.end()));
#ifdef _WIN32
    fs::copy_file(original, folder / name, fs::copy_options::overwrite_existing);
#else
    // Fails if the name is already taken, so a test that puts the same file again has to remove
    // the old one first. The link leads to the system's own dictionary, so nothing may be written
    // through it.
    fs::create_symlink(original, folder / name);
#endif
}

// Changes the environment of this process, which the converter reads because it runs in the same
// one. The value stays until it is changed again, so a test that sets it has to clear it with an
// empty string before the next test runs.
void setDicpath(const std::string& value) {
#ifdef _WIN32
    // The wide form, since a folder's name may hold characters that the code page lacks.
    _wputenv_s(L"DICPATH", Wide(value).c_str()); // an empty value removes it
#else
    // Unset and not set to "", so that the variable is really gone and not present with an empty
    // value.
    if (value.empty())
        unsetenv("DICPATH");
    else
        setenv("DICPATH", value.c_str(), 1);
#endif
}

// --to auto word by word, with the system's English and Arabic dictionaries.
TEST(Words, OnlyWhatWasTypedOnTheWrongLayoutIsConverted) {
    // What is expected rests on both dictionaries and on the words around. With "right" typed on
    // the Arabic layout, the LAM and alef in its middle may be the one key b or the keys g and h,
    // so it can be read as "ribt" or "right", and only the second is a word. In "bigger" the same
    // pair at the beginning has to be b. The context decides for a word that exists in both
    // languages, such as "tag".
    const struct {
        const char* why;
        // Both are UTF-8 without the last line end, which the loop below adds. Where input and
        // output are the same, the case is about text that must be left alone.
        std::string input, output;
    } words[] = {
        {"a whole line typed on the English layout; ';' is a letter there", "hgsghl ugd;l",
         "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645"},
        {"one Arabic word in an English sentence", "I said ugd;l to him",
         "I said \u0639\u0644\u064A\u0643\u0645 to him"},
        {"one English word in an Arabic sentence",
         "\u0627\u0636\u063A\u0637 \u0639\u0644\u0649 \u0624\u0634\u0649\u0624\u062B\u0645 "
         "\u0644\u0644\u062E\u0631\u0648\u062C",
         "\u0627\u0636\u063A\u0637 \u0639\u0644\u0649 cancel "
         "\u0644\u0644\u062E\u0631\u0648\u062C"},
        {"lam-alef from one key or from two: bigger, right",
         "\u0641\u0627\u062B \u0644\u0627\u0647\u0644\u0644\u062B\u0642 "
         "\u0642\u0647\u0644\u0627\u0641",
         "the bigger right"},
        {"and when both ways are words, the two keys: sighs (not sibs), nigh (not nib)",
         "\u0633\u0627\u062B \u0633\u0647\u0644\u0627\u0633\u0648 \u0641\u0627\u062B "
         "\u062B\u0649\u064A \u0647\u0633 \u0649\u0647\u0644\u0627",
         "she sighs, the end is nigh"},
        {"British spellings: neighbours, plough",
         "\u0641\u0627\u062B \u0649\u062B\u0647\u0644\u0627\u0644\u0627\u062E\u0639\u0642\u0633 "
         "\u062D\u0645\u062E\u0639\u0644\u0627",
         "the neighbours plough"},
        {"acronyms, addresses, numbers and placeholders stay",
         "hgsghl USB www.example.com me@example.com 3.14 %s ugd;l",
         "\u0627\u0644\u0633\u0644\u0627\u0645 USB www.example.com me@example.com 3.14 %s "
         "\u0639\u0644\u064A\u0643\u0645"},
        {"a name no dictionary knows stays among the words typed right",
         "\u0627\u0628\u062D\u062B \u0639\u0646 Firefox \u0641\u064A "
         "\u0627\u0644\u0642\u0627\u0626\u0645\u0629",
         "\u0627\u0628\u062D\u062B \u0639\u0646 Firefox \u0641\u064A "
         "\u0627\u0644\u0642\u0627\u0626\u0645\u0629"},
        {"English typed right, its punctuation included",
         "The quick brown fox jumps over the lazy dog, twice.",
         "The quick brown fox jumps over the lazy dog, twice."},
        {"Arabic typed right",
         "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 "
         "\u0648\u0631\u062D\u0645\u0629 \u0627\u0644\u0644\u0647",
         "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 "
         "\u0648\u0631\u062D\u0645\u0629 \u0627\u0644\u0644\u0647"},
        {"an Arabic word is not read as a common English word by leaving out its last letter "
         "(\u0644\u062E\u0637 is \"go'\")",
         "\u0643\u0623\u0633\u0627\u0633 \u0644\u062E\u0637 "
         "\u0627\u0644\u0627\u0646\u062D\u062F\u0627\u0631",
         "\u0643\u0623\u0633\u0627\u0633 \u0644\u062E\u0637 "
         "\u0627\u0644\u0627\u0646\u062D\u062F\u0627\u0631"},
        {"a short word that is a word both ways: the common one ('of' is also Arabic)",
         "the name \u062E\u0628 the file", "the name of the file"},
        {"everyday words of chat and technical text typed right stay (Arabic words, typed on "
         "the other layout)",
         "ok thanks, send me the pdf please: the url, wifi, json api and usb",
         "ok thanks, send me "
         "the pdf please: the url, wifi, json api and usb"},
        {"so do chat abbreviations that read as Arabic ones ('ur' is also a word there)",
         "wtf, ikr: ur gf and the bt otp", "wtf, ikr: ur gf and the bt otp"},
        {"a capital alone whose key types an ASCII mark on the Arabic layout stays, in a line "
         "typed there throughout too ('C' is no '}'), but not the slash's key between words",
         "jv,dsm C\nC\nvsl L uvq",
         "\u062A\u0631\u0648\u064A\u0633\u0629 C\nC\n\u0631\u0633\u0645 / "
         "\u0639\u0631\u0636"},
        {"Greek and Cyrillic were typed on a third layout, their commas with them, beside a word "
         "typed on the Arabic layout",
         "\u0410, \u0411, \u03B1, \u03B2 )\u064C\u0639\u0633\u0633\u0647\u0634\u0649(",
         "\u0410, \u0411, \u03B1, \u03B2 (Russian)"},
        {"an escape, a backslash and letters, stays in a line typed on the other layout",
         "sgsgm \\P H, \\n", "\u0633\u0644\u0633\u0644\u0629 \\P \u0623\u0648 \\n"},
        {"an Arabic name whose keys read as one English letter among marks ('\u062C\u0646\u0648' "
         "is '[k,') leans no way and stays beside Arabic words, and beside one typed on the "
         "English layout",
         "\u0631\u0633\u0627\u0644\u0629 \u0628\u0631\u064A\u062F \u062C\u0646\u0648\n"
         "\u0631\u0633\u0627\u0644\u0629 fvd] \u062C\u0646\u0648",
         "\u0631\u0633\u0627\u0644\u0629 \u0628\u0631\u064A\u062F \u062C\u0646\u0648\n"
         "\u0631\u0633\u0627\u0644\u0629 \u0628\u0631\u064A\u062F \u062C\u0646\u0648"},
        {"curly quotes either way round and white brackets are around a word, not part of it",
         "\u0646\u0633\u0628\u0629 \u0644\u0648\u0646 \u201D\u0645\u0650\u0646\u201C\n"
         "ksfm g,k \u201DlAk\u201C\nHlv \u27EApt/ fYsl\u27EB>",
         "\u0646\u0633\u0628\u0629 \u0644\u0648\u0646 \u201D\u0645\u0650\u0646\u201C\n"
         "\u0646\u0633\u0628\u0629 \u0644\u0648\u0646 \u201D\u0645\u0650\u0646\u201C\n"
         "\u0623\u0645\u0631 \u27EA\u062D\u0641\u0638 \u0628\u0625\u0633\u0645\u27EB."},
        {"a no-break space parts words as a space does: the comma's key before one is the word "
         "\u0648 of an Arabic line, and a word after one is decided on its own",
         "\u0627\u0644\u0635\u0646\u0641 ,\u00A0\u0627\u0644\u0631\u0642\u0645\n"
         "\u0627\u0644\u062A\u0642\u0637 \u0648\u00A0ugr \u0639\u0644\u0649 "
         "\u0644\u0642\u0637\u0629 \u0634\u0627\u0634\u0629",
         "\u0627\u0644\u0635\u0646\u0641 \u0648\u00A0\u0627\u0644\u0631\u0642\u0645\n"
         "\u0627\u0644\u062A\u0642\u0637 \u0648\u00A0\u0639\u0644\u0642 \u0639\u0644\u0649 "
         "\u0644\u0642\u0637\u0629 \u0634\u0627\u0634\u0629"},
        {"a word after a direction mark or in a left-to-right embedding was set so by hand and "
         "stays in an Arabic line; after the mark, a number and a word typed on the English "
         "layout are still the line's",
         "\u062D\u062F\u062B \u062E\u0637\u0623 \u202A--gdk-debug\u202C\n\u200Fedp "
         "\u0623\u0648\u0631\u0648\u0628\u064A\nhgl[vdm \u200F101-ltjhp",
         "\u062D\u062F\u062B \u062E\u0637\u0623 \u202A--gdk-debug\u202C\n\u200Fedp "
         "\u0623\u0648\u0631\u0648\u0628\u064A\n\u0627\u0644\u0645\u062C\u0631\u064A\u0629 "
         "\u200F101-\u0645\u0641\u062A\u0627\u062D"},
        {"and so does every word of the embedding, to the one that ends it",
         "hpvt wydvm \u202Aa) b) c)\u202C\n\u0623\u0631\u0642\u0627\u0645 \u202Ai. ii. "
         "iii.\u202C",
         "\u0627\u062D\u0631\u0641 \u0635\u063A\u064A\u0631\u0629 \u202Aa) b) c)\u202C\n"
         "\u0623\u0631\u0642\u0627\u0645 \u202Ai. ii. iii.\u202C"},
        {"a markup tag typed as it stands stays in an Arabic line typed on the English layout "
         "(its keys read ',book.' there)",
         "d[f Hk df]H hglsjk] fukwv (<book> leb(\nHkaH <wizardname> hgrhgf td <currentdate>.",
         "\u064A\u062C\u0628 \u0623\u0646 \u064A\u0628\u062F\u0623 "
         "\u0627\u0644\u0645\u0633\u062A\u0646\u062F \u0628\u0639\u0646\u0635\u0631 (<book> "
         "\u0645\u062B\u0644\u0627)\n\u0623\u0646\u0634\u0623 <wizardname> "
         "\u0627\u0644\u0642\u0627\u0644\u0628 \u0641\u064A <currentdate>."},
        {"a name between number signs is a placeholder, and so is a date's hour in alternative "
         "digits: they stay in an Arabic line typed on the English layout",
         "jsldm #object#\nHls td %OH:%OM",
         "\u062A\u0633\u0645\u064A\u0629 #object#\n\u0623\u0645\u0633 \u0641\u064A %OH:%OM"},
        {"a variable of two letters in an equation stays though it reads as a rare Arabic word "
         "('dt' is \u064A\u0641); a longer word there is still Arabic typed on the other layout",
         "Parameter mu in dS/S = mu dt + vol dW\nhg,qu = 1",
         "Parameter mu in dS/S = mu dt + vol dW\n\u0627\u0644\u0648\u0636\u0639 = 1"},
        {"a mark named in quotes stays beside a word typed on the other layout ('(' is no "
         "\u0637)\u0637), but not the key of a letter in quotes (\"'\" is \"\u0637\", pi)",
         "lj,ru '(' '$' \"'\"\n'#' \u062B\u0621\u062D\u062B\u0624\u0641\u062B\u064A",
         "\u0645\u062A\u0648\u0642\u0639 '(' '$' \"\u0637\"\n'#' expected"},
        {"and everyday Arabic words of chat typed right ('\u064A\u0644\u0627' is also 'db')",
         "\u064A\u0644\u0627 \u0647\u064A\u0643 \u0634\u0648 \u0647\u0647\u0647\u0647",
         "\u064A\u0644\u0627 \u0647\u064A\u0643 \u0634\u0648 \u0647\u0647\u0647\u0647"},
        {"and typed on the Arabic layout they come back",
         "\u062E\u0646 \u0641\u0627\u0634"
         "\u0649\u0646\u0633",
         "ok thanks"},
        {"a number's mark and a placeholder typed on the wrong layout go with the line",
         "hgsghl V0C ugd;l 10>",
         "\u0627\u0644\u0633\u0644\u0627\u0645 {0} \u0639\u0644\u064A\u0643\u0645 10."},
        {"and the other way ('{0}' is '<0>' on the Arabic layout)",
         "\u0641\u0627\u062B <0> \u0628\u0647\u0645\u062B", "the {0} file"},
        {"placeholders and numbers typed right stay", "open <0> and {0} now: 10> 9",
         "open <0> and {0} now: 10> 9"},
        {"and so does an Arabic comma after one",
         "\u0627\u0644\u0641\u0642\u0631\u0629 %1\u060C \u0627\u0644\u0635\u0641 %2",
         "\u0627\u0644\u0641\u0642\u0631\u0629 %1\u060C \u0627\u0644\u0635\u0641 %2"},
        {"a word both ways follows a line typed on the wrong layout throughout ('tag' is also "
         "Arabic)",
         "tag hgjw]dr", "\u0641\u0634\u0644 \u0627\u0644\u062A\u0635\u062F\u064A\u0642"},
        {"and so do a code with digits and keys that type ASCII on the Arabic layout",
         "3\u0642\u064A \u0645\u062B\u0631\u062B\u0645 \u062E\u0628 }\u0634\u062D\u0633 "
         "/\u062E\u0624\u0646",
         "3rd level of Caps Lock"},
        {"a word both ways is read in the language of the words around it ('tag' is also "
         "Arabic); one typed with a capital is a name and stays",
         "\u062A\u0633\u062C\u064A\u0644 \u0627\u0644\u062F\u062E\u0648\u0644: tag jaudf: %m "
         "\u0635\u064A\u063A\u0629 Math",
         "\u062A\u0633\u062C\u064A\u0644 \u0627\u0644\u062F\u062E\u0648\u0644: "
         "\u0641\u0634\u0644 \u062A\u0634\u0639\u064A\u0628: %m \u0635\u064A\u063A\u0629 Math"},
        {"but not one whose capital's key types an Arabic letter ('Hd' is 'أي')",
         "\u062A\u062D\u0631\u064A\u0631 Hd \u0642\u0627\u0645\u0648\u0633 Math",
         "\u062A\u062D\u0631\u064A\u0631 \u0623\u064A \u0642\u0627\u0645\u0648\u0633 Math"},
        {"but a word both ways in double quotes is a name and stays",
         "\u0643\u0644\u0627 \"id\" \u0648 \"name\" \u0644\u0645 \u064A\u0639\u062B\u0631 "
         "\u0639\u0644\u064A\u0647\u0645\u0627 td",
         "\u0643\u0644\u0627 \"id\" \u0648 \"name\" \u0644\u0645 \u064A\u0639\u062B\u0631 "
         "\u0639\u0644\u064A\u0647\u0645\u0627 \u0641\u064A"},
        {"and among English words it stays", "this tag affects the margin",
         "this tag affects the margin"},
        {"a code with digits typed on the Arabic layout goes with an English line of words",
         "the 3\u0642\u064A level of version 1\u06320", "the 3rd level of version 1.0"},
        {"and a number's marks typed on the English layout go with an Arabic line typed partly "
         "on it",
         "hglsj,n 1>0 hgehge 6L7 \u0645\u0646 \u0627\u0644\u0642\u0627\u0626\u0645\u0629",
         "\u0627\u0644\u0645\u0633\u062A\u0648\u0649 1.0 \u0627\u0644\u062B\u0627\u0644\u062B 6/7 "
         "\u0645\u0646 \u0627\u0644\u0642\u0627\u0626\u0645\u0629"},
        {"and in any line, beside English names typed right; a name with digits stays",
         ";hzk StarCalc 5>0 w,vm Kodak K25",
         "\u0643\u0627\u0626\u0646 StarCalc 5.0 \u0635\u0648\u0631\u0629 Kodak K25"},
        {"a placeholder is of neither language when the line's is counted: the comma after "
         "it goes with the Arabic word",
         "%1K 80% Htjp", "%1\u060C 80% \u0623\u0641\u062A\u062D"},
        {"a name whose Arabic reading has marks between its letters stays in a line typed on the "
         "English layout",
         "GdkPixbuf guvqi", "GdkPixbuf \u0644\u0639\u0631\u0636\u0647"},
        {"typed on the Arabic layout as no Arabic is written, a code's English reading was "
         "meant; brackets in Arabic words are Arabic",
         "\u0642\u0627\u0639\u062F\u0629 \u0628\u064A\u0627\u0646\u0627\u062A "
         "\u064D\u064E/\u0647\u0641\u062B2 \u0648[\u062D]",
         "\u0642\u0627\u0639\u062F\u0629 \u0628\u064A\u0627\u0646\u0627\u062A SQLite2 "
         "\u0648[\u062D]"},
        {"an ellipsis typed on the English layout goes with an Arabic line typed partly on it; "
         "a lone '>' stays",
         "H,bWK \u062B\u0627\u0646\u064A\u0627\u064B\u060C >>> \u0623\u062F\u0648\u0627\u062A > "
         "\u062E\u064A\u0627\u0631\u0627\u062A",
         "\u0623\u0648\u0644\u0627\u064B\u060C \u062B\u0627\u0646\u064A\u0627\u064B\u060C ... "
         "\u0623\u062F\u0648\u0627\u062A > \u062E\u064A\u0627\u0631\u0627\u062A"},
        {"full stops beside Arabic words typed on the English layout stay: Arabic types them with "
         "Shift",
         "\u0623\u0648\u0644\u0627\u064B\u060C ehkdhWK ... hgkihdm .",
         "\u0623\u0648\u0644\u0627\u064B\u060C \u062B\u0627\u0646\u064A\u0627\u064B\u060C "
         "... \u0627\u0644\u0646\u0647\u0627\u064A\u0629 ."},
        {"and Arabic letters that type an ellipsis, an English line",
         "the list \u0430, \u0431, \u0632\u0632\u0632 (Russian)",
         "the list \u0430, \u0431, ... (Russian)"},
        {"parentheses typed in order were typed on their layout: what holds them stays beside "
         "a word typed on the other one",
         "[\u062E\u062E\u0641\u062B\u0642 (%1) (2)", "Footer (%1) (2)"},
        {"and so do parentheses alone, round Arabic words typed on the English layout",
         "k,u hgohwdm ( lr'u fhdj )",
         "\u0646\u0648\u0639 \u0627\u0644\u062E\u0627\u0635\u064A\u0629 ( "
         "\u0645\u0642\u0637\u0639 \u0628\u0627\u064A\u062A )"},
        {"in a line of English words typed on the Arabic layout, a name that looks Arabic by its "
         "letters follows them",
         "\u0635\u0647\u0645\u0645 \u0624\u062E\u0629\u062D\u0634\u0642\u062B "
         "\u0641\u062E \u0646\u064A\u062B 2\u06320 \u0641\u0627\u062E\u0639\u0644\u0627",
         "will compare to kde 2.0 though"},
        {"and beside a single English word it stays",
         "\u0628\u0646\u0643\u064A\u0648 \u0652-\u0644\u0625\u062E\u0639\u0624\u0627",
         "\u0628\u0646\u0643\u064A\u0648 X-Touch"},
        {"in a line whose clear words are English, a name that only looks Arabic by its letters "
         "stays, beside a word typed on the Arabic layout too",
         "Image has unsupported bpp\nsubpixel antialiasing; none, rgb, bgr, vrgb\n"
         "this time *I'll* be ]\u062E\u0649\u0649\u0647\u062B and\nTo cry `Hold, hold!'",
         "Image has unsupported bpp\nsubpixel antialiasing; none, rgb, bgr, vrgb\n"
         "this time *I'll* be Donnie and\nTo cry `Hold, hold!'"},
        {"and so does one letter among them that reads as a rare Arabic word ('H.' is "
         "'\u0623\u0632'); one that reads as a common one follows the line",
         "In 1926 Robert H. Goddard launched\nH. Pitch\no' TrueType",
         "In 1926 Robert H. Goddard launched\nH. Pitch\n\u062E\u0637 TrueType"},
        {"but not with keys inside it that English does not write there, nor beside parentheses "
         "typed the wrong way round on the English layout",
         "fk;d, X-Touch 730\n;vdjt Desktop Wireless\nov',am Thomson\nhgbjtdm )Sun Type 6L7(",
         "\u0628\u0646\u0643\u064A\u0648 X-Touch 730\n"
         "\u0643\u0631\u064A\u062A\u0641 Desktop Wireless\n"
         "\u062E\u0631\u0637\u0648\u0634\u0629 Thomson\n"
         "\u0627\u0644\u0644\u0627\u062A\u0641\u064A\u0629 (Sun Type 6/7)"},
        {"a name whose capital reads as a nunation mark before a letter is no Arabic, which "
         "ends a word with one: it stays in a line typed on the English layout for Arabic",
         "[S]: Convert and save the object\nhgJ GdkScreen ggv~hsl",
         "[S]: Convert and save the object\n\u0627\u0644\u0640 GdkScreen "
         "\u0644\u0644\u0631\u0651\u0627\u0633\u0645"},
        {"a line that tells nothing goes the way its letters say after a line typed on the wrong "
         "layout, and stays after one typed right",
         "hgwtpm hgjhgdm\nY:\nPage size\nY:\n16k (195 x 270)",
         "\u0627\u0644\u0635\u0641\u062D\u0629 \u0627\u0644\u062A\u0627\u0644\u064A\u0629\n"
         "\u0625:\nPage size\nY:\n16k (195 x 270)"},
        {"a word both ways stays where it is the common one ('high' is also Arabic)",
         "the price is high", "the price is high"},
        {"and goes with a line typed on the wrong layout throughout", "tv. jgrhzd",
         "\u0641\u0631\u0632 \u062A\u0644\u0642\u0627\u0626\u064A"},
        {"as do the marks of a name kept in a line typed on the English layout throughout",
         "pt/ hglgt fwdym )PDF( hBk",
         "\u062D\u0641\u0638 \u0627\u0644\u0645\u0644\u0641 \u0628\u0635\u064A\u063A\u0629 (PDF) "
         "\u0627\u0644\u0622\u0646"},
        {"but not the braces of a placeholder after a percent sign, which are its own",
         "hkrv gjtjp hbvjfh' hgjaufd: %{link}",
         "\u0627\u0646\u0642\u0631 \u0644\u062A\u0641\u062A\u062D "
         "\u0627\u0644\u0627\u0631\u062A\u0628\u0627\u0637 "
         "\u0627\u0644\u062A\u0634\u0639\u0628\u064A: %{link}"},
        {"and the quotes of a placeholder in it", "hgrdlm M%sM ;u]]>",
         "\u0627\u0644\u0642\u064A\u0645\u0629 '%s' \u0643\u0639\u062F\u062F."},
        {"and the comma after an acronym ('BLOCK' is a word)", "hgsg,th;dm )QWERTYK hgav'm BLOCK",
         "\u0627\u0644\u0633\u0644\u0648\u0641\u0627\u0643\u064A\u0629 (QWERTY\u060C "
         "\u0627\u0644\u0634\u0631\u0637\u0629 BLOCK"},
        {"a placeholder's quotes typed on the English layout in an Arabic line typed partly on it",
         "\u062A\u0641\u0633\u064A\u0631 \u0627\u0644\u0642\u064A\u0645\u0629 M%sM ;u]]>",
         "\u062A\u0641\u0633\u064A\u0631 \u0627\u0644\u0642\u064A\u0645\u0629 '%s' "
         "\u0643\u0639\u062F\u062F."},
        {"with the marks after its closing quote, up to the word's end ('%POINT' stays)",
         "hgrdlm M%sMK ;u]]> hgrdlm M%sM: %POINT",
         "\u0627\u0644\u0642\u064A\u0645\u0629 '%s'\u060C \u0643\u0639\u062F\u062F. "
         "\u0627\u0644\u0642\u064A\u0645\u0629 '%s': %POINT"},
        {"parentheses the wrong way round tell of such a line", "hgwtpm: $)ARG1(",
         "\u0627\u0644\u0635\u0641\u062D\u0629: $(ARG1)"},
        {"Arabic letters that are marks on the English layout go with their words",
         "\u0634\u0624\u0642\u062E\u0633\u0633 \u0641\u0627\u062B \u0629\u062E\u062E\u0649 "
         "\u0632\u0632\u0632",
         "across the moon ..."},
        {"a name kept with its parentheses the wrong way round gets them turned; a formula's "
         "stay",
         "\u0627\u0644\u062A\u0631\u0643\u064A\u0629 )Sun Type 6/7) SEC(x)=1/COS(x)",
         "\u0627\u0644\u062A\u0631\u0643\u064A\u0629 (Sun Type 6/7) SEC(x)=1/COS(x)"},
        {"a vowel mark alone is a capital typed on the Arabic layout", "\u0652 error bars",
         "X error bars"},
        {"a placeholder typed on the Arabic layout ('$(ARG1)'); an Arabic word is not read as "
         "English by leaving out its first and last letters ('[hi.')",
         "\u0627\u0644\u062C\u0632\u0621 $)\u0650\u064C\u0644\u06231( \u063A\u064A\u0631 "
         "\u062C\u0627\u0647\u0632",
         "\u0627\u0644\u062C\u0632\u0621 $(ARG1) \u063A\u064A\u0631 \u062C\u0627\u0647\u0632"},
        {"a tatweel in the middle of letters is a J typed on the Arabic layout",
         "%\u00D7\u0644\u0622\u0640\u064F}\u0644\u0625\u0622\u0650'\u064F "
         "\u0645\u062D\u062F\u0651\u062F",
         "%OBJECTNAME \u0645\u062D\u062F\u0651\u062F"},
        {"two vowel marks in a row are no Arabic: a name typed on the Arabic layout; SHADDA "
         "and a vowel are",
         "\u0623\u0639\u062F\u0651 \u0627\u062A\u0651\u0635\u0627\u0644 "
         "\u064A\u0644\u0622\u0650\u064D\u064F",
         "\u0623\u0639\u062F\u0651 \u0627\u062A\u0651\u0635\u0627\u0644 dBASE"},
        {"an acronym typed right makes the line no longer typed wrong throughout",
         "hgv,sdm (GOST 14289-88)", "\u0627\u0644\u0631\u0648\u0633\u064A\u0629 (GOST 14289-88)"},
        {"an Arabic comma glued to an English word goes with the word", "hello\u060C how are you",
         "hello\u060C how are you"},
        {"and in an Arabic line",
         "\u0627\u0631\u0633\u0644 \u0644\u064A \u0627\u0644\u0640 file\u060C "
         "\u0628\u0633\u0631\u0639\u0629",
         "\u0627\u0631\u0633\u0644 \u0644\u064A \u0627\u0644\u0640 file\u060C "
         "\u0628\u0633\u0631\u0639\u0629"},
        {"acronyms in parts typed on the Arabic layout in an Arabic line (MPEG-4, SK-8125); "
         "the line's comma after one stays",
         "\u0641\u064A\u062F\u064A\u0648 '\u061B\u064F\u0644\u0623-4\u060C "
         "\u0635\u0648\u062A \u062F\u064A\u0644 \u064D\u060C-8125",
         "\u0641\u064A\u062F\u064A\u0648 MPEG-4\u060C \u0635\u0648\u062A "
         "\u062F\u064A\u0644 SK-8125"},
        {"a prefix and its tatweel stay, the English word after it typed on the Arabic layout "
         "converts",
         "\u0627\u0644\u0645\u0633\u062A\u0648\u0649 \u0627\u0644\u062B\u0627\u0644\u062B "
         "\u0644\u0640}\u0641\u0642\u0645 \u0627\u0644\u0623\u064A\u0633\u0631",
         "\u0627\u0644\u0645\u0633\u062A\u0648\u0649 \u0627\u0644\u062B\u0627\u0644\u062B "
         "\u0644\u0640Ctrl \u0627\u0644\u0623\u064A\u0633\u0631"},
        {"and so does a placeholder after it",
         "\u062E\u064A\u0627\u0631 \u0628\u0640%\u0633:%\u0633",
         "\u062E\u064A\u0627\u0631 \u0628\u0640%s:%s"},
        {"and typed right, among Arabic typed on the English layout, it stays",
         "hglsj,n hgehge \u0644\u0640Ctrl hGdsv",
         "\u0627\u0644\u0645\u0633\u062A\u0648\u0649 \u0627\u0644\u062B\u0627\u0644\u062B "
         "\u0644\u0640Ctrl \u0627\u0644\u0623\u064A\u0633\u0631"},
        {"and so does an Arabic prefix without its tatweel: neither layout types both",
         "hglhg'dm \u0628AltGr luh]",
         "\u0627\u0644\u0645\u0627\u0644\u0637\u064A\u0629 \u0628AltGr "
         "\u0645\u0639\u0627\u062F"},
        {"and English letters before the Arabic comma, which no layout types together either",
         "\u0648\u0641\u0642\u064B\u0627 \u0644\u0644\u0645\u0639\u0627\u062F\u0644\u0629 "
         "y=m^x\u060C \u0648\u0625\u0644\u0627",
         "\u0648\u0641\u0642\u064B\u0627 \u0644\u0644\u0645\u0639\u0627\u062F\u0644\u0629 "
         "y=m^x\u060C \u0648\u0625\u0644\u0627"},
        {"but the keys of the comma and the semicolon at the end of an acronym are its letters "
         "(GDK, BMP)",
         "\u0634\u0627\u0634\u0629 \u0644\u0623]\u060C \u0635\u0648\u0631 \u0644\u0622'\u061B "
         "\u0623\u0639\u0644\u0649",
         "\u0634\u0627\u0634\u0629 GDK \u0635\u0648\u0631 BMP \u0623\u0639\u0644\u0649"},
        {"after a name no dictionary knows, the comma is the line's: only a short acronym ends in "
         "its key",
         "\u0645\u0643\u062A\u0628\u0629 \u0652\u0628\u0641\u060C \u0627\u0644\u0622\u0646",
         "\u0645\u0643\u062A\u0628\u0629 Xft\u060C \u0627\u0644\u0622\u0646"},
        {"in a name no dictionary knows, the LAM-ALEF key before a T is 'gh'",
         "\u0645\u0643\u062A\u0628\u0629 /\u0647\u0644\u0627\u0641\u064B\u0634\u0631\u062B "
         "\u0627\u0644\u0622\u0646",
         "\u0645\u0643\u062A\u0628\u0629 LightWave \u0627\u0644\u0622\u0646"},
        {"an Arabic word and an English one joined by a hyphen, typed on the Arabic layout: each "
         "part goes its own way",
         "\u0645\u0644\u0641 )\u0645\u0636\u063A\u0648\u0637-\u0644\u0626\u0647\u062D(",
         "\u0645\u0644\u0641 (\u0645\u0636\u063A\u0648\u0637-gzip)"},
        {"and typed on the English layout, in an Arabic line; a name of three letters that is "
         "an Arabic word so, and Arabic typed right, stay",
         "\u0645\u0644\u0641 )lqy,'-LZ4( hgdshv+Win \u0628\u0646\u0627\u0621 gdk-pixbuf "
         "\u0627\u0644\u064A\u0633\u0627\u0631+Win",
         "\u0645\u0644\u0641 (\u0645\u0636\u063A\u0648\u0637-LZ4) "
         "\u0627\u0644\u064A\u0633\u0627\u0631+Win \u0628\u0646\u0627\u0621 gdk-pixbuf "
         "\u0627\u0644\u064A\u0633\u0627\u0631+Win"},
        {"but in a line typed on the Arabic layout throughout, the word is English throughout",
         "\u0644\u0625\u0627\u0647\u0633 \u0644\u0627\u0639\u0647\u0645\u064A "
         "\u062E\u0628 \u0644\u064A\u0646-\u062D\u0647\u0621\u0644\u0627\u0639\u0628 "
         "\u064A\u062E\u062B\u0633 \u0649\u062E\u0641",
         "This build of gdk-pixbuf does not"},
        {"in a line typed on the Arabic layout throughout, a long Arabic word keeps its part, a "
         "part of signs that read as letters is English, a number goes with its neighbours, and "
         "the slash key joins before a long Arabic word",
         "\u0645\u0633\u062A\u0646\u062F \u0644\u0625\u062B\u0652 ]{\u00F7 "
         ")\u0645\u0636\u063A\u0648\u0637-\u0644\u0626\u0647\u062D("
         "\n\u0627\u0644\u0643\u0631\u062F\u064A\u0629 (\u0627\u0644\u0639\u0631\u0627\u0642\u060C "
         "\u0650\u0645\u0641-\u064E-\u0644\u0627\u062A\u064A\u0646\u064A("
         "\n\u0623\u0648\u0631\u0648\u0628\u0627 "
         ")]\u00D7\u064D\u0638\u00D7\u064D2-"
         "861\u0638\u0627\u0644\u0628\u0631\u062A\u063A\u0627\u0644\u064A\u0629(",
         "\u0645\u0633\u062A\u0646\u062F TeX DVI "
         "(\u0645\u0636\u063A\u0648\u0637-gzip)\n\u0627\u0644\u0643\u0631\u062F\u064A\u0629 "
         "(\u0627\u0644\u0639\u0631\u0627\u0642\u060C "
         "Alt-Q-\u0644\u0627\u062A\u064A\u0646\u064A)\n\u0623\u0648\u0631\u0648\u0628\u0627 "
         "(DOS/OS2-861/\u0627\u0644\u0628\u0631\u062A\u063A\u0627\u0644\u064A\u0629)"},
        {"a middle dot and curly quotes join an Arabic word and an English one typed on the "
         "Arabic layout",
         "\u0627\u0644\u0646\u0635. \u0622`//\u00B7\u0644\u0639\u0644\u0627\u0645\u0627\u062A "
         "\u0645\u062C\u0647\u0648\u0644\u0629\n\u062D\u064F\u0641\u0638\u062A \u0641\u064A "
         "\u0627\u0644\u0645\u0644\u0641\u2019\u0644\u0623\u0642\u0634\u062D\u0627\u0647\u0624"
         "\u0644\u0625\u062B\u0633\u0641\u064C\u062B\u0633\u0639\u0645\u0641\u0633\u0632\u0626"
         "\u0647\u062D\u2018!",
         "\u0627\u0644\u0646\u0635. NULL\u00B7\u0644\u0639\u0644\u0627\u0645\u0627\u062A "
         "\u0645\u062C\u0647\u0648\u0644\u0629\n\u062D\u064F\u0641\u0638\u062A \u0641\u064A "
         "\u0627\u0644\u0645\u0644\u0641\u2019GraphicTestResults.zip\u2018!"},
        {"in a line typed on the English layout throughout, the slash's key in a name kept; "
         "capitals that run on stay",
         "hguvfdm )DOSLOS2-864( ,jktd`d DOSLWindows lk fvkhl[ WMLScript , HTMLElement",
         "\u0627\u0644\u0639\u0631\u0628\u064A\u0629 (DOS/OS2-864) "
         "\u0648\u062A\u0646\u0641\u064A\u0630\u064A DOS/Windows \u0645\u0646 "
         "\u0628\u0631\u0646\u0627\u0645\u062C WMLScript \u0648 HTMLElement"},
        {"codes that cannot have been typed so: digits times digits and a capital before "
         "digits typed on the other layout; typed right they stay",
         "10O11\n10\u062111 }10\n\u0645\u0642\u0627\u0633 \u0644\u06224 "
         "\u062C\u062F\u064A\u062F\n10x11 10\u00D711 C10 B4",
         "10\u00D711\n10x11 C10\n\u0645\u0642\u0627\u0633 B4 \u062C\u062F\u064A\u062F\n10x11 "
         "10\u00D711 C10 B4"},
        {"an ellipsis ending an English word typed on the Arabic layout stays; vertical lines "
         "round a word are typed there",
         "}\u0639\u0633\u0641\u062E\u0629 "
         "}\u062E\u0645\u062E\u0642\u2026\n\u0650\u0642\u0634\u0644\u0627\u0647\u0624 )1\u0648 "
         "2\u0648 3\u2026(\n* \u2026\u064C\u0634\u0647\u0649\u2026 "
         "\u0628\u0634\u0647\u0649\u0641\u0633",
         "Custom Color\u2026\nArabic (1, 2, 3\u2026)\n* |Rain| faints"},
        {"a right-to-left mark in a word kept in a line typed on the English layout throughout "
         "leaves its marks to the line; a left-to-right mark keeps them",
         "tag tjp hglgt M%sM\u200F: %s\nrdlm hGul]m gdsj lk hgk,u Sequence<salInt8>\u200E.",
         "\u0641\u0634\u0644 \u0641\u062A\u062D \u0627\u0644\u0645\u0644\u0641 '%s'\u200F: "
         "%s\n\u0642\u064A\u0645\u0629 \u0627\u0644\u0623\u0639\u0645\u062F\u0629 "
         "\u0644\u064A\u0633\u062A \u0645\u0646 \u0627\u0644\u0646\u0648\u0639 "
         "Sequence<salInt8>\u200E."},
        {"a mark with a right-to-left mark goes with its neighbours; full stops stay",
         "\u200F\u0410K \u200F\u0411K >>K \u200F\u0410\u0430K \u200F>>> "
         ")fgyhvd(\n\u200F\u0430\u060C \u200F\u0431\u060C ..\u060C \u200F\u0430\u0430\u060C "
         "\u200F... )v,sd(",
         "\u200F\u0410\u060C \u200F\u0411\u060C ..\u060C \u200F\u0410\u0430\u060C \u200F... "
         "(\u0628\u0644\u063A\u0627\u0631\u064A)\n\u200F\u0430\u060C \u200F\u0431\u060C ..\u060C "
         "\u200F\u0430\u0430\u060C \u200F... (\u0631\u0648\u0633\u064A)"},
        {"a placeholder's closing quote key is the quote whatever letters come before it",
         "hgrdlm M%NUMBERING%M hgsgsgm M%SERIESNAMEM lk",
         "\u0627\u0644\u0642\u064A\u0645\u0629 '%NUMBERING%' "
         "\u0627\u0644\u0633\u0644\u0633\u0644\u0629 '%SERIESNAME' \u0645\u0646"},
        {"a word typed right with parentheses typed the other way round is still a word; "
         "with other marks beside them it is looked up as before",
         "vslm ODG )Flat XML(\nNfg hbgl,kd,l )Hd.,(",
         "\u0631\u0633\u0645\u0629 ODG (Flat XML)\n\u0622\u0628\u0644 "
         "\u0627\u0644\u0627\u0644\u0645\u0648\u0646\u064A\u0648\u0645 (\u0623\u064A\u0632\u0648)"},
        {"acronyms that are no English word tell nothing of the layout a line was typed on; "
         "words in capitals do",
         "o'H td DDE>\nby SMALL BOYS \u0633\u062B\u0645\u0645\u0647\u0649\u0644 FRUIT ...",
         "\u062E\u0637\u0623 \u0641\u064A DDE.\nby SMALL BOYS selling FRUIT ..."},
        {"file name extensions typed right among Arabic typed on the English layout keep their "
         "letters; their marks go with the line",
         "rhzlm ukh,dk %PRODUCTNAME )>csv(\n\u200F%PRODUCTNAME vhdjv )*>odt;*>sxw(",
         "\u0642\u0627\u0626\u0645\u0629 \u0639\u0646\u0627\u0648\u064A\u0646 %PRODUCTNAME "
         "(.csv)\n\u200F%PRODUCTNAME \u0631\u0627\u064A\u062A\u0631 (*.odt;*.sxw)"},
        {"Arabic typed on the English layout after a number with a sign between its digits",
         "fhgy hgwyv )1\\16f,wm(",
         "\u0628\u0627\u0644\u063A \u0627\u0644\u0635\u063A\u0631 (1\\16\u0628\u0648\u0635\u0629)"},
        {"one capital in parentheses whose key types a bracket on the Arabic layout is a label; "
         "one whose key types a letter or a sign there goes with the line",
         "hg;v]dm )hguvhrK F(\nhgodhv )H( H, )f( rslm )L(",
         "\u0627\u0644\u0643\u0631\u062F\u064A\u0629 (\u0627\u0644\u0639\u0631\u0627\u0642\u060C "
         "F)\n\u0627\u0644\u062E\u064A\u0627\u0631 (\u0623) \u0623\u0648 (\u0628) "
         "\u0642\u0633\u0645\u0629 (/)"},
        {"markup typed on the Arabic layout between Arabic words, the full stop's key before it "
         "too; an Arabic word is no tag's name, and in a line typed there throughout a short "
         "Arabic word goes with it",
         "\u0644\u0645 \u064A\u0646\u062A\u0647\u0650 "
         "\u0628\u0627\u0644\u0641\u0639\u0644\u0632,\u0644\u0622\u064C.,\u0644\u0622\u064C."
         "\u0623\u062A\u0631\u064A\u062F \u0627\u0644\u0645\u062A\u0627\u0628\u0639\u0629\u061F "
         "\u0627\u0644\u0639\u0646\u0635\u0631,\u0641\u062B\u0621\u0641. "
         "\u0646\u0639\u0645,\u0644\u0627.\n,\u0647.\u0622\u062E "
         "\u0633\u062B\u0642\u0631\u0647\u0624\u062B "
         "\u0624\u0639\u0642\u0642\u062B\u0649\u0641\u0645\u063A "
         "\u0633\u062B\u0645\u062B\u0624\u0641\u062B\u064A\u0632,\u0638\u0647.",
         "\u0644\u0645 \u064A\u0646\u062A\u0647\u0650 "
         "\u0628\u0627\u0644\u0641\u0639\u0644.<BR><BR>\u0623\u062A\u0631\u064A\u062F "
         "\u0627\u0644\u0645\u062A\u0627\u0628\u0639\u0629\u061F "
         "\u0627\u0644\u0639\u0646\u0635\u0631<text> \u0646\u0639\u0645,\u0644\u0627.\n<i>No "
         "service currently selected.</i>"},
        {"a placeholder typed on the Arabic layout after an Arabic word, or with one in its "
         "parts, keeps the word; a word the English layout reads as English, and entities, are "
         "no such word",
         "\u062A\u0633\u062C\u064A\u0644 \u0627\u0644\u062F\u062E\u0648\u0644 "
         "\u0627\u0644\u0623\u062E\u064A\u0631:%\u0633%\u0633%\u0633\n\u0639\u0631\u0636%"
         "\u061B\u064C\u00D7]`}\u0644\u0625\u0622\u0650'\u064F "
         "\u062A\u0642\u062F\u064A\u0645\u064A\n\u0627\u0644\u0645\u0641\u0627\u062A\u064A\u062D "
         "%'\u00D7]2+\u0627\u0644\u0633\u0647\u0645 "
         "\u062A\u062D\u0631\u0651\u0643\n\u0644\u0623\u062B\u0641:%\u0645\u0639 "
         "%\u0633\n\u0645\u0641\u062A\u0627\u062D \"&\u0645\u0641\u0643 &\u0644\u0641\u0643\"",
         "\u062A\u0633\u062C\u064A\u0644 \u0627\u0644\u062F\u062E\u0648\u0644 "
         "\u0627\u0644\u0623\u062E\u064A\u0631:%s%s%s\n\u0639\u0631\u0636%PRODUCTNAME "
         "\u062A\u0642\u062F\u064A\u0645\u064A\n\u0627\u0644\u0645\u0641\u0627\u062A\u064A\u062D "
         "%MOD2+\u0627\u0644\u0633\u0647\u0645 \u062A\u062D\u0631\u0651\u0643\nGet:%lu "
         "%s\n\u0645\u0641\u062A\u0627\u062D \"&lt; &gt;\""},
        {"acronyms typed on the Arabic layout with a number sign, a dollar or a plus",
         "\u062A\u0634\u0641\u064A\u0631 \u061B\u060C}\u064D#7 "
         "\u0648\u0627\u0644\u0645\u062A\u063A\u064A\u0631 $/\u00D7}\u0650/\u064F "
         "\u0648 \u0644\u0623]\u00F7+ \u0627\u0644\u0622\u0646",
         "\u062A\u0634\u0641\u064A\u0631 PKCS#7 \u0648\u0627\u0644\u0645\u062A\u063A\u064A\u0631 "
         "$LOCALE \u0648 GDI+ \u0627\u0644\u0622\u0646"},
        {"a file name's extension typed on the Arabic layout, in parentheses or after an "
         "asterisk; a name alone stays",
         "\u0645\u0644\u0641\u0627\u062A )\u0632\u0624\u0633\u0631( \u0648 "
         ")*\u0632\u0624\u0628\u0644( \u0632\u0627\u0626\u064A\u0631",
         "\u0645\u0644\u0641\u0627\u062A (.csv) \u0648 (*.cfg) "
         "\u0632\u0627\u0626\u064A\u0631"},
        {"an acronym the dictionary has, typed on the Arabic layout in signs only: DVD ('{}' is "
         "no word)",
         "\u0642\u0631\u0635 ]{] \u0641\u064A {}", "\u0642\u0631\u0635 DVD \u0641\u064A {}"},
        {"ASCII and the line's comma after it are an acronym typed on the Arabic layout only if "
         "the dictionary has it: '99 stays, DVD does not",
         "\u062A\u0631\u0645\u064A\u0632 TamilNet '99\u060C \u0641\u064A \u0642\u0631\u0635 "
         "]{]\u060C \u0627\u0644\u0622\u0646",
         "\u062A\u0631\u0645\u064A\u0632 TamilNet '99\u060C \u0641\u064A \u0642\u0631\u0635 "
         "DVD\u060C \u0627\u0644\u0622\u0646"},
        {"a tatweel is typed on purpose only after an Arabic letter: after a mark it is a J typed "
         "on the Arabic layout",
         "\u062A\u0631\u0645\u064A\u0632 )\u0640\u00F7\u064D( "
         "\u0627\u0644\u064A\u0627\u0628\u0627\u0646\u064A\u0629",
         "\u062A\u0631\u0645\u064A\u0632 (JIS) "
         "\u0627\u0644\u064A\u0627\u0628\u0627\u0646\u064A\u0629"},
        {"a name between dollars is a placeholder and stays beside an Arabic word typed on the "
         "English layout",
         "There is no $table$ here, tjp $table$",
         "There is no $table$ here, \u0641\u062A\u062D $table$"},
        {"a name in angle brackets stays beside words typed on the Arabic layout; a number in "
         "them is a placeholder typed there",
         "<dracus> \u0624\u0634\u0649 \u0649\u062E\u0641 \u0641\u0634\u0644\u0627 <0>",
         "<dracus> can not tab {0}"},
        {"in an equation and beside a power, short names are its variables", "hgluhlg mu = mu dW",
         "\u0627\u0644\u0645\u0639\u0627\u0645\u0644 mu = mu dW"},
        {"and a power stays in any line",
         "the functions y=b*m^x, \u0628\u0639\u0649\u0624"
         "\u0641\u0647\u062E\u0649\u0633",
         "the functions y=b*m^x, functions"},
        {"capitals whose keys type only vowel marks on the Arabic layout stay",
         "\u0627\u0644\u064A\u0648\u0631\u0648 ugn E X",
         "\u0627\u0644\u064A\u0648\u0631\u0648 \u0639\u0644\u0649 E X"},
        {"a code typed on the Arabic layout leans by its letters alone, when they are no Arabic "
         "word",
         "\u063A\u064A\u0631 \u0645\u062F\u0639\u0648\u0645 \u0639\u0644\u0649 "
         "\u0635\u0647\u064932 \u0648 0 \u064A\u0645\u062B\u064401/01/1904",
         "\u063A\u064A\u0631 \u0645\u062F\u0639\u0648\u0645 \u0639\u0644\u0649 win32 "
         "\u0648 0 \u064A\u0645\u062B\u064401/01/1904"},
        {"Arabic letters typed on the English layout beside digits go with a line typed there "
         "throughout; a name with digits stays",
         "fhv. 3Hfuh] hgwdkdm )Big5(",
         "\u0628\u0627\u0631\u0632 3\u0623\u0628\u0639\u0627\u062F "
         "\u0627\u0644\u0635\u064A\u0646\u064A\u0629 (Big5)"},
        {"quote keys do not make a placeholder typed on the Arabic layout",
         "Data \u0633\u062B\u0642\u0647\u062B\u0633 '%1'", "Data series '%1'"},
        {"a vowel mark before digits is a capital typed on the Arabic layout",
         "\u0648\u0631\u0642 \u06504 \u0648 \u06505", "\u0648\u0631\u0642 A4 \u0648 A5"},
        {"a key alone goes with its line: a small letter or the comma in an Arabic line, an "
         "Arabic letter in an English one; a capital and a mark stay",
         "\u0623\u0634\u0631\u0637\u0629 \u0623\u062E\u0637\u0627\u0621 s , w \u0645\u0639 X .",
         "\u0623\u0634\u0631\u0637\u0629 \u0623\u062E\u0637\u0627\u0621 \u0633 \u0648 \u0635 "
         "\u0645\u0639 X ."},
        {"and the English comma alone between spaces is the Arabic 'and' in any line with Arabic "
         "words",
         "Alt , Meta \u0639\u0644\u0649 Alt", "Alt \u0648 Meta \u0639\u0644\u0649 Alt"},
        {"and an Arabic letter alone in an English line", "\u0625 rotation of the chart",
         "Y rotation of the chart"},
        {"placeholders that only placeholders write stay in a line typed on the English layout: "
         "double braces, digits in braces, a dollar's braces, a name in parentheses",
         "h;jf {{name}} hg;glm {0} ${x} %(count)s hgjhgdm",
         "\u0627\u0643\u062A\u0628 {{name}} \u0627\u0644\u0643\u0644\u0645\u0629 {0} ${x} "
         "%(count)s \u0627\u0644\u062A\u0627\u0644\u064A\u0629"},
        {"a markup tag glued to a word is a piece of its own: the word inside goes with the line",
         "hqy' <kbd>Ctrl</kbd> <b>hgkw</b> hg;hlg",
         "\u0627\u0636\u063A\u0637 <kbd>Ctrl</kbd> <b>\u0627\u0644\u0646\u0635</b> "
         "\u0627\u0644\u0643\u0627\u0645\u0644"},
        {"and what a tag of code or keys holds stays as typed",
         "\u0627\u0643\u062A\u0628 <code>to</code> \u0641\u064A \u0627\u0644\u062D\u0642\u0644",
         "\u0627\u0643\u062A\u0628 <code>to</code> \u0641\u064A \u0627\u0644\u062D\u0642\u0644"},
        {"tags typed on the Arabic layout round an English word typed there too",
         "\u0627\u0636\u063A\u0637 ,\u0646\u0644\u0627\u064A.}\u0641\u0642\u0645,\u0638\u0646"
         "\u0644\u0627\u064A. \u0627\u0644\u0632\u0631",
         "\u0627\u0636\u063A\u0637 <kbd>Ctrl</kbd> \u0627\u0644\u0632\u0631"},
        {"alternatives between bars are weighed each alone, the template's braces kept",
         "{{PLURAL:$1|wtpm|wtphj}} hgluv,qm",
         "{{PLURAL:$1|\u0635\u0641\u062D\u0629|\u0635\u0641\u062D\u0627\u062A}} "
         "\u0627\u0644\u0645\u0639\u0631\u0648\u0636\u0629"},
        {"but a bar that ends a word typed on the English layout is the Arabic layout's ellipsis",
         "hojv| hglgt hgl'g,f",
         "\u0627\u062E\u062A\u0631\u2026 \u0627\u0644\u0645\u0644\u0641 "
         "\u0627\u0644\u0645\u0637\u0644\u0648\u0628"},
        {"and a question mark in an English line typed on the Arabic layout is the line's",
         "\u0634\u0642\u062B \u063A\u062E\u0639 \u0641\u0627\u062B\u0642\u062B\u061F",
         "are you there?"},
    };
    std::string input, output;
    for (const auto& w : words) {
        // Input and expected output get the same line end, a CR and LF as on Windows, so the words
        // at the end of a line are also tried with a CR behind them.
        input += w.input + "\r\n";
        output += w.output + "\r\n";
    }
    // One run over the whole table and with no options: the direction is found for each word, and
    // the dictionaries are those found by default.
    const Result result = run({}, input);
    // An unusable or absent dictionary would be reported here, before the differences it causes
    // further down.
    EXPECT_EQ(result.err, "");
    // Lines are split at the LF alone. The CR before it stays at the end of the lines on both
    // sides, so a CR that was lost or changed counts as a difference.
    std::istringstream got(result.out), expected(output);
    std::string gotLine, expectedLine;
    for (const auto& w : words) {
        std::getline(got, gotLine);
        std::getline(expected, expectedLine);
        EXPECT_EQ(gotLine, expectedLine) << w.why;
    }
}

// A dictionary that was asked for and cannot be used is an error that names it.
TEST_F(Folder, DictionariesThatCannotBeUsedAreNamedAndNothingIsConverted) {
    const std::string dir = utf8(folder);
    // Puts the system's own file of that name into the test's folder, so that each case is wrong
    // in one chosen place and the other files are good.
    auto real = [&](const char* name) { putDictionaryFile(name, folder); };
    // Each case describes the whole content of the folder and the message that has to come of it.
    // The checks range from a file that is not there, through files whose first look gives them
    // away, to a pair that is well formed but leaves hunspell without a single word.
    const struct {
        const char* why;
        // The word "real" is a marker and not a file's content. In the last case NEEDAFFIX makes X
        // a flag for stems that are no words by themselves; the list's only word has it and there
        // is no affix to add, so nothing at all is known.
        std::map<std::string, std::string> files; // written; "real" links the system's
        std::string message;
    } cases[] = {
        {"the Arabic one missing",
         {{"en_US.aff", "real"}, {"en_US.dic", "real"}},
         "the Arabic dictionary (ar) not found in " + dir},
        {"an empty affix file",
         {{"en_US.aff", "real"}, {"en_US.dic", "real"}, {"ar.aff", ""}, {"ar.dic", "real"}},
         Inside(dir, "ar.aff") + ": not a hunspell affix file"},
        {"an empty word list",
         {{"en_US.aff", ""}, {"en_US.dic", ""}, {"ar.aff", "real"}, {"ar.dic", "real"}},
         Inside(dir, "en_US.aff") + ": not a hunspell affix file"},
        {"a word list without its count",
         {{"en_US.aff", "real"}, {"en_US.dic", "hello\n"}, {"ar.aff", "real"}, {"ar.dic", "real"}},
         Inside(dir, "en_US.dic") +
             ": not a hunspell dictionary (its first line is not its number of words)"},
        {"binary files",
         {{"en_US.aff", std::string("\x7F"
                                    "ELF\0\0\x01",
                                    7)},
          {"en_US.dic", "real"},
          {"ar.aff", "real"},
          {"ar.dic", "real"}},
         Inside(dir, "en_US.aff") + ": not a hunspell affix file"},
        {"an encoding nobody knows",
         {{"en_US.aff", "SET KLINGON-8\nTRY abc\n"},
          {"en_US.dic", "1\nabc\n"},
          {"ar.aff", "real"},
          {"ar.dic", "real"}},
         Inside(dir, "en_US.aff") + ": an encoding this system does not know: KLINGON-8"},
        {"a dictionary that hunspell reads as no word at all",
         {{"en_US.aff", "SET UTF-8\nNEEDAFFIX X\n"},
          {"en_US.dic", "1\nword/X\n"},
          {"ar.aff", "real"},
          {"ar.dic", "real"}},
         Inside(dir, "en_US") + ": hunspell cannot use it (it knows none of its words)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Removing the old files is more than tidiness. Some of them are links to the system's
        // dictionaries, and writing a case's text to such a name would go through the link into
        // the real file; making a link over an existing name would fail.
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove(entry.path());
        for (const auto& [name, text] : c.files) {
            if (text == "real")
                real(name.c_str());
            else
                writeFile(folder / name, text);
        }
        // The sentence holds a word that good dictionaries would convert, so an empty output shows
        // that the run stopped and did not fall back to another rule.
        const Result result = run({"--dictionaries", dir}, "I said ugd;l\n");
        // The same status as for a wrong option, and no output at all: the dictionaries are
        // checked before any text is put out, so nobody gets half a conversion.
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // One line with the file at fault and the reason, without the usage that a wrong option
        // brings.
        EXPECT_EQ(result.err, "kolvix-convert: " + c.message + "\n");
    }
    // With no dictionary of either language in the folder, one message names both, unlike the
    // first case above, where only the Arabic one is lacking.
    const Result nowhere = run({"-d", "/nonexistent"}, "hg\n");
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.err, "kolvix-convert: the English (en_US) and Arabic (ar) dictionaries not "
                           "found in /nonexistent\n");

    // DICPATH is asked for as much as --dictionaries is.
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove(entry.path());
    // From here until it is cleared, runs without -d look into this folder.
    setDicpath(dir);
    // An Arabic affix file with nothing in it beside a good word list. Had the folder been passed
    // over for a better one elsewhere, the run would have gone through without a word.
    writeFile(folder / "ar.aff", "");
    real("ar.dic");
    const Result dicpath = run({}, "hg\n");
    // Cleared right after the run and before the checks, so the variable cannot reach later tests
    // whatever the checks find.
    setDicpath("");
    EXPECT_EQ(dicpath.status, 2);
    EXPECT_EQ(dicpath.err,
              "kolvix-convert: " + Inside(dir, "ar.aff") + ": not a hunspell affix file\n");
}

// British spellings come from en_GB where it is there; one that cannot be used is left out.
TEST_F(Folder, TheBritishDictionaryAddsItsWordsWhereItCanBeUsed) {
    // The two dictionaries that must be there, put once for all three cases; only the en_GB files
    // change from one case to the next.
    for (const char* name : {"en_US.aff", "en_US.dic", "ar.aff", "ar.dic"})
        putDictionaryFile(name, folder);
    // A null dic means that neither en_GB file is written. In the last case the files exist but
    // the list holds just an empty line: the dictionary is useless, yet loading must still succeed
    // without it, unlike with the American or the Arabic one.
    const struct {
        const char* why;
        const char* dic; // en_GB.dic, or none
        bool british;
    } cases[] = {
        {"without en_GB", nullptr, false},
        {"with en_GB", "2\nneighbour/S\nplough\n", true},
        {"an en_GB that hunspell knows none of the words of", "1\n\n", false},
    };
    for (const auto& c : cases) {
        // Removing a file that is not there is no error, so this also works on the first turn.
        fs::remove(folder / "en_GB.aff");
        fs::remove(folder / "en_GB.dic");
        if (c.dic) {
            // One suffix rule with the flag S: strip nothing, add an s, after any ending. The list
            // has only neighbour/S, so "neighbours" is known by way of this rule, which shows that
            // the affix file is used as well as the word list.
            writeFile(folder / "en_GB.aff", "SET UTF-8\nSFX S N 1\nSFX S 0 s .\n");
            writeFile(folder / "en_GB.dic", c.dic);
        }
        Dictionaries::Loaded loaded = Dictionaries::Load(utf8(folder));
        // Fatal, since the pointer is followed in the next lines; the problem found while loading
        // is printed with the failure.
        ASSERT_TRUE(loaded.dictionaries) << c.why << ": " << loaded.problem;
        EXPECT_EQ(loaded.dictionaries->English("neighbours"), c.british) << c.why;
        // The American spelling comes from en_US and has to be known in all three cases, so the
        // British words are added to the others and do not replace them.
        EXPECT_TRUE(loaded.dictionaries->English("neighbor")) << c.why;
    }
}

TEST_F(Folder, WordsGoToHunspellInTheDictionarysOwnEncoding) {
    // The encoding is named in the affix file and holds for the word list too. This one has a
    // single byte for each character, and none for Arabic letters.
    writeFile(folder / "en_US.aff", "SET ISO8859-1\nTRY abcdefghijklmnopqrstuvwxyz\n");
    // Here é is the byte E9 and ï the byte EF, neither of which is valid UTF-8 in this place. A
    // word handed over in UTF-8 would have two bytes for each and would not be found.
    writeFile(folder / "en_US.dic", "2\ncaf\xE9\nna\xEFve\n");
    // The system's Arabic files only make the loading succeed; nothing is asked of them here.
    for (const char* name : {"ar.aff", "ar.dic"})
        putDictionaryFile(name, folder);
    Dictionaries::Loaded loaded = Dictionaries::Load(utf8(folder));
    ASSERT_TRUE(loaded.dictionaries) << loaded.problem;
    EXPECT_TRUE(loaded.dictionaries->English("caf\u00E9"));
    EXPECT_TRUE(loaded.dictionaries->English("na\u00EFve"));
    // Shows that the accent counts: a conversion that dropped it would find "cafe" in place of the
    // word in the list.
    EXPECT_FALSE(loaded.dictionaries->English("cafe"));
    EXPECT_FALSE(loaded.dictionaries->English("\u0627\u0644"))
        << "a word with no place in the encoding is no word of it";
}

// A folder named in any script, with a space: hunspell too reads its dictionaries from there.
TEST_F(Folder, DictionariesInAFolderNamedInArabic) {
    // The name has Arabic letters, a space and Latin letters. The path is handed on to hunspell,
    // which opens the files itself, so the name has to survive that step as well as the program's
    // own checks.
    const fs::path named = folder / u8"\u0642\u0648\u0627\u0645\u064A\u0633 Kolvix";
    fs::create_directories(named);
    for (const char* name : {"en_US.aff", "en_US.dic", "ar.aff", "ar.dic"})
        putDictionaryFile(name, named);
    // Loaded directly at first, so that a failure here is told apart from one in the handling of
    // the command line below.
    Dictionaries::Loaded loaded = Dictionaries::Load(utf8(named));
    ASSERT_TRUE(loaded.dictionaries) << loaded.problem;
    EXPECT_TRUE(loaded.dictionaries->English("hello"));
    EXPECT_TRUE(loaded.dictionaries->Arabic("\u0627\u0644\u0633\u0644\u0627\u0645"));
    // A word from each language was found above; this one must not be, or a dictionary that says
    // yes to everything would pass.
    EXPECT_FALSE(loaded.dictionaries->English("hgsghl"));
    // The same folder by way of the option -d: both words are now recognised as Arabic typed on
    // the English layout, which needs answers from both dictionaries.
    const Result result = run({"-d", utf8(named)}, "hgsghl ugd;l\n");
    EXPECT_EQ(result.out, "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645\n");
    EXPECT_EQ(result.err, "");
}
