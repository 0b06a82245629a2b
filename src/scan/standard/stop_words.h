// The stop words of each language: its most common function words
// (articles, pronouns, prepositions, conjunctions, auxiliaries), case-folded.
// They tell the languages apart and are left out of word lists on request.
#pragma once

#include <span>
#include <string_view>

#include "scan/standard/languages.h"

namespace veltrana {

// Sorted.
std::span<const std::string_view> StopWords(TLanguage language);

// folded: a case-folded word.
bool IsStopWord(std::string_view folded, TLanguage language);

}  // namespace veltrana
