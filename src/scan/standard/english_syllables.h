// The syllables of an English word: the CMU Pronouncing Dictionary's count
// where the word is known (the committed table holds only the words whose
// count the spelling rules of english_syllable_rules.h get wrong, so a
// known word the table lacks is one the rules count right), else the rules.
#pragma once

#include <string_view>

namespace veltrana {

// word: lower-case ASCII letters and apostrophes, one part of a word (no
// hyphen).
int EnglishSyllables(std::string_view word);

}  // namespace veltrana
