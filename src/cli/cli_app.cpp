/*
 * Turns the command line into options, then takes the files one after the other through a single
 * analysis object and writes a text or JSON report for each one that succeeds. The steps for a
 * file depend on their order: the scan comes first, the word lists are built after it, and the
 * occurrence search then takes its limit from the finished A to Z list. A file that fails with an
 * EVeltranaError leaves a message and status 1, and the run goes on. The scratch folder is made
 * before the analysis and outlives it.
 */
#include "cli/cli_app.h"

#include <stdlib.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "analysis/document.h"
#include "analysis/encoding.h"
#include "analysis/errors.h"
#include "analysis/line_list.h"
#include "analysis/number_format.h"
#include "analysis/text_search.h"
#include "cli/json_writer.h"
#include "veltrana_version.h"

namespace veltrana {

namespace {

constexpr std::string_view kUsage =
    "usage: veltrana-cli [--json] [--no-linebreak-sentences] [--occurrences WORD] FILE...\n";

constexpr std::string_view kHelp =
    "Reports the statistics, the readability rating and the repeated words of\n"
    "documents (.txt, .htm, .html, .rtf; any other file is read as plain text).\n"
    "\n"
    "  --json                    one JSON object per file, one per line\n"
    "  --no-linebreak-sentences  line breaks do not end sentences\n"
    "  --occurrences WORD        also list the lines on which WORD occurs\n"
    "  --help                    show this help\n"
    "  --version                 show the version\n";

struct TOptions {
    bool Json = false;
    bool IsLBSentence = true;
    // Unset means that no occurrence view was asked for; "--occurrences=" sets it to an empty
    // word, which still counts as asked for.
    std::optional<std::string> OccurrenceWord;
    std::vector<std::string> Files;
};

// A private folder for the scratch file, removed with its content.
class TScratchDir {
  public:
    TScratchDir() {
        // mkdtemp replaces the six X in this string in place, so it needs a writable copy. When it
        // fails, path_ stays empty, which RunCli checks before it goes on.
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrana-cli-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TScratchDir() {
        // With an error_code a failed removal is reported there and not thrown out of the
        // destructor, which would end the program.
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still names it.
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// A text for a terminal: UTF-8, with the line breaks of this system.
// isAnsi: a document text known to be Windows-1252 (see TAnalysis::DocIsAnsi).
std::string ForTerminal(std::string_view bytes, bool isAnsi = false) {
    std::string utf8 = DisplayTextUtf8(bytes, isAnsi);
    std::string out;
    out.reserve(utf8.size());
    // Testing single bytes is enough after the conversion, because in UTF-8 a CR or LF byte is
    // never part of a longer character.
    for (size_t k = 0; k < utf8.size(); ++k) {
        if (utf8[k] == '\r') {
            // CR LF and a lone CR each become one LF; the LF of a pair is skipped here so that it
            // does not add an empty line.
            if (k + 1 < utf8.size() && utf8[k + 1] == '\n') ++k;
            out += '\n';
        } else {
            out += utf8[k];
        }
    }
    return out;
}

// The limit of the occurrence view: the word's count in the word list, or no
// limit when the word is not listed.
int64_t OccurrenceLimit(const std::string& wordsAtoZ, const std::string& word) {
    const std::string lower = AsciiLowerCase(word);
    for (const std::string& line : SplitLines(wordsAtoZ)) {
        std::string listed, count;
        SplitAt(line, " - ", listed, count);
        // The whole listed word must match: with the line "the - 12", the word "The" gives 12,
        // while "th" does not match that line.
        if (listed == lower) return std::stoll(count);
    }
    return std::numeric_limits<int64_t>::max();
}

void WriteText(std::ostream& out, const TAnalysis& a, const TOptions& options, const std::string& statsText,
               const std::string& readabilityText) {
    std::string text;
    text += ForTerminal(statsText) + "\n\n";
    text += ForTerminal(readabilityText) + "\n\n";
    text += "Word Frequency A to Z\n";
    text += a.FileTooLarge ? "(file too large)\n" : ForTerminal(a.WordsAtoZ, a.DocIsAnsi);
    text += "\nWord Frequency\n";
    text += a.FileTooLarge ? "(file too large)\n" : ForTerminal(a.WordsByFrequency, a.DocIsAnsi);
    if (options.OccurrenceWord) {
        // This word comes from the command line and not from the document, so DocIsAnsi does not
        // apply to it.
        text += "\nOccurrences of \"" + ForTerminal(*options.OccurrenceWord) + "\"\n";
        text += ForTerminal(a.OccurrenceText, a.DocIsAnsi);
    }
    out << text;
}

void WriteJson(std::ostream& out, const std::string& file, const TAnalysis& a, const TOptions& options,
               const std::string& statsText, const std::string& readabilityText) {
    TJsonWriter json;
    json.BeginObject();
    json.Key("file");
    json.String(DisplayTextUtf8(file));
    json.Key("stats");
    json.BeginObject();
    const TReadibility& s = a.Stats;
    // An array of pairs keeps the keys in the order written here.
    const std::pair<const char*, int32_t> counters[] = {
        {"Chars", s.Chars}, {"Words", s.Words}, {"Sentences", s.Sentences}, {"Syllables", s.Syllables}};
    for (const auto& [key, value] : counters) {
        json.Key(key);
        json.Integer(value);
    }
    const std::pair<const char*, double> measures[] = {{"WordsPerSentence", s.WordsPerSentence},
                                                       {"CharsPerWord", s.CharsPerWord},
                                                       {"SyllablesPerWord", s.SyllablesPerWord},
                                                       {"ReadingAge", s.ReadingAge},
                                                       {"GradeLevel", s.GradeLevel}};
    for (const auto& [key, value] : measures) {
        json.Key(key);
        json.Double(value);
    }
    json.Key("Readability");
    json.String(DisplayTextUtf8(s.Readability));
    json.EndObject();
    json.Key("statisticsText");
    // These strings bypass ForTerminal, so the line breaks in them reach the JSON writer
    // unchanged.
    json.String(DisplayTextUtf8(statsText));
    json.Key("readabilityText");
    json.String(DisplayTextUtf8(readabilityText));
    json.Key("fileTooLarge");
    json.Bool(a.FileTooLarge);
    // The first element names std::pair so that the type of the list can be deduced; the pointers
    // avoid copying the word lists.
    for (const auto& [key, list] : {std::pair{"wordsAtoZ", &a.WordsAtoZ}, {"wordsByFrequency", &a.WordsByFrequency}}) {
        json.Key(key);
        json.BeginArray();
        // Both keys are written even for a file that is too large, with empty arrays; fileTooLarge
        // tells this apart from a document without words.
        if (!a.FileTooLarge) {
            for (const std::string& line : SplitLines(*list)) json.String(DisplayTextUtf8(line, a.DocIsAnsi));
        }
        json.EndArray();
    }
    if (options.OccurrenceWord) {
        json.Key("occurrences");
        json.String(DisplayTextUtf8(a.OccurrenceText, a.DocIsAnsi));
    }
    json.EndObject();
    out << json.Text() << '\n';
}

// Parses the arguments; on a usage error returns nothing and has written
// the reason.
std::optional<TOptions> ParseArgs(const std::vector<std::string>& args, std::ostream& err, bool& done,
                                  std::ostream& out) {
    TOptions options;
    bool filesOnly = false;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        // An empty argument and a lone "-" count as file names, and after "--" so does "--json".
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--json") {
            options.Json = true;
        } else if (arg == "--no-linebreak-sentences") {
            options.IsLBSentence = false;
        } else if (arg == "--occurrences") {
            if (k + 1 >= args.size()) {
                err << "veltrana-cli: --occurrences needs a word\n" << kUsage;
                return std::nullopt;
            }
            // The next argument is the word whatever it looks like: "--occurrences --json"
            // searches for "--json" and leaves the output as text.
            options.OccurrenceWord = args[++k];
        } else if (arg.rfind("--occurrences=", 0) == 0) {
            // 14 is the length of "--occurrences=", so "--occurrences=word" leaves "word".
            options.OccurrenceWord = arg.substr(14);
        } else if (arg == "--help" || arg == "-h") {
            out << kUsage << kHelp;
            // Returning here skips the check for files below, so --help needs no FILE. Arguments
            // count in order: "--help --bad" shows the help, "--bad --help" is a usage error.
            done = true;
            return options;
        } else if (arg == "--version") {
            out << "veltrana-cli " << VELTRANA_VERSION << '\n';
            done = true;
            return options;
        } else {
            err << "veltrana-cli: unknown option " << arg << '\n' << kUsage;
            return std::nullopt;
        }
    }
    if (options.Files.empty()) {
        err << kUsage;
        return std::nullopt;
    }
    return options;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool done = false;
    const std::optional<TOptions> options = ParseArgs(args, err, done, out);
    // A usage error ends with 2, which keeps it apart from the 1 of a file that failed.
    if (!options) return 2;
    if (done) return 0;

    TScratchDir scratch;
    if (scratch.Path().empty()) {
        err << "veltrana-cli: cannot create a temporary folder\n";
        return 1;
    }
    int status = 0;
    TAnalysis analysis(scratch.Path());
    analysis.IsLBSentence = options->IsLBSentence;
    const bool several = options->Files.size() > 1;
    bool first = true;
    for (const std::string& file : options->Files) {
        try {
            if (!FileExists(file)) throw EFOpenError(file);
            // The object still holds the results of the file before. Without clearing, a file too
            // large for word lists, which skips BuildWordLists, could take its occurrence limit
            // from the old list.
            analysis.FileTooLarge = false;
            analysis.WordsAtoZ.clear();
            analysis.WordsByFrequency.clear();
            analysis.ScanDocument(file);
            const std::string statsText = StatisticsText(analysis.Stats);
            const std::string readabilityText = ReadabilityText(analysis.Stats);
            if (!analysis.FileTooLarge) analysis.BuildWordLists();
            if (options->OccurrenceWord) {
                const std::string& word = *options->OccurrenceWord;
                analysis.FindOccurrences(word, OccurrenceLimit(analysis.WordsAtoZ, word));
            }
            if (options->Json) {
                WriteJson(out, file, analysis, *options, statsText, readabilityText);
            } else {
                // first changes only after a report has been written, so when the first file
                // fails, the output still does not begin with a blank line.
                if (several) out << (first ? "" : "\n") << "==> " << DisplayTextUtf8(file) << " <==\n";
                WriteText(out, analysis, *options, statsText, readabilityText);
            }
            first = false;
        } catch (const EVeltranaError& e) {
            // Flushed first, so that where both streams share a terminal the message follows the
            // reports written before it.
            out.flush();
            err << "veltrana-cli: " << DisplayTextUtf8(e.what()) << '\n';
            // Later successes do not reset this: one failed file among several makes the run end
            // with 1.
            status = 1;
        }
    }
    out.flush();
    return status;
}

}  // namespace veltrana
