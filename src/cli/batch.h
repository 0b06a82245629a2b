// The run over the documents: each one analysed (by N jobs in parallel),
// its report written and flushed in the order of the files, its error
// reported on the error stream while the others go on.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/input_walk.h"

namespace veltrana {

struct TBatchStreams {
    std::istream& In;  // standard input, for the file "-"
    std::ostream& Out;
    std::ostream& Err;
    bool ShowProgress = false;   // a progress line on Err once the run takes more than a second
    bool OutIsTerminal = false;  // then the progress line is cleared before each report
};

// Analyses files and writes their reports. Returns true when every file was
// read. Stops early, quietly, when Out can no longer be written (the reader
// of a pipe went away); the caller then sees Out failed.
bool RunBatch(const std::vector<TInput>& files, const TCliOptions& options, const TBatchStreams& io);

}  // namespace veltrana
