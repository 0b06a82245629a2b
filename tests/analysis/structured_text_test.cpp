// The structured text of whole documents as `veltrana-cli --text` reads them,
// through the readers' module: one multilingual document written by pandoc
// in several formats keeps every character and nearly the same words, and a
// real document's words come in order, none glued to the next.
#include "analysis/structured_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/document.h"
#include "base/block_builder.h"
#include "base/errors.h"
#include "doc_fixtures.h"

namespace veltrana {
namespace {

// The formats that multilingual.md was written in (see SOURCES.txt).
constexpr const char* kMultilingualFormats[] = {"md", "html", "docx", "odt", "epub", "rtf", "txt"};

std::string PlainOf(const std::string& doc) {
    return StructuredTextPlain(ReadStructuredText(DocsPath(doc)));
}

// The words of a UTF-8 text: runs of anything but ASCII spaces and
// punctuation.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The length of the longest common subsequence of two word lists.
size_t CommonWords(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j)
            next[j] = a[i - 1] == b[j - 1] ? row[j - 1] + 1 : std::max(row[j], next[j - 1]);
        std::swap(row, next);
    }
    return row[b.size()];
}

TEST(StructuredTextCorpus, EveryScriptSurvivesInEveryFormat) {
    const char* phrases[] = {
        "Η γλώσσα μας είναι πλούσια και όμορφη. Διαβάζουμε κάθε μέρα.",
        "Съешь же ещё этих мягких французских булок, да выпей чаю.",
        "日本語の文章もそのまま読めます。今日は良い天気です。",
        "Coffee ☕ and cake 🍰 for everyone",
        "Café déjà vu, naïve façade",
        "“curly quotes” and an em dash — here.",
        "The last paragraph ends the document 🎉.",
    };
    for (const char* format : kMultilingualFormats) {
        SCOPED_TRACE(format);
        const std::string text = PlainOf(std::string("multilingual.") + format);
        for (const char* phrase : phrases) EXPECT_NE(text.find(phrase), std::string::npos) << phrase << "\n" << text;
        EXPECT_EQ(text.find('?'), std::string::npos);
    }
}

TEST(StructuredTextCorpus, TheSameContentInEveryFormatGivesNearlyTheSameWords) {
    const std::vector<std::string> source = Words(PlainOf("multilingual.md"));
    ASSERT_GT(source.size(), 60u);
    for (const char* format : kMultilingualFormats) {
        SCOPED_TRACE(format);
        const std::vector<std::string> words = Words(PlainOf(std::string("multilingual.") + format));
        // A title repeated from the metadata, a table rule in plain text:
        // a few words more, none missing or out of order.
        EXPECT_GE(CommonWords(source, words), source.size() - 1);
        EXPECT_LE(words.size(), source.size() + source.size() / 10);
    }
}

TEST(StructuredTextCorpus, KindsAsTheDocumentMarksThem) {
    for (const char* format : {"md", "html", "docx", "odt", "epub"}) {
        SCOPED_TRACE(format);
        const TStructuredText text = ReadStructuredText(DocsPath(std::string("multilingual.") + format));
        auto has = [&](TBlockKind kind, int level, std::string_view start) {
            return std::any_of(text.Blocks.begin(), text.Blocks.end(), [&](const TTextBlock& block) {
                return block.Kind == kind && block.Level == level && block.Text.starts_with(start);
            });
        };
        EXPECT_TRUE(has(TBlockKind::Heading, 2, "Greek"));
        EXPECT_TRUE(has(TBlockKind::ListItem, 1, "Nested list:"));
        EXPECT_TRUE(has(TBlockKind::ListItem, 2, "Русский"));
        EXPECT_TRUE(has(TBlockKind::TableCell, 0, "Japanese"));
        EXPECT_TRUE(has(TBlockKind::TableCell, 1, "こんにちは"));
        EXPECT_TRUE(has(TBlockKind::Quote, 0, "A quoted line"));
    }
}

TEST(StructuredTextCorpus, RealDocumentsWordsInOrderNoneGlued) {
    // The Markdown source is the independent reading.
    const std::vector<std::string> source = Words(ReadDoc("pango_readme.md"));
    for (const char* doc : {"pango_readme.md", "pango_readme.docx", "pango_readme.odt", "pango_readme.epub"}) {
        SCOPED_TRACE(doc);
        const std::vector<std::string> words = Words(PlainOf(doc));
        // The Markdown source has its link targets and markup; the words of
        // the text itself are all there, in order.
        EXPECT_GE(CommonWords(source, words) * 100, words.size() * 95);
        for (const std::string& word : words) EXPECT_LT(word.size(), 40u) << word;
    }
}

TEST(StructuredTextCorpus, AScanKeepsTheSameStructuredTextWhenAsked) {
    std::vector<std::string> docs = {"chapter_left_out.epub", "pango_readme.md", "libtasn1_manual.pdf"};
    for (const char* format : kMultilingualFormats) docs.push_back(std::string("multilingual.") + format);
    for (const std::string& doc : docs) {
        SCOPED_TRACE(doc);
        TAnalysis plain(""), structured("");
        structured.WantStructured = true;
        plain.RunScan(DocsPath(doc), TScratch::None);
        structured.RunScan(DocsPath(doc), TScratch::None);
        ASSERT_TRUE(structured.Structured.has_value());
        EXPECT_FALSE(plain.Structured.has_value());
        const TStructuredText alone = ReadStructuredText(DocsPath(doc));
        EXPECT_EQ(structured.Structured->Blocks, alone.Blocks);
        EXPECT_EQ(structured.Warnings, alone.Warnings);
        EXPECT_EQ(plain.Warnings, alone.Warnings);
        // The classic results are those of a scan without it.
        EXPECT_EQ(structured.Stats.Words, plain.Stats.Words);
        EXPECT_EQ(structured.Stats.Chars, plain.Stats.Chars);
        EXPECT_EQ(structured.WordsAtoZ, plain.WordsAtoZ);
    }
}

TEST(StructuredTextCorpus, ErrorsAsAScanGivesThem) {
    EXPECT_THROW(ReadStructuredText(DocsPath("no such file.txt")), EFOpenError);
    EXPECT_THROW(StructuredTextOfBytes(MakeZip({{"mimetype", "application/epub+zip", true}}), ".epub", "-"),
                 EDamagedDocument);
}

}  // namespace
}  // namespace veltrana
