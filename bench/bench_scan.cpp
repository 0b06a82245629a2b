// The scan sequence on one document, as the front ends run it: the window's
// click (text kept in rawdoc.txt) and the command line's scan (text kept in
// memory), each with a fresh analysis, so that the memory of the text is
// touched for the first time as in a new process or a first click. Also the
// word lists alone on the document's text.
//
// The document is the file named by VELTRANA_BENCH_DOC, or else a generated
// English-like text of about 1.9 MB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/document.h"
#include "base/file_io.h"
#include "generated_text.h"
#include "scan/word_lists.h"

namespace {

class TBenchFiles {
  public:
    TBenchFiles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrana-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        const char* doc = std::getenv("VELTRANA_BENCH_DOC");
        if (doc && *doc) {
            doc_ = doc;
        } else {
            doc_ = dir_ + "/generated.txt";
            veltrana::WriteFileAtomic(doc_, veltrana::bench::GeneratedText(1'900'000));
        }
    }
    ~TBenchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Dir() const { return dir_; }
    const std::string& Doc() const { return doc_; }

  private:
    std::string dir_, doc_;
};

const TBenchFiles& Files() {
    static const TBenchFiles files;
    return files;
}

void RunScanBench(benchmark::State& state, veltrana::TScratch scratch) {
    const std::string& doc = Files().Doc();
    for (auto _ : state) {
        veltrana::TAnalysis analysis(Files().Dir());
        analysis.RunScan(doc, scratch);
        benchmark::DoNotOptimize(analysis.WordsByFrequency.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(doc)));
}

void BM_RunScanFile(benchmark::State& state) {
    RunScanBench(state, veltrana::TScratch::File);
}
BENCHMARK(BM_RunScanFile)->Unit(benchmark::kMillisecond);

void BM_RunScanMemory(benchmark::State& state) {
    RunScanBench(state, veltrana::TScratch::Memory);
}
BENCHMARK(BM_RunScanMemory)->Unit(benchmark::kMillisecond);

void BM_WordListsOfTheDocument(benchmark::State& state) {
    const std::string text = veltrana::ReadFileNormalized(Files().Doc()) + std::string(10, ' ') + "\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(veltrana::MakeWordLists(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WordListsOfTheDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
