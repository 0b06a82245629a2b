// The hard words of a text: the runs of three or more syllables that the
// sentence pass meets, trimmed of punctuation at either end, folded to lower
// case (ASCII letters only) and counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scan/word_table.h"

namespace veltrana {

struct THardWord {
    std::string Word;  // in lower case (ASCII letters only)
    int64_t Count = 0;

    bool operator==(const THardWord&) const = default;
};

// The hard words with their counts, counted as they come (a few times per
// sentence).
class THardWordCounts {
  public:
    THardWordCounts();

    // Counts the run of length bytes at run. The run is trimmed, folded and
    // hashed at once, and its slot fetched ahead; the words are looked up a
    // batch at a time, when their slots (and then their entries) are at hand
    // rather than one cache miss after the other.
    void Add(const unsigned char* run, size_t length);

    // Most frequent first; equal counts in byte order of the words.
    std::vector<THardWord> MostFrequentFirst();

  private:
    struct TPending {
        uint64_t Head = 0, Tail = 0, Hash = 0;  // of the word's key
        size_t Offset = 0, Length = 0;          // the word in pendingWords_
    };

    void Flush();

    TWordTable table_;
    std::vector<TPending> pending_;
    std::string pendingWords_;  // the words of pending_, one after the other
};

}  // namespace veltrana
