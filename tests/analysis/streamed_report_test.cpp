// A plain text file read in pieces (its standard analysis counted, its
// sentences measured, its occurrences found and its structured text written
// as they come) gives byte for byte the reports of the same text read
// whole, in every mode.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/document.h"
#include "analysis/document_report.h"
#include "analysis/structured_text.h"
#include "base/block_builder.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

// The size of the pieces a file is read in.
constexpr size_t kPiece = 64 * 1024;

// Spaces up to size: inside a line they only separate words.
void PadTo(std::string& text, size_t size) {
    if (text.size() < size) text.append(size - text.size(), ' ');
}

// Paragraphs of wrapped lines, headings and list items over four pieces,
// with what a cut may break at the piece boundaries: a CR LF, a character
// of two bytes, an abbreviation inside a sentence, a blank line. With ansi
// a Windows-1252 byte late in the text makes it Windows-1252 as a whole.
std::string AwkwardText(bool ansi) {
    const char* lines[] = {
        "The letters were written quickly, in order to catch the post. Mr. Bennet\r\n",
        "read them twice, and the extraordinarily complicated answer was written\r\n",
        "later... \"Why?\" she asked. It was considered by everybody to be wrong.\r\n",
    };
    std::string text;
    auto paragraph = [&](int k) {
        if (k % 5 == 0) text += "Chapter " + std::to_string(k) + "\r\n\r\n";
        if (k % 7 == 0) text += "- milk and eggs\r\n- Buy the bread first.\r\n\r\n";
        for (int line = 0; line < 4 + k % 3; ++line) text += lines[(k + line) % 3];
        text += "\r\n";
    };
    int k = 0;
    auto fillTo = [&](size_t size) {
        while (text.size() + 600 < size) paragraph(k++);
        text += "Then ";
        PadTo(text, size);
    };
    fillTo(kPiece - 6);
    text += "came.\r\nAnd went on.\r\n\r\n";  // the CR LF cut after its CR
    fillTo(2 * kPiece - 4);
    text += "caf\xC3\xA9 n\xC3\xA9 here.\r\n\r\n";  // a character cut inside
    fillTo(3 * kPiece - 8);
    text += "He met Mr. Smith at noon.\r\n";  // a sentence cut at its abbreviation
    fillTo(4 * kPiece - 2);
    text += ".\r\n\r\n\r\nLast words\r\n";  // a blank line cut
    if (ansi) text += "So the na\xEFve one went.\r\n";
    for (int tail = 0; tail < 20; ++tail) paragraph(k++);
    return text;
}

struct TMode {
    const char* Name;
    TReportOptions Options;
};

std::vector<TMode> Modes() {
    auto with = [](TOutputFormat format, auto set) {
        TReportOptions options;
        options.Format = format;
        set(options);
        return options;
    };
    return {
        {"--json --scores", with(TOutputFormat::Json, [](TReportOptions& o) { o.Scores = true; })},
        {"--scores", with(TOutputFormat::Text, [](TReportOptions& o) { o.Scores = true; })},
        {"--csv --scores", with(TOutputFormat::Csv, [](TReportOptions& o) { o.Scores = true; })},
        {"--json --sentences", with(TOutputFormat::Json, [](TReportOptions& o) { o.Sentences = true; })},
        {"--sentences --target 6", with(TOutputFormat::Text,
                                        [](TReportOptions& o) {
                                            o.Sentences = true;
                                            o.Target = 6;
                                        })},
        {"--json --words --stop-words", with(TOutputFormat::Json,
                                             [](TReportOptions& o) {
                                                 o.Words = true;
                                                 o.WithoutStopWords = true;
                                             })},
        {"--words", with(TOutputFormat::Text, [](TReportOptions& o) { o.Words = true; })},
        {"--json --scores --sentences --words",
         with(TOutputFormat::Json, [](TReportOptions& o) { o.Scores = o.Sentences = o.Words = true; })},
        {"--json --occurrences the", with(TOutputFormat::Json, [](TReportOptions& o) { o.OccurrenceWord = "the"; })},
        {"--occurrences caf\xC3\xA9 --scores", with(TOutputFormat::Text,
                                                    [](TReportOptions& o) {
                                                        o.OccurrenceWord = "caf\xC3\xA9";
                                                        o.Scores = true;
                                                    })},
        {"--json --sentences --language de", with(TOutputFormat::Json,
                                                  [](TReportOptions& o) {
                                                      o.Sentences = true;
                                                      o.Language = TLanguage::German;
                                                  })},
    };
}

TEST(StreamedReport, EqualsTheReportOfTheWholeText) {
    TTempDir dir;
    for (const bool ansi : {false, true}) {
        const std::string text = AwkwardText(ansi);
        const std::string path = dir.Write(ansi ? "ansi.txt" : "utf8.txt", text);
        for (const TMode& mode : Modes()) {
            for (const unsigned threads : {1u, 4u}) {
                SCOPED_TRACE(std::string(mode.Name) + (ansi ? ", Windows-1252" : ", UTF-8") + ", " +
                             std::to_string(threads) + " threads");
                TAnalysis whole("");
                whole.Threads = threads;
                std::string bytes = text;
                std::string expected;
                AppendDocumentReport(expected, whole, {path, &bytes, ".txt"}, mode.Options);

                // In pieces, and written away in pieces as it is made.
                TAnalysis streamed("");
                streamed.Threads = threads;
                std::string drained, rest;
                AppendDocumentReport(rest, streamed, {path}, mode.Options, [&](std::string& report) {
                    drained += report;
                    report.clear();
                });
                EXPECT_EQ(drained + rest, expected);
                if (mode.Options.OccurrenceWord) {
                    EXPECT_EQ(streamed.OccurrenceText, "") << "the text was kept for the search";
                    EXPECT_NE(expected.find("Line "), std::string::npos);
                } else {
                    ASSERT_TRUE(streamed.Standard);
                    EXPECT_FALSE(streamed.Standard->HasText) << "the file was not read in pieces";
                }
            }
        }
    }
}

// --text: the blocks as they come, printed as they come.
TEST(StreamedReport, StructuredTextBlockByBlockEqualsTheWholeOne) {
    TTempDir dir;
    for (const bool ansi : {false, true}) {
        SCOPED_TRACE(ansi ? "Windows-1252" : "UTF-8");
        const std::string text = AwkwardText(ansi);
        // The cuts of the pieces fall where the text says.
        ASSERT_EQ(text.substr(kPiece - 1, 2), "\r\n");
        ASSERT_EQ(text.substr(2 * kPiece - 1, 2), "\xC3\xA9");
        ASSERT_EQ(text.substr(3 * kPiece - 1, 2), "Mr");
        ASSERT_EQ(text.substr(4 * kPiece - 1, 2), "\r\n");
        const std::string path = dir.Write("doc.txt", text);
        const TStructuredText whole = ReadStructuredText(path);
        std::string printed;
        TStructuredTextPrinter printer(printed);
        bool opened = false;
        size_t blocks = 0;
        ReadStructuredBlocks(
            path, [&] { opened = true; },
            [&](TTextBlock&& block) {
                EXPECT_TRUE(opened);
                ASSERT_LT(blocks, whole.Blocks.size());
                EXPECT_EQ(block, whole.Blocks[blocks++]);
                printer.Add(block);
            });
        printer.Finish();
        EXPECT_EQ(blocks, whole.Blocks.size());
        EXPECT_EQ(printed, StructuredTextPlain(whole));
    }
}

}  // namespace
}  // namespace veltrana
