#include "cli/cli_app.h"

#include "cli/batch.h"
#include "cli/cli_options.h"
#include "cli/input_walk.h"
#include "readers/reader_sandbox.h"

namespace veltrana {

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool errIsTerminal, bool outIsTerminal) {
    const TParsedArgs parsed = ParseArgs(args, out, err);
    if (!parsed.Options) return parsed.ExitCode;
    const TCliOptions& options = *parsed.Options;
    // Before the jobs' threads, which read the documents.
    StartReadersSandbox();

    const std::vector<TInput> files =
        ExpandInputs(options.Inputs, options.Recursive, options.FollowLinks ? TFollowLinks::All : TFollowLinks::Named);
    return RunBatch(files, options, {in, out, err, errIsTerminal, outIsTerminal}) ? 0 : 1;
}

}  // namespace veltrana
