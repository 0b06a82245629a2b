// The sentences of one block of UTF-8 text. A sentence ends at ".", "!",
// "?" or "…" (a run of them, closing quotes and brackets kept in the
// sentence) followed by white space and then a capital letter, a digit or
// an opening quote or bracket, or at the end of the block. A "." does not
// end a sentence after an abbreviation of the language ("Mr.", "e.g.",
// "Ph.D."), an initial ("J."); decimals, versions, URLs and e-mail
// addresses have no space after their dots. A line break inside a block is
// white space like any other.
#pragma once

#include <string_view>
#include <vector>

#include "scan/standard/languages.h"

namespace veltrana {

struct TTextSpan {
    uint32_t Begin = 0;
    uint32_t End = 0;  // one past the last byte

    bool operator==(const TTextSpan&) const = default;
};

// The sentences of text in order, without the white space between them.
std::vector<TTextSpan> SplitSentences(std::string_view text, TLanguage language);

// Whether text holds a sentence end mark (".", "!", "?", "…"): a list item
// without one is not a sentence.
bool HasSentencePunctuation(std::string_view text);

}  // namespace veltrana
