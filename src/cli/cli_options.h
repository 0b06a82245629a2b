// The command line of veltrana-cli: the options and the parsing of the
// arguments into them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scan/sentences.h"

namespace veltrana {

enum class TOutputFormat { Text, Json, Csv };

struct TCliOptions {
    TOutputFormat Format = TOutputFormat::Text;
    bool IsLBSentence = true;
    std::optional<std::string> OccurrenceWord;
    bool Scores = false;                  // the standard scores
    bool Sentences = false;               // the sentences with their counts and grades
    double Target = kDefaultTargetGrade;  // the text output lists the sentences above this grade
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

}  // namespace veltrana
