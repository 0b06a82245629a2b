// The command line's output of the standard scores and the sentences: the
// "scores" and "sentences" keys of a JSON object, and the "Standard scores"
// and difficult sentences blocks of the text output.
#pragma once

#include <string>
#include <string_view>

#include "analysis/json_writer.h"
#include "scan/sentences.h"

namespace veltrana {

// The key "scores" and its object in the current object of json: letters,
// polysyllables and the six scores, each score null when it is absent.
void WriteScoresJson(TJsonWriter& json, const TStandardScores& scores);

// The key "sentences" and its array, in text order: each sentence's line,
// text (UTF-8, as it stands in rawDoc), words, syllables, polysyllables and
// grade. rawDoc is the text the sentences were found in.
void WriteSentencesJson(TJsonWriter& json, std::string_view rawDoc, const TSentenceAnalysis& analysis);

// "Standard scores", then one "name: value" line per score ("n/a" when
// absent) and the letters and polysyllables, each line ended by "\n".
std::string ScoresText(const TStandardScores& scores);

// "Sentences above grade N", then the sentences whose grade is above target,
// hardest first (equal grades in text order), one a line: grade, line
// number and the text on one line; "(none)" when there are none.
std::string SentencesAboveText(std::string_view rawDoc, const TSentenceAnalysis& analysis, double target);

}  // namespace veltrana
