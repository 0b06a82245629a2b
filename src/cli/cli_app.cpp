#include "cli/cli_app.h"

#include <algorithm>

#include "base/paths.h"
#include "base/text_search.h"
#include "cli/batch.h"
#include "cli/cli_options.h"
#include "cli/input_walk.h"
#include "readers/document_formats.h"
#include "readers/reader_sandbox.h"

namespace veltrana {

namespace {

// Whether the name says the readers' module reads the input: a document of
// one of its formats, or standard input, whose type only its head tells. A
// module document under another name is read all the same, by a child the
// reading thread forks itself.
bool NamedForReadersModule(const TInput& input) {
    if (!input.Error.empty()) return false;
    if (input.Path == "-") return true;
    const TDocumentFormat* format = FindDocumentFormat(AsciiLowerCase(ExtractFileExt(input.Path)));
    return format != nullptr && format->NeedsReadersModule;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool errIsTerminal, bool outIsTerminal) {
    const TParsedArgs parsed = ParseArgs(args, out, err);
    if (!parsed.Options) return parsed.ExitCode;
    const TCliOptions& options = *parsed.Options;
    const std::vector<TInput> files =
        ExpandInputs(options.Inputs, options.Recursive, options.FollowLinks ? TFollowLinks::All : TFollowLinks::Named);
    // Before the jobs' threads, which read the documents; a run of text
    // files pays nothing for it.
    if (std::any_of(files.begin(), files.end(), NamedForReadersModule)) StartReadersSandbox();
    return RunBatch(files, options, {in, out, err, errIsTerminal, outIsTerminal}) ? 0 : 1;
}

}  // namespace veltrana
