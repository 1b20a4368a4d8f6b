// ConvertKeys on 64 MiB of text (bytes, and UTF-16 units as the window has them) next to memcpy
// of the same buffer, and the ratios of the two (medians of seven runs, since the copy's time
// varies from run to run), in each implementation.
#include "figure.h"
#include "implementation.h"
#include "keymap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>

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

const KeyMap& direction(const benchmark::State& state) {
    return state.range(0) == 0 ? EnglishToArabic : ArabicToEnglish;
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
void Into_memcpy(benchmark::State& state) {
    const AnsiString& text = sampleText();
    AnsiString out(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    finish(state);
}

void Into_ConvertKeys(benchmark::State& state) {
    if (!use(state))
        return;
    const AnsiString& text = sampleText();
    AnsiString out(text.size(), '\0');
    for (auto _ : state) {
        ConvertKeys(text, direction(state), out.data());
        benchmark::ClobberMemory();
    }
    finish(state);
}

// Returning a new string, as the window's handlers use it: both sides pay for fresh pages.
void New_copy(benchmark::State& state) {
    const AnsiString& text = sampleText();
    for (auto _ : state) {
        AnsiString result = text;
        benchmark::DoNotOptimize(result.data());
    }
    finish(state);
}

void New_ConvertKeys(benchmark::State& state) {
    if (!use(state))
        return;
    const AnsiString& text = sampleText();
    for (auto _ : state) {
        AnsiString result = ConvertKeys(text, direction(state));
        benchmark::DoNotOptimize(result.data());
    }
    finish(state);
}

// The window's own form: its UTF-16 units (64 MiB of them) converted where they lie, there and
// back by turns.
void InPlace_ConvertKeysUtf16(benchmark::State& state) {
    if (!use(state))
        return;
    const AnsiString& sample = sampleText();
    std::u16string text(sample.begin(), sample.begin() + TextSize / 2);
    bool there = true;
    for (auto _ : state) {
        text = ConvertKeys(std::move(text), there ? EnglishToArabic : ArabicToEnglish);
        there = !there;
        benchmark::ClobberMemory();
    }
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

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                seconds_[run.run_name.function_name +
                         (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (Implementation implementation : Implementations) {
            std::string in = ", ", arg = "/";
            in += NameOf(implementation);
            arg += std::to_string(static_cast<int>(implementation));
            ratio("ConvertKeys EnglishToArabic into a buffer" + in, "Into_ConvertKeys/0" + arg,
                  "Into_memcpy", ">= 0.5");
            ratio("ConvertKeys ArabicToEnglish into a buffer" + in, "Into_ConvertKeys/1" + arg,
                  "Into_memcpy", ">= 0.5");
            ratio("ConvertKeys UTF-16 in place, there and back" + in,
                  "InPlace_ConvertKeysUtf16/0" + arg, "Into_memcpy", ">= 0.5");
            ratio("ConvertKeys EnglishToArabic, new string" + in, "New_ConvertKeys/0" + arg,
                  "New_copy", "-");
            ratio("ConvertKeys ArabicToEnglish, new string" + in, "New_ConvertKeys/1" + arg,
                  "New_copy", "-");
        }
    }

  private:
    // The speed against the floor's, from the medians.
    void ratio(const std::string& what, const std::string& name, const std::string& floor,
               const char* goal) {
        if (seconds_[name] > 0 && seconds_[floor] > 0)
            PrintFigure(what.c_str(), (floor + ", speed").c_str(), seconds_[floor] / seconds_[name],
                        goal);
    }
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    sampleText();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
