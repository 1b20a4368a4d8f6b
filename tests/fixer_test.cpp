// The steps of a fix against a made-up system: a program in front that copies and pastes when it
// pleases, a clipboard with other readers, keys the system may drop, and time that passes only
// when the fix waits.
#include "fixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using fix::KeyEvent;
using fix::Target;

constexpr std::uint16_t Control = 0x11;
constexpr int Never = -1;

// The program in front: a text with a selection; its copy and paste come `copyAfter` and
// `pasteAfter` milliseconds after the keys, or never.
struct Program {
    std::wstring text = L"say hgsghl now";
    std::size_t start = 4, end = 10; // "hgsghl" selected
    int copyAfter = 5, pasteAfter = 5;
    std::uint32_t process = 42; // the process that reads the clipboard when it pastes
    bool answers = true;        // a hung program does not answer messages
    std::uint64_t caret = 1;
    bool caretShown = true; // the system tells where its caret is
};

class FakeSystem : public fix::System {
  public:
    Program program;
    // The clipboard: its text, a promise not yet rendered, who put it there.
    std::wstring clipboard = L"old contents";
    std::optional<std::wstring> promise;
    bool ours = false;
    std::uint32_t sequence = 7;
    std::wstring holder; // a program holding it open, if any
    bool heldOpen = false;
    bool tooLarge = false;
    bool lineCopies = false; // Ctrl+C with nothing selected copies the line, and says so
    bool manager = false;    // a clipboard manager reads every new content at once
    std::optional<std::wstring> kept;
    int givenBack = 0;
    fix::Reads reads;
    std::uint32_t reader = 0; // whose read of the offer is the paste

    unsigned held = 0;
    int releaseAfter = Never;
    std::size_t sendLimit = 1000;
    std::vector<KeyEvent> sent;
    std::uint32_t clock = 0;

    // Runs what is due by `until`, in order of time.
    void Advance(std::uint32_t until) {
        while (!due.empty() && due.begin()->first <= until) {
            auto event = due.begin()->second;
            clock = std::max(clock, due.begin()->first);
            due.erase(due.begin());
            event();
        }
        clock = std::max(clock, until);
    }
    void At(std::uint32_t time, std::function<void()> event) { due.emplace(time, event); }
    std::wstring Selected() const {
        return program.text.substr(program.start, program.end - program.start);
    }

    std::uint32_t Now() override { return clock; }
    void Pump(std::uint32_t milliseconds) override { Advance(clock + milliseconds); }
    unsigned HeldModifiers() override {
        if (releaseAfter != Never && clock >= static_cast<std::uint32_t>(releaseAfter))
            held = 0;
        return held;
    }
    std::size_t Send(const std::vector<KeyEvent>& events) override {
        const std::size_t taken = std::min(events.size(), sendLimit);
        sent.insert(sent.end(), events.begin(), events.begin() + taken);
        // Backspace and characters, as the program in front takes them at its caret.
        for (std::size_t i = 0; i < taken; ++i) {
            if (events[i].up)
                continue;
            if (events[i].key == 0x08 && program.start > 0) {
                program.text.erase(--program.start, 1);
                program.end = program.start;
            } else if (events[i].key == 0 && events[i].unit) {
                program.text.insert(program.start++, 1, static_cast<wchar_t>(events[i].unit));
                program.end = program.start;
            }
        }
        for (std::size_t i = 1; i < taken; ++i)
            if (events[i - 1] == KeyEvent{Control, false} && !events[i].up) {
                if (events[i].key == 'C' && program.copyAfter != Never)
                    At(clock + program.copyAfter, [this] { Copy(); });
                if (events[i].key == 'V' && program.pasteAfter != Never)
                    At(clock + program.pasteAfter, [this] { Paste(); });
            }
        return taken;
    }
    std::uint32_t ClipboardSequence() override { return sequence; }
    std::wstring ClipboardHolder() override { return heldOpen ? holder : L""; }
    fix::Keeping Keep() override {
        if (heldOpen)
            return fix::Keeping::Busy;
        if (tooLarge)
            return fix::Keeping::TooLarge;
        kept = clipboard;
        return fix::Keeping::Kept;
    }
    std::optional<std::wstring> ClipboardText() override {
        if (heldOpen)
            return std::nullopt;
        return clipboard;
    }
    bool Offer(const std::wstring& text, std::uint32_t pastingProcess) override {
        if (heldOpen)
            return false;
        reader = pastingProcess;
        promise = text;
        clipboard.clear();
        ours = true;
        ++sequence;
        reads = {};
        if (manager)
            At(clock + 1, [this] { Render(false); });
        return true;
    }
    bool CopiedWholeLine() override { return lineCopies && program.start == program.end; }
    fix::Reads ReadsOfOffer() override { return reads; }
    bool StillOffered() override { return ours; }
    bool Settle() override {
        Render(false);
        return !heldOpen;
    }
    bool ClipboardFree() override { return !heldOpen; }
    bool GiveBack() override {
        if (heldOpen || !kept)
            return false;
        clipboard = *kept;
        promise.reset();
        ++sequence;
        ++givenBack;
        return true;
    }
    void Forget() override { kept.reset(); }
    std::optional<fix::Selection> EditSelection(fix::Window) override {
        if (!program.answers)
            return std::nullopt;
        return fix::Selection{program.start, program.end};
    }
    bool EditCopy(fix::Window) override {
        if (program.answers)
            Copy();
        return program.answers;
    }
    bool EditPaste(fix::Window) override {
        // A manager taking the new text holds the clipboard for a moment: the edit's paste then
        // finds it busy and does nothing.
        if (manager && promise) {
            Render(false);
            heldOpen = true;
            At(clock + 50, [this] { heldOpen = false; });
        }
        if (program.answers && !heldOpen)
            Paste();
        return program.answers;
    }
    std::optional<std::uint64_t> Caret(const Target&) override {
        return program.caretShown ? std::optional<std::uint64_t>(program.caret) : std::nullopt;
    }
    std::optional<bool> TypeIntoConsole(const Target&, std::size_t,
                                        const std::u16string&) override {
        return std::nullopt;
    }
    Replaced ReplaceInEdit(const Target& target, const std::u16string& standing,
                           const std::u16string& text) override {
        if (!target.standardEdit)
            return Replaced::NotAnEdit;
        if (!program.answers)
            return Replaced::NoAnswer;
        const std::wstring was(standing.begin(), standing.end());
        if (program.start != program.end || program.start < was.size() ||
            program.text.compare(program.start - was.size(), was.size(), was) != 0)
            return Replaced::NotAsTyped;
        program.text.replace(program.start - was.size(), was.size(),
                             std::wstring(text.begin(), text.end()));
        program.start = program.end = program.start - was.size() + text.size();
        return Replaced::Done;
    }
    void SwitchLayout(const Target&, bool toArabic) override { switches.push_back(toArabic); }
    std::vector<bool> switches; // the layouts asked for, true for Arabic

    // What the program in front does on Ctrl+C and Ctrl+V.
    void Copy() {
        if (program.start == program.end && !lineCopies)
            return;
        clipboard = program.start == program.end ? program.text + L"\r\n" : Selected();
        promise.reset();
        ours = false;
        ++sequence;
    }
    void Paste() {
        Render(program.process == reader);
        program.text.replace(program.start, program.end - program.start, clipboard);
        program.start = program.end = program.start + clipboard.size();
        ++program.caret;
    }
    void Render(bool byTarget) {
        if (promise) {
            (byTarget ? reads.byTarget : reads.byOthers) = true;
            clipboard = *promise;
            promise.reset();
        }
    }

  private:
    std::multimap<std::uint32_t, std::function<void()>> due;
};

// A stand-in for the conversion: letters to capitals, so that the fixed text is plain to see.
FixedText capitals(const std::wstring& text) {
    FixedText fixed{text, false, true};
    std::transform(text.begin(), text.end(), fixed.text.begin(),
                   [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; });
    fixed.changed = fixed.text != text;
    return fixed;
}

const Target other{1, 2, 42, false, false, false};
const Target edit{1, 2, 42, true, false, false};

struct Fixture : ::testing::Test {
    FakeSystem system;
    fix::Fixer fixer{system, capitals};
};

} // namespace

TEST_F(Fixture, AFixPastesTheFixedTextAndGivesTheClipboardBack) {
    for (const Target& target : {other, edit}) {
        SCOPED_TRACE(target.standardEdit ? "a standard edit" : "by keys");
        system.program = {};
        system.clipboard = L"old contents";
        const fix::Outcome outcome = fixer.Fix(target);
        EXPECT_EQ(outcome.said, L"Fixed.");
        EXPECT_TRUE(outcome.pasted);
        EXPECT_EQ(system.program.text, L"say HGSGHL now");
        EXPECT_EQ(system.clipboard, L"old contents");
        EXPECT_FALSE(system.kept);
        // The layout of the language fixed towards, so that the next key types right.
        EXPECT_EQ(system.switches, std::vector<bool>{true});
        system.switches.clear();
    }
    system.program = {};
    fixer.Fix(other, false);
    EXPECT_TRUE(system.switches.empty()) << "the layout switch turned off";
    // The edit control's own messages: no key at all.
    system.sent.clear();
    fixer.Fix(edit);
    EXPECT_TRUE(system.sent.empty());
}

TEST_F(Fixture, APasteThatComesLateFindsTheFixedTextNeverTheOldContents) {
    for (const int pasteAfter : {3000, Never}) {
        SCOPED_TRACE(pasteAfter);
        system.program = {};
        system.program.pasteAfter = pasteAfter;
        const fix::Outcome outcome = fixer.Fix(other);
        EXPECT_EQ(outcome.said, L"The fixed text is on the clipboard: paste it with Ctrl+V.");
        EXPECT_FALSE(outcome.pasted);
        EXPECT_TRUE(system.switches.empty());
        EXPECT_EQ(system.clipboard, L"HGSGHL");
        system.Advance(system.clock + 5000);
        EXPECT_EQ(system.program.text, pasteAfter == Never ? L"say hgsghl now" : L"say HGSGHL now");
        // At exit, the clipboard still holding the fixed text, what it held goes back.
        fixer.Finish();
        EXPECT_EQ(system.clipboard, L"old contents");
    }
}

TEST_F(Fixture, WhatWasKeptNeverGoesOverSomethingNewer) {
    system.program.pasteAfter = Never;
    fixer.Fix(other);
    system.clipboard = L"copied later";
    system.ours = false;
    ++system.sequence;
    fixer.Finish();
    EXPECT_EQ(system.clipboard, L"copied later");
    EXPECT_EQ(system.givenBack, 0);
    // The next fix starts from the newer contents and gives them back.
    system.program = {};
    EXPECT_EQ(fixer.Fix(other).said, L"Fixed.");
    EXPECT_EQ(system.clipboard, L"copied later");
}

TEST_F(Fixture, AClipboardManagerReadingFirstStillCountsThePaste) {
    system.manager = true;
    for (const Target& target : {other, edit}) {
        SCOPED_TRACE(target.standardEdit ? "a standard edit" : "by keys");
        for (int round = 0; round < 10; ++round) {
            system.program = {};
            EXPECT_EQ(fixer.Fix(target).said, L"Fixed.");
            EXPECT_EQ(system.program.text, L"say HGSGHL now");
            EXPECT_EQ(system.clipboard, L"old contents");
        }
    }
    // Read by the manager, and no sign of a paste: it says what it knows.
    system.program = {};
    system.program.pasteAfter = Never;
    EXPECT_EQ(fixer.Fix(other).said,
              L"The fixed text was offered; if it did not appear, paste it with Ctrl+V.");
    EXPECT_EQ(system.clipboard, L"HGSGHL");
}

TEST_F(Fixture, ARefusalSaysItsCauseAndTouchesNothing) {
    const auto nothingSelected = [](FakeSystem& s) { s.program.start = s.program.end = 4; };
    const struct {
        const char* why;
        Target target;
        std::function<void(FakeSystem&)> arrange;
        std::wstring said;
        bool keysSent;
    } cases[] = {
        {"no window", Target{}, nullptr,
         L"No window to fix: click into the program with the selection first.", false},
        {"a program running as administrator", Target{1, 2, 42, false, false, true}, nullptr,
         L"Kolvix Fix cannot reach programs running as administrator; start it as administrator "
         L"to fix text there.",
         false},
        {"a terminal", Target{1, 2, 42, false, true, false}, nullptr,
         L"Nothing was changed: Kolvix Fix sends no keys to terminals, where Ctrl+C would stop "
         L"what runs there.",
         false},
        {"an edit with nothing selected", edit, nothingSelected,
         L"Nothing was changed: nothing is selected.", false},
        {"a hung edit", edit, [](FakeSystem& s) { s.program.answers = false; },
         L"Nothing was changed: the program in front does not answer.", false},
        {"a copy that never comes", other, [](FakeSystem& s) { s.program.copyAfter = Never; },
         L"Nothing was changed: nothing is selected, or the program in front does not copy with "
         L"Ctrl+C.",
         true},
        {"a clipboard held open by a named program", other,
         [](FakeSystem& s) { s.heldOpen = true, s.holder = L"notes.exe"; },
         L"Nothing was changed: notes.exe is holding the clipboard.", false},
        {"a clipboard held open by a program not named", other,
         [](FakeSystem& s) { s.heldOpen = true; },
         L"Nothing was changed: another program is holding the clipboard.", false},
        {"a clipboard too large to keep", other, [](FakeSystem& s) { s.tooLarge = true; },
         L"Nothing was changed: the clipboard holds too much to keep while fixing (over 64 MiB); "
         L"empty it, or copy something smaller, and try again.",
         false},
        {"an editor that copies the whole line when nothing is selected", other,
         [&](FakeSystem& s) { nothingSelected(s), s.lineCopies = true; },
         L"Nothing was changed: nothing is selected (the program in front copied the whole line).",
         true},
        {"keys the system did not take", other, [](FakeSystem& s) { s.sendLimit = 1; },
         L"Nothing was changed: the system did not take Kolvix Fix's keys.", true},
        {"text that needs no change", other,
         [](FakeSystem& s) { s.program.text = L"say 1234 now", s.program.end = 8; },
         L"The selection needs no change.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FakeSystem fake;
        if (c.arrange)
            c.arrange(fake);
        const std::wstring text = fake.program.text;
        fix::Fixer fresh(fake, capitals);
        const fix::Outcome outcome = fresh.Fix(c.target);
        EXPECT_EQ(outcome.said, c.said);
        EXPECT_FALSE(outcome.pasted);
        EXPECT_EQ(fake.program.text, text);
        EXPECT_EQ(fake.clipboard, L"old contents");
        EXPECT_TRUE(fake.switches.empty());
        EXPECT_EQ(!fake.sent.empty(), c.keysSent);
        // No key left down.
        EXPECT_TRUE(fake.sent.empty() || fake.sent.back().up);
        // Nothing after the refusal: no paste ever.
        fake.Advance(fake.clock + 10000);
        EXPECT_EQ(fake.program.text, text);
    }
}

TEST_F(Fixture, ModifiersStillHeldAreLetGoFirst) {
    // Let go in time: the chord alone.
    system.held = fix::LeftShift;
    system.releaseAfter = 300;
    EXPECT_EQ(fixer.Fix(other).said, L"Fixed.");
    EXPECT_EQ(system.sent.front(), (KeyEvent{Control, false}));
    EXPECT_GE(system.clock, 300u);

    // Still held after the wait: their key-ups first, left and right apart, and a key no
    // keyboard has before Win goes up.
    system.program = {};
    system.sent.clear();
    system.held = fix::RightControl | fix::LeftAlt | fix::LeftWin;
    system.releaseAfter = Never;
    const std::uint32_t start = system.clock;
    EXPECT_EQ(fixer.Fix(other).said, L"Fixed.");
    EXPECT_LE(system.clock - start, 1000u + 1500u);
    const std::vector<KeyEvent> first(system.sent.begin(), system.sent.begin() + 5);
    EXPECT_EQ(first, (std::vector<KeyEvent>{
                         {0xE8, false}, {0xE8, true}, {0xA3, true}, {0xA4, true}, {0x5B, true}}));
    EXPECT_EQ(system.sent[5], (KeyEvent{Control, false}));
}

TEST_F(Fixture, TheEndInTheMiddleOfAFixGivesTheClipboardBack) {
    for (const bool duringPaste : {false, true}) {
        SCOPED_TRACE(duringPaste ? "while the paste is awaited" : "while the copy is awaited");
        FakeSystem fake;
        fix::Fixer fresh(fake, capitals);
        (duringPaste ? fake.program.pasteAfter : fake.program.copyAfter) = 3000;
        fake.At(duringPaste ? 500 : 200, [&] { fresh.Finish(); });
        const fix::Outcome outcome = fresh.Fix(other);
        EXPECT_FALSE(outcome.pasted);
        EXPECT_TRUE(outcome.said.empty());
        EXPECT_EQ(fake.clipboard, L"old contents");
        EXPECT_LT(fake.clock, 1000u);
    }
}

namespace {

using fix::TypedKey;
using fix::TypedRun;

// The keys a US keyboard names by these characters, typed on one layout.
void typeKeys(TypedRun& run, const std::u32string& keys, bool onArabic, std::uintptr_t window = 1) {
    for (const char32_t key : keys)
        run.Key(window, TypedKey{key, onArabic});
}

// A stand-in for the engine's word by word decision: these words are the mistyped ones.
FixedText mistypedWords(const std::wstring& text) {
    static const std::wstring wrong[] = {L"hgsghl", L"\u0627\u062B\u0645\u0645\u062E",
                                         L"\u0644\u0627\u0634\u064A"};
    FixedText fixed{text, false, false};
    for (const std::wstring& word : wrong)
        for (std::size_t at = fixed.text.find(word); at != std::wstring::npos;
             at = fixed.text.find(word, at + 1))
            fixed.text.replace(at, word.size(), word.size(), L'#');
    fixed.changed = fixed.text != text;
    return fixed;
}

const std::u32string Salam = U"\u0627\u0644\u0633\u0644\u0627\u0645";

} // namespace

TEST(TypedRun, KeysInRunsOutFromTheFirstWrongWord) {
    const struct {
        const char* why;
        std::function<void(TypedRun&)> typing;
        std::optional<std::u32string> typed, fixed; // from the first wrong word on
        bool toArabic;
    } cases[] = {
        {"the first words right stay",
         [](TypedRun& r) { typeKeys(r, U"I said ", false), typeKeys(r, U"hgsghl", false); },
         U"hgsghl", Salam, true},
        {"Backspace takes the last key off",
         [](TypedRun& r) {
             typeKeys(r, U"hgx", false), r.Backspace(1), typeKeys(r, U"sghl", false);
         },
         U"hgsghl", Salam, true},
        {"typed on the Arabic layout, and a lam-alef key types two characters",
         [](TypedRun& r) { typeKeys(r, U"hello bad", true); },
         U"\u0627\u062B\u0645\u0645\u062E \u0644\u0627\u0634\u064A", U"hello bad", false},
        {"a run that reads right", [](TypedRun& r) { typeKeys(r, U"I said ", false); },
         std::nullopt, std::nullopt, false},
        {"another window starts a new run",
         [](TypedRun& r) { typeKeys(r, U"hgsghl", false), typeKeys(r, U"ok", false, 2); },
         std::nullopt, std::nullopt, false},
        {"a click, a navigation key or a shortcut ends it",
         [](TypedRun& r) { typeKeys(r, U"hgsghl", false), r.End(); }, std::nullopt, std::nullopt,
         false},
        {"Backspace past the run's start ends it",
         [](TypedRun& r) {
             typeKeys(r, U"hg", false), r.Backspace(1), r.Backspace(1), r.Backspace(1),
                 typeKeys(r, U"sghl", false);
         },
         std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TypedRun run;
        c.typing(run);
        const auto fix = fix::FixRun(run, mistypedWords);
        ASSERT_EQ(fix.has_value(), c.fixed.has_value());
        if (!fix)
            continue;
        EXPECT_TRUE(fix->typed == *c.typed);
        EXPECT_TRUE(fix->text == *c.fixed);
        EXPECT_EQ(fix->toArabic, c.toArabic);
    }
}

TEST(TypedRun, ReadByTheLayoutsAtHand) {
    // All of it mistyped, as the engine would say of a line it converts whole.
    const auto allWrong = [](const std::wstring& text) {
        return FixedText{L"#" + text, true, false};
    };
    // A UK keyboard's English layout: Shift+2 types a quote, Shift+' an at sign.
    const fix::KeyReading uk = [](const fix::TypedKey& key, bool onArabic) {
        if (!onArabic && key.english == U'@')
            return std::u32string(U"\"");
        if (!onArabic && key.english == U'"')
            return std::u32string(U"@");
        return fix::TypedBy(key, onArabic);
    };
    TypedRun run;
    typeKeys(run, U"@hi@", true);
    auto fix = fix::FixRun(run, allWrong, uk);
    ASSERT_TRUE(fix);
    EXPECT_TRUE(fix->text == U"\"hi\"");
    EXPECT_TRUE(fix->typed == U"@\u0627\u0647@");
    // Caps Lock shifts the letters on either side, as it did when they were typed.
    run.End();
    for (const char32_t key : std::u32string(U"hgsghl"))
        run.Key(1, TypedKey{key, false, true});
    fix = fix::FixRun(run, allWrong);
    ASSERT_TRUE(fix);
    EXPECT_TRUE(fix->typed == U"HGSGHL");
    EXPECT_TRUE(fix->text == U"\u0623\u0644\u0623\u064D\u0644\u0623\u0623/");
}

TEST(TypedRun, KeepsNoMoreThanItsLengthAndWipesWhatEnds) {
    TypedRun run;
    typeKeys(run, std::u32string(TypedRun::Most, U'h'), false);
    EXPECT_EQ(run.Size(), TypedRun::Most);
    // The 257th key: the run's start is no longer known.
    typeKeys(run, U"g", false);
    EXPECT_EQ(run.Size(), 1u);
    run.End();
    EXPECT_EQ(run.Size(), 0u);
    // Nothing of the keys stays in the memory that held them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(run.begin());
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(TypedKey) * TypedRun::Most,
                            [](unsigned char b) { return b == 0; }));
}

TEST(TypedRun, TheKeyFixesWhatWasJustTypedAndASecondPressPutsItBack) {
    FakeSystem system;
    system.program.text = L"I said hgsghl";
    system.program.start = system.program.end = system.program.text.size();
    fix::Fixer fixer(system, mistypedWords);
    TypedRun run;
    typeKeys(run, U"I said hgsghl", false, other.window);
    for (const Target& target : {other, Target{1, 2, 42, false, true, false}, edit}) {
        SCOPED_TRACE(target.terminal       ? "a terminal"
                     : target.standardEdit ? "an edit"
                                           : "a program");
        system.sent.clear();
        EXPECT_EQ(fixer.Fix(target, true, &run).said, L"Fixed.");
        EXPECT_EQ(system.program.text, L"I said \u0627\u0644\u0633\u0644\u0627\u0645");
        EXPECT_EQ(system.clipboard, L"old contents");
        EXPECT_EQ(fixer.Fix(target, true, &run).said, L"Put back as it was typed.");
        EXPECT_EQ(system.program.text, L"I said hgsghl");
        EXPECT_EQ(system.switches, (std::vector<bool>{true, false}));
        // An edit control is asked itself: no key at all.
        EXPECT_EQ(system.sent.empty(), target.standardEdit);
        system.switches.clear();
        typeKeys(run, U"I said hgsghl", false, other.window);
    }
    // The text before an edit's caret changed unseen: nothing is taken back, nothing typed.
    system.program.text = L"I said hgsghX";
    system.sent.clear();
    EXPECT_EQ(fixer.Fix(edit, true, &run).said,
              L"Nothing was changed: the text before the caret is no longer what was typed.");
    EXPECT_EQ(system.program.text, L"I said hgsghX");
    EXPECT_TRUE(system.sent.empty());
    system.program.text = L"I said hgsghl";
    typeKeys(run, U"I said hgsghl", false, other.window);
    // Typed since the fix: the second press fixes anew instead of putting anything back.
    fixer.Fix(other, true, &run);
    typeKeys(run, U" ", false, other.window);
    EXPECT_EQ(fixer.Fix(other, true, &run).said, L"What was just typed needs no change.");
}

TEST_F(Fixture, APackagedAppsOwnProcessIsTheOneThatPastes) {
    // The window in front is the frame's, of another process; the app's own process reads, and
    // nothing else shows the paste.
    system.program.process = 77;
    system.program.caretShown = false;
    Target packaged = other;
    packaged.process = 77;
    EXPECT_EQ(fixer.Fix(packaged).said, L"Fixed.");
    EXPECT_EQ(system.program.text, L"say HGSGHL now");
    EXPECT_EQ(system.clipboard, L"old contents");
}
