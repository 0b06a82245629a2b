// The sentences that the sentence pass finds: where each stands in the text,
// its counts and its grade.
#pragma once

#include <cstdint>
#include <vector>

#include "base/huge_pages.h"

namespace veltrana {

struct TSentence {
    // The sentence's text as it stands in the input, without the white
    // space around it: SentenceText.
    int64_t Offset = 0;
    int64_t Length = 0;
    int64_t Line = 0;  // 1-based line of the input where the sentence starts
    int64_t Words = 0;
    int64_t Syllables = 0;
    int64_t Polysyllables = 0;
    double Grade = 0;  // 0.39 x words + 11.8 x syllables / words - 15.59

    bool operator==(const TSentence&) const = default;
};

// The sentences of a text, in memory that asks for huge pages when the list
// is large: a novel has tens of thousands.
using TSentenceList = std::vector<TSentence, THugePageAllocator<TSentence>>;

}  // namespace veltrana
