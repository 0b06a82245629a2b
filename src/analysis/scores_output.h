// The command line's output of the standard analysis and the sentences: the
// "scores" and "sentences" keys of a JSON object, the "Standard scores" and
// difficult sentences blocks of the text output, and the rows the CSV
// columns are made from.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/json_writer.h"
#include "base/spill_store.h"
#include "scan/sentences.h"
#include "scan/standard/standard_analysis.h"

namespace veltrana {

// One number of the standard analysis: its name for people, its key in JSON
// and CSV, and its value (absent for a score without words or sentences).
struct TStandardRow {
    const char* Name;
    const char* Key;
    std::optional<double> Value;
    bool IsCount;  // written as an integer
};

// Which scores StandardRows gives: those of the analysis' language, or all
// (for the columns of a CSV file, empty where they do not apply).
enum class TScoreSet { OfLanguage, All };

// The counts (words, sentences, syllables, letters, polysyllables,
// paragraphs), the reading time and the scores, in that order: Flesch
// Reading Ease (the language's adaptation), the five English grades, the
// Wiener Sachtextformel, Szigriszt-Pazos and Gulpease.
std::vector<TStandardRow> StandardRows(const TStandardAnalysis& analysis, TScoreSet set = TScoreSet::OfLanguage);

// The key "scores" and its object in the current object of json: the
// language and every row of StandardRows, a score of the language null
// when the text has no sentence.
void WriteScoresJson(TJsonWriter& json, const TStandardAnalysis& analysis);

// "Standard scores", then the language and one "name: value" line per row
// of StandardRows ("n/a" for a score that is absent), each ended by "\n".
std::string ScoresText(const TStandardAnalysis& analysis);

// The key "sentences" and its array, in text order: each sentence and each
// block that holds none, with its block (index), kind, isSentence, text,
// words, syllables, polysyllables, grade, band ("hard", "veryHard" or null)
// and marks (kind, begin, end: code-point offsets in the text).
void WriteSentencesJson(TJsonWriter& json, const TStandardAnalysis& analysis);

// One entry of that array: the sentence s of the block whose text is block.
void WriteSentenceJson(TJsonWriter& json, std::string_view block, const TStandardSentence& s);

// "Sentences above grade N", then the sentences whose grade is above target,
// hardest first (equal grades in text order), one a line: grade, block
// number (from 1) and the text on one line; "(none)" when there are none.
std::string SentencesAboveText(const TStandardAnalysis& analysis, double target);

// The same for sentences that come one at a time, keeping only those above
// the target: their texts in a TSpillStore, so that a long document's hard
// sentences wait in a temporary file rather than in memory until they can
// be sorted.
class TSentencesAbove {
  public:
    explicit TSentencesAbove(double target) : target_(target) {}

    void Add(std::string_view block, const TStandardSentence& s);
    std::string Text();
    // Appends Text() to out, giving up the sentences as it goes; drain,
    // when given, is given out now and then to write it away and empty it.
    void AppendTo(std::string& out, const std::function<void(std::string&)>* drain = nullptr);

  private:
    struct TEntry {
        double Grade;
        uint32_t Block;
        TSpillStore::TPlace Line;
    };

    double target_;
    // A deque, which grows without moving what it holds.
    std::deque<TEntry> above_;
    TSpillStore lines_;
};

// The key "words" and its array of the analysis' word list: word, count
// and syllables; without the language's stop words when withoutStopWords.
void WriteWordsJson(TJsonWriter& json, const TStandardAnalysis& analysis, bool withoutStopWords);

// "Words", then one "word - count - syllables" line per word of the list.
std::string WordsText(const TStandardAnalysis& analysis, bool withoutStopWords);

}  // namespace veltrana
