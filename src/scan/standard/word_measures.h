// What the standard analysis measures of one word (a span of
// unicode_words.h): its case-folded form, its letters and its syllables.
#pragma once

#include <string>
#include <string_view>

#include "scan/standard/languages.h"

namespace veltrana {

// The word case-folded (Unicode full case folding), with the typographic
// apostrophe U+2019 as "'".
std::string FoldWord(std::string_view utf8);

// The letters and digits of the word, one per code point.
int WordLetters(std::string_view utf8);

// The syllables of a folded word: the sum over its parts (a compound's
// words, an address's pieces), each part from the language's rules; a part
// of digits only (a number) is one syllable.
int WordSyllables(std::string_view folded, TLanguage language);

}  // namespace veltrana
