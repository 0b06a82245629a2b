// Which of the six languages a text is in, from its stop words: the
// language whose stop words make up most of the words.
#pragma once

#include <span>
#include <string>

#include "scan/standard/languages.h"

namespace veltrana {

// The words the detection reads at most: the first ones of the text.
inline constexpr size_t kDetectionWords = 5000;

// folded: case-folded words of the text. English when no word is a stop
// word of any language, and on a tie the first in kLanguages.
TLanguage DetectLanguage(std::span<const std::string> folded);

}  // namespace veltrana
