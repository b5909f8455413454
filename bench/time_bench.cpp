// Cost of one time-notation conversion, in both directions, for the forms hosts meet most:
// plain seconds, whole frames, drop-frame rates, rates that do not divide the time base, and
// part strings with and without a range.
#include <orvtemporalxmp/doc_ops_temporal.h>
#include <orvtemporalxmp/temporal_types.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

using orvtemporalxmp::kTicksPerSecond;
using orvtemporalxmp::TIME_UNSPECIFIED;
using orvtemporalxmp::XMPDocOpsTemporal;

// One row serves both directions: BM_TimeStringToTicks reads the text and the rate,
// BM_TicksToTimeString the ticks and the rate. The text and ticks of a row must therefore stand
// for the same time, or the two figures would describe different conversions.
struct TimeCase {
    const char* label;
    const char* text;
    std::int64_t ticks;
    std::int64_t numerator;
    std::int64_t denominator;
};

const TimeCase kTimeCases[] = {
    {"seconds", "1800", 1800 * kTicksPerSecond, 1, 1},
    {"frames 24", "90f24", 952560000000, 24, 1},
    {"frames 30000/1001", "1001f30000s1001", 8484142867200, 30000, 1001},
    {"frames 11 (rounded)", "123456f11", 2850890845090909, 11, 1},
    {"maximum", "maximum", TIME_UNSPECIFIED, 24, 1},
};

// Registers one run for each row, with the row's index as the argument. The bound comes from the
// table, so a new row is measured in both directions without a change here.
void TimeCaseArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgName("case");
    for (std::size_t i = 0; i < std::size(kTimeCases); ++i) {
        bench->Arg(static_cast<std::int64_t>(i));
    }
}

void BM_TimeStringToTicks(benchmark::State& state) {
    const TimeCase& c = kTimeCases[state.range(0)];
    state.SetLabel(c.label);
    for (auto _ : state) {
        // The rate goes in by address, so it is loaded from the row again on each pass; whatever
        // the call leaves in these two variables cannot reach the next one.
        std::int64_t numerator = c.numerator;
        std::int64_t denominator = c.denominator;
        benchmark::DoNotOptimize(XMPDocOpsTemporal::ConvertExternalTimeStringToTicks(
            c.text, &numerator, &denominator, kTicksPerSecond));
        benchmark::DoNotOptimize(numerator);
        benchmark::DoNotOptimize(denominator);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimeStringToTicks)->Apply(TimeCaseArgs);

void BM_TicksToTimeString(benchmark::State& state) {
    const TimeCase& c = kTimeCases[state.range(0)];
    state.SetLabel(c.label);
    std::string out;
    for (auto _ : state) {
        XMPDocOpsTemporal::ConvertTicksToExternalTimeString(&out, c.ticks, c.numerator,
                                                            c.denominator, kTicksPerSecond, true);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TicksToTimeString)->Apply(TimeCaseArgs);

// BM_ParsePart takes only the text and label from a row; BM_CreatePartString builds from the other
// columns. The single rate is passed for both the start and the duration.
struct PartCase {
    const char* label;
    const char* text;
    const char* path;
    std::int64_t start;
    std::int64_t rateNumerator;
    std::int64_t rateDenominator;
    std::int64_t duration;
};

// In the row with a path at 24 frames, 10 frames are 10 * 10584000000 = 105840000000 ticks and 48
// frames are two seconds. In the ticks row, neither the start of 1 tick nor the duration of
// 5292000000, half a frame at 24, is a whole number of frames, and its text counts single ticks
// instead.
const PartCase kPartCases[] = {
    {"path only", "/path/more", "/path/more", 0, 0, 0, TIME_UNSPECIFIED},
    {"seconds", "time:1d2", "", kTicksPerSecond, 1, 1, 2 * kTicksPerSecond},
    {"frames 24 with path", "/x/time:10f24d48f24", "/x", 105840000000, 24, 1, 508032000000},
    {"ingredient key", "xmp.iid:0123456789abcdef/time:0f30000s1001d30f30000s1001",
     "xmp.iid:0123456789abcdef", 0, 30000, 1001, kTicksPerSecond},
    {"ticks", "time:1f254016000000d5292000000f254016000000", "", 1, 24, 1, 5292000000},
};

void PartCaseArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgName("case");
    for (std::size_t i = 0; i < std::size(kPartCases); ++i) {
        bench->Arg(static_cast<std::int64_t>(i));
    }
}

void BM_ParsePart(benchmark::State& state) {
    const PartCase& c = kPartCases[state.range(0)];
    state.SetLabel(c.label);
    std::string path;
    for (auto _ : state) {
        // Times and rates start from the same values on each pass, so none depends on what the
        // pass before it parsed.
        std::int64_t start = 0;
        std::int64_t duration = 0;
        std::int64_t startNumerator = 1;
        std::int64_t startDenominator = 1;
        std::int64_t durationNumerator = 1;
        std::int64_t durationDenominator = 1;
        XMPDocOpsTemporal::ParsePart(c.text, &start, &startNumerator, &startDenominator, &duration,
                                     &durationNumerator, &durationDenominator, TIME_UNSPECIFIED,
                                     &path);
        benchmark::DoNotOptimize(start);
        benchmark::DoNotOptimize(duration);
        benchmark::DoNotOptimize(path.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParsePart)->Apply(PartCaseArgs);

void BM_CreatePartString(benchmark::State& state) {
    const PartCase& c = kPartCases[state.range(0)];
    state.SetLabel(c.label);
    std::string out;
    for (auto _ : state) {
        XMPDocOpsTemporal::CreatePartString(&out, c.start, c.rateNumerator, c.rateDenominator,
                                            c.duration, c.rateNumerator, c.rateDenominator,
                                            TIME_UNSPECIFIED, c.path);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreatePartString)->Apply(PartCaseArgs);

} // namespace

BENCHMARK_MAIN();
