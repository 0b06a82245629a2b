// RTF documents through the whole scan: the scratch file holds each
// document's visible text with the ten-space tail, and a document scanned
// after another gives the same results as when it is scanned first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/document.h"
#include "base/file_io.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

// The parentheses matter: with braces the string would be the two characters of code 10 and a
// space.
const std::string kTail(10, ' ');

std::string CorpusPath(const std::string& name) {
    return std::string(VELTRANA_TEST_DATA) + "/rtf/" + name;
}

// GoogleTest builds a new fixture for each test, but the rows inside one test share the same
// analysis, so whatever one scan leaves behind is there when the next begins.
class RtfScanTest : public ::testing::Test {
  protected:
    TTempDir appDir;
    TTempDir docs;
    // Declared after appDir because members are built in order of declaration and this one needs
    // the path; it is also destroyed first, while the directory still exists.
    TAnalysis analysis{appDir.Path()};

    std::string RawDoc() const { return ReadFileBytes(analysis.RawDocPath()); }
};

TEST_F(RtfScanTest, EachDocumentGivesItsOwnTextAfterAnother) {
    // Documents in other code pages, with hidden text and with tables before
    // documents without them.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"word_cp936_upr_ud.rtf", "word2003_table_footnote_hidden.rtf"},
        {"word2003_table_footnote_hidden.rtf", "wordpad_win7_hyperlink_field.rtf"},
        {"pc437_codepage.rtf", "wordpad_win10_emoji_surrogates.rtf"},
        {"word_nested_table.rtf", "textedit_backslash_newline.rtf"},
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first + " then " + second);
        // The reference scan gets a directory and an analysis of its own, so it neither sees nor
        // overwrites the scratch file of the fixture's analysis.
        TTempDir freshDir;
        TAnalysis fresh(freshDir.Path());
        fresh.ScanDocument(CorpusPath(second));
        const std::string expectedRawDoc = ReadFileBytes(fresh.RawDocPath());

        analysis.ScanDocument(CorpusPath(first));
        // The text has to be copied here, since the next scan replaces the scratch file.
        const std::string firstRawDoc = RawDoc();
        analysis.ScanDocument(CorpusPath(second));
        // If both texts of a pair were equal, the check after this one could pass even with the
        // first text still in the file.
        EXPECT_NE(firstRawDoc, expectedRawDoc);
        EXPECT_EQ(RawDoc(), expectedRawDoc);
        EXPECT_EQ(analysis.Stats, fresh.Stats);
        EXPECT_EQ(analysis.DocPath, CorpusPath(second));
    }
}

TEST_F(RtfScanTest, TheTailEndsTheLastLineOrFormsALineOfItsOwn) {
    struct TRow {
        const char* name;
        std::string rtf;
        std::string rawdoc;
    };
    // A finished line, whether closed by \par or by a table row, leaves the tail on a line of its
    // own; "Two" is unfinished, so the tail joins it. The NUL row gives the length 15 because a
    // string built from the bare literal would stop at the NUL, after 14 characters.
    const TRow rows[] = {
        {"text ending in \\par", "{\\rtf1\\ansi One.\\par}", "One.\r\n" + kTail + "\r\n"},
        {"text ending inside a line", "{\\rtf1\\ansi One.\\par Two}", "One.\r\nTwo" + kTail + "\r\n"},
        {"text ending in a table row", "{\\rtf1 A\\cell B\\cell\\row}", "A\tB\r\n" + kTail + "\r\n"},
        {"a document without text", "{\\rtf1{\\fonttbl{\\f0 Arial;}}}", kTail + "\r\n"},
        {"a NUL after the document", std::string("{\\rtf1 Last}\r\n\0", 15), "Last" + kTail + "\r\n"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        analysis.ScanDocument(docs.Write("doc.rtf", row.rtf));
        EXPECT_EQ(RawDoc(), row.rawdoc);
    }
}

TEST_F(RtfScanTest, RealDocumentsGiveTheirVisibleWords) {
    struct TRow {
        const char* file;
        std::vector<std::string> inOrder;
        std::vector<std::string> absent;
        int minWords;
        int minSentences;
    };
    // The expected passages are single-byte text, as in \x92 for the apostrophe. "BER\xDC" is a
    // literal of its own because a hex escape takes in every hex digit that follows, and the C of
    // the next part is one.
    const std::vector<TRow> rows = {
        {"word2003_table_footnote_hidden.rtf",
         {"This is a test RTF\r\n", "Cell 1\tCell 2\r\n", "And here\x92s yet another paragraph. \r\n" + kTail + "\r\n"},
         {"hidden", "actual content", "Times New Roman"},
         80,
         10},
        {"wordpad_win7_hyperlink_field.rtf",
         {"a hyperlink to this project.\r\n", "And this last paragraph should be left-aligned again.\r\n" + kTail},
         {"HYPERLINK", "github"},
         25,
         3},
        {"word_bin_jpeg_fields_header.rtf",
         {"IM NAMEN DER REPUBLIK!\r\n",
          "BER\xDC"
          "CKSICHTIGUNG",
          "ECLI:AT:BVWG:2024:W258.2227269.1.01\r\n" + kTail},
         {"MERGEFORMAT", "www.ris.bka.gv.at", "JFIF"},
         10000,
         300},
        {"word_pict_object_footnote_header.rtf",
         {"Sarnoff JND Vision Model\r\n", "Error! No table of contents entries found.",
          "G. Wyszecki and W. S. Stiles, Color Science, 2nd ed., Wiley, 1982."},
         {"SARNOFF CORPORATION", "Weber's law for vision", "Equation.3"},
         3000,
         100},
        {"libreoffice_bin_in_skipped_destination.rtf", {"text\r\n" + kTail + "\r\n"}, {"MUST NOT IMPORT"}, 1, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.file);
        // Cleared before each scan so that the check at the end of the loop speaks for this row
        // alone.
        analysis.FileTooLarge = false;
        analysis.ScanDocument(CorpusPath(row.file));
        const std::string rawdoc = RawDoc();
        size_t from = 0;
        for (const std::string& passage : row.inOrder) {
            size_t at = rawdoc.find(passage, from);
            EXPECT_NE(at, std::string::npos) << "missing or out of order: " << passage;
            // The next search starts behind the passage just found, which enforces the order: a
            // passage of 20 bytes found at 100 moves the start to 120. A missing one leaves the
            // start alone, so the passages after it are still checked.
            if (at != std::string::npos) from = at + passage.size();
        }
        // Unlike the passages above, these are looked for in the whole text, so a leak counts
        // wherever it stands.
        for (const std::string& passage : row.absent) {
            EXPECT_EQ(rawdoc.find(passage), std::string::npos) << "leaked: " << passage;
        }
        // The counts are lower bounds, not exact values; a minimum of 0 sentences asks nothing of
        // that row.
        EXPECT_GE(analysis.Stats.Words, row.minWords);
        EXPECT_GE(analysis.Stats.Sentences, row.minSentences);
        EXPECT_FALSE(analysis.FileTooLarge);
    }
}

}  // namespace
}  // namespace veltrana
