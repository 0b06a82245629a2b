/*
 * Drives the command line mostly inside the test process: a test writes documents into its
 * temporary folder, passes their paths and options to RunCliCaptured, and compares the exit code,
 * standard output and standard error. Expected texts are often exact, so they fix key order,
 * rounding and line ends as well as values. The exit codes form one scheme throughout: 0 for
 * success, warnings included, 1 when a document could not be read, 2 for wrong usage. The last
 * test starts the built program through a shell instead, because it checks what a finished process
 * leaves on disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "base/encoding.h"
#include "base/file_io.h"
#include "cli_run.h"
#include "doc_fixtures.h"
#include "readers/reader_sandbox.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

using TRun = TCliRun;

class CliTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so tests can reuse names such as
    // cat.txt or a.txt without meeting each other's files.
    TTempDir docs;
};

// Fixes the whole text report, rounding included: 19 words in 2 sentences give 9.50, 48 characters
// over 19 words give 2.53, and 11 syllables over 19 words give 0.58.
TEST_F(CliTest, TextReport) {
    // The second and third lines begin with a space so that their first word is counted; with the
    // three inside the lines, "the" reaches 5. Upper and lower case count as one word, and words
    // that occur once, such as "cat", are not listed.
    const std::string path =
        docs.Write("doc.txt", "Start here.\n The cat and the dog.\n The end of the story, the end.");
    const TRun run = RunCliCaptured({path});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Chars: 48\nWords: 19\nSentences: 2\nSyllables: 11\nWords per sentence: 9.50\n"
              "Characters per word: 2.53\nSyllables per word: 0.58\n\n"
              "Reading age: 4\nGrade level: 0\nReadability: Primer\n\n"
              "Word Frequency A to Z\nend - 2\nthe - 5\n\n"
              "Word Frequency\nthe - 5\nend - 2\n");
}

// The numeric keys carry unrounded values while the embedded display texts round them: 34 / 12 is
// 2.8333333333333335 in stats and 2.83 in statisticsText, and a grade of 2.94 is shown as 3. The
// two word lists hold the same entries in different orders, even where the counts are equal, as
// for "cat" and "the" here.
TEST_F(CliTest, JsonReport) {
    const std::string path = docs.Write("cat.txt", "The cat sat on the mat. It was happy, the cat.");
    const TRun run = RunCliCaptured({"--json", path});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out,
              "{\"file\":\"" + path +
                  "\",\"stats\":{\"Chars\":34,\"Words\":12,\"Sentences\":1,\"Syllables\":9,"
                  "\"WordsPerSentence\":12,\"CharsPerWord\":2.8333333333333335,\"SyllablesPerWord\":0.75,"
                  "\"ReadingAge\":6.94,\"GradeLevel\":2.94,"
                  "\"Readability\":\"Children's story\"},"
                  "\"statisticsText\":\"Chars: 34\\r\\nWords: 12\\r\\nSentences: 1\\r\\nSyllables: 9\\r\\n"
                  "Words per sentence: 12.00\\r\\nCharacters per word: 2.83\\r\\nSyllables per word: 0.75\","
                  "\"readabilityText\":\"Reading age: 7\\r\\nGrade level: 3\\r\\nReadability: Children's story\","
                  "\"fileTooLarge\":false,\"wordsAtoZ\":[\"cat - 2\",\"the - 2\"],"
                  "\"wordsByFrequency\":[\"the - 2\",\"cat - 2\"],"
                  "\"wordCounts\":[{\"word\":\"cat\",\"count\":2},{\"word\":\"the\",\"count\":2}]}\n");
}

// wordCounts and occurrenceLines hold what the display strings hold, as
// numbers and texts: the list's order, the view's limit, the line numbers
// and the decoding of the occurrences' text.
TEST_F(CliTest, StructuredWordCountsAndOccurrenceLines) {
    // WordCounts and OccurrenceLines are JSON fragments, compared as text with the output, so
    // spacing and key order matter.
    struct TCase {
        const char* Name;
        const char* File;
        std::string Content;
        std::string WordCounts, OccurrenceLines;
    };
    const TCase cases[] = {
        {"limited by the count, A to Z", "occ.txt", "the start\n a the b, zoo zoo\n c the d.\n",
         R"([{"word":"the","count":2},{"word":"zoo","count":2}])",
         R"([{"line":1,"text":"the start"},{"line":2,"text":"the b, zoo zoo"}])"},
        {"windows text", "old.txt", "A caf\xE9 \"the\" back\\slash,\n the caf\xE9 again.\n", R"([])",
         "[{\"line\":1,\"text\":\"the\\\" back\\\\slash,\"},{\"line\":2,\"text\":\"the caf\xC3\xA9 again.\"}]"},
        {"rtf is windows-1252", "accents.rtf", "{\\rtf1\\ansi Start.\\par Then the caf\\'c3\\'a9.\\par}", R"([])",
         "[{\"line\":2,\"text\":\"the caf\xC3\x83\xC2\xA9.\"}]"},
        {"no occurrence", "none.txt", "one two two\n", R"([{"word":"two","count":2}])", R"([])"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = docs.Write(c.File, c.Content);
        const TRun run = RunCliCaptured({"--json", "--occurrences", "the", path});
        // The neighbouring key is part of the searched text, so the array must end exactly there;
        // an extra entry would make the search fail. The closing brace in the next check does the
        // same for occurrenceLines and also makes it the last key of the object.
        EXPECT_NE(run.out.find(",\"wordCounts\":" + c.WordCounts + ",\"occurrences\":"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(",\"occurrenceLines\":" + c.OccurrenceLines + "}"), std::string::npos) << run.out;
    }
}

// The scores and sentences are added beside the existing keys and columns,
// which stay as they are.
TEST_F(CliTest, ScoresAndSentencesAreAddedBesideTheStatistics) {
    const std::string path = docs.Write("cat.txt", "The cat sat on the mat. It was happy, the cat.");
    const std::string plain = RunCliCaptured({"--json", path}).out;
    const TRun run = RunCliCaptured({"--json", "--scores", "--sentences", "--words", "--stop-words", path});
    EXPECT_EQ(run.code, 0);
    // Guards the subtraction below: size() is unsigned, so a shorter output would wrap round to a
    // huge length.
    ASSERT_GT(plain.size(), 2u);
    // The last two characters are the closing brace and the line feed. Without them the plain
    // output must be an exact prefix of the extended one, so new keys may only be appended after
    // the existing ones.
    EXPECT_EQ(run.out.substr(0, plain.size() - 2), plain.substr(0, plain.size() - 2));
    EXPECT_NE(run.out.find(",\"scores\":{\"language\":\"en\","), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(",\"sentences\":[{\"block\":0,\"kind\":\"paragraph\","), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(",\"words\":[{\"word\":\"cat\",\"count\":2,\"syllables\":1},"), std::string::npos)
        << run.out;

    // The target of -20 is low enough for simple sentences to lie above it, and shows that a value
    // starting with a minus is taken as the grade and not as another option. The standard scores
    // count 11 words, the real number in the text, where the older statistics of the same text say
    // 12.
    const TRun text = RunCliCaptured({"--scores", "--sentences", "--target", "-20", path});
    EXPECT_NE(text.out.find("\nStandard scores\nLanguage: en\nWords: 11\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nSentences above grade -20\n"), std::string::npos) << text.out;

    const TRun csv = RunCliCaptured({"--csv", "--scores", path});
    // Only the header row is compared. The columns of the plain report come first and those of the
    // scores start at "language", so a consumer that reads columns by position keeps working.
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
              "file,Chars,Words,Sentences,Syllables,WordsPerSentence,CharsPerWord,SyllablesPerWord,ReadingAge,"
              "GradeLevel,Readability,language,words,sentences,syllables,letters,polysyllables,paragraphs,"
              "readingTimeMinutes,fleschReadingEase,fleschKincaidGrade,gunningFog,smog,colemanLiau,"
              "automatedReadabilityIndex,wienerSachtextformel,szigrisztPazos,gulpease");

    // A target that is no number is wrong usage, code 2, even though the document itself is
    // readable.
    const TRun bad = RunCliCaptured({"--sentences", "--target", "hard", path});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--target needs a grade"), std::string::npos) << bad.err;
}

TEST_F(CliTest, JsonIsUtf8ForWindowsText) {
    // "caf\xE9" is Windows-1252; a quote and a backslash need escaping.
    const std::string path = docs.Write("old.txt", "A caf\xE9 \"quote\" back\\slash, a caf\xE9 again.\n");
    const TRun run = RunCliCaptured({"--json", "--occurrences", "a", path});
    EXPECT_EQ(run.code, 0);
    // The lone byte E9 is not valid UTF-8, so this fails if the document's bytes reach the JSON
    // unconverted; the next check wants the converted form, C3 A9.
    EXPECT_TRUE(IsValidUtf8(run.out));
    EXPECT_NE(run.out.find("caf\xC3\xA9"), std::string::npos);
    EXPECT_NE(run.out.find("\\\"quote\\\" back\\\\slash"), std::string::npos);
    // The search for "a" also finds the capital "A" that opens the line, so case is ignored. The
    // line break inside the display string has to appear as the escapes \r\n, since JSON allows no
    // raw control characters in a string.
    EXPECT_NE(run.out.find("\"occurrences\":\"Line 1:\\r\\nA caf"), std::string::npos);
}

// The RTF reader writes Windows-1252: C3 A9 is "Ã©" even though it would be
// valid UTF-8, in both outputs. A UTF-8 plain-text file with the same bytes
// stays "é".
TEST_F(CliTest, RtfTextIsWindows1252) {
    const std::string rtf = docs.Write("accents.rtf", "{\\rtf1\\ansi Start.\\par Then a caf\\'c3\\'a9, a tea.\\par}");
    const std::string txt = docs.Write("accents.txt", "Start.\n Then a caf\xC3\xA9, a tea.\n");
    // Read as Windows-1252, C3 becomes U+00C3 and A9 becomes U+00A9, which are C3 83 and C2 A9 in
    // UTF-8. Two bytes in the document therefore become four in the output.
    const TRun text = RunCliCaptured({"--occurrences", "a", rtf});
    EXPECT_NE(text.out.find("a caf\xC3\x83\xC2\xA9, a tea."), std::string::npos) << text.out;
    const TRun json = RunCliCaptured({"--json", "--occurrences", "a", rtf});
    EXPECT_NE(json.out.find("a caf\xC3\x83\xC2\xA9, a tea."), std::string::npos) << json.out;
    const TRun utf8 = RunCliCaptured({"--occurrences", "a", txt});
    EXPECT_NE(utf8.out.find("a caf\xC3\xA9, a tea."), std::string::npos) << utf8.out;
}

// The text has no full stop, so a line break is the only thing that can end a sentence: the
// default counts 1, and with the option the count drops to 0.
TEST_F(CliTest, LineBreakOption) {
    const std::string path = docs.Write("lines.txt", "Line one\nLine two\n");
    EXPECT_NE(RunCliCaptured({path}).out.find("Sentences: 1\n"), std::string::npos);
    EXPECT_NE(RunCliCaptured({"--no-linebreak-sentences", path}).out.find("Sentences: 0\n"), std::string::npos);
}

TEST_F(CliTest, OccurrencesAreLimitedByTheListedCount) {
    // "the" is collected twice (the first word of a line is not), but occurs
    // on three lines.
    const std::string path = docs.Write("occ.txt", "the start\n a the b\n c the d.\n");
    const TRun run = RunCliCaptured({"--occurrences", "THE", path});
    // The heading repeats the word as it was typed, while the search ignores case. Each line's
    // text starts at the occurrence, so " a the b" is shown as "the b".
    EXPECT_NE(run.out.find("Occurrences of \"THE\"\nLine 1:\nthe start\n\nLine 2:\nthe b\n\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Line 3:"), std::string::npos);
    // A word that is not listed has no limit.
    const TRun unlisted = RunCliCaptured({"--occurrences", "start", path});
    EXPECT_NE(unlisted.out.find("Line 1:\nstart\n"), std::string::npos);
}

// A single run of two million letters is over the limit for word lists. The text report says so
// under both headings; the JSON keeps its list keys with empty arrays, and fileTooLarge tells this
// case from a document without repeated words.
TEST_F(CliTest, TooLargeTextHasNoWordLists) {
    const std::string path = docs.Write("big.txt", std::string(2'000'000, 'a'));
    const TRun run = RunCliCaptured({path});
    EXPECT_NE(run.out.find("Word Frequency A to Z\n(file too large)\n\nWord Frequency\n(file too large)\n"),
              std::string::npos);
    const TRun json = RunCliCaptured({"--json", path});
    EXPECT_NE(json.out.find("\"fileTooLarge\":true,\"wordsAtoZ\":[],\"wordsByFrequency\":[],\"wordCounts\":[]"),
              std::string::npos);
}

TEST_F(CliTest, SeveralFilesAndErrors) {
    const std::string a = docs.Write("a.txt", "one two two\n");
    const std::string b = docs.Write("b.txt", "three four four\n");
    const std::string missing = docs.Path() + "/missing.txt";
    // The unreadable file stands between two good ones, to show that the run goes on after an
    // error and still ends with code 1. With several files each report gets a "==>" heading, and a
    // blank line separates it from the one before; the error goes to standard error alone.
    const TRun run = RunCliCaptured({a, missing, b});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "veltrana-cli: Cannot open file " + missing + ": No such file or directory\n");
    EXPECT_EQ(run.out.find("==> " + a + " <==\nChars:"), 0u);
    EXPECT_NE(run.out.find("\n\n==> " + b + " <==\nChars:"), std::string::npos);
    EXPECT_NE(run.out.find("four - 2"), std::string::npos);
    EXPECT_EQ(RunCliCaptured({docs.Path()}).code, 1);  // a folder is no document
}

// A file name cannot break a line of the text or CSV output or send a
// terminal command: its control characters are escaped there (JSON escapes
// them its own way); other characters stay.
TEST_F(CliTest, ControlCharactersOfFileNamesAreEscaped) {
    struct TCase {
        const char* Name;
        std::string File, Shown;
    };
    // The name with ü and ß is split into two literals because a hex escape takes every hex digit
    // that follows: \x9F directly before "e.txt" would swallow the "e". The last name is not valid
    // UTF-8 and is shown converted from Windows-1252.
    const TCase cases[] = {
        {"line break", "a\nb.txt", "a\\nb.txt"},
        {"tab and carriage return", "a\tb\r.txt", "a\\tb\\r.txt"},
        {"terminal escape", "a\x1b[2Jb.txt", "a\\x1b[2Jb.txt"},
        {"delete", "a\x7f.txt", "a\\x7f.txt"},
        {"C1 next line", "a\xC2\x85.txt", "a\\u0085.txt"},
        {"letters stay",
         "gr\xC3\xBC\xC3\x9F"
         "e.txt",
         "gr\xC3\xBC\xC3\x9F"
         "e.txt"},
        {"Windows-1252 name", "caf\xE9.txt", "caf\xC3\xA9.txt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = docs.Write(c.File, "one two two\n");
        const std::string shown = docs.Path() + "/" + c.Shown;
        // A second document is needed because the heading with the file name is checked here in a
        // run over several files.
        const std::string other = docs.Write("other.txt", "x\n");
        EXPECT_NE(RunCliCaptured({path, other}).out.find("==> " + shown + " <==\n"), std::string::npos);
        const std::string csv = RunCliCaptured({"--csv", path}).out;
        // The file name is the first field of the row after the header. Comparing one character
        // more than the name includes the comma, so nothing may follow the name within its field.
        EXPECT_EQ(csv.substr(csv.find('\n') + 1, shown.size() + 1), shown + ",") << csv;
        // Removing the document makes the next run fail to open it, which puts the same name into
        // an error message.
        std::filesystem::remove(path);
        EXPECT_EQ(RunCliCaptured({path}).err,
                  "veltrana-cli: Cannot open file " + shown + ": No such file or directory\n");
    }
}

TEST_F(CliTest, StructuredTextAsTextAndJson) {
    // Covers the rules for plain text from markup: a line feed in the source is only a space, <br>
    // breaks the line, blocks are separated by an empty line, table cells by a tab, and script
    // content is dropped.
    const std::string html = docs.Write("page.html",
                                        "<h1>Title</h1><p>alpha <b>beta</b>\ngamma<br>delta</p>"
                                        "<table><tr><td>a</td><td>b</td></tr></table><script>x</script>");
    const TRun text = RunCliCaptured({"--text", html});
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.out, "Title\n\nalpha beta gamma\ndelta\n\na\tb\n");

    // Standard input has no file name to take a type from, so --type names it. Both blocks carry a
    // level, the list item as well as the heading.
    const TRun json = RunCliCaptured({"--text", "--json", "--type", "md", "-"}, "# H\n\n- caf\xC3\xA9\n");
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.out,
              "{\"file\":\"-\",\"blocks\":[{\"kind\":\"heading\",\"level\":1,\"text\":\"H\"},"
              "{\"kind\":\"listItem\",\"level\":1,\"text\":\"caf\xC3\xA9\"}]}\n");

    // Several files as the report does, an error on stderr for the one that
    // cannot be read.
    const std::string plain = docs.Write("notes.txt", "Just text.");
    const std::string missing = docs.Path() + "/missing.txt";
    const TRun several = RunCliCaptured({"--text", html, missing, plain});
    EXPECT_EQ(several.code, 1);
    EXPECT_EQ(several.err, "veltrana-cli: Cannot open file " + missing + ": No such file or directory\n");
    EXPECT_NE(several.out.find("\n\n==> " + plain + " <==\nJust text.\n"), std::string::npos);
}

// The readers' children are started while other jobs open code page
// conversions (RTF in Windows and DOS code pages) and allocate: their own
// conversions (poppler's) and allocations must not wait for a lock that
// another thread held. They come from the zygote, which the run started
// before its jobs, and so from a process with one thread (the sanitizers'
// allocators too, which take no lock around a fork, are safe there).
TEST_F(CliTest, ReadersChildForkedBesideJobsThatConvertCodePages) {
    const std::string data = VELTRANA_TEST_DATA;
    const std::string pdf = ReadFileBytes(data + "/docs/owner_only_words.pdf");
    const std::string chinese = ReadFileBytes(data + "/rtf/word_cp936_upr_ud.rtf");
    const std::string dos = ReadFileBytes(data + "/rtf/pc437_codepage.rtf");
    // Whether a child starts while another thread holds a lock is a matter of timing, so 60 copies
    // of each of three documents, 180 in all, run under eight jobs to give it many chances. A
    // child that waited for such a lock would stall the run.
    constexpr int kCopies = 60;
    for (int k = 0; k < kCopies; ++k) {
        const std::string n = std::to_string(k);
        docs.Write("doc" + n + ".pdf", pdf);
        docs.Write("chinese" + n + ".rtf", chinese);
        docs.Write("dos" + n + ".rtf", dos);
    }
    const TRun run = RunCliCaptured({"--json", "-j8", "-r", docs.Path()});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.code, 0);
    // RunCli runs in this process, so the pid can still be asked for after it returns; it shows
    // that the documents really took the route through the zygote.
    EXPECT_NE(ReadersZygotePid(), 0);
}

// The zygote costs two processes and the readers' module: a run of text
// documents starts none. A module document under a text name is still read,
// by a child of its own.
TEST_F(CliTest, TextDocumentsStartNoReadersZygote) {
    const std::string text = docs.Write("a.txt", "Plain words here.\n");
    const std::string html = docs.Write("b.html", "<p>Marked up words.</p>");
    const TRun plain = RunCliCaptured({"--json", text, html});
    EXPECT_EQ(plain.code, 0);
    // Checked before the document below is read, because that one does need a reader's child.
    EXPECT_EQ(ReadersZygotePid(), 0);

    // The content is a DOCX package, whatever the name says, so a choice by extension alone would
    // not yield its text.
    const std::string renamed = docs.Write("letter.txt", MakeDocx("<w:p><w:r><w:t>Hidden letter.</w:t></w:r></w:p>"));
    const TRun docx = RunCliCaptured({"--text", renamed});
    EXPECT_EQ(docx.code, 0) << docx.err;
    EXPECT_NE(docx.out.find("Hidden letter."), std::string::npos) << docx.out;
}

TEST_F(CliTest, ChapterLeftOutIsAWarningNotAnError) {
    // The second chapter's XML ends with its elements open. Both chapters are in the reading
    // order, so the reader has to meet the bad one and go on.
    const std::string epub = MakeEpub(
        {{"c1", "good.xhtml", Xhtml("<p>Kept words.</p>")}, {"c2", "bad.xhtml", "<html><p>not closed"}}, {"c1", "c2"});
    const std::string path = docs.Write("book.epub", epub);
    const std::string warning = "veltrana-cli: " + path + ": chapter OEBPS/bad.xhtml left out: malformed XML\n";
    // Each output form must give the same warning and code 0. The figure of 9 characters is "Kept"
    // and "words", 4 + 5, so nothing of the rejected chapter is counted.
    const struct {
        std::vector<std::string> args;
        std::string out;  // a part of the output that shows the rest of the book read
    } rows[] = {
        {{path}, "Chars: 9\n"},
        {{"--json", path}, "\"Chars\":9,"},
        {{"--text", path}, "Kept words.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.front());
        const TRun run = RunCliCaptured(row.args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, warning);
        EXPECT_NE(run.out.find(row.out), std::string::npos) << run.out;
    }
}

TEST_F(CliTest, UsageHelpAndVersion) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string outStart, errStart;
    };
    // Several rows name a.txt without writing it: the options are checked before a document is
    // opened, so the result is code 2 with a message about the option. Help and version are
    // requests, not errors, and write to standard output with code 0.
    const Row rows[] = {
        {"no file", {}, 2, "", "usage: veltrana-cli"},
        {"unknown option", {"--frobnicate", "x"}, 2, "", "veltrana-cli: unknown option --frobnicate\nusage:"},
        {"occurrences without word", {"--occurrences"}, 2, "", "veltrana-cli: --occurrences needs a word"},
        {"help", {"--help"}, 0, "usage: veltrana-cli", ""},
        {"version", {"--version"}, 0, "veltrana-cli 3.4", ""},
        {"jobs not a number", {"-j", "x", "a.txt"}, 2, "", "veltrana-cli: -j needs a number from 1 to 1024, not x"},
        {"no jobs", {"--jobs=0", "a.txt"}, 2, "", "veltrana-cli: --jobs needs a number from 1 to 1024, not 0"},
        {"jobs without value", {"a.txt", "--jobs"}, 2, "", "veltrana-cli: --jobs needs a number"},
        {"unknown type", {"--type", "exe", "-"}, 2, "", "veltrana-cli: unknown document type exe"},
        {"two formats", {"--json", "--csv", "a.txt"}, 2, "", "veltrana-cli: --json and --csv exclude each other"},
        {"value on a flag", {"--json=yes", "a.txt"}, 2, "", "veltrana-cli: unknown option --json=yes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run = RunCliCaptured(row.args);
        EXPECT_EQ(run.code, row.code);
        // Only the beginnings are compared, so the usage text can grow without changing the rows.
        // An empty expected start matches any output.
        EXPECT_EQ(run.out.substr(0, row.outStart.size()), row.outStart);
        EXPECT_EQ(run.err.substr(0, row.errStart.size()), row.errStart);
    }
}

TEST_F(CliTest, ProgramLeavesNoScratchFolderAndWritesNothingBesideItself) {
    // Separate from docs, so that the document itself does not count as something left behind.
    TTempDir tmp;
    const std::string doc = docs.Write("a.txt", "one two two\n");
    // TMPDIR is set for this one command only. The quotes keep paths with spaces in one piece for
    // the shell.
    const std::string command = "TMPDIR='" + tmp.Path() + "' '" VELTRANA_CLI_PATH "' '" + doc + "' >/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only if the
    // process ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(VELTRANA_CLI_PATH).parent_path() / "rawdoc.txt"));

    // The same codes as from RunCli must come out of the real process: 1 for a file that cannot be
    // opened, 2 for a call without arguments.
    const std::string missing = "'" VELTRANA_CLI_PATH "' /no/such/file 2>/dev/null >/dev/null";
    const int failed = std::system(missing.c_str());
    EXPECT_EQ(WEXITSTATUS(failed), 1);
    const int usage = std::system("'" VELTRANA_CLI_PATH "' 2>/dev/null");
    EXPECT_EQ(WEXITSTATUS(usage), 2);
}

}  // namespace
}  // namespace veltrana
