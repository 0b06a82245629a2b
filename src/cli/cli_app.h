// veltrana-cli: the command-line front end of the document analysis.
//
//   veltrana-cli [--json | --csv] [--no-linebreak-sentences] [--occurrences WORD]
//                [--scores] [--sentences [--target N]] [--words [--stop-words]] [--language LANG]
//                [-r] [-j N] [--type TYPE] FILE|FOLDER|-...
//
// For each document it prints the statistics, the readability rating and
// the two word lists (or one JSON object per line with --json, one CSV row
// with --csv), and on request the standard analysis. The extracted texts
// stay in memory: no file is written.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace veltrana {

// Runs the command line with args (without the program name). Returns the
// exit code: 0 when every file was read, 1 when one could not be, 2 on a
// usage error. in is standard input (the file "-"); errIsTerminal allows the
// progress line on err, outIsTerminal keeps it off the lines of the reports.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool errIsTerminal = false, bool outIsTerminal = false);

}  // namespace veltrana
