// The style marks of an English sentence, for a writer to look at: passive
// voice (a form of "be", perhaps an adverb or "not", then a past
// participle, irregular ones included), adverbs (-ly words, less a list of
// words that only look like them), complex words (of three or more
// syllables) and wordy phrases ("in order to", ...).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrana {

enum class TMarkKind : uint8_t { Passive, Adverb, ComplexWord, WordyPhrase };

// "passive", "adverb", "complexWord", "wordyPhrase".
std::string_view MarkKindName(TMarkKind kind);

struct TMark {
    TMarkKind Kind = TMarkKind::Adverb;
    uint32_t Begin = 0;  // byte offsets, as the words given
    uint32_t End = 0;

    bool operator==(const TMark&) const = default;
};

// One word of the sentence: where it is, its folded form and syllables.
struct TMarkWord {
    uint32_t Begin = 0;
    uint32_t End = 0;
    std::string Folded;
    int Syllables = 0;
};

// The marks of a sentence of these words, in order of their start (a
// longer mark first).
std::vector<TMark> EnglishMarks(std::span<const TMarkWord> words);

}  // namespace veltrana
