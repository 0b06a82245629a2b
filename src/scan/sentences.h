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
//
// This header holds the pass; it brings the pieces of its results with it:
// the sentences (sentence_list.h), the scores (readability_scores.h), the
// hard words (hard_words.h) and the rows that the front ends show
// (score_rows.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/hard_words.h"
#include "scan/readability_scores.h"
#include "scan/score_rows.h"
#include "scan/sentence_list.h"

namespace veltrana {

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

}  // namespace veltrana
