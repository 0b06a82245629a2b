// The parsing of veltrana-cli's arguments: what each spelling of each option
// sets, and the exact answer to a wrong command line.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace veltrana {
namespace {

constexpr std::string_view kUsage =
    "usage: veltrana-cli [--json | --csv] [--no-linebreak-sentences] [--occurrences WORD]\n"
    "                    [--scores [--language LANG]] [--sentences [--target N]]\n"
    "                    [--concordance WORD|PHRASE [--context N]] [--phrases [--min-count N] [--stop-words]]\n"
    "                    [-r] [-j N] [--type TYPE]\n"
    "                    FILE|FOLDER|-...\n";

struct TParse {
    TParsedArgs Parsed;
    std::string Out, Err;
};

TParse Parse(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    TParsedArgs parsed = ParseArgs(args, out, err);
    return {std::move(parsed), out.str(), err.str()};
}

void ExpectSameOptions(const TCliOptions& got, const TCliOptions& want) {
    EXPECT_EQ(got.Format, want.Format);
    EXPECT_EQ(got.IsLBSentence, want.IsLBSentence);
    EXPECT_EQ(got.OccurrenceWord, want.OccurrenceWord);
    EXPECT_EQ(got.Scores, want.Scores);
    EXPECT_EQ(got.Language, want.Language);
    EXPECT_EQ(got.Sentences, want.Sentences);
    EXPECT_EQ(got.Target, want.Target);
    EXPECT_EQ(got.ConcordanceQuery, want.ConcordanceQuery);
    EXPECT_EQ(got.ContextWords, want.ContextWords);
    EXPECT_EQ(got.Phrases, want.Phrases);
    EXPECT_EQ(got.MinPhraseCount, want.MinPhraseCount);
    EXPECT_EQ(got.WithoutStopWords, want.WithoutStopWords);
    EXPECT_EQ(got.Recursive, want.Recursive);
    EXPECT_EQ(got.Jobs, want.Jobs);
    EXPECT_EQ(got.StdinExt, want.StdinExt);
    EXPECT_EQ(got.Inputs, want.Inputs);
}

TEST(CliOptions, EverySpellingSetsItsField) {
    struct TRow {
        const char* Name;
        std::vector<std::string> Args;
        void (*Want)(TCliOptions&);  // changes the defaults into the expected options; Inputs are {"a"}
    };
    const TRow rows[] = {
        {"defaults", {"a"}, [](TCliOptions&) {}},
        {"json", {"--json", "a"}, [](TCliOptions& o) { o.Format = TOutputFormat::Json; }},
        {"csv", {"a", "--csv"}, [](TCliOptions& o) { o.Format = TOutputFormat::Csv; }},
        {"no line breaks", {"--no-linebreak-sentences", "a"}, [](TCliOptions& o) { o.IsLBSentence = false; }},
        {"occurrences", {"--occurrences", "the", "a"}, [](TCliOptions& o) { o.OccurrenceWord = "the"; }},
        {"occurrences attached", {"--occurrences=the", "a"}, [](TCliOptions& o) { o.OccurrenceWord = "the"; }},
        {"a value that looks like an option",
         {"--occurrences", "--json", "a"},
         [](TCliOptions& o) { o.OccurrenceWord = "--json"; }},
        {"scores", {"--scores", "a"}, [](TCliOptions& o) { o.Scores = true; }},
        {"sentences", {"--sentences", "a"}, [](TCliOptions& o) { o.Sentences = true; }},
        {"target", {"--target", "6.5", "a"}, [](TCliOptions& o) { o.Target = 6.5; }},
        {"target attached", {"--target=-2", "a"}, [](TCliOptions& o) { o.Target = -2; }},
        {"concordance of a phrase",
         {"--concordance", "old man", "a"},
         [](TCliOptions& o) { o.ConcordanceQuery = "old man"; }},
        {"context", {"--context", "0", "a"}, [](TCliOptions& o) { o.ContextWords = 0; }},
        {"context attached", {"--context=100", "a"}, [](TCliOptions& o) { o.ContextWords = 100; }},
        {"phrases",
         {"--phrases", "--min-count", "3", "--stop-words", "a"},
         [](TCliOptions& o) {
             o.Phrases = true;
             o.MinPhraseCount = 3;
             o.WithoutStopWords = true;
         }},
        {"csv of the phrases",
         {"--csv", "--phrases", "a"},
         [](TCliOptions& o) {
             o.Format = TOutputFormat::Csv;
             o.Phrases = true;
         }},
        {"short recursive", {"-r", "a"}, [](TCliOptions& o) { o.Recursive = true; }},
        {"long recursive", {"--recursive", "a"}, [](TCliOptions& o) { o.Recursive = true; }},
        {"short jobs", {"-j", "3", "a"}, [](TCliOptions& o) { o.Jobs = 3; }},
        {"short jobs attached", {"-j12", "a"}, [](TCliOptions& o) { o.Jobs = 12; }},
        {"long jobs", {"--jobs", "1", "a"}, [](TCliOptions& o) { o.Jobs = 1; }},
        {"long jobs attached", {"--jobs=1024", "a"}, [](TCliOptions& o) { o.Jobs = 1024; }},
        {"language", {"--language", "de", "a"}, [](TCliOptions& o) { o.Language = TLanguage::German; }},
        {"language attached", {"--language=nl", "a"}, [](TCliOptions& o) { o.Language = TLanguage::Dutch; }},
        {"type in capitals", {"--type", "HTML", "a"}, [](TCliOptions& o) { o.StdinExt = ".html"; }},
        {"type attached", {"--type=markdown", "a"}, [](TCliOptions& o) { o.StdinExt = ".markdown"; }},
        {"the last of a repeated option", {"-j2", "--jobs", "5", "a"}, [](TCliOptions& o) { o.Jobs = 5; }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TParse parse = Parse(row.Args);
        ASSERT_TRUE(parse.Parsed.Options.has_value()) << parse.Err;
        EXPECT_EQ(parse.Parsed.ExitCode, 0);
        EXPECT_EQ(parse.Out + parse.Err, "");
        TCliOptions want;
        want.Inputs = {"a"};
        row.Want(want);
        ExpectSameOptions(*parse.Parsed.Options, want);
    }
}

TEST(CliOptions, InputsKeepTheirOrder) {
    // "-" is standard input; after "--" every argument is a file; an empty
    // argument is a file name too.
    const TParse parse = Parse({"b", "-", "--json", "", "--", "-r", "--csv", "--"});
    ASSERT_TRUE(parse.Parsed.Options.has_value()) << parse.Err;
    EXPECT_EQ(parse.Parsed.Options->Inputs, (std::vector<std::string>{"b", "-", "", "-r", "--csv", "--"}));
    EXPECT_EQ(parse.Parsed.Options->Format, TOutputFormat::Json);
    EXPECT_FALSE(parse.Parsed.Options->Recursive);
}

TEST(CliOptions, WrongCommandLinesAreExplained) {
    struct TRow {
        std::vector<std::string> Args;
        std::string Reason;  // "" for the usage alone
    };
    const TRow rows[] = {
        {{}, ""},
        {{"--json"}, ""},
        {{"--"}, ""},
        {{"--frobnicate", "a"}, "unknown option --frobnicate"},
        {{"-x", "a"}, "unknown option -x"},
        {{"---json", "a"}, "unknown option ---json"},
        {{"-rx", "a"}, "unknown option -rx"},
        {{"--json=yes", "a"}, "unknown option --json=yes"},
        {{"--help=yes"}, "unknown option --help=yes"},
        {{"--=a", "a"}, "unknown option --=a"},
        {{"--json=", "a"}, "--json needs a value"},
        {{"--target=", "a"}, "--target needs a value"},
        {{"--nothing=", "a"}, "--nothing needs a value"},
        {{"a", "--occurrences"}, "--occurrences needs a word"},
        {{"a", "--target"}, "--target needs a grade"},
        {{"--target", "hard", "a"}, "--target needs a grade, not hard"},
        {{"--target", "6x", "a"}, "--target needs a grade, not 6x"},
        {{"--target=inf", "a"}, "--target needs a grade, not inf"},
        {{"a", "-j"}, "-j needs a number"},
        {{"a", "--jobs"}, "--jobs needs a number"},
        {{"-j", "x", "a"}, "-j needs a number from 1 to 1024, not x"},
        {{"-j0", "a"}, "-j needs a number from 1 to 1024, not 0"},
        {{"-json", "a"}, "-j needs a number from 1 to 1024, not son"},
        {{"--jobs=1025", "a"}, "--jobs needs a number from 1 to 1024, not 1025"},
        {{"--jobs", "-2", "a"}, "--jobs needs a number from 1 to 1024, not -2"},
        {{"a", "--language"}, "--language needs a language"},
        {{"--language", "EN", "a"}, "--language needs one of en, de, fr, es, it, nl, not EN"},
        {{"a", "--type"}, "--type needs a type"},
        {{"--type", "exe", "-"}, "unknown document type exe"},
        {{"--type", ".txt", "-"}, "unknown document type .txt"},
        {{"a", "--concordance"}, "--concordance needs a word or phrase"},
        {{"--context", "-1", "a"}, "--context needs a number from 0 to 100, not -1"},
        {{"--context", "101", "a"}, "--context needs a number from 0 to 100, not 101"},
        {{"--min-count", "0", "a"}, "--min-count needs a number of at least 1, not 0"},
        {{"--min-count", "2.5", "a"}, "--min-count needs a number of at least 1, not 2.5"},
        {{"--csv", "--phrases", "--concordance", "x", "a"},
         "--csv writes one table: --concordance, --phrases and --scores exclude each other"},
        {{"--csv", "--phrases", "--scores", "a"},
         "--csv writes one table: --concordance, --phrases and --scores exclude each other"},
        {{"--json", "--csv", "a"}, "--json and --csv exclude each other"},
        {{"--csv", "--json"}, "--json and --csv exclude each other"},
        {{"--bogus", "--help"}, "unknown option --bogus"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.Args));
        const TParse parse = Parse(row.Args);
        EXPECT_FALSE(parse.Parsed.Options.has_value());
        EXPECT_EQ(parse.Parsed.ExitCode, 2);
        EXPECT_EQ(parse.Out, "");
        EXPECT_EQ(parse.Err, (row.Reason.empty() ? "" : "veltrana-cli: " + row.Reason + "\n") + std::string(kUsage));
    }
}

TEST(CliOptions, HelpAndVersionAnswerAlone) {
    const std::string help =
        std::string(kUsage) +
        "Reports the statistics, the readability rating and the repeated words of\n"
        "documents (.txt, .htm, .html, .rtf, .docx, .odt, .epub, .md, .markdown, .pdf; any other file named is read "
        "as plain text).\n"
        "\n"
        "  --json                    one JSON object per file, one per line\n"
        "  --csv                     one row per file with the statistics, after a header row\n"
        "  --no-linebreak-sentences  line breaks do not end sentences\n"
        "  --occurrences WORD        also list the lines on which WORD occurs\n"
        "  --scores                  add the standard readability scores\n"
        "  --language LANG           the language of the standard analysis: en, de, fr, es, it, nl\n"
        "                            (default: detected from the text)\n"
        "  --sentences               add every sentence with its counts and grade (the text\n"
        "                            output lists those above the target grade, hardest first)\n"
        "  --target N                the target grade of --sentences (default 8)\n"
        "  --concordance WORD|PHRASE  add every occurrence of WORD or PHRASE (case-folded)\n"
        "                            with the words on each side of it\n"
        "  --context N               the words on each side in --concordance (default 6)\n"
        "  --phrases                 add the phrases of 2 to 5 words that occur more than once\n"
        "  --min-count N             the fewest times a phrase of --phrases occurs (default 2)\n"
        "  --stop-words              leave the phrases that start or end with a stop word of\n"
        "                            the language out of --phrases\n"
        "  -r, --recursive           read the documents in the folders named, and below\n"
        "  -j, --jobs N              use N threads: N files at a time, or the parts of a single\n"
        "                            large text file (default: one per core)\n"
        "  --type TYPE               read standard input (FILE \"-\") as TYPE: txt, htm, html, rtf, docx, odt, epub, "
        "md, markdown, pdf\n"
        "  --help                    show this help\n"
        "  --version                 show the version\n";
    struct TRow {
        std::vector<std::string> Args;
        std::string Out;
    };
    // The first of them answers, whatever comes after it.
    const TRow rows[] = {
        {{"--help"}, help},
        {{"-h", "--bogus"}, help},
        {{"a", "--help", "--version"}, help},
        {{"--version", "--help"}, "veltrana-cli 3.4\n"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.Args));
        const TParse parse = Parse(row.Args);
        EXPECT_FALSE(parse.Parsed.Options.has_value());
        EXPECT_EQ(parse.Parsed.ExitCode, 0);
        EXPECT_EQ(parse.Out, row.Out);
        EXPECT_EQ(parse.Err, "");
    }
}

}  // namespace
}  // namespace veltrana
