/*
 * Decides whether a word counts as common, by the language's stop words or the user's list, and
 * splits such a list into words.
 */
#include "scan/standard/common_words.h"

#include <algorithm>

#include "scan/standard/stop_words.h"
#include "scan/standard/word_measures.h"

namespace veltrana {

TCommonWords::TCommonWords(TLanguage language, const std::vector<std::string>& userWords) : language_(language) {
    userWords_.reserve(userWords.size());
    for (const std::string& word : userWords) userWords_.push_back(FoldWord(word));
    // Holds uses a binary search, so the list must be sorted, and only after folding, which can
    // change the order.
    std::sort(userWords_.begin(), userWords_.end());
}

bool TCommonWords::Holds(std::string_view folded) const {
    return IsStopWord(folded, language_) ||
           std::binary_search(userWords_.begin(), userWords_.end(), folded, std::less<>());
}

std::vector<std::string> SplitWordList(std::string_view list) {
    constexpr std::string_view kSeparators = " \t\r\n,;";
    std::vector<std::string> words;
    size_t pos = 0;
    while ((pos = list.find_first_not_of(kSeparators, pos)) != std::string_view::npos) {
        // The last word may have no separator after it: npos then becomes the list's size.
        const size_t end = std::min(list.find_first_of(kSeparators, pos), list.size());
        words.emplace_back(list.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

}  // namespace veltrana
