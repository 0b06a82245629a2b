// The concordance (keyword in context) of a word or a phrase: every place
// where its words follow each other in one block, matched case-folded, with
// up to so many words of the same block on each side.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/standard/word_index.h"

namespace veltrana {

inline constexpr int kDefaultContextWords = 6;

struct TConcordanceLine {
    uint32_t Line = 0;   // see word_index.h
    uint32_t Block = 0;  // index in the structured text's blocks
    uint32_t First = 0;  // index of the match's first word in the index
    uint32_t Words = 0;  // of the match
    // The text before and after the match: from the first word of the
    // context on, and to its last word; from the block's start or to its end
    // when the block has fewer words on that side. Runs of white space are
    // one space. Match is the matched text as the document spells it.
    std::string Left, Match, Right;
};

// Every occurrence of query (a word or words, folded as the text is) in
// document order; none for a query without words. keepGoing, when given, is
// asked now and then; its false ends the search with what was found so far.
std::vector<TConcordanceLine> Concordance(const TWordIndex& index, std::string_view query,
                                          int contextWords = kDefaultContextWords,
                                          const std::function<bool()>& keepGoing = {});

// The CSV header of a line's fields, "line,left,match,right", and the
// fields of line (quoted as CSV needs), without the row's end.
inline constexpr std::string_view kConcordanceCsvHeader = "line,left,match,right";
void AppendConcordanceCsvFields(std::string& out, const TConcordanceLine& line);

// The folded form of the word at distance away from the match of line in
// the same block (-1 the word just before it, 1 the word just after it), or
// "" when the block has none there.
std::string_view NeighbourForm(const TWordIndex& index, const TConcordanceLine& line, int distance);

}  // namespace veltrana
