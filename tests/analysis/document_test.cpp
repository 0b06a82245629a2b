#include "analysis/document.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "doc_fixtures.h"
#include "readers/document_route.h"
#include "scan/plain_pass.h"
#include "scan/sentences.h"
#include "scan_fixture.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

const std::string kTail(10, ' ');

class ScanDocumentTest : public TScanFixture {};

TEST_F(ScanDocumentTest, RoutesByExtensionAndWritesTheScratchFile) {
    struct Row {
        const char* name;
        std::string file, bytes, rawdoc;
    };
    const Row rows[] = {
        {"LF and no final break", "a.txt", "one\ntwo", "one\r\ntwo\r\n" + kTail + "\r\n"},
        {"CR line breaks", "b.txt", "one\rtwo\r", "one\r\ntwo\r\n" + kTail + "\r\n"},
        {"text after a NUL beyond the first 8 KiB is dropped", "c.txt",
         std::string(8200, 'k') + std::string("\nx\0gone\n", 8), std::string(8200, 'k') + "\r\nx\r\n" + kTail + "\r\n"},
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

// The scratch file holds the text of a document that may be private: other
// users must not read it, whatever the umask, also when an older file open
// to others is replaced, and also for an empty document.
TEST_F(ScanDocumentTest, ScratchFileIsPrivate) {
    const mode_t savedMask = ::umask(022);
    struct Row {
        const char* name;
        std::string bytes;
    };
    for (const Row& row : {Row{"text", "A private letter. Nobody else reads it."}, Row{"empty", ""}}) {
        SCOPED_TRACE(row.name);
        WriteFileAtomic(analysis.RawDocPath(), "older text\r\n");
        ASSERT_EQ(::chmod(analysis.RawDocPath().c_str(), 0644), 0);
        Scan("doc.txt", row.bytes);
        struct stat st {};
        ASSERT_EQ(::stat(analysis.RawDocPath().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    ::umask(savedMask);
}

TEST_F(ScanDocumentTest, MissingPathOrFolderChangesNothing) {
    Scan("first.txt", "The cat sat on the mat. It was happy.");
    const TStatistics before = analysis.Stats;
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
    const TStatistics closed = analysis.Stats;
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
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file " + appDir.Path() + "/missing-folder/rawdoc.txt: No such file or directory");
    }
    EXPECT_EQ(nowhere.Stats, TStatistics{});  // the scan did not run
}

TEST_F(ScanDocumentTest, UnreadableDocument) {
    // Each with the cause the system gives.
    std::vector<std::pair<std::string, std::string>> cases;
    // A regular file whose read fails even for root: the process's own
    // memory at address 0.
    cases.emplace_back("/proc/self/mem", "Input/output error");
    if (geteuid() != 0) {
        cases.emplace_back(docs.Write("locked.txt", "secret words"), "Permission denied");
        chmod(cases.back().first.c_str(), 0);
    }
    for (const auto& [path, cause] : cases) {
        SCOPED_TRACE(path);
        try {
            analysis.ScanDocument(path);
            FAIL() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + ": " + cause);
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
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + analysis.RawDocPath() + ": No such file or directory");
    }
    EXPECT_EQ(analysis.WordsAtoZ, "kept - 2\r\n");
    analysis.OccurrenceText = "old";
    analysis.FindOccurrences("x", 3);
    EXPECT_EQ(analysis.OccurrenceText, "");
}

// Documents of every route and every early stop, for comparing the scan
// sequence with its building blocks.
struct TDoc {
    const char* name;
    std::string file, bytes;
};
const TDoc kDocs[] = {
    {"plain text, LF", "a.txt", "The cat sat. The cat ran.\n The dog sat, the dog ran.\n The end the end"},
    // The NUL lies beyond the head that decides whether a file is text.
    {"plain text, CR and a NUL", "b.txt",
     " was it was\r it was" + std::string(9000, ' ') + std::string("\0 was was\n", 10)},
    {"HTML", "page.HTM", "<html><BODY>The cat <b>sat</b> on the mat.<p> The cat sat.<br>The end</body>"},
    {"HTML ending in a word", "c.html", "<body> the cat the cat</body>"},
    {"HTML of three characters", "short.html", "<body>abc</body>"},
    {"HTML without body end", "nobody.html", "<body>Some words here and there"},
    {"RTF", "d.rtf", "{\\rtf1\\ansi The cat sat.\\par The cat ran, the end.\\par the end}"},
    {"an .rtf file that is not RTF", "e.rtf", " not rtf not rtf\n"},
    {"empty", "empty.txt", ""},
    {"other extension", "f.dat", " x y x y\n"},
};
const char* const kSearched[] = {"the", "cat", "was", "end", "x", "rtf"};

struct TResult {
    TStatistics stats;
    std::string atoz, byFrequency, docPath, docExt, occurrences;
    bool operator==(const TResult&) const = default;
};

TResult ResultOf(TAnalysis& a) {
    TResult r{a.Stats, a.WordsAtoZ, a.WordsByFrequency, a.DocPath, a.DocExt, {}};
    for (const char* word : kSearched) {
        a.FindOccurrences(word, 3);
        r.occurrences += a.OccurrenceText;
    }
    return r;
}

// The numbers and lists of the last scan, without the occurrences.
TResult CountsOf(const TAnalysis& a) {
    return {a.Stats, a.WordsAtoZ, a.WordsByFrequency, a.DocPath, a.DocExt, {}};
}

class RunScanTest : public ScanDocumentTest {
  protected:
    // What the window did before there was one scan sequence: scan, then the
    // word lists and the occurrences read back from rawdoc.txt.
    TResult Building(const std::string& path) {
        TAnalysis old(appDir.Path() + "/old");
        std::filesystem::create_directory(old.AppDir);
        old.FileTooLarge = false;
        old.ScanDocument(path);
        if (!old.FileTooLarge) old.BuildWordLists();
        return ResultOf(old);
    }
    bool ScratchFileExists() const { return FileExists(analysis.RawDocPath()); }
};

TEST_F(RunScanTest, SameResultsAsTheBuildingBlocks) {
    for (const TDoc& doc : kDocs) {
        SCOPED_TRACE(doc.name);
        const std::string path = docs.Write(doc.file, doc.bytes);
        const TResult expected = Building(path);
        const std::string expectedRaw = ReadFileBytes(appDir.Path() + "/old/rawdoc.txt");

        std::remove(analysis.RawDocPath().c_str());
        analysis.RunScan(path, TScratch::Memory);
        EXPECT_EQ(ResultOf(analysis), expected) << "in memory";
        EXPECT_FALSE(ScratchFileExists()) << "in memory";

        analysis.RunScan(path, TScratch::File);
        EXPECT_EQ(ResultOf(analysis), expected) << "through rawdoc.txt";
        EXPECT_EQ(RawDoc(), expectedRaw);
        EXPECT_TRUE(analysis.DocText.empty());

        // Keeping no text changes no number; only the occurrences are gone.
        std::remove(analysis.RawDocPath().c_str());
        analysis.RunScan(path, TScratch::None);
        TResult numbersOnly = expected;
        numbersOnly.occurrences.clear();
        EXPECT_EQ(ResultOf(analysis), numbersOnly) << "keeping no text";
        EXPECT_FALSE(ScratchFileExists()) << "keeping no text";
        EXPECT_EQ(analysis.KeptText(), "");

        const std::string ext = ExtractFileExt(doc.file);
        analysis.RunScanBytes(doc.bytes, "-", ext, TScratch::Memory);
        TResult fromBytes = ResultOf(analysis);
        EXPECT_EQ(fromBytes.docPath, "-");
        fromBytes.docPath = path;
        fromBytes.docExt = expected.docExt;
        EXPECT_EQ(fromBytes, expected) << "from bytes";
    }
}

// A text of lines of words, sentence marks, blanked characters, digits and
// the letters the syllable rules look at, with the given line break.
std::string GeneratedLines(size_t size, std::string_view lineBreak, uint32_t start) {
    static const char* const kPieces[] = {
        "The",   "cat",  "sat.", "file,", "able", "tales",     "used",  "(x)", "42",  "7.5", "l",  "e",
        "well!", "why?", "so;",  "then:", "Ease", "\xE9t\xE9", "don't", "--",  "YES", "a.b", "\t", "#tag"};
    std::mt19937 random(start);
    std::string text;
    while (text.size() < size) {
        const size_t words = random() % 14;
        for (size_t k = 0; k < words; ++k) {
            text += std::string(1 + random() % 2, ' ');
            text += kPieces[random() % std::size(kPieces)];
        }
        text += lineBreak;
    }
    return text;
}

TEST_F(RunScanTest, TextReadInPiecesGivesTheSameResults) {
    // Texts large enough to be counted in parts. A part starts after the
    // first line feed from its share of the file on, so a line feed at the
    // middle of a text makes the byte after it the first of the second part.
    const size_t kSize = 2 * kParallelPassSize + 4000;
    auto withMiddle = [&](std::string_view second, std::string_view lineBreak = "\n") {
        std::string text = GeneratedLines(kSize, lineBreak, 7);
        text.resize(kSize);
        for (size_t k = kSize / 2 - 2000; k < kSize / 2; ++k) {
            if (text[k] == '\r' || text[k] == '\n') text[k] = ' ';
        }
        text[kSize / 2] = '\n';
        return text.substr(0, kSize / 2 + 1) + std::string(second) + text.substr(kSize / 2 + 1);
    };
    const struct {
        const char* name;
        std::string bytes;
    } kTexts[] = {
        {"LF lines", GeneratedLines(kSize, "\n", 1)},
        {"CR LF lines without a last break", GeneratedLines(kSize, "\r\n", 2) + " the end"},
        {"CR lines", GeneratedLines(kSize, "\r", 3)},
        {"mixed breaks and empty lines", GeneratedLines(kSize, "\n\r\n\r\r", 4)},
        {"second part starts with a word", withMiddle("well then\n")},
        {"second part starts with a space", withMiddle(" e l e\n")},
        {"second part starts with a CR", withMiddle("\r\n", "\r")},
        {"second part starts with a NUL", withMiddle(std::string_view("\0 gone gone\n", 12))},
        // Beyond the head that decides whether a file is text.
        {"a NUL in the first part", withMiddle("x\n").replace(kRouteHeadSize + 1000, 1, std::string_view("\0", 1))},
        {"a NUL in the second part", withMiddle("x\n").replace(kSize - 1000, 1, std::string_view("\0", 1))},
        {"one long line", std::string(kSize, 'a') + " b b\n"},
        {"too large for word lists only as CR LF", std::string(kMaxWordListText - 200'000, '\n') + " a a\n"},
        {"small", " a b a b\n"},
    };
    for (const auto& text : kTexts) {
        SCOPED_TRACE(text.name);
        const std::string path = docs.Write("big.txt", text.bytes);
        for (bool isLBSentence : {true, false}) {
            SCOPED_TRACE(isLBSentence ? "line breaks end sentences" : "line breaks do not end sentences");
            analysis.IsLBSentence = isLBSentence;
            // The whole text in memory at once, as the window reads it.
            analysis.RunScan(path, TScratch::File);
            const TResult expected{analysis.Stats, analysis.WordsAtoZ, analysis.WordsByFrequency, path, ".txt", {}};
            const bool tooLarge = analysis.FileTooLarge;
            const std::string rawDoc = RawDoc();
            std::remove(analysis.RawDocPath().c_str());
            // Kept as the pieces come: the same text as rawdoc.txt.
            analysis.RunScan(path, TScratch::Memory);
            EXPECT_TRUE(analysis.KeptText() == rawDoc) << "kept text";
            EXPECT_EQ(analysis.FileTooLarge, tooLarge);
            EXPECT_EQ(CountsOf(analysis), expected) << "kept text";
            for (unsigned threads : {1u, 2u, 3u}) {
                SCOPED_TRACE(threads);
                analysis.Threads = threads;
                analysis.RunScan(path, TScratch::None);
                EXPECT_EQ(ResultOf(analysis), expected);
                EXPECT_EQ(analysis.FileTooLarge, tooLarge);
            }
            analysis.Threads = 1;
        }
    }
}

// A text of CR LF lines (LF lines with lfOnly) that is exactly size bytes
// long once its breaks are CR LF.
std::string LinesOfNormalizedSize(size_t size, bool lfOnly) {
    std::string text = GeneratedLines(size, lfOnly ? "\n" : "\r\n", 11);
    size_t normalized = 0, keep = 0;
    while (keep < text.size() && normalized + (text[keep] == '\n' && lfOnly ? 2 : 1) <= size - 2) {
        normalized += text[keep] == '\n' && lfOnly ? 2 : 1;
        ++keep;
    }
    text.resize(keep);
    if (!text.empty() && text.back() == '\r') text.back() = 'x';  // no CR LF cut in two
    text.append(size - 2 - normalized, ' ');
    return text + (lfOnly ? "\n" : "\r\n");
}

TEST_F(RunScanTest, WordListsAtTheSizeLimitWhateverTheThreads) {
    // The pass counts words only while the text can still get lists; a file
    // larger than the limit gets them only when a NUL ends its text early,
    // wherever the parts of the threads split it. The scan text is the
    // normalised text and the ten bytes of the tail.
    const size_t kAtLimit = kMaxWordListText - kTail.size();
    const std::string kAfterNul = std::string(1, '\0') + GeneratedLines(2 * kParallelPassSize, "\n", 12);
    const struct {
        const char* name;
        size_t size;  // of the normalised text
        bool lfOnly;
        bool nulThenMore;  // the text is followed by a NUL and megabytes of lines
    } kRows[] = {
        {"CR LF, one byte below the limit", kAtLimit - 1, false, false},
        {"CR LF, at the limit", kAtLimit, false, false},
        {"CR LF, one byte over", kAtLimit + 1, false, false},
        {"LF, at the limit as CR LF", kAtLimit, true, false},
        {"LF, over the limit only as CR LF", kAtLimit + 1, true, false},
        {"a NUL at the limit of a large file", kAtLimit, false, true},
        {"a NUL one byte over the limit", kAtLimit + 1, false, true},
        {"a NUL early in a large file", 100'000, true, true},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        const std::string text = LinesOfNormalizedSize(row.size, row.lfOnly);
        const std::string path = docs.Write("limit.txt", row.nulThenMore ? text + kAfterNul : text);
        const bool tooLarge = row.size > kAtLimit;
        analysis.RunScan(path, TScratch::File);
        ASSERT_EQ(analysis.FileTooLarge, tooLarge);
        ASSERT_EQ(analysis.WordsAtoZ.empty(), tooLarge);
        const TResult expected = CountsOf(analysis);
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            analysis.Threads = threads;
            for (TScratch scratch : {TScratch::None, TScratch::Memory}) {
                analysis.RunScan(path, scratch);
                EXPECT_EQ(analysis.FileTooLarge, tooLarge);
                EXPECT_EQ(CountsOf(analysis), expected);
            }
        }
        analysis.Threads = 1;
    }
}

TEST_F(RunScanTest, SentencesBesideTheWordLists) {
    analysis.WantSentences = true;
    for (const TDoc& doc : kDocs) {
        SCOPED_TRACE(doc.name);
        const std::string path = docs.Write(doc.file, doc.bytes);
        for (bool isLBSentence : {true, false}) {
            analysis.IsLBSentence = isLBSentence;
            analysis.RunScan(path, TScratch::Memory);
            ASSERT_TRUE(analysis.Sentences.has_value());
            EXPECT_EQ(*analysis.Sentences, AnalyseSentences(analysis.KeptText(), isLBSentence));
            analysis.RunScan(path, TScratch::File);
            ASSERT_TRUE(analysis.Sentences.has_value());
            EXPECT_EQ(*analysis.Sentences, AnalyseSentences(ReadFileBytes(analysis.RawDocPath()), isLBSentence));
            // Without a text kept there is nothing to split.
            analysis.RunScan(path, TScratch::None);
            EXPECT_FALSE(analysis.Sentences.has_value());
        }
    }
}

TEST_F(RunScanTest, WordListsOfThisDocumentOnly) {
    const std::string small = docs.Write("small.txt", " a b a b\n");
    const std::string large = docs.Write("large.txt", std::string(kMaxWordListText, 'a'));
    analysis.RunScan(small, TScratch::Memory);
    ASSERT_EQ(analysis.WordsAtoZ, "a - 2\r\nb - 2\r\n");
    analysis.RunScan(large, TScratch::Memory);
    EXPECT_TRUE(analysis.FileTooLarge);
    EXPECT_EQ(analysis.Stats.Chars, static_cast<int64_t>(kMaxWordListText));
    EXPECT_EQ(analysis.WordsAtoZ, "");
    EXPECT_EQ(analysis.WordsByFrequency, "");
    // The flag is reset by the next scan.
    analysis.RunScan(small, TScratch::File);
    EXPECT_FALSE(analysis.FileTooLarge);
    EXPECT_EQ(analysis.WordsByFrequency, "b - 2\r\na - 2\r\n");
    // A scan that finds nothing at its path keeps the results.
    analysis.RunScan(docs.Path() + "/gone.txt", TScratch::Memory);
    analysis.RunScan(docs.Path(), TScratch::Memory);
    EXPECT_EQ(analysis.WordsAtoZ, "a - 2\r\nb - 2\r\n");
    EXPECT_EQ(analysis.DocPath, small);
}

// A document that is refused, or whose text cannot be read or saved,
// leaves every result of the document scanned before it, whichever way that
// one was read and kept.
TEST_F(RunScanTest, FailedDocumentLeavesEveryPreviousResult) {
    struct TMode {
        const char* name;
        TScratch scratch;
        bool sentences;
    };
    const TMode kModes[] = {
        {"through rawdoc.txt", TScratch::File, true},
        {"kept whole, with sentences", TScratch::Memory, true},
        {"kept as the pieces come", TScratch::Memory, false},
        {"keeping no text", TScratch::None, false},
    };
    const TDoc kGood[] = {
        {"plain text", "good.txt", "The cat sat. The cat ran.\n The end the end"},
        {"HTML", "good.html", "<body>The cat <b>sat</b>. The cat ran.</body>"},
        {"RTF", "good.rtf", "{\\rtf1\\ansi The cat sat.\\par The cat ran.}"},
        {"Markdown", "good.md", "# The cat\n\nThe cat sat. The cat ran.\n"},
    };
    struct TFailure {
        const char* name;
        std::string file, bytes;
        bool scratchFileFails;  // the document is fine, rawdoc.txt cannot be written
    };
    const TFailure kFailures[] = {
        {"not a text document", "bad.txt", std::string("\0abc", 4), false},
        {"a damaged document", "bad.docx",
         MakeZip({{"[Content_Types].xml", kDocxTypes}, {"word/document.xml", "<w:document"}}), false},
        {"no scratch file", "fine.txt", "A fine text. Fine words.", true},
    };
    struct TEverything {
        TResult shown;
        std::string kept;
        bool isAnsi;
        std::optional<TSentenceAnalysis> sentences;
        bool operator==(const TEverything&) const = default;
    };
    auto everything = [&] {
        return TEverything{ResultOf(analysis), std::string(analysis.KeptText()), analysis.DocIsAnsi,
                           analysis.Sentences};
    };
    const std::string appDirPath = analysis.AppDir;
    for (const TMode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        analysis.WantSentences = mode.sentences;
        for (const TDoc& good : kGood) {
            SCOPED_TRACE(good.name);
            analysis.RunScan(docs.Write(good.file, good.bytes), mode.scratch);
            const TEverything before = everything();
            ASSERT_GT(before.shown.stats.Words, 0);
            for (const TFailure& failure : kFailures) {
                if (failure.scratchFileFails && mode.scratch != TScratch::File) continue;
                SCOPED_TRACE(failure.name);
                const std::string path = docs.Write(failure.file, failure.bytes);
                if (failure.scratchFileFails) analysis.AppDir = appDirPath + "missing/";
                EXPECT_THROW(analysis.RunScan(path, mode.scratch), EVeltranaError);
                analysis.AppDir = appDirPath;
                EXPECT_EQ(everything(), before);
            }
        }
    }
}

TEST_F(RunScanTest, OnlyRegularFilesAreRead) {
    const std::string fifo = docs.Path() + "/pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = docs.Path() + "/zero.txt";
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    // Neither blocks nor reads on: a FIFO without a writer, a device.
    for (const std::string& path : {fifo, link, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        for (TScratch scratch : {TScratch::File, TScratch::Memory, TScratch::None}) {
            try {
                analysis.RunScan(path, scratch);
                FAIL() << "no error";
            } catch (const EFOpenError& e) {
                EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + ": not a regular file");
            }
        }
    }
}

// Runs fn in a child process whose address space is limited to what it uses
// now plus extra bytes, and returns the message of the error that fn threw.
template <typename Fn>
std::string ErrorUnderMemoryLimit(uint64_t extra, Fn fn) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + extra;
        const rlimit rl{limit, limit};
        std::string message = "no error";
        if (setrlimit(RLIMIT_AS, &rl) != 0) message = "no limit";
        try {
            if (message == "no error") fn();
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (write(pipeFds[1], message.data(), message.size()) < 0) _exit(2);
        _exit(0);
    }
    close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended abnormally";
    return message;
}

TEST_F(RunScanTest, DocumentThatCannotBeHeldInMemory) {
    constexpr uint64_t kMiB = 1024 * 1024;
    // Larger than any machine's memory: refused before anything is read.
    const std::string huge = docs.Write("huge.txt", "");
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(100 * 1024 * kMiB)), 0);
    for (TScratch scratch : {TScratch::Memory, TScratch::None}) {
        try {
            analysis.RunScan(huge, scratch);
            FAIL() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(std::string(e.what()), huge + ": too large to read (107374182400 bytes)");
        }
    }

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the process when a memory limit is reached";
#endif
    // Within the machine's memory but beyond the process's limit.
    // Text in the head that decides whether the file is a document.
    std::string words;
    while (words.size() < 9000) words += "Some words. ";
    const std::string sparse = docs.Write("sparse.txt", words);
    ASSERT_EQ(truncate(sparse.c_str(), static_cast<off_t>(256 * kMiB)), 0);
    EXPECT_EQ(ErrorUnderMemoryLimit(64 * kMiB, [&] { analysis.RunScan(sparse, TScratch::File); }),
              sparse + ": too large to read (268435456 bytes)");

    // Room for the file's size, but its lone line feeds double the text.
    const std::string feeds = docs.Write("feeds.txt", std::string(64 * kMiB, '\n'));
    for (TScratch scratch : {TScratch::File, TScratch::Memory}) {
        EXPECT_EQ(ErrorUnderMemoryLimit(160 * kMiB, [&] { analysis.RunScan(feeds, scratch); }),
                  feeds + ": not enough memory");
    }
    EXPECT_EQ(ErrorUnderMemoryLimit(
                  160 * kMiB, [&] { analysis.RunScanBytes(std::string(64 * kMiB, '\n'), "-", "", TScratch::Memory); }),
              "-: not enough memory");

    // The same when memory runs out inside a reader: the readers' module is
    // loaded first, as by an earlier document, then a Markdown text outgrows
    // the limit as it is read.
    EXPECT_EQ(DocumentToText(TDocumentRoute::Markdown, "Loaded.", "-"), "Loaded.\r\n");
    std::string markdown(64 * kMiB, 'a');
    EXPECT_EQ(ErrorUnderMemoryLimit(32 * kMiB,
                                    [&] { analysis.RunScanBytes(std::move(markdown), "-", ".md", TScratch::Memory); }),
              "-: not enough memory");
}

}  // namespace
}  // namespace veltrana
