#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "base/encoding.h"
#include "cli_run.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

using TRun = TCliRun;

class CliTest : public ::testing::Test {
  protected:
    TTempDir docs;
};

TEST_F(CliTest, TextReport) {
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
                  "\"wordsByFrequency\":[\"the - 2\",\"cat - 2\"]}\n");
}

// The scores and sentences are added beside the existing keys and columns,
// which stay as they are.
TEST_F(CliTest, ScoresAndSentencesAreAddedBesideTheStatistics) {
    const std::string path = docs.Write("cat.txt", "The cat sat on the mat. It was happy, the cat.");
    const std::string plain = RunCliCaptured({"--json", path}).out;
    const TRun run = RunCliCaptured({"--json", "--scores", "--sentences", "--words", "--stop-words", path});
    EXPECT_EQ(run.code, 0);
    ASSERT_GT(plain.size(), 2u);
    EXPECT_EQ(run.out.substr(0, plain.size() - 2), plain.substr(0, plain.size() - 2));
    EXPECT_NE(run.out.find(",\"scores\":{\"language\":\"en\","), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(",\"sentences\":[{\"block\":0,\"kind\":\"paragraph\","), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(",\"words\":[{\"word\":\"cat\",\"count\":2,\"syllables\":1},"), std::string::npos)
        << run.out;

    const TRun text = RunCliCaptured({"--scores", "--sentences", "--target", "-20", path});
    EXPECT_NE(text.out.find("\nStandard scores\nLanguage: en\nWords: 11\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nSentences above grade -20\n"), std::string::npos) << text.out;

    const TRun csv = RunCliCaptured({"--csv", "--scores", path});
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
              "file,Chars,Words,Sentences,Syllables,WordsPerSentence,CharsPerWord,SyllablesPerWord,ReadingAge,"
              "GradeLevel,Readability,language,words,sentences,syllables,letters,polysyllables,paragraphs,"
              "readingTimeMinutes,fleschReadingEase,fleschKincaidGrade,gunningFog,smog,colemanLiau,"
              "automatedReadabilityIndex,wienerSachtextformel,szigrisztPazos,gulpease");

    const TRun bad = RunCliCaptured({"--sentences", "--target", "hard", path});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--target needs a grade"), std::string::npos) << bad.err;
}

TEST_F(CliTest, JsonIsUtf8ForWindowsText) {
    // "caf\xE9" is Windows-1252; a quote and a backslash need escaping.
    const std::string path = docs.Write("old.txt", "A caf\xE9 \"quote\" back\\slash, a caf\xE9 again.\n");
    const TRun run = RunCliCaptured({"--json", "--occurrences", "a", path});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(IsValidUtf8(run.out));
    EXPECT_NE(run.out.find("caf\xC3\xA9"), std::string::npos);
    EXPECT_NE(run.out.find("\\\"quote\\\" back\\\\slash"), std::string::npos);
    EXPECT_NE(run.out.find("\"occurrences\":\"Line 1:\\r\\nA caf"), std::string::npos);
}

// The RTF reader writes Windows-1252: C3 A9 is "Ã©" even though it would be
// valid UTF-8, in both outputs. A UTF-8 plain-text file with the same bytes
// stays "é".
TEST_F(CliTest, RtfTextIsWindows1252) {
    const std::string rtf = docs.Write("accents.rtf", "{\\rtf1\\ansi Start.\\par Then a caf\\'c3\\'a9, a tea.\\par}");
    const std::string txt = docs.Write("accents.txt", "Start.\n Then a caf\xC3\xA9, a tea.\n");
    const TRun text = RunCliCaptured({"--occurrences", "a", rtf});
    EXPECT_NE(text.out.find("a caf\xC3\x83\xC2\xA9, a tea."), std::string::npos) << text.out;
    const TRun json = RunCliCaptured({"--json", "--occurrences", "a", rtf});
    EXPECT_NE(json.out.find("a caf\xC3\x83\xC2\xA9, a tea."), std::string::npos) << json.out;
    const TRun utf8 = RunCliCaptured({"--occurrences", "a", txt});
    EXPECT_NE(utf8.out.find("a caf\xC3\xA9, a tea."), std::string::npos) << utf8.out;
}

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
    EXPECT_NE(run.out.find("Occurrences of \"THE\"\nLine 1:\nthe start\n\nLine 2:\nthe b\n\n"), std::string::npos);
    EXPECT_EQ(run.out.find("Line 3:"), std::string::npos);
    // A word that is not listed has no limit.
    const TRun unlisted = RunCliCaptured({"--occurrences", "start", path});
    EXPECT_NE(unlisted.out.find("Line 1:\nstart\n"), std::string::npos);
}

TEST_F(CliTest, TooLargeTextHasNoWordLists) {
    const std::string path = docs.Write("big.txt", std::string(2'000'000, 'a'));
    const TRun run = RunCliCaptured({path});
    EXPECT_NE(run.out.find("Word Frequency A to Z\n(file too large)\n\nWord Frequency\n(file too large)\n"),
              std::string::npos);
    const TRun json = RunCliCaptured({"--json", path});
    EXPECT_NE(json.out.find("\"fileTooLarge\":true,\"wordsAtoZ\":[],\"wordsByFrequency\":[]"), std::string::npos);
}

TEST_F(CliTest, SeveralFilesAndErrors) {
    const std::string a = docs.Write("a.txt", "one two two\n");
    const std::string b = docs.Write("b.txt", "three four four\n");
    const std::string missing = docs.Path() + "/missing.txt";
    const TRun run = RunCliCaptured({a, missing, b});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "veltrana-cli: Cannot open file " + missing + "\n");
    EXPECT_EQ(run.out.find("==> " + a + " <==\nChars:"), 0u);
    EXPECT_NE(run.out.find("\n\n==> " + b + " <==\nChars:"), std::string::npos);
    EXPECT_NE(run.out.find("four - 2"), std::string::npos);
    EXPECT_EQ(RunCliCaptured({docs.Path()}).code, 1);  // a folder is no document
}

TEST_F(CliTest, UsageHelpAndVersion) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string outStart, errStart;
    };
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
        EXPECT_EQ(run.out.substr(0, row.outStart.size()), row.outStart);
        EXPECT_EQ(run.err.substr(0, row.errStart.size()), row.errStart);
    }
}

TEST_F(CliTest, ProgramLeavesNoScratchFolderAndWritesNothingBesideItself) {
    TTempDir tmp;
    const std::string doc = docs.Write("a.txt", "one two two\n");
    const std::string command = "TMPDIR='" + tmp.Path() + "' '" VELTRANA_CLI_PATH "' '" + doc + "' >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.Path()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(VELTRANA_CLI_PATH).parent_path() / "rawdoc.txt"));

    const std::string missing = "'" VELTRANA_CLI_PATH "' /no/such/file 2>/dev/null >/dev/null";
    const int failed = std::system(missing.c_str());
    EXPECT_EQ(WEXITSTATUS(failed), 1);
    const int usage = std::system("'" VELTRANA_CLI_PATH "' 2>/dev/null");
    EXPECT_EQ(WEXITSTATUS(usage), 2);
}

}  // namespace
}  // namespace veltrana
