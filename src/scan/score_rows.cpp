/*
 * Shapes the results of the sentence pass for display. One function pairs each score with a fixed
 * label, key and explanation; the other cuts a sentence out of the text by its stored position.
 */
#include "scan/score_rows.h"

namespace veltrana {

std::vector<TScoreRow> ScoreRows(const TStandardScores& s) {
    return {
        {"Flesch Reading Ease", "fleschReadingEase", s.FleschReadingEase,
         "0 to 100: the higher, the easier; 60 to 70 is plain English."},
        {"Flesch-Kincaid Grade", "fleschKincaidGrade", s.FleschKincaidGrade,
         "The US school grade that can read the text, from words per sentence and syllables per word."},
        {"Gunning Fog", "gunningFog", s.GunningFog,
         "Years of schooling needed, from sentence length and the share of words of three or more syllables."},
        {"SMOG", "smog", s.Smog, "Years of schooling needed, from the words of three or more syllables per sentence."},
        {"Coleman-Liau", "colemanLiau", s.ColemanLiau,
         "A school grade from letters per word and sentences per word, without syllables."},
        {"Automated Readability Index", "automatedReadabilityIndex", s.AutomatedReadabilityIndex,
         "A school grade from letters per word and words per sentence."},
    };
}

std::string_view SentenceText(std::string_view rawDoc, const TSentence& sentence) {
    // The view borrows from rawDoc and must not outlive its bytes. An Offset past the end makes
    // substr throw; a Length that runs too far is cut at the end.
    return rawDoc.substr(static_cast<size_t>(sentence.Offset), static_cast<size_t>(sentence.Length));
}

}  // namespace veltrana
