/*
 * Counts for each language how many words are among its stop words and picks the highest count.
 */
#include "scan/standard/language_detect.h"

#include <array>

#include "scan/standard/stop_words.h"

namespace veltrana {

TLanguage DetectLanguage(std::span<const std::string> folded) {
    std::array<size_t, kLanguages.size()> hits{};
    for (const std::string& word : folded) {
        for (size_t k = 0; k < kLanguages.size(); ++k) hits[k] += IsStopWord(word, kLanguages[k]);
    }
    size_t best = 0;
    for (size_t k = 1; k < kLanguages.size(); ++k) {
        // Strictly greater, so a tie keeps the earlier index.
        if (hits[k] > hits[best]) best = k;
    }
    return kLanguages[best];
}

}  // namespace veltrana
