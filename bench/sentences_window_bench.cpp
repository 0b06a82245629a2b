// Opening the difficult sentences window for a long novel: reading
// rawdoc.txt, the sentence pass, filling the window and showing it (under
// the offscreen platform unless another is chosen). It should stay under
// 200 ms. The novel is VELTRANA_BENCH_DOCUMENT when set, else the shared
// corpus's 1.9 MB text, else a generated text of that size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>
#include <filesystem>

#include "analysis/document.h"
#include "base/file_io.h"
#include "generated_text.h"
#include "ui/difficult_sentences_window.h"

namespace {

// The application and the scanned novel, made once for every run.
struct TBenchSetup {
    int argc = 1;
    char name[16] = "bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::string dir;
    std::string rawDocPath;

    TBenchSetup() {
        if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QApplication>(argc, argv);
        dir = (std::filesystem::temp_directory_path() / "veltrana-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
        const char* chosen = getenv("VELTRANA_BENCH_DOCUMENT");
        std::string document = chosen ? chosen : VELTRANA_CORPUS "/text/big_1.9MB.txt";
        if (!std::filesystem::exists(document)) {
            document = dir + "/novel.txt";
            veltrana::WriteFileAtomic(document, veltrana::bench::GeneratedText(1'900'000));
        }
        veltrana::TAnalysis analysis(dir);
        analysis.ScanDocument(document);
        rawDocPath = analysis.RawDocPath();
    }
    ~TBenchSetup() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

void BM_OpenDifficultSentences(benchmark::State& state) {
    static TBenchSetup setup;
    for (auto _ : state) {
        veltrana::TDifficultSentencesWindow window;
        window.Load(veltrana::ReadFileBytes(setup.rawDocPath), true, veltrana::kDefaultTargetGrade);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.lbHardest->topLevelItemCount());
    }
}
BENCHMARK(BM_OpenDifficultSentences)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
