// The standard analysis of a structured text: its language (detected or
// given), Unicode words, sentences inside blocks, syllables (a dictionary
// for English, hyphenation patterns for the others), and the published
// readability formulas of the language. Paragraphs, quotes, other blocks and list items with sentence
// punctuation hold sentences; headings, table cells, captions, code and list
// items without sentence punctuation do not: they are reported with their
// kind and kept out of the counts and the scores.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_blocks.h"
#include "scan/readability_scores.h"
#include "scan/standard/languages.h"
#include "scan/standard/style_marks.h"

namespace veltrana {

// The words a minute of the reading time.
inline constexpr double kReadingWordsPerMinute = 238;

// Words of this many syllables or more are polysyllables (the complex words
// of Gunning Fog and SMOG).
inline constexpr int kPolysyllable = 3;

// Words of more than this many letters are long words (Wiener
// Sachtextformel).
inline constexpr int kLongWordLetters = 6;

// Sentences of fewer words get no band.
inline constexpr int kBandWords = 8;
// A sentence this many grades above the target is very hard.
inline constexpr double kVeryHardAbove = 4;

struct TStandardOptions {
    // The language of the text; detected from its stop words when not given.
    std::optional<TLanguage> Language = {};
    double TargetGrade = kDefaultTargetGrade;  // the bands' grade
    bool WantMarks = false;                    // the style marks of English sentences
    bool WantWordCounts = false;               // the word list
    // The threads the pass may share a long text out to (in parts of whole
    // blocks); the results do not depend on it.
    unsigned Threads = 1;
};

// Texts shorter than this are analysed on one thread whatever the options.
inline constexpr size_t kSharedPassBytes = 256 * 1024;

// How hard a sentence is for the target grade: above it, or more than
// kVeryHardAbove grades above it; only sentences of kBandWords words or more.
enum class TBand : uint8_t { None, Hard, VeryHard };

// "hard", "veryHard", or "" for none.
std::string_view BandName(TBand band);

// One word of the word list: folded, with its count and syllables.
struct TWordFrequency {
    std::string Word;
    int64_t Count = 0;
    int Syllables = 0;

    bool operator==(const TWordFrequency&) const = default;
};

// The CSV header of a word's fields, "word,count,syllables", and the fields
// of word (quoted as CSV needs), without the row's end.
inline constexpr std::string_view kWordsCsvHeader = "word,count,syllables";
void AppendWordCsvFields(std::string& out, const TWordFrequency& word);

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
    int LongWords = 0;      // of more than kLongWordLetters letters
    int Monosyllables = 0;  // of one syllable
    // The language's grade formula on this sentence (Wiener Sachtextformel
    // for German, Flesch-Kincaid for the others).
    double Grade = 0;
    TBand Band = TBand::None;
    // With TStandardOptions::WantMarks, in English: byte offsets in the
    // block's text.
    std::vector<TMark> Marks = {};
};

struct TStandardAnalysis {
    TStructuredText Text;
    TLanguage Language = TLanguage::English;
    std::vector<TStandardSentence> Sentences;  // in text order
    // The counts of the sentences (IsSentence) and the scores from them:
    // FleschReadingEase is the language's own adaptation, the five other
    // scores are English only (absent for the other languages).
    TStandardScores Scores;
    // The scores of one language each, absent for the others and without
    // sentences.
    std::optional<double> WienerSachtextformel;  // German, the first form
    std::optional<double> SzigrisztPazos;        // Spanish
    std::optional<double> Gulpease;              // Italian
    int64_t Paragraphs = 0;                      // blocks holding at least one sentence
    // With TStandardOptions::WantWordCounts: every word of every block, by
    // count (most first), then by word.
    std::vector<TWordFrequency> WordCounts;
    double ReadingTimeMinutes = 0;
    // False for the analysis of a TStandardStream, which keeps neither the
    // text nor its sentences.
    bool HasText = true;

    // The UTF-8 text of a sentence.
    std::string_view SentenceText(const TStandardSentence& sentence) const {
        return std::string_view(Text.Blocks[sentence.Block].Text).substr(sentence.Begin, sentence.End - sentence.Begin);
    }
};

// The band of sentence s for the target grade (none for a block that holds
// no sentence).
TBand BandOf(const TStandardSentence& s, double target);

TStandardAnalysis AnalyseStandard(TStructuredText text, const TStandardOptions& options);

// The standard analysis of a structured text that comes block by block (a
// plain text file as it is read): the language, counts, scores and word list
// of AnalyseStandard on the whole text, with neither the text nor its
// sentences kept (the analysis that Finish gives holds neither). Blocks wait
// here only until the language is known; with Threads > 1 the blocks of a
// text longer than kStreamBatchBytes are measured on other threads, in
// batches of about that many bytes, as they come.
class TStandardStream {
  public:
    explicit TStandardStream(const TStandardOptions& options);
    ~TStandardStream();
    TStandardStream(const TStandardStream&) = delete;
    TStandardStream& operator=(const TStandardStream&) = delete;

    void Add(TTextBlock&& block);
    // The analysis of the blocks added; call it once.
    TStandardAnalysis Finish();

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// The sentences of blocks that come one at a time, as AnalyseStandard finds
// them in the whole text (their marks too, with WantMarks), given to each
// in text order with their blocks; with Threads > 1 they are measured on
// other threads, in batches of about kStreamBatchBytes, a few batches ahead
// of the one given to each. each is called on the thread that adds the
// blocks.
class TSentenceStream {
  public:
    using TEach = std::function<void(const TTextBlock& block, const TStandardSentence& sentence)>;

    TSentenceStream(TLanguage language, const TStandardOptions& options, TEach each);
    ~TSentenceStream();
    TSentenceStream(const TSentenceStream&) = delete;
    TSentenceStream& operator=(const TSentenceStream&) = delete;

    void Add(TTextBlock&& block);
    // Gives the sentences of the blocks still waiting.
    void Finish();

  private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// The bytes of blocks that a thread of TStandardStream takes at a time.
inline constexpr size_t kStreamBatchBytes = 64 * 1024;

}  // namespace veltrana
