// ConvertKeys on 64 MiB of text (bytes, and UTF-16 units as the window has them) next to memcpy
// of the same buffer, in each implementation. The benchmarks print each one's times; the figures
// time each conversion in turns with its floor, so that a busy moment of a shared machine falls on
// both.
#include "figure.h"
#include "implementation.h"
#include "keymap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <set>

namespace {

constexpr std::size_t TextSize = 64 << 20;

// Mistyped text as it comes: mostly key characters, spaces and line breaks.
const AnsiString& sampleText() {
    static const AnsiString text = [] {
        const std::string alphabet = "abcdefghijklmnopqrstuvwxyz;',./[]\\ ABCZ019\r\n";
        std::mt19937 random(42);
        AnsiString t(TextSize, ' ');
        for (char& c : t)
            c = alphabet[random() % alphabet.size()];
        return t;
    }();
    return text;
}

// The benchmarks' first argument: 0 towards Arabic, 1 towards English.
constexpr const char* WayNames[] = {"EnglishToArabic", "ArabicToEnglish"};
const KeyMap& wayOf(int64_t way) {
    return way == 0 ? EnglishToArabic : ArabicToEnglish;
}

const KeyMap& direction(const benchmark::State& state) {
    return wayOf(state.range(0));
}

// The implementation a run asks for: false, and the run skipped, where there is none.
bool use(benchmark::State& state) {
    const auto implementation = static_cast<Implementation>(state.range(1));
    if (const char* why = WhyNotHere(implementation)) {
        state.SkipWithError(why);
        return false;
    }
    UseImplementation(implementation);
    return true;
}

std::vector<int64_t> implementationArgs() {
    std::vector<int64_t> args;
    for (Implementation implementation : Implementations)
        args.push_back(static_cast<int64_t>(implementation));
    return args;
}

void finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TextSize));
}

// Into a buffer that already exists: the conversion kernel against the copy kernel.
struct IntoBuffer {
    const AnsiString& text = sampleText();
    AnsiString out = AnsiString(text.size(), '\0');
    void copy() {
        std::memcpy(out.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    void convert(const KeyMap& direction) {
        ConvertKeys(text, direction, out.data());
        benchmark::ClobberMemory();
    }
};

// Returning a new string, as the window's handlers use it: both sides pay for fresh pages.
void newCopy() {
    AnsiString result = sampleText();
    benchmark::DoNotOptimize(result.data());
}

void newConversion(const KeyMap& direction) {
    AnsiString result = ConvertKeys(sampleText(), direction);
    benchmark::DoNotOptimize(result.data());
}

// The window's own form: its UTF-16 units (64 MiB of them) converted where they lie, there and
// back by turns.
struct InPlaceUnits {
    std::u16string text = std::u16string(sampleText().begin(), sampleText().begin() + TextSize / 2);
    bool there = true;
    void convert() {
        text = ConvertKeys(std::move(text), there ? EnglishToArabic : ArabicToEnglish);
        there = !there;
        benchmark::ClobberMemory();
    }
};

void Into_memcpy(benchmark::State& state) {
    IntoBuffer buffer;
    for (auto _ : state)
        buffer.copy();
    finish(state);
}

void Into_ConvertKeys(benchmark::State& state) {
    if (!use(state))
        return;
    IntoBuffer buffer;
    for (auto _ : state)
        buffer.convert(direction(state));
    finish(state);
}

void New_copy(benchmark::State& state) {
    for (auto _ : state)
        newCopy();
    finish(state);
}

void New_ConvertKeys(benchmark::State& state) {
    if (!use(state))
        return;
    for (auto _ : state)
        newConversion(direction(state));
    finish(state);
}

void InPlace_ConvertKeysUtf16(benchmark::State& state) {
    if (!use(state))
        return;
    InPlaceUnits units;
    for (auto _ : state)
        units.convert();
    finish(state);
}

BENCHMARK(Into_memcpy)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
// By direction and implementation.
BENCHMARK(Into_ConvertKeys)
    ->ArgsProduct({{0, 1}, implementationArgs()})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(InPlace_ConvertKeysUtf16)
    ->ArgsProduct({{0}, implementationArgs()})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(New_copy)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(New_ConvertKeys)
    ->ArgsProduct({{0, 1}, implementationArgs()})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

double secondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct Turns {
    double floor, conversion; // medians, in seconds
};

// Rounds of the floor and the conversion alternate.
Turns inTurns(const std::function<void()>& floor, const std::function<void()>& conversion) {
    constexpr int Rounds = 41;
    std::vector<double> floors, conversions;
    for (int round = 0; round < Rounds; ++round) {
        floors.push_back(secondsOf(floor));
        conversions.push_back(secondsOf(conversion));
    }
    return {median(floors), median(conversions)};
}

// The console's table, and which benchmarks ran (not skipped) by name.
class RanReporter : public benchmark::ConsoleReporter {
  public:
    RanReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred)
                ran_.insert(run.run_name.function_name +
                            (run.run_name.args.empty() ? "" : "/" + run.run_name.args));
    }
    bool Ran(const std::string& name) const { return ran_.count(name) > 0; }

  private:
    std::set<std::string> ran_;
};

// The floor's speed against the conversion's.
void figure(const std::string& what, const std::string& floor, Turns turns, const char* goal) {
    std::printf("in turns: %s: %.2f ms, %s %.2f ms\n", what.c_str(), turns.conversion * 1e3,
                floor.c_str(), turns.floor * 1e3);
    PrintFigure(what.c_str(), (floor + ", speed").c_str(), turns.floor / turns.conversion, goal);
}

// A figure for each conversion whose benchmark ran, timed in turns with its floor.
void figures(const RanReporter& ran) {
    for (Implementation implementation : Implementations) {
        const std::string in = std::string(", ") + NameOf(implementation);
        std::string arg = "/";
        arg += std::to_string(static_cast<int>(implementation));
        UseImplementation(implementation);
        for (int way : {0, 1})
            if (ran.Ran("Into_ConvertKeys/" + std::to_string(way) + arg)) {
                IntoBuffer buffer;
                figure(std::string("ConvertKeys ") + WayNames[way] + " into a buffer" + in,
                       "Into_memcpy",
                       inTurns([&] { buffer.copy(); }, [&] { buffer.convert(wayOf(way)); }),
                       ">= 0.5");
            }
        if (ran.Ran("InPlace_ConvertKeysUtf16/0" + arg)) {
            IntoBuffer buffer;
            InPlaceUnits units;
            figure("ConvertKeys UTF-16 in place, there and back" + in, "Into_memcpy",
                   inTurns([&] { buffer.copy(); }, [&] { units.convert(); }), ">= 0.5");
        }
        for (int way : {0, 1})
            if (ran.Ran("New_ConvertKeys/" + std::to_string(way) + arg))
                figure(std::string("ConvertKeys ") + WayNames[way] + ", new string" + in,
                       "New_copy", inTurns(newCopy, [way] { newConversion(wayOf(way)); }), "-");
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    sampleText();
    RanReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    figures(reporter);
    benchmark::Shutdown();
}
