// The word study on the command line: the concordance and the phrases in
// the text report, JSON and the CSV tables, beside the statistics.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "temp_dir.h"

namespace veltrana {
namespace {

// GoogleTest builds a new fixture for each test, so documents written to docs by one test are not
// shared through it with another.
class WordStudyCliTest : public ::testing::Test {
  protected:
    TTempDir docs;
};

// The part of out from the line that starts with heading on.
std::string From(const std::string& out, const std::string& heading) {
    // The newlines on both sides make the heading match as a whole line, which cannot be the very
    // first of the output. The result runs to the end of out, so comparing it whole also proves
    // that nothing follows.
    const size_t at = out.find("\n" + heading + "\n");
    return at == std::string::npos ? "" : out.substr(at + 1);
}

TEST_F(WordStudyCliTest, TextReportAlignsTheMatches) {
    const std::string path = docs.Write("doc.txt", "The old man sat.\nAn old man slept.\n\nÉlan, the Old man.\n");
    // The capitals show that matching ignores case while the heading keeps the words as typed. Two
    // words of context reach across sentences and paragraphs, as in "sat. An". The left column is
    // padded by characters, not bytes: "Élan, the" counts as 9 although É takes two bytes in
    // UTF-8.
    const TCliRun run = RunCliCaptured({"--concordance", "OLD MAN", "--context", "2", "--phrases", path});
    EXPECT_EQ(run.code, 0) << run.err;
    // Lines of the structured text: the blank line between the paragraphs
    // is not one.
    EXPECT_EQ(From(run.out, "Concordance of \"OLD MAN\""),
              "Concordance of \"OLD MAN\"\n"
              "1        The  old man  sat. An\n"
              "2    sat. An  old man  slept.\n"
              "3  Élan, the  Old man  .\n"
              "\n"
              "Repeated phrases\n"
              "old man - 3\n"
              "the old man - 2\n"
              "the old - 2\n")
        << run.out;
    // The standard scores only when asked for.
    EXPECT_EQ(run.out.find("Standard scores"), std::string::npos);
}

TEST_F(WordStudyCliTest, JsonKeys) {
    const std::string path = docs.Write("doc.txt", "Go home now. Go home now! Stay.");
    const TCliRun run = RunCliCaptured({"--json", "--concordance", "stay", "--phrases", "--min-count", "2", path});
    EXPECT_EQ(run.code, 0) << run.err;
    // The leading comma and the closing "}" pin both keys to the end of the object, after the
    // statistics. Among phrases with equal counts the longer comes first.
    EXPECT_NE(run.out.find(",\"concordance\":[{\"line\":1,\"left\":\"Go home now. Go home now!\",\"match\":\"Stay\","
                           "\"right\":\".\"}],\"phrases\":[{\"phrase\":\"go home now\",\"words\":3,\"count\":2},"
                           "{\"phrase\":\"go home\",\"words\":2,\"count\":2},{\"phrase\":\"home now\",\"words\":2,"
                           "\"count\":2}]}\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("\"scores\""), std::string::npos);
}

TEST_F(WordStudyCliTest, StopWordsLeaveThePhrasesThatStartOrEndWithOne) {
    const std::string path = docs.Write("doc.txt", "A cup of tea. A cup of tea.");
    const std::string all = RunCliCaptured({"--phrases", path}).out;
    const std::string some = RunCliCaptured({"--phrases", "--stop-words", path}).out;
    EXPECT_NE(From(all, "Repeated phrases").find("\na cup of tea - 2\n"), std::string::npos) << all;
    // "cup of tea" stays because its stop word is inside; "a cup", "cup of" and "of tea" go
    // because theirs is at an edge.
    EXPECT_EQ(From(some, "Repeated phrases"), "Repeated phrases\ncup of tea - 2\n");
}

TEST_F(WordStudyCliTest, CsvTablesQuoteTheirFields) {
    const std::string path = docs.Write("a,b.txt", "She said \"no, never\" and left. He said \"no, never\" too.");
    const TCliRun concordance = RunCliCaptured({"--csv", "--concordance", "never", "--context", "1", path});
    EXPECT_EQ(concordance.code, 0) << concordance.err;
    // The comma in the file name forces quotes round the path. The right context starts with a
    // quote mark, which CSV doubles inside a quoted field, so three stand in a row.
    EXPECT_EQ(concordance.out,
              "file,line,left,match,right\n"
              "\"" +
                  path +
                  "\",1,\"no,\",never,\"\"\" and\"\n"
                  "\"" +
                  path + "\",1,\"no,\",never,\"\"\" too.\"\n");
    const TCliRun phrases = RunCliCaptured({"--csv", "--phrases", path});
    // The inner find ends the header and the outer one the first data row, so just these two lines
    // are compared. Commas and quote marks do not break a phrase.
    EXPECT_EQ(phrases.out.substr(0, phrases.out.find('\n', phrases.out.find('\n') + 1) + 1),
              "file,phrase,words,count\n\"" + path + "\",said no never,3,2\n");
}

}  // namespace
}  // namespace veltrana
