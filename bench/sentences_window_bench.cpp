// Opening the difficult sentences window for a long novel: reading
// rawdoc.txt, the sentence pass, filling the window and showing it (under
// the offscreen platform unless another is chosen). It should stay under
// 200 ms. The novel is VELTRANA_BENCH_DOCUMENT when set, else the shared
// corpus's 1.9 MB text, else a generated text of that size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QListWidget>
#include <filesystem>

#include "analysis/document.h"
#include "analysis/line_list.h"
#include "generated_text.h"
#include "ui/difficult_sentences_window.h"

namespace {

std::string g_rawDocPath;

void BM_OpenDifficultSentences(benchmark::State& state) {
    for (auto _ : state) {
        veltrana::TDifficultSentencesWindow window;
        window.Load(veltrana::ReadFileBytes(g_rawDocPath), true, veltrana::kDefaultTargetGrade);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.lbHardest->count());
    }
}
BENCHMARK(BM_OpenDifficultSentences)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    std::string dir = (std::filesystem::temp_directory_path() / "veltrana-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    const char* chosen = getenv("VELTRANA_BENCH_DOCUMENT");
    std::string document = chosen ? chosen : "/work/shared/corpus/text/big_1.9MB.txt";
    if (!std::filesystem::exists(document)) {
        document = dir + "/novel.txt";
        veltrana::WriteFileAtomic(document, veltrana::bench::GeneratedText(1'900'000));
    }
    veltrana::TAnalysis analysis(dir);
    analysis.ScanDocument(document);
    g_rawDocPath = analysis.RawDocPath();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
