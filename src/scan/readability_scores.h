// The readability formulas: the grade of one sentence, and the six standard
// scores of a whole text from its counts of words, sentences, syllables,
// words of three or more syllables and letters.
#pragma once

#include <cstdint>
#include <optional>

namespace veltrana {

// The grade above which a sentence is tinted or listed as difficult, unless
// the user chooses another.
inline constexpr int kDefaultTargetGrade = 8;

// The scores of a whole text. Each score is absent when Words or Sentences is
// 0.
struct TStandardScores {
    int64_t Words = 0;
    int64_t Sentences = 0;  // sentence ends, as the scan counts them
    int64_t Syllables = 0;
    int64_t Polysyllables = 0;
    int64_t Letters = 0;  // letters and digits, one per character in any encoding
    std::optional<double> FleschReadingEase;
    std::optional<double> FleschKincaidGrade;
    std::optional<double> GunningFog;
    std::optional<double> Smog;
    std::optional<double> ColemanLiau;
    std::optional<double> AutomatedReadabilityIndex;

    bool operator==(const TStandardScores&) const = default;
};

// The six scores from the counts.
TStandardScores MakeStandardScores(int64_t words, int64_t sentences, int64_t syllables, int64_t polysyllables,
                                   int64_t letters);

// The grade of a sentence of so many words and syllables (words > 0).
// Inline: the sentence pass grades every sentence.
inline double SentenceGrade(int64_t words, int64_t syllables) {
    return 0.39 * static_cast<double>(words) + 11.8 * static_cast<double>(syllables) / static_cast<double>(words) -
           15.59;
}

}  // namespace veltrana
