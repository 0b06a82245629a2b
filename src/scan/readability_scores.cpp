/*
 * Keeps the raw counts beside the six scores derived from their ratios, which are neither rounded
 * nor clamped.
 */
#include "scan/readability_scores.h"

#include <cmath>

namespace veltrana {

TStandardScores MakeStandardScores(int64_t words, int64_t sentences, int64_t syllables, int64_t polysyllables,
                                   int64_t letters) {
    TStandardScores s;
    s.Words = words;
    s.Sentences = sentences;
    s.Syllables = syllables;
    s.Polysyllables = polysyllables;
    s.Letters = letters;
    // Both counts are divisors below; returning here leaves the scores empty rather than infinite
    // or NaN.
    if (words == 0 || sentences == 0) return s;
    // Doubles, so that the ratios keep their fractions.
    const double w = static_cast<double>(words), n = static_cast<double>(sentences);
    const double y = static_cast<double>(syllables), p = static_cast<double>(polysyllables);
    const double l = static_cast<double>(letters);
    s.FleschReadingEase = 206.835 - 1.015 * (w / n) - 84.6 * (y / w);
    s.FleschKincaidGrade = 0.39 * (w / n) + 11.8 * (y / w) - 15.59;
    // 100 words in 5 sentences with 10 polysyllables give 0.4 * (20 + 10) = 12.
    s.GunningFog = 0.4 * (w / n + 100.0 * p / w);
    s.Smog = 1.0430 * std::sqrt(p * 30.0 / n) + 3.1291;
    s.ColemanLiau = 0.0588 * (100.0 * l / w) - 0.296 * (100.0 * n / w) - 15.8;
    s.AutomatedReadabilityIndex = 4.71 * (l / w) + 0.5 * (w / n) - 21.43;
    return s;
}

}  // namespace veltrana
