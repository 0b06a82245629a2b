#include "cli/cli_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "readers/document_formats.h"
#include "veltrana_version.h"

namespace veltrana {

struct TArgsParse {
    explicit TArgsParse(std::ostream& out) : Out(out) {}

    TCliOptions Options;
    bool Json = false, Csv = false;  // they exclude each other, which is checked at the end
    bool FilesOnly = false;          // after "--"
    bool TargetGiven = false;        // --target, which only --sentences uses
    bool Answered = false;           // the help or the version was written: the parse is over
    std::ostream& Out;
};

namespace {

constexpr std::string_view kUsageStart = "usage: veltrana-cli ";
constexpr std::string_view kUsageArgs =
    "[--json | --csv] [--no-linebreak-sentences] [--occurrences WORD] [--scores] [--sentences [--target N]] "
    "[--words [--stop-words]] [--language LANG] [--concordance WORD|PHRASE [--context N]] "
    "[--phrases [--min-count N]] [-r] [-j N] [--type TYPE] FILE|FOLDER|-...";

// "en, de, fr, es, it, nl".
std::string LanguageCodeList() {
    std::string list;
    for (TLanguage language : kLanguages) list += (list.empty() ? "" : ", ") + std::string(LanguageCode(language));
    return list;
}

constexpr int kAnsweredExitCode = 0;
constexpr int kUsageExitCode = 2;

// Every later argument is a file.
constexpr std::string_view kFilesFollow = "--";
// A short name: "-" and one letter. What follows it in the same argument is
// its value ("-j4") or, for an option without a value, more short options
// ("-rj4").
constexpr size_t kShortNameSize = 2;
constexpr unsigned kMaxJobs = 1024;
constexpr int kMaxContextWords = 100;

// In the help, the options start after the indent and their help at the
// column; an option's later help lines start at the column too.
constexpr std::string_view kHelpIndent = "  ";
constexpr size_t kHelpColumn = 28;
constexpr size_t kHelpGap = 2;
// No line of the usage and the help is longer, so that they fit a terminal.
constexpr size_t kHelpWidth = 80;

// The words of text (split at spaces, and at line breaks, outside brackets,
// so that "[--json | --csv]" stays whole) in lines of at most kHelpWidth
// columns where they allow: the first continues a line of which column
// columns are used, the later ones start with indent spaces. Ends with a
// line break.
std::string Wrapped(std::string_view text, size_t column, size_t indent) {
    std::vector<std::string_view> words;
    int depth = 0;
    size_t start = 0;
    for (size_t k = 0; k <= text.size(); ++k) {
        const char c = k < text.size() ? text[k] : ' ';
        if (c == '[') ++depth;
        if (c == ']') --depth;
        if ((c == ' ' || c == '\n') && depth <= 0) {
            if (k > start) words.push_back(text.substr(start, k - start));
            start = k + 1;
        }
    }
    std::string lines;
    bool lineEmpty = true;
    for (std::string_view word : words) {
        if (!lineEmpty && column + 1 + word.size() > kHelpWidth) {
            lines += '\n';
            lines.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            lines += ' ';
            ++column;
        }
        lines += word;
        column += word.size();
        lineEmpty = false;
    }
    return lines + '\n';
}

const std::string& UsageText() {
    static const std::string usage =
        std::string(kUsageStart) + Wrapped(kUsageArgs, kUsageStart.size(), kUsageStart.size());
    return usage;
}

// The document types as the help lists them: extensions (".txt, .htm") or
// type names ("txt, htm").
enum class TTypeList { Extensions, TypeNames };

std::string ListedTypes(TTypeList list) {
    std::string listed;
    for (std::string_view ext : DocumentExtensions()) {
        if (!listed.empty()) listed += ", ";
        listed += list == TTypeList::TypeNames ? ext.substr(1) : ext;
    }
    return listed;
}

std::vector<std::string> TypeNames() {
    std::vector<std::string> names;
    for (std::string_view ext : DocumentExtensions()) names.emplace_back(ext.substr(1));
    return names;
}

// An option's lines of the help: "  -j, --jobs N", then its help from the
// column on.
std::string HelpLines(const TCliOption& option) {
    std::string lines(kHelpIndent);
    if (!option.Short.empty() && option.ShortInHelp) lines += std::string(option.Short) + ", ";
    lines += option.Long;
    if (!option.Value.empty()) lines += " " + std::string(option.Value);
    lines.resize(std::max(kHelpColumn, lines.size() + kHelpGap), ' ');
    return lines + Wrapped(option.Help, lines.size(), kHelpColumn);
}

std::string HelpText() {
    std::string text = Wrapped("Reports the statistics, the readability rating and the repeated words of documents (" +
                                   ListedTypes(TTypeList::Extensions) +
                                   "; any other file named is read as plain text). Short options may be grouped "
                                   "(-rj4).",
                               0, 0) +
                       "\n";
    for (const TCliOption& option : CliOptions()) text += HelpLines(option);
    return text;
}

// The options' actions.

std::string SetJson(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Json = true;
    return "";
}

std::string SetCsv(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Csv = true;
    return "";
}

std::string SetNoLineBreakSentences(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.IsLBSentence = false;
    return "";
}

std::string SetOccurrenceWord(TArgsParse& parse, std::string_view, const std::string& word) {
    parse.Options.OccurrenceWord = word;
    return "";
}

std::string SetScores(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.Scores = true;
    return "";
}

std::string SetLanguage(TArgsParse& parse, std::string_view name, const std::string& value) {
    const std::optional<TLanguage> language = LanguageOfCode(value);
    if (!language) return std::string(name) + " needs one of " + LanguageCodeList() + ", not " + value;
    parse.Options.Language = language;
    return "";
}

std::string SetSentences(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.Sentences = true;
    return "";
}

std::string SetWords(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.Words = true;
    return "";
}

std::string SetStopWords(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.WithoutStopWords = true;
    return "";
}

std::string SetTarget(TArgsParse& parse, std::string_view name, const std::string& value) {
    double target = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), target);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(target)) {
        return std::string(name) + " needs a grade, not " + value;
    }
    parse.Options.Target = target;
    parse.TargetGiven = true;
    return "";
}

std::string SetStructuredText(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.StructuredText = true;
    return "";
}

// value as a whole number from low to high, or none.
template <typename T>
std::optional<T> NumberIn(const std::string& value, T low, T high) {
    T number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || number < low || number > high) return std::nullopt;
    return number;
}

std::string SetConcordance(TArgsParse& parse, std::string_view, const std::string& query) {
    parse.Options.ConcordanceQuery = query;
    return "";
}

std::string SetContext(TArgsParse& parse, std::string_view name, const std::string& value) {
    const std::optional<int> words = NumberIn(value, 0, kMaxContextWords);
    if (!words)
        return std::string(name) + " needs a number from 0 to " + std::to_string(kMaxContextWords) + ", not " + value;
    parse.Options.ContextWords = *words;
    return "";
}

std::string SetPhrases(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.Phrases = true;
    return "";
}

std::string SetMinCount(TArgsParse& parse, std::string_view name, const std::string& value) {
    const std::optional<int64_t> count = NumberIn<int64_t>(value, 1, std::numeric_limits<int64_t>::max());
    if (!count) return std::string(name) + " needs a number of at least 1, not " + value;
    parse.Options.MinPhraseCount = *count;
    return "";
}

std::string SetRecursive(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.Recursive = true;
    return "";
}

std::string SetFollowLinks(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Options.FollowLinks = true;
    return "";
}

std::string SetJobs(TArgsParse& parse, std::string_view name, const std::string& value) {
    const std::optional<unsigned> jobs = NumberIn(value, 1u, kMaxJobs);
    if (!jobs) return std::string(name) + " needs a number from 1 to " + std::to_string(kMaxJobs) + ", not " + value;
    parse.Options.Jobs = *jobs;
    return "";
}

std::string SetStdinType(TArgsParse& parse, std::string_view, const std::string& type) {
    parse.Options.StdinExt = DocumentTypeExt(type);
    if (parse.Options.StdinExt.empty()) return "unknown document type " + type;
    return "";
}

std::string ShowHelp(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Out << UsageText() << HelpText();
    parse.Answered = true;
    return "";
}

std::string ShowVersion(TArgsParse& parse, std::string_view, const std::string&) {
    parse.Out << "veltrana-cli " << VELTRANA_VERSION << '\n';
    parse.Answered = true;
    return "";
}

// The parse.

TParsedArgs UsageError(std::ostream& err, const std::string& reason) {
    err << "veltrana-cli: " << reason << '\n' << UsageText();
    return {std::nullopt, kUsageExitCode};
}

// Everything but "-" (standard input) that starts with a dash.
bool LooksLikeOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// An option argument split into its name and the value given in the same
// argument: "--name=value".
struct TSplitArg {
    std::string Name;
    std::optional<std::string> Attached;
};

TSplitArg SplitArg(const std::string& arg) {
    const size_t eq = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    if (eq == std::string::npos) return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

const TCliOption* FindOption(std::string_view name) {
    for (const TCliOption& option : CliOptions()) {
        if (name == option.Long || (!option.Short.empty() && name == option.Short)) return &option;
    }
    return nullptr;
}

// The value of an option that takes one: the one given with it, or else the
// next argument, whatever it looks like. nullopt when there is none.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, size_t& k, const TSplitArg& split) {
    if (split.Attached) return split.Attached;
    if (k + 1 >= args.size()) return std::nullopt;
    return args[++k];
}

// Takes the short options grouped in args[k] ("-rj4", "-rj 4"): each letter
// an option, until one that takes a value takes the rest of the argument or,
// when nothing is left, the next argument. Returns "" or the reason of a
// usage error.
std::string TakeShortOptions(TArgsParse& parse, const std::vector<std::string>& args, size_t& k) {
    const std::string arg = args[k];
    for (size_t at = 1; at < arg.size() && !parse.Answered; ++at) {
        const std::string name = {'-', arg[at]};
        const TCliOption* option = FindOption(name);
        if (option == nullptr) return "unknown option " + (at == 1 ? arg : name + " (in " + arg + ")");
        if (option->Value.empty()) {
            const std::string reason = option->Act(parse, name, "");
            if (!reason.empty()) return reason;
            continue;
        }
        const std::optional<std::string> value =
            at + 1 < arg.size() ? std::optional(arg.substr(at + 1)) : OptionValue(args, k, {name, std::nullopt});
        if (!value) return name + " needs " + std::string(option->ValueIs);
        return option->Act(parse, name, *value);
    }
    return "";
}

// Takes the option args[k] (and its value, which may be the next argument).
// Returns "" or the reason of a usage error.
std::string TakeOption(TArgsParse& parse, const std::vector<std::string>& args, size_t& k) {
    const std::string& arg = args[k];
    if (!arg.starts_with("--") && arg.size() > kShortNameSize) return TakeShortOptions(parse, args, k);
    const TSplitArg split = SplitArg(arg);
    if (split.Attached && split.Attached->empty()) return split.Name + " needs a value";
    const TCliOption* option = FindOption(split.Name);
    const bool takesValue = option != nullptr && !option->Value.empty();
    if (split.Attached && !takesValue) return "unknown option " + arg;
    if (split.Name == kFilesFollow) {
        parse.FilesOnly = true;
        return "";
    }
    if (option == nullptr) return "unknown option " + arg;
    if (!takesValue) return option->Act(parse, split.Name, "");
    const std::optional<std::string> value = OptionValue(args, k, split);
    if (!value) return split.Name + " needs " + std::string(option->ValueIs);
    return option->Act(parse, split.Name, *value);
}

// The checks once every argument is taken.
TParsedArgs FinishParse(TArgsParse& parse, std::ostream& err) {
    if (parse.Json && parse.Csv) return UsageError(err, "--json and --csv exclude each other");
    const TCliOptions& o = parse.Options;
    if (o.StructuredText &&
        (parse.Csv || o.Scores || o.Sentences || o.Words || o.OccurrenceWord || o.ConcordanceQuery || o.Phrases))
        return UsageError(err,
                          "--text takes no --csv, --scores, --sentences, --words, --occurrences, --concordance or "
                          "--phrases");
    // A CSV output is one table: the statistics, the concordance or the
    // phrases.
    if (parse.Csv && int{o.ConcordanceQuery.has_value()} + int{o.Phrases} + int{o.Scores} > 1)
        return UsageError(err, "--csv writes one table: --concordance, --phrases and --scores exclude each other");
    parse.Options.Format = parse.Json ? TOutputFormat::Json : parse.Csv ? TOutputFormat::Csv : TOutputFormat::Text;
    if (parse.Options.Inputs.empty()) {
        err << UsageText();
        return {std::nullopt, kUsageExitCode};
    }
    // Harmless, but the user probably meant something.
    if (parse.TargetGiven && !parse.Options.Sentences)
        err << "veltrana-cli: --target has no effect without --sentences\n";
    return {std::move(parse.Options), 0};
}

}  // namespace

const std::vector<TCliOption>& CliOptions() {
    static const std::vector<TCliOption> options = {
        {.Long = "--json", .Help = "one JSON object per file, one per line", .Act = SetJson},
        {.Long = "--csv", .Help = "one row per file with the statistics, after a header row", .Act = SetCsv},
        {.Long = "--no-linebreak-sentences",
         .Help = "line breaks do not end sentences",
         .Act = SetNoLineBreakSentences},
        {.Long = "--occurrences",
         .Value = "WORD",
         .ValueIs = "a word",
         .Help = "also list the lines on which WORD occurs",
         .Act = SetOccurrenceWord},
        {.Long = "--scores", .Help = "add the standard readability scores", .Act = SetScores},
        {.Long = "--language",
         .Value = "LANG",
         .ValueIs = "a language",
         .Help = "the language of the standard analysis: " + LanguageCodeList() + "\n(default: detected from the text)",
         .Act = SetLanguage},
        {.Long = "--sentences",
         .Help = "add every sentence with its counts, grade, band and style marks\n"
                 "(the text output lists those above the target grade, hardest first)",
         .Act = SetSentences},
        {.Long = "--target",
         .Value = "N",
         .ValueIs = "a grade",
         .Help = "the target grade of --sentences (default 8)",
         .Act = SetTarget},
        {.Long = "--text",
         .Help = "print the text of each document as read: blocks (headings,\n"
                 "paragraphs, list items, ...) separated by a blank line, table\n"
                 "cells by tabs; with --json its blocks with their kinds",
         .Act = SetStructuredText},
        {.Long = "--words",
         .Help = "add every word with its count and syllables, most frequent first",
         .Act = SetWords},
        {.Long = "--stop-words",
         .Help = "leave the language's stop words out of --words, and the phrases that start\nor end with one out of "
                 "--phrases",
         .Act = SetStopWords},
        {.Long = "--concordance",
         .Value = "WORD|PHRASE",
         .ValueIs = "a word or phrase",
         .Help = "add every occurrence of WORD or PHRASE (case-folded)\nwith the words on each side of it",
         .Act = SetConcordance},
        {.Long = "--context",
         .Value = "N",
         .ValueIs = "a number",
         .Help = "the words on each side in --concordance (default 6)",
         .Act = SetContext},
        {.Long = "--phrases", .Help = "add the phrases of 2 to 5 words that occur more than once", .Act = SetPhrases},
        {.Long = "--min-count",
         .Value = "N",
         .ValueIs = "a number",
         .Help = "the fewest times a phrase of --phrases occurs (default 2)",
         .Act = SetMinCount},
        {.Long = "--recursive",
         .Short = "-r",
         .Help = "read the documents in the folders named, and below",
         .Act = SetRecursive},
        {.Long = "--follow",
         .Help = "with --recursive, follow also the symbolic links found\n"
                 "inside the folders (those named are always followed)",
         .Act = SetFollowLinks},
        {.Long = "--jobs",
         .Short = "-j",
         .Value = "N",
         .ValueIs = "a number",
         .Help = "use N threads: N files at a time, or the parts of a single\n"
                 "large text file (default: one per core)",
         .Act = SetJobs},
        {.Long = "--type",
         .Value = "TYPE",
         .ValueIs = "a type",
         .Help = "read standard input (FILE \"-\") as TYPE: " + ListedTypes(TTypeList::TypeNames),
         .Act = SetStdinType,
         .Choices = TypeNames()},
        {.Long = "--help", .Short = "-h", .ShortInHelp = false, .Help = "show this help", .Act = ShowHelp},
        {.Long = "--version", .Help = "show the version", .Act = ShowVersion},
    };
    return options;
}

TParsedArgs ParseArgs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TArgsParse parse(out);
    for (size_t k = 0; k < args.size() && !parse.Answered; ++k) {
        if (parse.FilesOnly || !LooksLikeOption(args[k])) {
            parse.Options.Inputs.push_back(args[k]);
            continue;
        }
        const std::string reason = TakeOption(parse, args, k);
        if (!reason.empty()) return UsageError(err, reason);
    }
    if (parse.Answered) return {std::nullopt, kAnsweredExitCode};
    return FinishParse(parse, err);
}

}  // namespace veltrana
