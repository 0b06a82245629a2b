// The document readers on files of about 1 MB: generated .docx, .odt and
// .epub documents of that size on disk (about 3 MB of XML each), 1 MB of
// Markdown, HTML, RTF and plain text, and the PDF manual of the test data
// (compare its time with `pdftotext` on the same file). The whole read is
// measured: ZIP, XML and the Windows-1252 text (argument 0), or the
// structured text that `veltrana-cli --text` prints (argument 1), side by
// side for each format, in the readers' sandbox as the programs read. The
// same .docx read by the module's entry point in this process, and a
// sandboxed reader that does nothing, give the sandbox's cost side by side;
// so does a small .docx, as a batch of letters reads, in the sandbox and in
// this process.
#include <benchmark/benchmark.h>

#include "analysis/structured_text.h"
#include "base/file_io.h"
#include "doc_fixtures.h"
#include "generated_text.h"
#include "readers/document_route.h"
#include "readers/html_to_text.h"
#include "readers/reader_sandbox.h"
#include "readers/readers_abi.h"
#include "readers/readers_loader.h"
#include "readers/rtf_to_text.h"

namespace {

constexpr size_t kFileSize = 1'000'000;

// The generated text's paragraphs, each on one line.
std::vector<std::string> Paragraphs(size_t bytes) {
    const std::string text = veltrana::bench::GeneratedText(bytes);
    std::vector<std::string> paragraphs;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\n\n", start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        for (char& c : paragraph)
            if (c == '\n') c = ' ';
        if (!paragraph.empty()) paragraphs.push_back(std::move(paragraph));
        start = end + 2;
    }
    return paragraphs;
}

std::string Docx(size_t textBytes) {
    std::string body;
    for (const std::string& p : Paragraphs(textBytes))
        body +=
            "<w:p><w:pPr><w:pStyle w:val=\"BodyText\"/></w:pPr><w:r><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr>"
            "<w:t xml:space=\"preserve\">" +
            p + "</w:t></w:r></w:p>";
    return veltrana::MakeDocx(body);
}

std::string Odt(size_t textBytes) {
    std::string body;
    for (const std::string& p : Paragraphs(textBytes))
        body += "<text:p text:style-name=\"P1\"><text:span text:style-name=\"T1\">" + p + "</text:span></text:p>";
    return veltrana::MakeOdt(body);
}

std::string Epub(size_t textBytes) {
    // Chapters of about 100 KB, as e-books split their text.
    std::vector<std::tuple<std::string, std::string, std::string>> chapters;
    std::vector<std::string> spine;
    std::string body;
    auto flush = [&]() {
        const std::string id = "c" + std::to_string(chapters.size());
        chapters.emplace_back(id, id + ".xhtml", veltrana::Xhtml(body));
        spine.push_back(id);
        body.clear();
    };
    for (const std::string& p : Paragraphs(textBytes)) {
        body += "<p class=\"body\">" + p + "</p>\n";
        if (body.size() > 100'000) flush();
    }
    if (!body.empty()) flush();
    return veltrana::MakeEpub(chapters, spine);
}

// The document of the builder whose file is about kFileSize bytes.
template <typename TBuild>
std::string OfFileSize(TBuild build) {
    size_t textBytes = kFileSize * 3;
    std::string bytes = build(textBytes);
    textBytes = static_cast<size_t>(static_cast<double>(textBytes) * kFileSize / bytes.size());
    return build(textBytes);
}

// The analysis text of the formats that are no reader route, as a scan
// makes it.
std::string ClassicText(const std::string& bytes, const std::string& ext) {
    if (ext == ".rtf") return veltrana::RtfToText(bytes);
    std::string text = veltrana::NormalizeLineBreaks(bytes) + "          ";
    if (ext == ".html") {
        text = veltrana::CutHtmlBody(text);
        veltrana::HtmlToText(text);
    }
    return text;
}

void Read(benchmark::State& state, const std::string& bytes, const std::string& ext) {
    const veltrana::TDocumentRoute route = veltrana::ChooseRoute(bytes.substr(0, veltrana::kRouteHeadSize), ext);
    const bool structured = state.range(0) != 0;
    size_t textSize = 0;
    for (auto _ : state) {
        if (structured) {
            veltrana::TStructuredText text = veltrana::StructuredTextOfBytes(bytes, ext, "bench");
            textSize = text.Blocks.size();
            benchmark::DoNotOptimize(text);
        } else {
            std::string text = veltrana::IsReaderRoute(route) ? veltrana::DocumentToText(route, bytes, "bench")
                                                              : ClassicText(bytes, ext);
            textSize = text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters[structured ? "blocks" : "text_bytes"] = static_cast<double>(textSize);
}

std::string Docx1MB();

void BM_Docx(benchmark::State& state) {
    Read(state, Docx1MB(), ".docx");
}
BENCHMARK(BM_Docx)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::string Docx1MB() {
    static const std::string bytes = OfFileSize(Docx);
    return bytes;
}

// The .docx read by the module's entry point in this process, as often as
// the benchmark asks.
void ReadInProcess(benchmark::State& state, const std::string& bytes) {
    std::string problem;
    const VeltranaReadDocument read = veltrana::ReadersEntryPoint(problem);
    if (read == nullptr) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        std::string text;
        read(
            VELTRANA_ROUTE_DOCX, bytes.data(), bytes.size(),
            [](void* context, const char* out, size_t size) { static_cast<std::string*>(context)->assign(out, size); },
            &text);
        benchmark::DoNotOptimize(text);
    }
}

void BM_DocxInProcess(benchmark::State& state) {
    ReadInProcess(state, Docx1MB());
}
BENCHMARK(BM_DocxInProcess)->Unit(benchmark::kMillisecond);

int DoNothing(int, const char*, size_t, VeltranaReaderSink sink, void* context) {
    sink(context, "", 0);
    return VELTRANA_READ_OK;
}

// The sandbox alone: fork, limits, filter, pipe and wait, for a document of
// 1 MB held in memory.
void BM_SandboxOnly(benchmark::State& state) {
    const std::string bytes = Docx1MB();
    for (auto _ : state) {
        veltrana::TSandboxResult result =
            veltrana::ReadInSandbox(DoNothing, 0, bytes, veltrana::ReaderBudgetFor(bytes.size()));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SandboxOnly)->Unit(benchmark::kMillisecond);

// A small .docx (about 4 KB of text, a letter or a short note) as a batch
// reads thousands of them: in the sandbox as the programs read, and by the
// module's entry point in this process; the difference is the sandbox's
// cost per document.
const std::string& SmallDocx() {
    static const std::string bytes = Docx(4'000);
    return bytes;
}

void BM_SmallDocx(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = veltrana::DocumentToText(veltrana::TDocumentRoute::Docx, SmallDocx(), "bench");
        benchmark::DoNotOptimize(text);
    }
    state.counters["file_bytes"] = static_cast<double>(SmallDocx().size());
}
BENCHMARK(BM_SmallDocx)->Unit(benchmark::kMicrosecond);

void BM_SmallDocxInProcess(benchmark::State& state) {
    ReadInProcess(state, SmallDocx());
}
BENCHMARK(BM_SmallDocxInProcess)->Unit(benchmark::kMicrosecond);

void BM_Odt(benchmark::State& state) {
    static const std::string bytes = OfFileSize(Odt);
    Read(state, bytes, ".odt");
}
BENCHMARK(BM_Odt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Epub(benchmark::State& state) {
    static const std::string bytes = OfFileSize(Epub);
    Read(state, bytes, ".epub");
}
BENCHMARK(BM_Epub)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Markdown(benchmark::State& state) {
    std::string markdown;
    for (const std::string& p : Paragraphs(kFileSize)) markdown += p + "\n\n";
    Read(state, markdown, ".md");
}
BENCHMARK(BM_Markdown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Html(benchmark::State& state) {
    static const std::string html = [] {
        std::string page = "<html><head><title>t</title></head><body>\n";
        for (const std::string& p : Paragraphs(kFileSize)) page += "<p>" + p + "</p>\n";
        return page + "</body></html>\n";
    }();
    Read(state, html, ".html");
}
BENCHMARK(BM_Html)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Rtf(benchmark::State& state) {
    static const std::string rtf = [] {
        std::string doc = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\n";
        for (const std::string& p : Paragraphs(kFileSize)) doc += p + "\\par\n";
        return doc + "}";
    }();
    Read(state, rtf, ".rtf");
}
BENCHMARK(BM_Rtf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainText(benchmark::State& state) {
    static const std::string text = veltrana::bench::GeneratedText(kFileSize);
    Read(state, text, ".txt");
}
BENCHMARK(BM_PlainText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PdfManual(benchmark::State& state) {
    Read(state, veltrana::ReadDoc("libtasn1_manual.pdf"), ".pdf");
}
BENCHMARK(BM_PdfManual)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
