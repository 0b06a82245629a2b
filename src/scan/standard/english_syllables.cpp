/*
 * Finds a word's syllable count by binary search in a table compiled into the program, and asks
 * the spelling rules when the table lacks the word.
 */
#include "scan/standard/english_syllables.h"

#include <algorithm>
#include <iterator>

#include "scan/standard/english_syllable_rules.h"

namespace veltrana {

namespace {

struct TTableWord {
    std::string_view Word;
    int Syllables;
};

// Made by tools/make_syllable_table.sh; sorted by word.
constexpr TTableWord kTable[] = {
#include "scan/standard/english_syllable_table.inc"
};

}  // namespace

int EnglishSyllables(std::string_view word) {
    // lower_bound needs kTable in string_view's order; an entry out of place could be missed.
    const auto* found = std::lower_bound(std::begin(kTable), std::end(kTable), word,
                                         [](const TTableWord& entry, std::string_view w) { return entry.Word < w; });
    if (found != std::end(kTable) && found->Word == word) return found->Syllables;
    return EnglishRuleSyllables(word);
}

}  // namespace veltrana
