// The command line of veltrana-cli: the options and the parsing of the
// arguments into them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "scan/sentences.h"
#include "scan/standard/languages.h"
#include "scan/standard/word_study.h"

namespace veltrana {

enum class TOutputFormat { Text, Json, Csv };

struct TCliOptions {
    TOutputFormat Format = TOutputFormat::Text;
    bool IsLBSentence = true;
    std::optional<std::string> OccurrenceWord;
    bool Scores = false;                          // the standard scores
    std::optional<TLanguage> Language;            // of the standard analysis, when forced
    bool Sentences = false;                       // the sentences with their counts and grades
    double Target = kDefaultTargetGrade;          // the text output lists the sentences above this grade
    std::optional<std::string> ConcordanceQuery;  // a word or phrase of the standard words
    int ContextWords = kDefaultContextWords;      // on each side of the concordance's matches
    bool Phrases = false;                         // the repeated phrases
    int64_t MinPhraseCount = kDefaultMinPhraseCount;
    bool WithoutStopWords = false;  // the phrases without those that start or end with a stop word
    bool Recursive = false;
    unsigned Jobs = 0;                // 0: one per core
    std::string StdinExt;             // the route of standard input ("" plain text, ".html", ...)
    std::vector<std::string> Inputs;  // files and folders in the order given; "-" is standard input
};

// The outcome of parsing: options to run with, or an exit code when the
// arguments asked for help or the version (0) or were wrong (2); the text
// for the user has then been written to out or err.
struct TParsedArgs {
    std::optional<TCliOptions> Options;
    int ExitCode = 0;
};

TParsedArgs ParseArgs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A parse in progress (see cli_options.cpp), which an option's action changes.
struct TArgsParse;

// What an option does with its value ("" for an option without one); name
// is the option as given ("-j" or "--jobs"). Returns "" or the reason of a
// usage error.
using TOptionAction = std::string (*)(TArgsParse& parse, std::string_view name, const std::string& value);

// One option of the command line: ParseArgs and the --help text are made
// from the list of them, and a shell completion can be.
struct TCliOption {
    std::string_view Long = {};     // "--jobs"
    std::string_view Short = {};    // "-j", or "" for none
    bool ShortInHelp = true;        // -h is accepted but not listed
    std::string_view Value = {};    // the placeholder of its value in the help ("N"), or "" for none
    std::string_view ValueIs = {};  // what a missing value is: "--jobs needs a number"
    std::string Help = {};          // one or more lines, split by '\n'
    TOptionAction Act = nullptr;
};

// The options in the order --help lists them. Besides them "--" makes every
// later argument a file, and "-" is standard input.
const std::vector<TCliOption>& CliOptions();

}  // namespace veltrana
