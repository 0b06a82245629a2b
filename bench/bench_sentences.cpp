// The sentence pass against the whole analysis of a long novel: reading,
// extracting and scanning the document and building its word lists, then
// the sentences, scores and hard words, from the text in memory as the
// command line has it and from rawdoc.txt as the window reads it back; and
// the scan that the command line makes with and without the sentences,
// which then run beside the word lists. The sentence pass should add well
// under a third to the whole (wall time, BM_ScanInMemory/1 against
// BM_ScanInMemory/0). The novel is
// VELTRANA_BENCH_DOCUMENT when set, else the shared corpus's 1.9 MB text,
// else a generated text of that size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "analysis/document.h"
#include "base/file_io.h"
#include "generated_text.h"
#include "scan/sentences.h"

namespace {

// A scratch folder holding the document (when generated) and rawdoc.txt.
struct TBenchFiles {
    std::string dir;
    std::string document;

    TBenchFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrana-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        const char* chosen = getenv("VELTRANA_BENCH_DOCUMENT");
        document = chosen ? chosen : VELTRANA_CORPUS "/text/big_1.9MB.txt";
        if (!std::filesystem::exists(document)) {
            document = dir + "/novel.txt";
            veltrana::WriteFileAtomic(document, {veltrana::bench::GeneratedText(1'900'000)});
        }
    }
    ~TBenchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

TBenchFiles& Files() {
    static TBenchFiles files;
    return files;
}

void BM_WholeAnalysis(benchmark::State& state) {
    veltrana::TAnalysis analysis(Files().dir);
    for (auto _ : state) {
        analysis.ScanDocument(Files().document);
        analysis.BuildWordLists();
        benchmark::DoNotOptimize(analysis.WordsAtoZ);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(Files().document)));
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMillisecond);

// The command line's scan of the novel, keeping its text in memory, without
// (0) and with (1) the sentences, which --scores and --sentences ask for.
void BM_ScanInMemory(benchmark::State& state) {
    veltrana::TAnalysis analysis(Files().dir);
    analysis.WantSentences = state.range(0) != 0;
    for (auto _ : state) {
        analysis.RunScan(Files().document, veltrana::TScratch::Memory);
        benchmark::DoNotOptimize(analysis.Sentences);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(Files().document)));
}
BENCHMARK(BM_ScanInMemory)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The sentence pass alone over the text that the scan kept in memory.
void BM_SentencePass(benchmark::State& state) {
    veltrana::TAnalysis analysis(Files().dir);
    analysis.RunScan(Files().document, veltrana::TScratch::Memory);
    const std::string_view text = analysis.KeptText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(veltrana::AnalyseSentences(text, analysis.IsLBSentence));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SentencePass)->Unit(benchmark::kMillisecond);

// What the sentence view adds: reading rawdoc.txt back and the pass.
void BM_SentencePassFromRawDoc(benchmark::State& state) {
    veltrana::TAnalysis analysis(Files().dir);
    analysis.ScanDocument(Files().document);
    for (auto _ : state) {
        const std::string raw = veltrana::ReadFileBytes(analysis.RawDocPath());
        benchmark::DoNotOptimize(veltrana::AnalyseSentences(raw, analysis.IsLBSentence));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(Files().document)));
}
BENCHMARK(BM_SentencePassFromRawDoc)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
