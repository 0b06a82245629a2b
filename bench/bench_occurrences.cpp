// The occurrence view on the longest line there can be: a 1.9 MB novel with
// its line breaks turned into spaces. The search in the analysis, the
// highlighting in the occurrences window, and both together with the text
// laid out, as the user waits for them after a click on "the". Together they
// should stay well under a second. Runs offscreen unless QT_QPA_PLATFORM says
// otherwise.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/file_io.h"
#include "scan/occurrences.h"
#include "ui/occurrences_window.h"

namespace {

// The novel from the corpus folder (VELTRANA_CORPUS, else the one the build
// was told).
std::string NovelPath() {
    const char* corpus = std::getenv("VELTRANA_CORPUS");
    return std::string(corpus && *corpus ? corpus : VELTRANA_CORPUS) + "/text/big_1.9MB.txt";
}
constexpr const char* kWord = "the";

// The novel as one line; empty when the corpus is not there.
const veltrana::TLineList& OneLine() {
    static const veltrana::TLineList lines = [] {
        std::ifstream in(NovelPath(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return text.empty() ? veltrana::TLineList{} : veltrana::TLineList{text};
    }();
    return lines;
}

// The window benchmarks need the application object; offscreen unless a
// platform is chosen.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_occurrences";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

bool HaveNovel(benchmark::State& state) {
    EnsureApplication();
    if (!OneLine().empty()) return true;
    state.SkipWithError("the novel is missing");
    return false;
}

void BM_FindOccurrencesOneLine(benchmark::State& state) {
    if (!HaveNovel(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(veltrana::FindOccurrencesInLines(OneLine(), kWord, 99));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * OneLine()[0].size()));
}
BENCHMARK(BM_FindOccurrencesOneLine)->Unit(benchmark::kMillisecond);

void BM_HighlightOneLine(benchmark::State& state) {
    if (!HaveNovel(state)) return;
    const std::string text = veltrana::FindOccurrencesInLines(OneLine(), kWord, 99);
    for (auto _ : state) {
        veltrana::TOccurrencesWindow form;
        benchmark::DoNotOptimize(form.ShowText(kWord, 1, text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_HighlightOneLine)->Unit(benchmark::kMillisecond);

// What the user waits for: search, highlight, and the window shown with the
// text laid out in its width and painted.
void BM_FoundHighlightedAndLaidOut(benchmark::State& state) {
    if (!HaveNovel(state)) return;
    for (auto _ : state) {
        const std::string text = veltrana::FindOccurrencesInLines(OneLine(), kWord, 99);
        veltrana::TOccurrencesWindow form;
        form.ShowText(kWord, 1, text);
        // Shown, the text box wraps the line at its width; the first paint
        // needs the whole line laid out.
        form.show();
        benchmark::DoNotOptimize(form.occurrencesText->document()->documentLayout()->documentSize());
        form.occurrencesText->viewport()->repaint();
    }
}
BENCHMARK(BM_FoundHighlightedAndLaidOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
