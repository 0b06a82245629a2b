// The analysis on a generated text of about 1.9 MB: the statistics scan,
// the HTML conversion and the word lists.
#include <benchmark/benchmark.h>

#include "analysis/html_to_text.h"
#include "analysis/line_list.h"
#include "analysis/readability.h"
#include "analysis/word_lists.h"
#include "generated_text.h"

namespace {

constexpr size_t kSize = 1'900'000;

void BM_ScanStatistics(benchmark::State& state) {
    const std::string source =
        veltrana::JoinLines(veltrana::SplitLines(veltrana::bench::GeneratedText(kSize))) + std::string(10, ' ');
    for (auto _ : state) {
        std::string text = source;
        benchmark::DoNotOptimize(veltrana::ScanStatistics(text, true));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_ScanStatistics)->Unit(benchmark::kMillisecond);

void BM_HtmlToText(benchmark::State& state) {
    const std::string source = veltrana::bench::GeneratedText(kSize, true);
    for (auto _ : state) {
        std::string text = source;
        veltrana::HtmlToText(text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_HtmlToText)->Unit(benchmark::kMillisecond);

void BM_BuildWordLists(benchmark::State& state) {
    const std::string source = veltrana::JoinLines(veltrana::SplitLines(veltrana::bench::GeneratedText(kSize)));
    size_t distinct = 0;
    for (auto _ : state) {
        veltrana::TWordLists lists = veltrana::MakeWordLists(source);
        distinct = lists.WordsAtoZ.size();
        benchmark::DoNotOptimize(lists);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
    state.counters["list_bytes"] = static_cast<double>(distinct);
}
BENCHMARK(BM_BuildWordLists)->Unit(benchmark::kMillisecond);

// Many distinct words: the table of words grows and the final sorts have
// many entries.
void BM_BuildWordListsManyDistinct(benchmark::State& state) {
    std::string source;
    uint64_t x = 88172645463325252ull;
    while (source.size() < kSize) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        source += " w" + std::to_string(x % 60000);
    }
    source += " \r\n";
    for (auto _ : state) benchmark::DoNotOptimize(veltrana::MakeWordLists(source));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_BuildWordListsManyDistinct)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
