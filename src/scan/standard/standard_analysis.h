// The standard analysis of a structured text: Unicode words, sentences
// inside blocks, dictionary syllables, and the published readability
// formulas. Paragraphs, quotes, other blocks and list items with sentence
// punctuation hold sentences; headings, table cells, captions, code and list
// items without sentence punctuation do not: they are reported with their
// kind and kept out of the counts and the scores.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text_blocks.h"
#include "scan/readability_scores.h"
#include "scan/standard/languages.h"

namespace veltrana {

// The words a minute of the reading time.
inline constexpr double kReadingWordsPerMinute = 238;

// Words of this many syllables or more are polysyllables (the complex words
// of Gunning Fog and SMOG).
inline constexpr int kPolysyllable = 3;

struct TStandardOptions {
    // The language of the text; English when not given.
    std::optional<TLanguage> Language;
};

// One sentence, or one block that holds no sentences (then IsSentence is
// false and it spans the whole block).
struct TStandardSentence {
    uint32_t Block = 0;  // index in the structured text's blocks
    TBlockKind Kind = TBlockKind::Paragraph;
    bool IsSentence = true;
    uint32_t Begin = 0;  // byte offsets in the block's text
    uint32_t End = 0;
    int Words = 0;
    int Syllables = 0;
    int Polysyllables = 0;
    int Letters = 0;
    double Grade = 0;  // the language's grade formula on this sentence; 0 without words
};

struct TStandardAnalysis {
    TStructuredText Text;
    TLanguage Language = TLanguage::English;
    std::vector<TStandardSentence> Sentences;  // in text order
    // The counts of the sentences (IsSentence) and the scores from them.
    TStandardScores Scores;
    int64_t Paragraphs = 0;  // blocks holding at least one sentence
    double ReadingTimeMinutes = 0;

    // The UTF-8 text of a sentence.
    std::string_view SentenceText(const TStandardSentence& sentence) const {
        return std::string_view(Text.Blocks[sentence.Block].Text).substr(sentence.Begin, sentence.End - sentence.Begin);
    }
};

TStandardAnalysis AnalyseStandard(TStructuredText text, const TStandardOptions& options);

}  // namespace veltrana
