// What the front ends show of the sentence pass: the six scores as rows with
// their names, keys and meanings, and the text of a sentence.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "scan/readability_scores.h"
#include "scan/sentence_list.h"

namespace veltrana {

// One score for people and programs: its name, its JSON key, its value
// (absent when the text has no word or no sentence end) and a line on what
// it means.
struct TScoreRow {
    const char* Name;
    const char* Key;
    std::optional<double> Value;
    const char* Meaning;
};

// The six scores in a fixed order: Flesch Reading Ease, Flesch-Kincaid
// Grade, Gunning Fog, SMOG, Coleman-Liau, Automated Readability Index.
std::vector<TScoreRow> ScoreRows(const TStandardScores& scores);

// The bytes of sentence in rawDoc, the text it was found in.
std::string_view SentenceText(std::string_view rawDoc, const TSentence& sentence);

}  // namespace veltrana
