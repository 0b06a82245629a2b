#include "analysis/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/errors.h"
#include "analysis/line_list.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

const std::string kTail(10, ' ');

class ScanDocumentTest : public ::testing::Test {
  protected:
    TTempDir appDir;
    TTempDir docs;
    TAnalysis analysis{appDir.Path()};

    std::string RawDoc() const { return ReadFileBytes(analysis.RawDocPath()); }
    std::string Scan(const std::string& name, std::string_view bytes) {
        const std::string path = docs.Write(name, bytes);
        analysis.ScanDocument(path);
        return path;
    }
};

TEST_F(ScanDocumentTest, RoutesByExtensionAndWritesTheScratchFile) {
    struct Row {
        const char* name;
        std::string file, bytes, rawdoc;
    };
    const Row rows[] = {
        {"LF and no final break", "a.txt", "one\ntwo", "one\r\ntwo\r\n" + kTail + "\r\n"},
        {"CR line breaks", "b.txt", "one\rtwo\r", "one\r\ntwo\r\n" + kTail + "\r\n"},
        {"text after a NUL is dropped", "c.txt", std::string("kept\nx\0gone\n", 12), "kept\r\nx\r\n" + kTail + "\r\n"},
        {"any other extension is plain text", "d.dat", "<body>x</body>", "<body>x</body>\r\n" + kTail + "\r\n"},
        {"HTML body in capitals", "page.HTM", "<HTML><BODY BGCOLOR=white>Hi <b>there</b>.</BODY></HTML>",
         "Hi there.\r\n"},
        {"HTML without </body runs to the end", "e.html", "<body>text\n<p>more</html>", "text \r\n\r\nmore\r\n"},
        {"HTML without <body", "f.html", "<title>T</title>rest</body>", "Trest\r\n"},
        {"HTML without either body tag", "f2.html", "<title>T</title>rest", "Trest\r\n"},
        {"HTML without any tag", "f3.htm", "just words", "just words\r\n"},
        {"HTML whose first > closes </body", "g.html", "abc</body>", ""},
        {"RTF document", "REPORT.RTF", "{\\rtf1\\ansi Hello world.\\par}", "Hello world.\r\n" + kTail + "\r\n"},
        {"RTF text ending in the middle of a line", "h.rtf", "{\\rtf1\\ansi Hello}", "Hello" + kTail + "\r\n"},
        {"an .rtf file that is not RTF", "i.rtf", "just text\n", "just text\r\n" + kTail + "\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Scan(row.file, row.bytes);
        EXPECT_EQ(RawDoc(), row.rawdoc);
        EXPECT_EQ(analysis.DocPath, path);
        EXPECT_TRUE(analysis.DocText.empty());
    }
}

// Only the RTF reader's text is known to be Windows-1252; every other route
// keeps bytes whose encoding the display guesses. A scan that finds no file
// changes nothing.
TEST_F(ScanDocumentTest, DocIsAnsiOnlyForTheRtfRoute) {
    struct Row {
        const char* name;
        std::string file, bytes;
        bool isAnsi;
    };
    const Row rows[] = {
        {"RTF", "a.rtf", "{\\rtf1\\ansi caf\\'c3\\'a9}", true},
        {"plain text", "b.txt", "caf\xC3\xA9", false},
        {"HTML", "c.html", "<body>caf\xC3\xA9</body>", false},
        {"an .rtf file that is not RTF", "d.rtf", "caf\xC3\xA9", false},
        {"empty plain text", "e.txt", "", false},
        {"RTF again", "f.RTF", "{\\rtf1 x}", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        analysis.DocIsAnsi = !row.isAnsi;
        Scan(row.file, row.bytes);
        EXPECT_EQ(analysis.DocIsAnsi, row.isAnsi);
    }
    analysis.ScanDocument(docs.Path() + "/gone.txt");
    EXPECT_TRUE(analysis.DocIsAnsi);
}

TEST_F(ScanDocumentTest, WorkedDocumentThroughTheFile) {
    Scan("cat.txt", "The cat sat on the mat. It was happy.");
    EXPECT_EQ(analysis.Stats.Words, 10);
    EXPECT_EQ(analysis.Stats.Syllables, 8);
    EXPECT_EQ(analysis.Stats.Readability, "Children's story");
    EXPECT_EQ(analysis.DocExt, ".txt");
}

TEST_F(ScanDocumentTest, MissingPathOrFolderChangesNothing) {
    Scan("first.txt", "The cat sat on the mat. It was happy.");
    const TReadibility before = analysis.Stats;
    const std::string raw = RawDoc();
    analysis.ScanDocument(docs.Path() + "/gone.txt");
    analysis.ScanDocument(docs.Path());
    EXPECT_EQ(analysis.Stats, before);
    EXPECT_EQ(RawDoc(), raw);
    EXPECT_EQ(analysis.DocExt, ".txt");
}

TEST_F(ScanDocumentTest, EarlyStopLeavesNoTraceOfThePreviousDocument) {
    struct Row {
        const char* name;
        std::string file, bytes;
    };
    const Row rows[] = {
        {"empty plain text", "empty.txt", ""},
        {"plain text starting with NUL", "nul.txt", std::string("\0abc", 4)},
        {"HTML of three characters", "short.html", "<body>abc</body>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scan("full.txt", "It was the best. It was the worst.");
        ASSERT_GT(analysis.Stats.Words, 0);
        const std::string path = Scan(row.file, row.bytes);
        EXPECT_EQ(analysis.Stats, ResetStats());
        EXPECT_EQ(analysis.DocPath, path);
        analysis.BuildWordLists();
        EXPECT_EQ(analysis.WordsAtoZ, "");
        analysis.FindOccurrences("was", 10);
        EXPECT_EQ(analysis.OccurrenceText, "");
    }
}

// The end tag of the body may be left out: the document is analysed as if
// it closed its body at its end, not as an empty text.
TEST_F(ScanDocumentTest, HtmlWithoutBodyEndTagIsAnalysed) {
    const std::string body = "<p>The cat sat on the mat. The cat was happy.\n";
    Scan("closed.html", "<html><body>" + body + "</body></html>");
    const TReadibility closed = analysis.Stats;
    analysis.BuildWordLists();
    const std::string closedWords = analysis.WordsAtoZ;
    ASSERT_EQ(closedWords, "cat - 2\r\nthe - 2\r\n");

    Scan("open.html", "<html><body>" + body);
    EXPECT_EQ(analysis.Stats, closed);
    analysis.BuildWordLists();
    EXPECT_EQ(analysis.WordsAtoZ, closedWords);
}

TEST_F(ScanDocumentTest, SizeFlagAboveTwoMillionCharacters) {
    // One line, its CR LF and the ten-space tail.
    const size_t fits = kMaxWordListText - 2 - 10;
    Scan("exact.txt", std::string(fits, 'a'));
    EXPECT_FALSE(analysis.FileTooLarge);
    Scan("over.txt", std::string(fits + 1, 'a'));
    EXPECT_TRUE(analysis.FileTooLarge);
    // The whole text is still written and scanned.
    EXPECT_EQ(RawDoc().size(), fits + 1 + 2 + 10 + 2);
    EXPECT_EQ(analysis.Stats.Chars, static_cast<int32_t>(fits + 1));
}

TEST_F(ScanDocumentTest, ScratchFileThatCannotBeCreated) {
    TAnalysis nowhere(appDir.Path() + "/missing-folder");
    const std::string path = docs.Write("a.txt", "The cat sat on the mat. It was happy.");
    try {
        nowhere.ScanDocument(path);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + appDir.Path() + "/missing-folder/rawdoc.txt");
    }
    EXPECT_EQ(nowhere.Stats, TReadibility{});  // the scan did not run
}

TEST_F(ScanDocumentTest, UnreadableDocument) {
    std::vector<std::string> paths;
    // A regular file whose read fails even for root: the process's own
    // memory at address 0.
    paths.push_back("/proc/self/mem");
    if (geteuid() != 0) {
        paths.push_back(docs.Write("locked.txt", "secret words"));
        chmod(paths.back().c_str(), 0);
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        try {
            analysis.ScanDocument(path);
            FAIL() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
        }
    }
}

TEST_F(ScanDocumentTest, WordListsAndOccurrencesReadTheScratchFile) {
    Scan("doc.txt", "Start here.\n The cat and the dog.\n The end of the story, the end.");
    analysis.BuildWordLists();
    EXPECT_EQ(analysis.WordsAtoZ, "end - 2\r\nthe - 5\r\n");
    EXPECT_EQ(analysis.WordsByFrequency, "the - 5\r\nend - 2\r\n");
    analysis.FindOccurrences("end", 5);
    EXPECT_EQ(analysis.OccurrenceText, "Line 3:\r\nend of the story, the end.\r\n\r\n");
}

TEST_F(ScanDocumentTest, WordListsWithoutScratchFile) {
    analysis.WordsAtoZ = "kept - 2\r\n";
    try {
        analysis.BuildWordLists();
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + analysis.RawDocPath());
    }
    EXPECT_EQ(analysis.WordsAtoZ, "kept - 2\r\n");
    analysis.OccurrenceText = "old";
    analysis.FindOccurrences("x", 3);
    EXPECT_EQ(analysis.OccurrenceText, "");
}

}  // namespace
}  // namespace veltrana
