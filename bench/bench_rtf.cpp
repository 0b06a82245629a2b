// The RTF reader's throughput in bytes of RTF input per second: on the largest
// RTF file of the test data (a Word document with pictures and fields) and on
// a generated Word-like document of about 2 MB of text.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "readers/rtf_to_text.h"

namespace {

std::string LargestCorpusFile() {
    std::filesystem::path largest;
    std::uintmax_t largestSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELTRANA_TEST_DATA) + "/rtf")) {
        if (entry.path().extension() == ".rtf" && entry.file_size() > largestSize) {
            largest = entry.path();
            largestSize = entry.file_size();
        }
    }
    std::ifstream in(largest, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Paragraphs in the manner of Word: run formatting in groups, revision ids,
// accented letters as \'hh, curly quotes as \u with a fallback, now and then
// a table row and a field.
std::string GeneratedDocument(size_t textBytes) {
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
        "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}{\\f2\\fswiss\\fcharset238\\fprq2 Arial CE;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\fs24\\lang1033 \\snext0 Normal;}}"
        "{\\*\\generator Benchmark;}\\viewkind1\\sectd\r\n";
    size_t text = 0;
    for (int paragraph = 0; text < textBytes; ++paragraph) {
        rtf +=
            "\\pard\\plain \\ql \\li0\\ri0\\sa120\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0 "
            "\\f0\\fs24\\lang1033 {\\insrsid1792631 ";
        const std::string sentence =
            "Clear writing respects the reader: short sentences, plain words and one idea at a time. ";
        for (int i = 0; i < 4; ++i) {
            rtf += sentence;
            text += sentence.size();
        }
        rtf += "}{\\b\\insrsid1792631 Caf\\'e9 cr\\'e8me}{\\insrsid1792631  and \\u8220\\'93quoted\\u8221\\'94 text.";
        text += 30;
        if (paragraph % 10 == 0) {
            rtf += "{\\field{\\*\\fldinst { HYPERLINK \"https://example.com/\" }}{\\fldrslt {\\ul link}}}";
            text += 4;
        }
        rtf += "\r\n\\par }";
        text += 2;
        if (paragraph % 25 == 0) {
            rtf +=
                "\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6000\\pard\\intbl {One\\cell Two\\cell }"
                "\\pard\\intbl {\\trowd\\trgaph108\\trleft-108\\cellx3000\\cellx6000\\row }\r\n";
            text += 9;
        }
    }
    rtf += "}";
    return rtf;
}

void RunReader(benchmark::State& state, const std::string& rtf) {
    size_t textBytes = 0;
    for (auto _ : state) {
        std::string text = veltrana::RtfToText(rtf);
        textBytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
    state.counters["input_bytes"] = static_cast<double>(rtf.size());
    state.counters["text_bytes"] = static_cast<double>(textBytes);
}

void BM_RtfLargestCorpusFile(benchmark::State& state) {
    static const std::string rtf = LargestCorpusFile();
    RunReader(state, rtf);
}
BENCHMARK(BM_RtfLargestCorpusFile)->Unit(benchmark::kMillisecond);

void BM_RtfGenerated2MBOfText(benchmark::State& state) {
    static const std::string rtf = GeneratedDocument(2'000'000);
    RunReader(state, rtf);
}
BENCHMARK(BM_RtfGenerated2MBOfText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
