// Options, the inputs in turn, and the output written whole or not at all.
#include "convert.h"

#include "console.h"
#include "dictionaries.h"
#include "files.h"
#include "implementation.h"
#include "language.h"
#include "stream.h"
#include "version.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Carries one run from the arguments to the exit status. KolvixConvert has parse turn the strings
// into Arguments, or catches its UsageError, and hands the result to Command::Run. Run loads the
// dictionaries, opens the output, passes the inputs in turn through ConvertInput into one Sink,
// and commits or flushes last. The helpers report their own failures and leave flags or return
// values behind, from which Run picks the status. That order is what keeps an existing output file
// untouched when something fails early.
const char* const usage = "Usage: kolvix-convert [OPTION]... [FILE]...\n"
                          "Try 'kolvix-convert --help' for more information.\n";

// Run prints this text for --help. The option names, defaults and exit statuses in it are written
// by hand, so a change in parse, Settings or Run has to be repeated here, in both branches of each
// #ifdef.
const char* const help =
    "Usage: kolvix-convert [OPTION]... [FILE]...\n"
    "Rewrite text typed with the wrong keyboard layout active, key by key, between the US\n"
    "English and the Arabic layouts. With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -t, --to=WHICH        arabic: text typed on the English layout that was meant as\n"
    "                          Arabic; english: text typed on the Arabic layout that was\n"
    "                          meant as English; auto (the default): only what was typed\n"
    "                          on the wrong layout, as explained below\n"
    "  -k, --keys=SET        layout (the default): every key of both layouts at both shift\n"
    "                          levels; pairs: only the 33 keys of the Kolvix window, exactly\n"
    "                          as the window converts them\n"
    "  -e, --encoding=NAME   utf-8 (the default) or windows-1256, for input and output\n"
    "  -o, --output=FILE     write to FILE instead of standard output; a file is replaced\n"
    "                          only once everything succeeded, keeping its mode, owner and\n"
    "                          links; a device or a pipe is written directly; FILE may not\n"
    "                          be one of the inputs\n"
    "  -b, --by=UNIT         how --to auto decides: words (the default; needs --keys\n"
    "                          layout) or lines\n"
    "  -d, --dictionaries=DIR  the folder of hunspell's en_US and ar dictionaries (by\n"
#ifdef _WIN32
    "                          default DICPATH's folders, separated by ';', then the\n"
    "                          dictionaries folder beside this program)\n"
#else
    "                          default the system's: DICPATH, /usr/share/hunspell, ...)\n"
#endif
    "      --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "With --to auto and the whole layout, each word is looked up in the English and Arabic\n"
#ifdef _WIN32
    "spelling dictionaries (Debian's, in the dictionaries folder beside this program;\n"
    "en_GB there adds British spellings): a word that is a word as typed stays, a word\n"
#else
    "spelling dictionaries (packages hunspell-en-us and hunspell-ar; hunspell-en-gb adds\n"
    "British spellings where it is installed): a word that is a word as typed stays, a word\n"
#endif
    "whose conversion is a word is converted, and a word that is both or neither goes the\n"
    "way the words around it went. Numbers, addresses and acronyms stay.\n"
    "A line in which nothing tells either way, every line with --by lines, and every line\n"
    "when the dictionaries are not installed goes towards the layout it has fewer letters\n"
    "of (a line with as many of each is left as it is). Dictionaries that were asked for\n"
    "(--dictionaries, DICPATH) and are missing, or any that cannot be read, are an error;\n"
    "en_GB is left out when it cannot be used.\n"
    "\n"
    "Line ends and a byte order mark are kept; an input that starts with UTF-16's byte\n"
    "order mark (as Windows Notepad saves \"Unicode\") is read as UTF-16 and written back\n"
    "in it. Bytes that are not UTF-8 pass through unchanged; the first of them is reported\n"
    "as FILE:LINE:COLUMN, with a word when the input reads as the other encoding.\n"
    "On the Arabic layout one key types LAM and ALEF together, so converting towards\n"
    "English gives \"b\" for them (with --to auto: or \"gh\", where the English\n"
    "dictionary says so).\n"
    "\n"
    "KOLVIX_IMPLEMENTATION=portable (or ssse3, avx, avx512) in the environment chooses how\n"
    "the text is converted; by default the fastest this processor has. The result is the same.\n"
    "\n"
    "Examples:\n"
    "  kolvix-convert notes.txt                 the file's lines, converted, on standard output\n"
    "  kolvix-convert --to arabic -o out.txt    standard input, converted to Arabic, into out.txt\n"
#ifndef _WIN32
    "  xclip -o | kolvix-convert | xclip -i -selection clipboard\n"
    "                                           the selected text, converted, on the clipboard\n"
#endif
    "\n"
    "Exit status: 0 if all went well, 1 if a file could not be read or written, 2 for a\n"
    "usage error or dictionaries that cannot be used.\n"
    "A signal ends it as that signal does, the output file left as it was.\n";

struct Arguments {
    Settings settings;
    // Unset when --dictionaries was not given; Dictionaries::Load receives it as it is and can
    // tell the two cases apart.
    std::optional<std::string> dictionaries;
    // Unset is a third state: LoadLexicon takes it as words, yet parse lets it pass with --keys
    // pairs, where an explicit "words" is refused.
    std::optional<bool> byLines; // as --by said
    // Holds at least one name once parse returns; "-" stands for standard input.
    std::vector<std::string> files;
    std::optional<std::string> output;
    bool help = false, version = false;
};

// Thrown by choose and parse and caught in KolvixConvert, which prints the message with the short
// usage text and returns 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file's name in a message: an empty one is shown as the shell would take it.
std::string Shown(const std::string& name) {
    return name.empty() ? "''" : name;
}

// Compares exactly, case included, and returns the value of the first match. The list of valid
// names grows along the way, so a miss has it ready: "--to x" ends in "invalid argument 'x' for
// '--to'; valid: arabic, english, auto".
template <typename Value>
Value choose(const std::string& option, const std::string& given,
             std::initializer_list<std::pair<const char*, Value>> choices) {
    std::string valid;
    for (const auto& [name, value] : choices) {
        if (given == name)
            return value;
        valid += std::string(valid.empty() ? "" : ", ") + name;
    }
    throw UsageError("invalid argument '" + given + "' for '" + option + "'; valid: " + valid);
}

// Goes once from left to right, so a repeated option overrides the earlier one. Rules about
// combinations wait until the loop is over, which makes the order of the options irrelevant to
// them.
Arguments parse(const std::vector<std::string>& arguments) {
    Arguments parsed;
    bool options = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" everything is a file name, even "-t". Before it, a lone "-" and an empty
        // argument count as files too, so the code further down can rely on a dash and at least
        // one more character.
        if (!options || argument == "-" || argument.empty() || argument[0] != '-') {
            parsed.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options = false;
            continue;
        }
        // Parsing goes on after these two, so "--help --nonsense" is still a usage error.
        if (argument == "--help" || argument == "--version") {
            (argument == "--help" ? parsed.help : parsed.version) = true;
            continue;
        }
        // Without this check "--help=x" would reach the table below and be called unrecognized,
        // although the option exists.
        for (const char* flag : {"--help", "--version"})
            if (argument.starts_with(std::string(flag) + "="))
                throw UsageError(std::string("option '") + flag + "' doesn't allow an argument");
        // An option with a value: --to=X, --to X, -tX, -t X.
        std::string name, value;
        // Kept apart from `value` because "--output=" gives a value that is empty, not missing.
        // Testing value.empty() instead would swallow the next argument.
        bool hasValue = false;
        if (argument.starts_with("--")) {
            // Splits at the first equals sign: "--output=a=b" names the file "a=b". Without one,
            // substr(0, npos) takes the whole argument as the name.
            const std::size_t equals = argument.find('=');
            name = argument.substr(0, equals);
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
                hasValue = true;
            }
        } else {
            // Everything after the letter is the value, so short options cannot be bundled: "-kt"
            // is -k with the value "t", and "-t=arabic" gives "=arabic", which choose refuses.
            name = argument.substr(0, 2);
            if (argument.size() > 2) {
                value = argument.substr(2);
                hasValue = true;
            }
        }
        // Both spellings lead to the long one, which the branches below compare with and the
        // messages show.
        static const std::pair<const char*, const char*> names[] = {
            {"-t", "--to"},     {"-k", "--keys"}, {"-e", "--encoding"},
            {"-o", "--output"}, {"-b", "--by"},   {"-d", "--dictionaries"},
        };
        std::string option;
        for (const auto& [brief, full] : names)
            if (name == brief || name == full)
                option = full;
        if (option.empty())
            throw UsageError(name.starts_with("--") ? "unrecognized option '" + name + "'"
                                                    : "invalid option -- '" + name.substr(1) + "'");
        if (!hasValue) {
            // The next argument is taken whatever it looks like: "-o --help" writes to a file
            // called "--help". Advancing i here also keeps the loop from reading the value again
            // as an argument of its own.
            if (++i == arguments.size())
                throw UsageError("option '" + option + "' requires an argument");
            value = arguments[i];
        }
        // `option` can only be a name from the table, so what falls through the five named
        // branches is --output. A new row in the table needs its own branch before those last two.
        if (option == "--to")
            parsed.settings.to = choose<Target>(
                option, value,
                {{"arabic", Target::Arabic}, {"english", Target::English}, {"auto", Target::Auto}});
        else if (option == "--keys")
            parsed.settings.keys =
                choose<Keys>(option, value, {{"layout", Keys::Layout}, {"pairs", Keys::Pairs}});
        else if (option == "--encoding")
            parsed.settings.encoding = choose<Encoding>(
                option, value,
                {{"utf-8", Encoding::Utf8}, {language::CodePageName, Encoding::Windows1256}});
        else if (option == "--by")
            parsed.byLines = choose<bool>(option, value, {{"words", false}, {"lines", true}});
        else if (option == "--dictionaries")
            parsed.dictionaries = value;
        else if (value.empty())
            throw UsageError("option '--output' needs a file name, not an empty one");
        else
            parsed.output = value;
    }
    // --to arabic and --to english convert every line: there is nothing to decide.
    if (parsed.byLines && parsed.settings.to != Target::Auto)
        throw UsageError("option '--by' goes with '--to auto' only");
    // Comparing the optional with false holds only when --by words was really given; an unset one
    // is not equal to false. So "--keys pairs" alone is accepted and goes by lines.
    if (parsed.byLines == false && parsed.settings.keys == Keys::Pairs)
        throw UsageError("word by word ('--by words') needs '--keys layout'");
    if (parsed.files.empty())
        parsed.files.push_back("-");
    return parsed;
}

// Dictionaries left for the system to free, held where a leak checker sees them still in use
// (volatile: a pointer never read would be optimized away).
Lexicon* volatile leftToTheSystem = nullptr;

// One object serves one run, since its failure flags are never reset. It borrows the three streams
// and does not close them, but owns the dictionaries.
class Command {
  public:
    Command(std::FILE* in, std::FILE* out, std::FILE* err) : in_(in), out_(out), err_(err) {}

    int Run(const Arguments& arguments);
    // Freeing the dictionaries' entries one by one takes a fifth of a short run; at the end of
    // the program the system takes their memory back at once.
    void LeaveLexiconToTheSystem() { leftToTheSystem = lexicon_.release(); }

  private:
    // The result of Put is ignored: when the error stream itself fails, there is nowhere left to
    // say so.
    void Say(const std::string& message) { err_.Put("kolvix-convert: " + message + "\n"); }
    void Report(const std::string& name, const std::string& what) { Say(name + ": " + what); }
    // Whether all that was written to `file` reached it; if not, says why.
    bool Flushed(std::FILE* file, const std::string& name) {
        // fflush reports only the data it writes now; ferror adds a failure from an earlier write,
        // whose data may already have left the buffer.
        if (std::fflush(file) == 0 && !std::ferror(file))
            return true;
        // The error flag may be set while errno is 0; EIO then gives the message something to say.
        Report(name, ErrorText(errno ? errno : EIO));
        return false;
    }
    // Converts one input to `sink`; false when it could not be read. Sets writeFailed_.
    // `settings` by value: an input's byte order mark may make it UTF-16.
    bool ConvertInput(const std::string& name, Settings settings, Sink& sink,
                      const std::string& sinkName);
    // The dictionaries that --to auto goes word by word with; nullptr when it goes by lines.
    std::unique_ptr<Lexicon> LoadLexicon(const Arguments& arguments);

    // Null means deciding without dictionaries. Each StreamConverter gets the bare pointer, so
    // this has to stay alive while inputs are converted.
    std::unique_ptr<Lexicon> lexicon_;

    std::FILE* in_;
    Sink out_, err_;
    bool writeFailed_ = false;
    bool dictionariesFailed_ = false; // asked for, or found, and not usable
};

// Reads the input block by block and writes each converted piece at once. The return value speaks
// of reading alone; a failed write shows in writeFailed_, because Run goes on to the next input
// after the first and stops after the second.
bool Command::ConvertInput(const std::string& name, Settings settings, Sink& sink,
                           const std::string& sinkName) {
    const bool standard = name == "-";
    const std::string shown = standard ? "standard input" : Shown(name);
    std::FILE* file = standard ? in_ : OpenForReading(name);
    if (!file) {
        Report(shown, ErrorText(errno));
        return false;
    }
    std::string block(64 * 1024, '\0');
    bool readFailed = false;
    // Once a write has failed, later pieces are dropped, so the failure is reported once.
    // `settings` is captured by reference: the UTF-16 found below must reach Put as well.
    auto write = [&](std::string_view converted) {
        if (!converted.empty() && !writeFailed_ && !sink.Put(converted, settings.encoding)) {
            writeFailed_ = true;
            Report(sinkName, ErrorText(errno));
        }
    };
    // The first block says whether the input is UTF-16: by its byte order mark.
    std::size_t got = std::fread(block.data(), 1, block.size(), file);
    // Only the default encoding gives way to a byte order mark; with -e windows-1256 the same
    // bytes are text. The mark is not removed here and goes to the converter with the rest of the
    // block.
    if (settings.encoding == Encoding::Utf8 && got >= 2) {
        if (block.starts_with("\xFF\xFE"))
            settings.encoding = Encoding::Utf16LittleEndian;
        else if (block.starts_with("\xFE\xFF"))
            settings.encoding = Encoding::Utf16BigEndian;
    }
    // Has to come after the mark was looked at, since it is built from the final settings.
    StreamConverter converter(settings, lexicon_.get());
    try {
        // The first block is already in hand, so the body runs before the next fread. An empty
        // input skips the loop and still gets the closing Feed.
        for (; got > 0; got = std::fread(block.data(), 1, block.size(), file)) {
            write(converter.Feed(std::string_view(block).substr(0, got), false));
            if (writeFailed_)
                break;
        }
        // fread returns 0 both at the end and on an error; only ferror tells them apart.
        readFailed = std::ferror(file) != 0;
        if (readFailed)
            Report(shown, ErrorText(errno));
        // Tells the converter that the input is over and writes what it gives back. This happens
        // after a read error too, so standard output still gets the text read before it.
        write(converter.Feed({}, true));
    } catch (const std::exception& error) {
        // An exception counts as an input not read, which keeps Run from committing an output
        // file.
        Report(shown, error.what());
        readFailed = true;
    }
    // A notice only: the return value, and with it the exit status, stays as it was.
    if (const auto& place = converter.FirstInvalid()) {
        const bool utf16 = settings.encoding != Encoding::Utf8;
        Say(shown + ":" + std::to_string(place->line) + ":" + std::to_string(place->column) +
            ": not " + (utf16 ? "UTF-16" : "UTF-8") +
            (converter.ReadsAsWindows1256()
                 ? std::string(", but it reads as Windows-1256 (Arabic): convert it with -e ") +
                       language::CodePageName
                 : "") +
            "; such bytes are kept as they are");
    }
    if (converter.ReadsAsUtf8())
        Report(shown, std::string("it reads as UTF-8 with Arabic letters, not as Windows-1256: "
                                  "convert it without -e ") +
                          language::CodePageName);
    // Standard input belongs to the caller; only a file opened above is closed.
    if (!standard)
        std::fclose(file);
    return !readFailed;
}

// Null has three meanings: word by word was not wanted, the dictionaries are absent and a message
// says so, or they cannot be used. Only the last sets dictionariesFailed_, which Run turns into
// status 2.
std::unique_ptr<Lexicon> Command::LoadLexicon(const Arguments& arguments) {
    if (arguments.settings.to != Target::Auto || arguments.settings.keys != Keys::Layout ||
        arguments.byLines.value_or(false))
        return nullptr;
    Dictionaries::Loaded loaded = Dictionaries::Load(arguments.dictionaries);
    if (loaded.dictionaries)
        return std::move(loaded.dictionaries);
    if (loaded.error) {
        Say(loaded.problem);
        dictionariesFailed_ = true;
        return nullptr;
    }
    Say(loaded.problem + "; deciding line by line");
    return nullptr;
}

int Command::Run(const Arguments& arguments) {
    if (arguments.help || arguments.version) {
        const bool put =
            out_.Put(arguments.help ? std::string(help)
                                    : std::string("kolvix-convert (Kolvix) ") + KolvixVersion +
                                          "\nCopyright (c) 2026 The Kolvix authors\n"
                                          "License: MIT <https://opensource.org/licenses/MIT>\n");
        // Put and Flushed each have their own report; the && below skips Flushed after a failed
        // Put, so one failure gives one message.
        if (!put)
            Report("standard output", ErrorText(errno ? errno : EIO));
        return put && Flushed(out_.File(), "standard output") ? 0 : 1;
    }
    // The dictionaries first: when they cannot be used, the output is not even opened.
    lexicon_ = LoadLexicon(arguments);
    if (dictionariesFailed_)
        return 2;
    std::unique_ptr<OutputFile> output;
    // Filled only when there is an output file. `sink` then points into it, so it must live until
    // the last input is converted.
    std::optional<Sink> outputSink;
    Sink* sink = &out_;
    const std::string sinkName = arguments.output ? Shown(*arguments.output) : "standard output";
    if (arguments.output) {
        // Checked before the output is opened, so an input named as output is still whole when it
        // is refused. An output that does not exist yet cannot be one of the inputs.
        for (const std::string& file : arguments.files) {
            if (file != "-" && Exists(*arguments.output) && SameFile(file, *arguments.output)) {
                Report(sinkName, "is also an input; write to another file");
                return 1;
            }
        }
        output = std::make_unique<OutputFile>(*arguments.output);
        if (!output->File()) {
            Report(sinkName, output->Error());
            return 1;
        }
        if (!output->Warning().empty())
            Report(sinkName, output->Warning());
        sink = &outputSink.emplace(output->File());
    }
    bool allRead = true;
    for (const std::string& input : arguments.files) {
        // ConvertInput stands on the left of && so that it runs for each input even after one
        // failed; the other way round, the first failure would skip the rest.
        allRead = ConvertInput(input, arguments.settings, *sink, sinkName) && allRead;
        if (writeFailed_)
            return 1;
    }
    if (output) {
        // Nothing replaces the output unless every input was read whole.
        if (!allRead)
            return 1;
        // The last step on purpose: each return above leaves without it.
        if (!output->Commit()) {
            Report(sinkName, output->Error());
            return 1;
        }
        return 0;
    }
    // Only standard output comes here. It is flushed before allRead is looked at, so a write error
    // is reported even when an input failed too.
    if (!Flushed(sink->File(), sinkName))
        return 1;
    return allRead ? 0 : 1;
}

} // namespace

// Settles usage errors and the environment before a Command exists, so both end with 2 and no file
// opened.
int KolvixConvert(const std::vector<std::string>& arguments, std::FILE* in, std::FILE* out,
                  std::FILE* err, bool processEnds) {
    Arguments parsed;
    try {
        parsed = parse(arguments);
    } catch (const UsageError& error) {
        Sink(err).Put(std::string("kolvix-convert: ") + error.what() + "\n" + usage);
        return 2;
    }
    // The implementation a test or a benchmark asks for, or none it cannot have.
    if (const char* name = std::getenv("KOLVIX_IMPLEMENTATION"); name && *name) {
        // An answer is the reason for refusing the name; none means it was accepted. An empty
        // variable counts as unset. This comes before Run, so a wrong name stops --help as well.
        if (const std::optional<std::string> why = ChooseImplementation(name)) {
            Sink(err).Put("kolvix-convert: KOLVIX_IMPLEMENTATION=" + *why + "\n");
            return 2;
        }
    }
    Command command(in, out, err);
    const int status = command.Run(parsed);
    // Has to happen after Run and before `command` is destroyed, or its destructor would free the
    // dictionaries after all.
    if (processEnds)
        command.LeaveLexiconToTheSystem();
    return status;
}

int CloseStandardOutput(int status) {
    // Said already, if writing failed before.
    const bool failed = std::ferror(stdout) != 0;
    // fclose comes first in the condition so that the stream is closed in either case. It also
    // writes out what is still buffered, which is where a full disk may show for the first time.
    if (std::fclose(stdout) != 0 && !failed) {
        std::fprintf(stderr, "kolvix-convert: standard output: %s\n", ErrorText(errno).c_str());
        return 1;
    }
    return status;
}
