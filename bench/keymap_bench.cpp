// ConvertKeys on 64 MiB of text next to memcpy of the same buffer, and the ratios of the two
// (medians of seven runs, since the copy's time varies from run to run).
#include "figure.h"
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
    const AnsiString& text = sampleText();
    for (auto _ : state) {
        AnsiString result = ConvertKeys(text, direction(state));
        benchmark::DoNotOptimize(result.data());
    }
    finish(state);
}

BENCHMARK(Into_memcpy)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(Into_ConvertKeys)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(New_copy)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(New_ConvertKeys)
    ->Arg(0)
    ->Arg(1)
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
        ratio("ConvertKeys EnglishToArabic into a buffer", "Into_ConvertKeys/0", "Into_memcpy",
              ">= 0.5");
        ratio("ConvertKeys ArabicToEnglish into a buffer", "Into_ConvertKeys/1", "Into_memcpy",
              ">= 0.5");
        ratio("ConvertKeys EnglishToArabic, new string", "New_ConvertKeys/0", "New_copy", "-");
        ratio("ConvertKeys ArabicToEnglish, new string", "New_ConvertKeys/1", "New_copy", "-");
    }

  private:
    // The speed against the floor's, from the medians.
    void ratio(const char* what, const std::string& name, const std::string& floor,
               const char* goal) {
        if (seconds_[name] > 0 && seconds_[floor] > 0)
            PrintFigure(what, (floor + ", speed").c_str(), seconds_[floor] / seconds_[name], goal);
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
