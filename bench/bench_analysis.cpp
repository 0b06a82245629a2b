// The analysis on a generated text of about 1.9 MB: the statistics scan,
// the HTML conversion and the word lists; and the command line's pass over
// a plain text file in pieces, on one thread and on two.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "base/file_io.h"
#include "generated_text.h"
#include "readers/html_to_text.h"
#include "scan/plain_pass.h"
#include "scan/statistics.h"
#include "scan/word_lists.h"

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

// The pass that the command line makes over a plain text file when it keeps
// no text: reading, statistics and word lists, with the file in the page
// cache. Wall time, since the second thread's work counts too.
void BM_PlainPass(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrana-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const std::string path = pattern + "/novel.txt";
    veltrana::WriteFileAtomic(path, veltrana::bench::GeneratedText(kSize));
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        veltrana::TPlainPass pass = veltrana::PassPlainFile(path, true, 2'000'000, threads);
        benchmark::DoNotOptimize(pass.Words.Lists());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_PlainPass)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
