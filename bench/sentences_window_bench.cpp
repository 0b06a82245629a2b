// Opening the difficult sentences window for a long novel (under the
// offscreen platform unless another is chosen): BM_ShowDifficultSentences
// until the window is on screen and answers, its reading and analysis
// under way; BM_OpenDifficultSentences until it is filled: reading the
// structured text, the standard analysis with marks and word list, filling
// the window and showing it. Both should stay under 300 ms. The novel is
// VELTRANA_BENCH_DOCUMENT when set, else the shared corpus's 1.9 MB text,
// else a generated text of that size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>
#include <filesystem>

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
    std::string document;

    TBenchSetup() {
        if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QApplication>(argc, argv);
        dir = (std::filesystem::temp_directory_path() / "veltrana-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
        const char* chosen = getenv("VELTRANA_BENCH_DOCUMENT");
        document = chosen ? chosen : VELTRANA_CORPUS "/text/big_1.9MB.txt";
        if (!std::filesystem::exists(document)) {
            document = dir + "/novel.txt";
            veltrana::WriteFileAtomic(document, veltrana::bench::GeneratedText(1'900'000));
        }
    }
    ~TBenchSetup() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// One application for every benchmark of the run.
TBenchSetup& Setup() {
    static TBenchSetup setup;
    return setup;
}

void BM_ShowDifficultSentences(benchmark::State& state) {
    TBenchSetup& setup = Setup();
    for (auto _ : state) {
        veltrana::TDifficultSentencesWindow window;
        window.Load(setup.document, veltrana::kDefaultTargetGrade);
        window.show();
        QApplication::processEvents();
        state.PauseTiming();
        // The worker's result is not part of this figure.
        while (!window.IsReady()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowDifficultSentences)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenDifficultSentences(benchmark::State& state) {
    TBenchSetup& setup = Setup();
    for (auto _ : state) {
        veltrana::TDifficultSentencesWindow window;
        window.Load(setup.document, veltrana::kDefaultTargetGrade);
        window.show();
        while (!window.IsReady()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.lbHardest->topLevelItemCount());
    }
}
BENCHMARK(BM_OpenDifficultSentences)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
