// The syllables of a German, French, Spanish, Italian or Dutch word: the
// pieces that the language's hyphenation patterns (libhyphen, Debian's
// hyphen-de, -fr, -es, -it, -nl) cut it into, each counted by its vowel
// groups, so that a piece the patterns leave whole ("Uni-", where no
// hyphen may stand after one letter) still counts each of its syllables.
// Without the patterns' file the vowel groups alone count.
#pragma once

#include <string_view>

#include "scan/standard/languages.h"

namespace veltrana {

// folded: a case-folded part of a word (no hyphen), letters only; at least
// 1. language: not English.
int PatternSyllables(std::string_view folded, TLanguage language);

}  // namespace veltrana
