// The repeated phrases of a text: runs of kMinPhraseWords to kMaxPhraseWords
// words inside one sentence (or one block without sentences) that occur at
// least so many times, matched case-folded, most frequent first, among
// equals the longer first, then in the order they first occur.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/standard/common_words.h"
#include "scan/standard/word_index.h"

namespace veltrana {

inline constexpr int kMinPhraseWords = 2;
inline constexpr int kMaxPhraseWords = 5;
inline constexpr int kDefaultMinPhraseCount = 2;

struct TPhrase {
    std::string Text;  // its folded words, one space between them
    int Words = 0;
    int64_t Count = 0;
    uint32_t First = 0;  // index of the first word of its first occurrence in the index
};

struct TPhraseOptions {
    int64_t MinCount = kDefaultMinPhraseCount;
    // When given, a phrase that starts or ends with one of these words is
    // left out ("of the", "the old man"; "cup of tea" stays).
    const TCommonWords* Hidden = nullptr;
};

// The CSV header of a phrase's fields, "phrase,words,count", and the
// fields of phrase (quoted as CSV needs), without the row's end.
inline constexpr std::string_view kPhrasesCsvHeader = "phrase,words,count";
void AppendPhraseCsvFields(std::string& out, const TPhrase& phrase);

// Ranked by count, then words (both falling), then by their first
// occurrence.
std::vector<TPhrase> RepeatedPhrases(const TWordIndex& index, const TPhraseOptions& options = {});

}  // namespace veltrana
