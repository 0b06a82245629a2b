// The word study of a long novel: indexing the words of its standard
// analysis, the concordance of a common word ("the") and of a phrase, and
// the repeated phrases with and without the common words. Each query should
// take well under 100 ms. The novel is VELTRANA_BENCH_DOCUMENT when set,
// else the shared corpus's 1.9 MB text.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "analysis/structured_text.h"
#include "scan/standard/common_words.h"
#include "scan/standard/concordance.h"
#include "scan/standard/phrases.h"
#include "scan/standard/word_index.h"

namespace {

const veltrana::TStandardAnalysis& Novel() {
    static const veltrana::TStandardAnalysis analysis = [] {
        const char* chosen = getenv("VELTRANA_BENCH_DOCUMENT");
        const std::string document = chosen ? chosen : VELTRANA_CORPUS "/text/big_1.9MB.txt";
        return veltrana::AnalyseStandard(veltrana::ReadStructuredText(document), {});
    }();
    return analysis;
}

const veltrana::TWordIndex& Index() {
    static const veltrana::TWordIndex index(Novel());
    return index;
}

void BM_WordIndex(benchmark::State& state) {
    Novel();
    for (auto _ : state) {
        veltrana::TWordIndex index(Novel());
        benchmark::DoNotOptimize(index.Words().data());
    }
    state.counters["words"] = static_cast<double>(Index().Words().size());
}
BENCHMARK(BM_WordIndex)->Unit(benchmark::kMillisecond);

void BM_Concordance(benchmark::State& state, const char* query) {
    Index();
    size_t lines = 0;
    for (auto _ : state) {
        const auto found = veltrana::Concordance(Index(), query);
        lines = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_Concordance, the, "the")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Concordance, of_the, "of the")->Unit(benchmark::kMillisecond);

void BM_Phrases(benchmark::State& state) {
    Index();
    const veltrana::TCommonWords hidden(Novel().Language, {});
    const veltrana::TPhraseOptions options{.Hidden = state.range(0) ? &hidden : nullptr};
    size_t phrases = 0;
    for (auto _ : state) {
        const auto found = veltrana::RepeatedPhrases(Index(), options);
        phrases = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["phrases"] = static_cast<double>(phrases);
}
BENCHMARK(BM_Phrases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
