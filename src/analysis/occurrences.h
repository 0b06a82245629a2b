// The occurrence search: every line of a text that holds a word as a whole
// word (ignoring ASCII letter case), as blocks of "Line n:" CR LF, the rest of
// the line from the occurrence, CR LF CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/line_list.h"

namespace veltrana {

// The occurrence blocks for word in lines, at most limit blocks (lines past
// the limit are still examined but add nothing).
std::string FindOccurrencesInLines(const TLineList& lines, std::string_view word, int64_t limit);

// The same for the lines of text, split as SplitLines splits them.
std::string FindOccurrencesInText(std::string_view text, std::string_view word, int64_t limit);

}  // namespace veltrana
