#include "cli/cli_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "readers/document_formats.h"
#include "veltrana_version.h"

namespace veltrana {

namespace {

constexpr std::string_view kUsage =
    "usage: veltrana-cli [--json | --csv] [--no-linebreak-sentences] [--occurrences WORD]\n"
    "                    [--scores] [--sentences [--target N]] [-r] [-j N] [--type TYPE] FILE|FOLDER|-...\n";

// The help text; the document types come from the one list of them.
std::string HelpText() {
    std::string extensions, types;
    for (std::string_view ext : DocumentExtensions()) {
        extensions += (extensions.empty() ? "" : ", ") + std::string(ext);
        types += (types.empty() ? "" : ", ") + std::string(ext.substr(1));
    }
    return "Reports the statistics, the readability rating and the repeated words of\n"
           "documents (" +
           extensions +
           "; any other file named is read as plain text).\n"
           "\n"
           "  --json                    one JSON object per file, one per line\n"
           "  --csv                     one row per file with the statistics, after a header row\n"
           "  --no-linebreak-sentences  line breaks do not end sentences\n"
           "  --occurrences WORD        also list the lines on which WORD occurs\n"
           "  --scores                  add the standard readability scores\n"
           "  --sentences               add every sentence with its counts and grade (the text\n"
           "                            output lists those above the target grade, hardest first)\n"
           "  --target N                the target grade of --sentences (default 8)\n"
           "  -r, --recursive           read the documents in the folders named, and below\n"
           "  -j, --jobs N              use N threads: N files at a time, or the parts of a single\n"
           "                            large text file (default: one per core)\n"
           "  --type TYPE               read standard input (FILE \"-\") as TYPE: " +
           types +
           "\n"
           "  --help                    show this help\n"
           "  --version                 show the version\n";
}

TParsedArgs UsageError(std::ostream& err, const std::string& reason) {
    err << "veltrana-cli: " << reason << '\n' << kUsage;
    return {std::nullopt, 2};
}

// The value of an option that takes one: "--name=value", "-jN" (attached to
// a short name) or the next argument. Returns false when it is missing.
bool OptionValue(const std::vector<std::string>& args, size_t& k, std::string_view attached, std::string& value) {
    if (!attached.empty()) {
        value = attached;
        return true;
    }
    if (k + 1 >= args.size()) return false;
    value = args[++k];
    return true;
}

}  // namespace

TParsedArgs ParseArgs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCliOptions options;
    bool filesOnly = false;
    bool json = false, csv = false;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Inputs.push_back(arg);
            continue;
        }
        // Split "--name=value" and "-jN" into the name and the attached value.
        std::string name = arg, attached;
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                attached = arg.substr(eq + 1);
                if (attached.empty()) return UsageError(err, name + " needs a value");
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            attached = arg.substr(2);
        }
        const bool takesValue =
            name == "--occurrences" || name == "--jobs" || name == "-j" || name == "--type" || name == "--target";
        if (!takesValue && !attached.empty()) return UsageError(err, "unknown option " + arg);

        if (name == "--") {
            filesOnly = true;
        } else if (name == "--json") {
            json = true;
        } else if (name == "--csv") {
            csv = true;
        } else if (name == "--no-linebreak-sentences") {
            options.IsLBSentence = false;
        } else if (name == "--scores") {
            options.Scores = true;
        } else if (name == "--sentences") {
            options.Sentences = true;
        } else if (name == "--target") {
            std::string value;
            if (!OptionValue(args, k, attached, value)) return UsageError(err, "--target needs a grade");
            double target = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), target);
            if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(target)) {
                return UsageError(err, "--target needs a grade, not " + value);
            }
            options.Target = target;
        } else if (name == "-r" || name == "--recursive") {
            options.Recursive = true;
        } else if (name == "--occurrences") {
            std::string word;
            if (!OptionValue(args, k, attached, word)) return UsageError(err, "--occurrences needs a word");
            options.OccurrenceWord = word;
        } else if (name == "-j" || name == "--jobs") {
            std::string value;
            if (!OptionValue(args, k, attached, value)) return UsageError(err, name + " needs a number");
            unsigned jobs = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
            if (ec != std::errc() || end != value.data() + value.size() || jobs == 0 || jobs > 1024) {
                return UsageError(err, name + " needs a number from 1 to 1024, not " + value);
            }
            options.Jobs = jobs;
        } else if (name == "--type") {
            std::string type;
            if (!OptionValue(args, k, attached, type)) return UsageError(err, "--type needs a type");
            options.StdinExt = DocumentTypeExt(type);
            if (options.StdinExt.empty()) return UsageError(err, "unknown document type " + type);
        } else if (name == "--help" || name == "-h") {
            out << kUsage << HelpText();
            return {std::nullopt, 0};
        } else if (name == "--version") {
            out << "veltrana-cli " << VELTRANA_VERSION << '\n';
            return {std::nullopt, 0};
        } else {
            return UsageError(err, "unknown option " + arg);
        }
    }
    if (json && csv) return UsageError(err, "--json and --csv exclude each other");
    options.Format = json ? TOutputFormat::Json : csv ? TOutputFormat::Csv : TOutputFormat::Text;
    if (options.Inputs.empty()) {
        err << kUsage;
        return {std::nullopt, 2};
    }
    return {std::move(options), 0};
}

}  // namespace veltrana
