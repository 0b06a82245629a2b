// The words that the word study can hide: the stop words of the text's
// language (stop_words.h) and the user's own list of words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/standard/languages.h"

namespace veltrana {

class TCommonWords {
  public:
    // userWords as the user wrote them; they are case-folded here.
    TCommonWords(TLanguage language, const std::vector<std::string>& userWords);

    // folded: a case-folded word.
    bool Holds(std::string_view folded) const;

  private:
    TLanguage language_;
    std::vector<std::string> userWords_;  // folded, sorted
};

// The words of a user's list written as one text: separated by white space,
// commas or semicolons.
std::vector<std::string> SplitWordList(std::string_view list);

}  // namespace veltrana
