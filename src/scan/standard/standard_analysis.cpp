#include "scan/standard/standard_analysis.h"

#include "scan/standard/sentence_split.h"
#include "scan/standard/unicode_words.h"
#include "scan/standard/word_measures.h"

namespace veltrana {

namespace {

// Whether a block of this kind and text holds sentences.
bool HoldsSentences(const TTextBlock& block) {
    switch (block.Kind) {
        case TBlockKind::Paragraph:
        case TBlockKind::Quote:
        case TBlockKind::Other:
            return true;
        case TBlockKind::ListItem:
            return HasSentencePunctuation(block.Text);
        case TBlockKind::Heading:
        case TBlockKind::TableCell:
        case TBlockKind::Caption:
        case TBlockKind::Code:
            return false;
    }
    return false;
}

// Adds the words of text between begin and end to sentence, words being
// the words of the whole block from index k on; gives the index after them.
size_t MeasureWords(std::string_view text, const std::vector<TWordSpan>& words, size_t k, uint32_t end,
                    TLanguage language, TStandardSentence& sentence) {
    for (; k < words.size() && words[k].Begin < end; ++k) {
        const std::string_view word = text.substr(words[k].Begin, words[k].End - words[k].Begin);
        const int syllables = WordSyllables(FoldWord(word), language);
        ++sentence.Words;
        sentence.Syllables += syllables;
        sentence.Letters += WordLetters(word);
        if (syllables >= kPolysyllable) ++sentence.Polysyllables;
    }
    return k;
}

}  // namespace

TStandardAnalysis AnalyseStandard(TStructuredText text, const TStandardOptions& options) {
    TStandardAnalysis analysis;
    analysis.Text = std::move(text);
    analysis.Language = options.Language.value_or(TLanguage::English);
    TWordSplitter splitter;
    std::vector<TWordSpan> words;
    int64_t totalWords = 0, sentences = 0, syllables = 0, polysyllables = 0, letters = 0;
    for (size_t b = 0; b < analysis.Text.Blocks.size(); ++b) {
        const TTextBlock& block = analysis.Text.Blocks[b];
        const std::string_view blockText = block.Text;
        splitter.Split(blockText, words);
        if (!HoldsSentences(block)) {
            TStandardSentence entry{.Block = static_cast<uint32_t>(b),
                                    .Kind = block.Kind,
                                    .IsSentence = false,
                                    .Begin = 0,
                                    .End = static_cast<uint32_t>(blockText.size())};
            MeasureWords(blockText, words, 0, entry.End, analysis.Language, entry);
            if (entry.Words > 0) {
                entry.Grade = SentenceGrade(entry.Words, entry.Syllables);
                analysis.Sentences.push_back(entry);
            }
            continue;
        }
        size_t k = 0;
        bool counted = false;
        for (const TTextSpan& span : SplitSentences(blockText, analysis.Language)) {
            TStandardSentence entry{
                .Block = static_cast<uint32_t>(b), .Kind = block.Kind, .Begin = span.Begin, .End = span.End};
            k = MeasureWords(blockText, words, k, span.End, analysis.Language, entry);
            // A stretch without a word ("...", a dash) is no sentence.
            if (entry.Words == 0) continue;
            entry.Grade = SentenceGrade(entry.Words, entry.Syllables);
            totalWords += entry.Words;
            syllables += entry.Syllables;
            polysyllables += entry.Polysyllables;
            letters += entry.Letters;
            ++sentences;
            counted = true;
            analysis.Sentences.push_back(entry);
        }
        if (counted) ++analysis.Paragraphs;
    }
    analysis.Scores = MakeStandardScores(totalWords, sentences, syllables, polysyllables, letters);
    analysis.ReadingTimeMinutes = static_cast<double>(totalWords) / kReadingWordsPerMinute;
    return analysis;
}

}  // namespace veltrana
