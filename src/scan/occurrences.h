// The occurrence search: every line of a text that holds a word as a whole
// word (ignoring ASCII letter case), as blocks of "Line n:" CR LF, the rest of
// the line from the occurrence, CR LF CR LF.
//
// The search takes time linear in the text's length, also for one very long
// line: each line is read once, whatever the word.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/file_io.h"

namespace veltrana {

// Asked now and then during a long search; false stops it.
using TKeepGoing = std::function<bool()>;

// The occurrence blocks for word in lines, at most limit blocks (lines past
// the limit are still examined but add nothing). When keepGoing answers
// false, the search stops and gives an empty text, and cancelled (when
// given) is set.
std::string FindOccurrencesInLines(const TLineList& lines, std::string_view word, int64_t limit,
                                   const TKeepGoing& keepGoing = {}, bool* cancelled = nullptr);

// The same for the lines of text, split as SplitLines splits them.
std::string FindOccurrencesInText(std::string_view text, std::string_view word, int64_t limit,
                                  const TKeepGoing& keepGoing = {}, bool* cancelled = nullptr);

// The same for the lines of text, split as SplitLines splits them.
std::string FindOccurrencesInText(std::string_view text, std::string_view word, int64_t limit);

// The same search over lines that come one at a time (numbered from 1 as
// they come): each block goes to found as the line is searched.
class TOccurrenceStream {
  public:
    TOccurrenceStream(std::string_view word, int64_t limit, std::function<void(std::string_view block)> found);
    ~TOccurrenceStream();
    TOccurrenceStream(const TOccurrenceStream&) = delete;
    TOccurrenceStream& operator=(const TOccurrenceStream&) = delete;

    // Lines ended by CR LF, a lone CR or a lone LF, the last one too (as
    // TReadFile::ReadPieces gives them).
    void AddLines(std::string_view lines);

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace veltrana
