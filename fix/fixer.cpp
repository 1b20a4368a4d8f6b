// A fix keeps the clipboard, copies the selection, offers the fixed text and pastes it; the kept
// contents go back only once the program in front has taken the fixed text, never before a paste
// that may still come.
#include "fixer.h"

#include <algorithm>

namespace fix {

namespace {

constexpr std::uint16_t Control = 0x11;
constexpr std::uint16_t LeftShiftKey = 0xA0, RightShiftKey = 0xA1, LeftControlKey = 0xA2,
                        RightControlKey = 0xA3, LeftAltKey = 0xA4, RightAltKey = 0xA5,
                        LeftWinKey = 0x5B, RightWinKey = 0x5C;
// A key no keyboard has: pressed while Win is down, the Win key's release opens no Start menu.
constexpr std::uint16_t NoKey = 0xE8;

const std::wstring NotChanged = L"Nothing was changed: ";

// As UTF-16 units: beyond the first plane, a character is two.
std::u16string utf16(const std::u32string& text) {
    std::u16string units;
    for (const char32_t c : text)
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    return units;
}

Outcome said(std::wstring text) {
    return {std::move(text), false};
}

} // namespace

Outcome Fixer::Fix(const Target& target, bool switchLayout, TypedRun* run) {
    if (fixing_)
        return {};
    fixing_ = true;
    finished_ = false;
    Outcome outcome;
    try {
        outcome = Run(target, switchLayout, run);
    } catch (...) {
        Return();
        fixing_ = false;
        throw;
    }
    fixing_ = false;
    return outcome;
}

void Fixer::Finish() {
    finished_ = true;
    Return();
}

bool Fixer::WaitFor(const std::function<bool()>& done, std::uint32_t patience) {
    const std::uint32_t start = system_.Now();
    while (!done()) {
        if (finished_ || system_.Now() - start >= patience)
            return false;
        system_.Pump(10);
    }
    return !finished_;
}

bool Fixer::ReleaseModifiers() {
    if (WaitFor([this] { return system_.HeldModifiers() == 0; }, patience_.modifiers))
        return true;
    if (finished_)
        return false;
    const unsigned held = system_.HeldModifiers();
    std::vector<KeyEvent> events;
    if (held & (LeftWin | RightWin)) {
        events.push_back({NoKey, false});
        events.push_back({NoKey, true});
    }
    const struct {
        Modifier modifier;
        std::uint16_t key;
    } keys[] = {{LeftShift, LeftShiftKey},     {RightShift, RightShiftKey},
                {LeftControl, LeftControlKey}, {RightControl, RightControlKey},
                {LeftAlt, LeftAltKey},         {RightAlt, RightAltKey},
                {LeftWin, LeftWinKey},         {RightWin, RightWinKey}};
    for (const auto& key : keys)
        if (held & key.modifier)
            events.push_back({key.key, true});
    return system_.Send(events) == events.size();
}

bool Fixer::SendChord(std::uint16_t letter) {
    const std::vector<KeyEvent> events = {
        {Control, false}, {letter, false}, {letter, true}, {Control, true}};
    const std::size_t taken = system_.Send(events);
    if (taken == events.size())
        return true;
    // Keys that went down and not up would stay held.
    std::vector<KeyEvent> ups;
    if (taken == 2)
        ups.push_back({letter, true});
    if (taken >= 1)
        ups.push_back({Control, true});
    if (!ups.empty())
        system_.Send(ups);
    return false;
}

std::wstring Fixer::HolderSaid() {
    const std::wstring holder = system_.ClipboardHolder();
    return NotChanged + (holder.empty() ? L"another program" : holder) +
           L" is holding the clipboard.";
}

bool Fixer::Return() {
    bool ours = false;
    switch (left_) {
    case Left::Nothing:
        return true;
    case Left::Unchanged:
        // A copy that came after all is ours to undo; nothing else has touched the clipboard.
        ours = system_.ClipboardSequence() != sequence_;
        break;
    case Left::Copy:
        ours = system_.ClipboardSequence() == sequence_;
        break;
    case Left::Offer:
        ours = system_.StillOffered();
        break;
    }
    if (ours && !system_.GiveBack())
        return false;
    system_.Forget();
    left_ = Left::Nothing;
    return true;
}

bool Fixer::PasteProved(const Target& target, std::size_t selectionStart, std::size_t length,
                        std::optional<std::uint64_t> caretBefore) {
    const Reads reads = system_.ReadsOfOffer();
    if (reads.byTarget)
        return true;
    if (target.standardEdit) {
        // The paste leaves the caret right after the fixed text, with nothing selected.
        const auto selection = system_.EditSelection(target.focus);
        const std::size_t end = selectionStart + length;
        return selection && selection->known && selection->start == end && selection->end == end;
    }
    // A clipboard manager read the text first, so the program's paste took that copy without
    // asking: the caret moving says it pasted.
    if (reads.byOthers && caretBefore) {
        const auto caret = system_.Caret(target);
        return caret && *caret != *caretBefore;
    }
    return false;
}

bool Fixer::PasteIntoEdit(const Target& target, const Selection& selection) {
    // An edit pastes at once, or not at all where a reader (a clipboard manager taking the new
    // text) holds the clipboard: then the selection is as it was, and the paste is asked again.
    // One that did not answer in time may still paste: it is never asked twice.
    const std::uint32_t start = system_.Now();
    for (;;) {
        WaitFor([this] { return system_.ClipboardFree(); }, patience_.clipboard);
        if (finished_ || !system_.EditPaste(target.focus))
            return false;
        const auto now = system_.EditSelection(target.focus);
        const bool untouched = now && now->known && selection.known &&
                               now->start == selection.start && now->end == selection.end;
        if (!untouched || system_.Now() - start >= patience_.paste)
            return true;
        system_.Pump(10);
    }
}

std::wstring Fixer::Retype(const Target& target, const std::u32string& standing,
                           const std::u32string& text) {
    const std::u16string units = utf16(text);
    const std::wstring notTaken = NotChanged + L"the system did not take Kolvix Fix's keys.";
    if (const std::optional<bool> typed = system_.TypeIntoConsole(target, standing.size(), units))
        return *typed ? L"" : notTaken;
    // An edit control is asked itself: quicker than keys, and what stands there is checked.
    switch (system_.ReplaceInEdit(target, utf16(standing), units)) {
    case System::Replaced::Done:
        return L"";
    case System::Replaced::NotAsTyped:
        return NotChanged + L"the text before the caret is no longer what was typed.";
    case System::Replaced::NoAnswer:
        return NotChanged + L"the program in front does not answer.";
    case System::Replaced::NotAnEdit:
        break;
    }
    constexpr std::uint16_t BackspaceKey = 0x08;
    std::vector<KeyEvent> events;
    for (std::size_t i = 0; i < standing.size(); ++i) {
        events.push_back({BackspaceKey, false});
        events.push_back({BackspaceKey, true});
    }
    for (const char16_t unit : units) {
        events.push_back({0, false, unit});
        events.push_back({0, true, unit});
    }
    return system_.Send(events) == events.size() ? L"" : notTaken;
}

bool Fixer::JustFixed(const Target& target, const TypedRun& run) const {
    return lastRun_ && lastRunWindow_ == target.window && lastRunEvents_ == run.Events();
}

Outcome Fixer::FixTyped(const Target& target, bool switchLayout, TypedRun& run) {
    if (!ReleaseModifiers())
        return said(finished_ ? std::wstring()
                              : NotChanged + L"the system did not take Kolvix Fix's keys.");
    // Right after a fix, the second press puts the run back as it was typed.
    if (JustFixed(target, run)) {
        const RunFix last = *lastRun_;
        lastRun_.reset();
        if (const std::wstring why = Retype(target, last.text, last.typed); !why.empty())
            return said(why);
        if (switchLayout)
            system_.SwitchLayout(target, !last.toArabic);
        return {L"Put back as it was typed.", true};
    }
    const std::optional<RunFix> fix = FixRun(run, convert_, read_);
    if (!fix)
        return said(L"What was just typed needs no change.");
    if (const std::wstring why = Retype(target, fix->typed, fix->text); !why.empty())
        return said(why);
    run.Clear();
    lastRun_ = fix;
    lastRunWindow_ = target.window;
    lastRunEvents_ = run.Events();
    if (switchLayout)
        system_.SwitchLayout(target, fix->toArabic);
    return {L"Fixed.", true};
}

Outcome Fixer::Run(const Target& target, bool switchLayout, TypedRun* run) {
    if (!Return())
        return said(L"The clipboard could not be given back: another program holds it.");
    if (!target.window)
        return said(L"No window to fix: click into the program with the selection first.");
    if (target.higherIntegrity)
        return said(L"Kolvix Fix cannot reach programs running as administrator; start it as "
                    L"administrator to fix text there.");
    // Keys just typed into this window leave nothing selected there: the run is what to fix.
    const bool typedHere =
        run && ((run->Size() > 0 && run->Window() == target.window) || JustFixed(target, *run));
    if (typedHere)
        return FixTyped(target, switchLayout, *run);
    if (target.terminal)
        return said(NotChanged + L"Kolvix Fix sends no keys to terminals, where Ctrl+C would stop "
                                 L"what runs there.");
    std::size_t selectionStart = 0;
    Selection selection;
    if (target.standardEdit) {
        // Our question overtakes keys still queued for the program (a selection made just
        // before the key): an empty answer is asked again for a moment.
        std::optional<Selection> answer;
        WaitFor(
            [&] {
                answer = system_.EditSelection(target.focus);
                return !answer || !answer->Empty();
            },
            patience_.selection);
        if (!answer)
            return said(NotChanged + L"the program in front does not answer.");
        if (answer->Empty())
            return said(NotChanged + (run ? L"nothing is selected, and nothing was just typed here."
                                          : L"nothing is selected."));
        selection = *answer;
        selectionStart = std::min(selection.start, selection.end);
    } else if (!ReleaseModifiers()) {
        return said(finished_ ? std::wstring()
                              : NotChanged + L"the system did not take Kolvix Fix's keys.");
    }

    switch (system_.Keep()) {
    case Keeping::Kept:
        break;
    case Keeping::Busy:
        return said(HolderSaid());
    case Keeping::TooLarge:
        return said(NotChanged + L"the clipboard holds too much to keep while fixing (over 64 "
                                 L"MiB); empty it, or copy something smaller, and try again.");
    }
    left_ = Left::Unchanged;
    sequence_ = system_.ClipboardSequence();
    const std::uint32_t before = sequence_;
    const bool copySent = target.standardEdit ? system_.EditCopy(target.focus) : SendChord('C');
    if (!copySent) {
        Return();
        return said(NotChanged + (target.standardEdit
                                      ? L"the program in front does not answer."
                                      : L"the system did not take Kolvix Fix's keys."));
    }
    if (!WaitFor([&] { return system_.ClipboardSequence() != before; }, patience_.copy)) {
        Return();
        return said(finished_ ? std::wstring()
                              : NotChanged + L"nothing is selected, or the program in front "
                                             L"does not copy with Ctrl+C.");
    }
    left_ = Left::Copy;
    sequence_ = system_.ClipboardSequence();
    const std::optional<std::wstring> text = system_.ClipboardText();
    if (!text) {
        const std::wstring why = HolderSaid();
        Return();
        return said(why);
    }
    if (text->empty()) {
        Return();
        return said(NotChanged + L"the selection holds no text.");
    }
    if ((text->back() == L'\n' || text->back() == L'\r') && system_.CopiedWholeLine()) {
        Return();
        return said(NotChanged + L"nothing is selected (the program in front copied the whole "
                                 L"line).");
    }
    const FixedText fixed = convert_(*text);
    if (!fixed.changed) {
        Return();
        return said(L"The selection needs no change.");
    }
    if (finished_ || !system_.Offer(fixed.text, target.process)) {
        const std::wstring why = finished_ ? std::wstring() : HolderSaid();
        Return();
        return said(why);
    }
    left_ = Left::Offer;

    const std::optional<std::uint64_t> caretBefore = system_.Caret(target);
    const bool pasteSent = target.standardEdit ? PasteIntoEdit(target, selection) : SendChord('V');
    const bool pasted =
        pasteSent &&
        WaitFor([&] { return PasteProved(target, selectionStart, fixed.text.size(), caretBefore); },
                patience_.paste);
    if (!pasted) {
        if (finished_)
            return said(std::wstring());
        // A paste may still come: the program in front must find the fixed text then, never
        // what the clipboard held before. What was kept goes back at the next fix or at exit,
        // if the clipboard still holds the fixed text.
        const bool readByOthers = system_.ReadsOfOffer().byOthers;
        if (!system_.Settle())
            return said(NotChanged + L"the program in front did not paste, and the fixed text "
                                     L"could not be left on the clipboard.");
        if (!pasteSent)
            return said(NotChanged +
                        (target.standardEdit ? L"the program in front does not answer."
                                             : L"the system did not take Kolvix Fix's keys.") +
                        L" The fixed text is on the clipboard: paste it with Ctrl+V.");
        if (readByOthers)
            return said(L"The fixed text was offered; if it did not appear, paste it with Ctrl+V.");
        return said(L"The fixed text is on the clipboard: paste it with Ctrl+V.");
    }
    // The paste done (its reader has closed the clipboard), the kept contents go back.
    WaitFor([this] { return system_.ClipboardFree(); }, patience_.clipboard);
    Outcome outcome{L"Fixed.", true};
    if (switchLayout)
        system_.SwitchLayout(target, fixed.towardsArabic);
    if (!Return())
        outcome.said = L"Fixed, but the clipboard could not be given back: another program holds "
                       L"it. It goes back at the next fix.";
    return outcome;
}

} // namespace fix
