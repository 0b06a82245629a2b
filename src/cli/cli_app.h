// veltrana-cli: the command-line front end of the document analysis.
//
//   veltrana-cli [--json] [--no-linebreak-sentences] [--occurrences WORD] FILE...
//
// For each file it prints the statistics, the readability rating and the
// two word lists (or one JSON object per line with --json). The scratch file
// goes into a private temporary folder that is removed before returning.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace veltrana {

// Runs the command line with args (without the program name). Returns the
// exit code: 0 when every file was read, 1 when one could not be, 2 on a
// usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltrana
