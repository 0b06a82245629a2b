// Where a text is hard: its sentences with their counts and grades, the
// standard readability scores of the whole text, and its hard words.
//
// The pass walks the text with exactly the rules of the statistics scan
// (ScanStatistics) without changing it: a sentence ends where the scan counts
// a sentence end, every word belongs to the sentence in which the scan counts
// its start, and every syllable to the sentence in which the scan counts it,
// so the sentences add up to the scan's Words and Syllables. A word, for its
// syllables, is a run of characters that the scan leaves standing between
// spaces (a kept line feed also ends it); a word of three or more syllables
// is a polysyllable, or hard word. A stretch without a counted word (the
// first word of the text, or of a line when line breaks end sentences, is not
// counted: "Wow! Oh no.") joins the sentence after it, or the one before at
// the end of the text, so the sums hold whenever the text has a word.
//
// The input is the text as rawdoc.txt holds it: the scanned text and the
// CR LF that saving adds, since a scanned text never ends in a line break
// (plain and RTF texts end in the ten-space tail, HTML texts lose their white
// space at the end).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/huge_pages.h"

namespace veltrana {

// The grade above which a sentence is tinted or listed as difficult, unless
// the user chooses another.
inline constexpr int kDefaultTargetGrade = 8;

struct TSentence {
    // The sentence's text as it stands in the input, without the white
    // space around it: SentenceText.
    int64_t Offset = 0;
    int64_t Length = 0;
    int64_t Line = 0;  // 1-based line of the input where the sentence starts
    int64_t Words = 0;
    int64_t Syllables = 0;
    int64_t Polysyllables = 0;
    double Grade = 0;  // 0.39 x words + 11.8 x syllables / words - 15.59

    bool operator==(const TSentence&) const = default;
};

// The sentences of a text, in memory that asks for huge pages when the list
// is large: a novel has tens of thousands.
using TSentenceList = std::vector<TSentence, THugePageAllocator<TSentence>>;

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

struct THardWord {
    std::string Word;  // in lower case (ASCII letters only)
    int64_t Count = 0;

    bool operator==(const THardWord&) const = default;
};

struct TSentenceAnalysis {
    // The sentences, each with at least one word, in text order. There is at
    // most one more of them than sentence ends: the text after the last end.
    TSentenceList Sentences;
    TStandardScores Scores;
    // Most frequent first; equal counts in byte order of the words.
    std::vector<THardWord> HardWords;

    bool operator==(const TSentenceAnalysis&) const = default;
};

// The length of the text that the scan saw, given the text as rawdoc.txt
// holds it: without its final CR LF.
int64_t ScannedLength(std::string_view rawDoc);

// The analysis of rawDoc (see above). isLBSentence makes every line feed a
// sentence end, as in the scan.
TSentenceAnalysis AnalyseSentences(std::string_view rawDoc, bool isLBSentence);

// The six scores from the counts.
TStandardScores MakeStandardScores(int64_t words, int64_t sentences, int64_t syllables, int64_t polysyllables,
                                   int64_t letters);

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

// The grade of a sentence of so many words and syllables (words > 0).
double SentenceGrade(int64_t words, int64_t syllables);

}  // namespace veltrana
