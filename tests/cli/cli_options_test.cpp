// The parsing of veltrana-cli's arguments: what each spelling of each option
// sets, and the exact answer to a wrong command line.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace veltrana {
namespace {

// Compared byte for byte, both after the reason for a wrong command line and at the top of the
// help, so a new option has to be entered here as well.
constexpr std::string_view kUsage =
    "usage: veltrana-cli [--json | --csv] [--no-linebreak-sentences]\n"
    "                    [--occurrences WORD] [--scores] [--sentences [--target N]]\n"
    "                    [--words [--stop-words]] [--language LANG]\n"
    "                    [--concordance WORD|PHRASE [--context N]]\n"
    "                    [--phrases [--min-count N]] [-r] [-j N] [--type TYPE]\n"
    "                    FILE|FOLDER|-...\n";

// One call of ParseArgs with all it produced: the options or exit code, and the text written to
// each stream.
struct TParse {
    TParsedArgs Parsed;
    std::string Out, Err;
};

// Gives the parser string streams, so that nothing reaches the real output and the messages can be
// compared exactly.
TParse Parse(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    TParsedArgs parsed = ParseArgs(args, out, err);
    return {std::move(parsed), out.str(), err.str()};
}

// Compares field by field, so that a failure names the option that went wrong. A field added to
// TCliOptions needs a line here; without it a wrong value in that field passes unnoticed.
void ExpectSameOptions(const TCliOptions& got, const TCliOptions& want) {
    EXPECT_EQ(got.Format, want.Format);
    EXPECT_EQ(got.IsLBSentence, want.IsLBSentence);
    EXPECT_EQ(got.OccurrenceWord, want.OccurrenceWord);
    EXPECT_EQ(got.Scores, want.Scores);
    EXPECT_EQ(got.Language, want.Language);
    EXPECT_EQ(got.Words, want.Words);
    EXPECT_EQ(got.WithoutStopWords, want.WithoutStopWords);
    EXPECT_EQ(got.Sentences, want.Sentences);
    EXPECT_EQ(got.Target, want.Target);
    EXPECT_EQ(got.StructuredText, want.StructuredText);
    EXPECT_EQ(got.ConcordanceQuery, want.ConcordanceQuery);
    EXPECT_EQ(got.ContextWords, want.ContextWords);
    EXPECT_EQ(got.Phrases, want.Phrases);
    EXPECT_EQ(got.MinPhraseCount, want.MinPhraseCount);
    EXPECT_EQ(got.WithoutStopWords, want.WithoutStopWords);
    EXPECT_EQ(got.Recursive, want.Recursive);
    EXPECT_EQ(got.FollowLinks, want.FollowLinks);
    EXPECT_EQ(got.Jobs, want.Jobs);
    EXPECT_EQ(got.StdinExt, want.StdinExt);
    EXPECT_EQ(got.Inputs, want.Inputs);
}

// Each row gives a command line and the change it should make to the default options. Since all
// the listed fields are compared, a row also fails when an option changes a field that is not its
// own.
TEST(CliOptions, EverySpellingSetsItsField) {
    struct TRow {
        const char* Name;
        std::vector<std::string> Args;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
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
        {"target",
         {"--target", "6.5", "--sentences", "a"},
         [](TCliOptions& o) {
             // The target stands before --sentences here and after it in the next row. Neither may
             // warn, so whether --sentences is present can be judged only once all arguments are
             // read.
             o.Target = 6.5;
             o.Sentences = true;
         }},
        {"target attached",
         {"--sentences", "--target=-2", "a"},
         [](TCliOptions& o) {
             // A negative grade is a valid target. Attached with "=", its minus sign cannot be
             // confused with the start of an option.
             o.Target = -2;
             o.Sentences = true;
         }},
        {"concordance of a phrase",
         {"--concordance", "old man", "a"},
         [](TCliOptions& o) { o.ConcordanceQuery = "old man"; }},
        {"context", {"--context", "0", "a"}, [](TCliOptions& o) { o.ContextWords = 0; }},
        {"context attached", {"--context=100", "a"}, [](TCliOptions& o) { o.ContextWords = 100; }},
        {"phrases",
         {"--phrases", "--min-count", "3", "--stop-words", "a"},
         [](TCliOptions& o) {
             // The field --stop-words sets is the same one as with --words; here it goes with the
             // phrases.
             o.Phrases = true;
             o.MinPhraseCount = 3;
             o.WithoutStopWords = true;
         }},
        {"csv of the phrases",
         {"--csv", "--phrases", "a"},
         [](TCliOptions& o) {
             // CSV takes one table at a time, so --phrases alone is accepted, while --phrases with
             // --scores or --concordance is refused in the table of wrong command lines.
             o.Format = TOutputFormat::Csv;
             o.Phrases = true;
         }},
        {"short recursive", {"-r", "a"}, [](TCliOptions& o) { o.Recursive = true; }},
        {"long recursive", {"--recursive", "a"}, [](TCliOptions& o) { o.Recursive = true; }},
        {"structured text as JSON",
         {"--text", "--json", "a"},
         [](TCliOptions& o) {
             // JSON is the one format option that --text accepts; --text with --csv is an error.
             o.StructuredText = true;
             o.Format = TOutputFormat::Json;
         }},
        {"links followed",
         {"-r", "--follow", "a"},
         [](TCliOptions& o) {
             // Two separate fields: -r does not turn on the following of links, as the rows with
             // -r alone show.
             o.Recursive = true;
             o.FollowLinks = true;
         }},
        {"short jobs", {"-j", "3", "a"}, [](TCliOptions& o) { o.Jobs = 3; }},
        {"short jobs attached", {"-j12", "a"}, [](TCliOptions& o) { o.Jobs = 12; }},
        {"long jobs", {"--jobs", "1", "a"}, [](TCliOptions& o) { o.Jobs = 1; }},
        {"long jobs attached", {"--jobs=1024", "a"}, [](TCliOptions& o) { o.Jobs = 1024; }},
        {"words without stop words",
         {"--words", "--stop-words", "a"},
         [](TCliOptions& o) { o.Words = o.WithoutStopWords = true; }},
        {"language", {"--language", "de", "a"}, [](TCliOptions& o) { o.Language = TLanguage::German; }},
        {"language attached", {"--language=nl", "a"}, [](TCliOptions& o) { o.Language = TLanguage::Dutch; }},
        {"type in capitals", {"--type", "HTML", "a"}, [](TCliOptions& o) { o.StdinExt = ".html"; }},
        {"type attached", {"--type=markdown", "a"}, [](TCliOptions& o) { o.StdinExt = ".markdown"; }},
        {"the last of a repeated option", {"-j2", "--jobs", "5", "a"}, [](TCliOptions& o) { o.Jobs = 5; }},
        {"grouped with an attached value",
         {"-rj2", "a"},
         [](TCliOptions& o) {
             // Letters of a group are read from the left. The r takes no value, so j is read as
             // the next option; j takes one, so the rest of the argument, "2", is its value.
             o.Recursive = true;
             o.Jobs = 2;
         }},
        {"grouped with the value next",
         {"-rj", "16", "a"},
         [](TCliOptions& o) {
             // Here j ends the group with nothing after it, so its value is the next argument, 16,
             // which must not end up among the inputs.
             o.Recursive = true;
             o.Jobs = 16;
         }},
        {"grouped, repeated", {"-rr", "a"}, [](TCliOptions& o) { o.Recursive = true; }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TParse parse = Parse(row.Args);
        // Has to stop the test when there are no options, because they are dereferenced below.
        ASSERT_TRUE(parse.Parsed.Options.has_value()) << parse.Err;
        EXPECT_EQ(parse.Parsed.ExitCode, 0);
        // Both streams must be empty: a correct command line gives no message, not even a warning.
        EXPECT_EQ(parse.Out + parse.Err, "");
        // Starts from the defaults of TCliOptions itself, so a row states only what differs, and a
        // changed default needs no change in the table.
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
    // The -r stands after "--", so it must be a name and not switch the option on as well.
    EXPECT_FALSE(parse.Parsed.Options->Recursive);
}

// Each row expects no options, exit code 2, nothing on the output, and the reason followed by the
// usage on the error stream.
TEST(CliOptions, WrongCommandLinesAreExplained) {
    struct TRow {
        // With several mistakes the order of the checks decides the answer. An unknown option
        // stops the parsing at once, so --bogus wins over a later --help, and "--csv --json"
        // without a file reports the clash, not the missing input.
        std::vector<std::string> Args;
        // The wording shows how an argument was split. In -rx the r is accepted and x is blamed
        // with its group, while -xr fails at its first letter and is named whole. -json is read as
        // -j with the value "son". An empty attached value is reported before the name is looked
        // up, so --nothing= "needs a value" but --json=yes is unknown.
        std::string Reason;  // "" for the usage alone
    };
    const TRow rows[] = {
        {{}, ""},
        {{"--json"}, ""},
        {{"--"}, ""},
        {{"--frobnicate", "a"}, "unknown option --frobnicate"},
        {{"-x", "a"}, "unknown option -x"},
        {{"---json", "a"}, "unknown option ---json"},
        {{"-rx", "a"}, "unknown option -x (in -rx)"},
        {{"-xr", "a"}, "unknown option -xr"},
        {{"-r-", "a"}, "unknown option -- (in -r-)"},
        {{"a", "-rj"}, "-j needs a number"},
        {{"-rj0", "a"}, "-j needs a number from 1 to 1024, not 0"},
        {{"-j2r", "a"}, "-j needs a number from 1 to 1024, not 2r"},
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
        {{"--text", "--csv", "a"},
         "--text takes no --csv, --scores, --sentences, --words, --occurrences, --concordance or --phrases"},
        {{"--scores", "--text", "a"},
         "--text takes no --csv, --scores, --sentences, --words, --occurrences, --concordance or --phrases"},
        {{"--text", "--occurrences", "w", "a"},
         "--text takes no --csv, --scores, --sentences, --words, --occurrences, --concordance or --phrases"},
    };
    for (const TRow& row : rows) {
        // Rows have no name of their own, so the arguments themselves are printed when one fails.
        SCOPED_TRACE(testing::PrintToString(row.Args));
        const TParse parse = Parse(row.Args);
        EXPECT_FALSE(parse.Parsed.Options.has_value());
        // Code 2 is for a wrong command line; a document that cannot be read gives 1 in the batch
        // tests, so scripts can tell the two apart.
        EXPECT_EQ(parse.Parsed.ExitCode, 2);
        // The usage goes to the error stream here, so output piped elsewhere never receives it;
        // only a request for help prints it as output.
        EXPECT_EQ(parse.Out, "");
        // An empty reason leaves out the whole first line, program name included, so the usage
        // stands alone.
        EXPECT_EQ(parse.Err, (row.Reason.empty() ? "" : "veltrana-cli: " + row.Reason + "\n") + std::string(kUsage));
    }
}

TEST(CliOptions, HelpAndVersionAnswerAlone) {
    // The whole help text, compared byte for byte. The defaults it names (grade 8, 6 words of
    // context, a count of 2) are plain words here and are not checked against TCliOptions, so a
    // changed default must be changed in both places.
    const std::string help = std::string(kUsage) +
                             "Reports the statistics, the readability rating and the repeated words of\n"
                             "documents (.txt, .htm, .html, .rtf, .docx, .odt, .epub, .md, .markdown, .pdf;\n"
                             "any other file named is read as plain text). Short options may be grouped\n"
                             "(-rj4).\n"
                             "\n"
                             "  --json                    one JSON object per file, one per line\n"
                             "  --csv                     one row per file with the statistics, after a header\n"
                             "                            row\n"
                             "  --no-linebreak-sentences  line breaks do not end sentences\n"
                             "  --occurrences WORD        also list the lines on which WORD occurs\n"
                             "  --scores                  add the standard readability scores\n"
                             "  --language LANG           the language of the standard analysis: en, de, fr,\n"
                             "                            es, it, nl (default: detected from the text)\n"
                             "  --sentences               add every sentence with its counts, grade, band and\n"
                             "                            style marks (the text output lists those above the\n"
                             "                            target grade, hardest first)\n"
                             "  --target N                the target grade of --sentences (default 8)\n"
                             "  --text                    print the text of each document as read: blocks\n"
                             "                            (headings, paragraphs, list items, ...) separated by\n"
                             "                            a blank line, table cells by tabs; with --json its\n"
                             "                            blocks with their kinds\n"
                             "  --words                   add every word with its count and syllables, most\n"
                             "                            frequent first\n"
                             "  --stop-words              leave the language's stop words out of --words, and\n"
                             "                            the phrases that start or end with one out of\n"
                             "                            --phrases\n"
                             "  --concordance WORD|PHRASE  add every occurrence of WORD or PHRASE\n"
                             "                            (case-folded) with the words on each side of it\n"
                             "  --context N               the words on each side in --concordance (default 6)\n"
                             "  --phrases                 add the phrases of 2 to 5 words that occur more than\n"
                             "                            once\n"
                             "  --min-count N             the fewest times a phrase of --phrases occurs\n"
                             "                            (default 2)\n"
                             "  -r, --recursive           read the documents in the folders named, and below\n"
                             "  --follow                  with --recursive, follow also the symbolic links\n"
                             "                            found inside the folders (those named are always\n"
                             "                            followed)\n"
                             "  -j, --jobs N              use N threads: N files at a time, or the parts of a\n"
                             "                            single large text file (default: one per core)\n"
                             "  --type TYPE               read standard input (FILE \"-\") as TYPE: txt, htm,\n"
                             "                            html, rtf, docx, odt, epub, md, markdown, pdf\n"
                             "  --help                    show this help\n"
                             "  --version                 show the version\n";
    // The expected text goes to the output, as the user asked for it; the error stream stays
    // empty.
    struct TRow {
        std::vector<std::string> Args;
        std::string Out;
    };
    // The first of them answers, whatever comes after it.
    const TRow rows[] = {
        {{"--help"}, help},
        {{"-h", "--bogus"}, help},
        {{"-rh", "a"}, help},
        {{"a", "--help", "--version"}, help},
        {{"--version", "--help"}, "veltrana-cli 3.4\n"},
    };
    // Parsing ends at the first of these options. After -h the unknown --bogus is never looked at,
    // -rh finds the h inside a group, and of --help and --version the one on the left answers.
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.Args));
        const TParse parse = Parse(row.Args);
        // No options come back although nothing is wrong, so a caller has to go by the missing
        // options, not by the exit code, to know that there is nothing to run.
        EXPECT_FALSE(parse.Parsed.Options.has_value());
        // Unlike a wrong command line, which also yields no options but gives 2.
        EXPECT_EQ(parse.Parsed.ExitCode, 0);
        EXPECT_EQ(parse.Out, row.Out);
        EXPECT_EQ(parse.Err, "");
    }
}

// Whatever options are added, the help fits a terminal of 80 columns.
TEST(CliOptions, HelpFitsEightyColumns) {
    // Checks the text the parser really prints, line by line. The line break is not part of the
    // line read, so exactly 80 characters still pass; the size counts bytes, which equals columns
    // as long as the help is plain ASCII.
    std::istringstream lines(Parse({"--help"}).Out);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
}

TEST(CliOptions, TargetWithoutSentencesWarnsAndRuns) {
    // An option without effect is not an error: the options come back and the run can go on, with
    // just a warning on the error stream.
    const TParse parse = Parse({"--target", "6", "a"});
    ASSERT_TRUE(parse.Parsed.Options.has_value());
    // The value is kept even though nothing will use it.
    EXPECT_EQ(parse.Parsed.Options->Target, 6);
    EXPECT_EQ(parse.Err, "veltrana-cli: --target has no effect without --sentences\n");
    // The same target with --sentences gives no warning, which ties the message to the missing
    // option and not to --target itself.
    EXPECT_EQ(Parse({"--sentences", "--target", "6", "a"}).Err, "");
}

}  // namespace
}  // namespace veltrana
