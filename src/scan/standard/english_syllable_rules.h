// The syllables of an English word that the pronunciation table does not
// hold, by spelling rules: vowel groups ("y" a vowel unless a vowel follows
// it), corrected for silent endings (-e, -es, -ed), -le after a consonant,
// vowel pairs that are two syllables, and common suffixes counted apart.
// Only the C++ standard library: the table's generator builds it too.
#pragma once

#include <string_view>

namespace veltrana {

// word: lower-case ASCII letters (an apostrophe may occur); at least 1 for a
// word with a letter, 0 for none.
int EnglishRuleSyllables(std::string_view word);

}  // namespace veltrana
