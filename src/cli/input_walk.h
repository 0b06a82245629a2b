// The documents of a run: the files named on the command line, in their
// order, and with --recursive the documents in the folders named.
#pragma once

#include <string>
#include <vector>

namespace veltrana {

// A document to analyse, or the reason why an input gives none; the reason
// is reported in the input's place among the reports.
struct TInput {
    std::string Path;
    std::string Error;  // without the program's name
};

// Expands inputs into the list of documents to analyse. A file (or anything
// that is not a folder, "-" included) is taken as it is, even when it does
// not exist: its analysis reports that. A folder is walked when recursive
// is set: every file below it whose extension names a type the program
// reads, in sorted path order; hidden files and folders (names starting
// with ".") are skipped. Symbolic links named as inputs are followed; those
// found inside a folder only with TFollowLinks::All, so that a walk stays in
// its tree unless asked (a link to /etc). A folder reached a second time (a
// link loop) is not entered again. A folder without recursive, and a folder
// that cannot be listed, give an error entry and the walk goes on.
enum class TFollowLinks { Named, All };
std::vector<TInput> ExpandInputs(const std::vector<std::string>& inputs, bool recursive,
                                 TFollowLinks links = TFollowLinks::Named);

}  // namespace veltrana
