/*
 * Builds a flat list of a document's words in one pass and answers lookups from it. The
 * constructor splits each block, folds every word and has AddForm turn the result into a number,
 * so equal words can be compared as integers. FoldedQueryWords splits and folds a query in the
 * same way, which is what lets FormOf find its words. Word texts are cut from the analysis on
 * demand, not stored.
 */
#include "scan/standard/word_index.h"

#include <algorithm>

#include "scan/standard/unicode_words.h"
#include "scan/standard/word_measures.h"

namespace veltrana {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

TWordIndex::TWordIndex(const TStandardAnalysis& analysis) : analysis_(analysis) {
    const std::vector<TStandardSentence>& sentences = analysis.Sentences;
    // Words outside every sentence (there should be none) get stretches of
    // their own, numbered after the sentences.
    auto looseStretch = static_cast<uint32_t>(sentences.size());
    // One splitter and one span buffer serve all blocks, as Split replaces the buffer's contents.
    // Making the splitter can throw, and so can this constructor.
    TWordSplitter splitter;
    std::vector<TWordSpan> spans;
    // Only moves forward, through all blocks, so the sentences must be ordered by block and then
    // by offset.
    size_t s = 0;
    uint32_t line = 1;
    const std::vector<TTextBlock>& blocks = analysis.Text.Blocks;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const std::string_view text = blocks[b].Text;
        splitter.Split(text, spans);
        while (s < sentences.size() && sentences[s].Block < b) ++s;
        uint32_t lineBreaksBefore = 0;
        size_t counted = 0;  // bytes of text searched for line breaks
        for (const TWordSpan& span : spans) {
            while (s < sentences.size() && sentences[s].Block == b && sentences[s].End <= span.Begin) ++s;
            // The loop above has passed every sentence ending at or before the word, so only its
            // start is left to test. With a sentence at [10, 20), a word at 20 is no longer in it.
            const bool inSentence = s < sentences.size() && sentences[s].Block == b && sentences[s].Begin <= span.Begin;
            // Counts only the stretch since the previous word, so no byte is searched twice here.
            lineBreaksBefore +=
                static_cast<uint32_t>(std::count(text.begin() + counted, text.begin() + span.Begin, '\n'));
            counted = span.Begin;
            words_.push_back({.Form = AddForm(FoldWord(text.substr(span.Begin, span.End - span.Begin))),
                              .Block = static_cast<uint32_t>(b),
                              .Stretch = inSentence ? static_cast<uint32_t>(s) : looseStretch++,
                              .Line = line + lineBreaksBefore,
                              .Begin = span.Begin,
                              .End = span.End});
        }
        line += 1 + static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
    }
}

uint32_t TWordIndex::AddForm(std::string folded) {
    const auto found = formNumbers_.find(std::string_view(folded));
    if (found != formNumbers_.end()) return found->second;
    // The number is the form's index in forms_, so both containers must grow together: "old man
    // old" gives 0, 1, 0.
    const auto number = static_cast<uint32_t>(forms_.size());
    forms_.push_back(folded);
    formNumbers_.emplace(std::move(folded), number);
    return number;
}

std::optional<uint32_t> TWordIndex::FormOf(std::string_view folded) const {
    const auto found = formNumbers_.find(folded);
    if (found == formNumbers_.end()) return std::nullopt;
    return found->second;
}

std::string_view TWordIndex::WordText(size_t k) const {
    const TIndexedWord& w = words_[k];
    // The view points into the analysis' text, not the index. k must be below the number of words;
    // it is not checked.
    return std::string_view(analysis_.Text.Blocks[w.Block].Text).substr(w.Begin, w.End - w.Begin);
}

std::string TWordIndex::BlockSpanText(uint32_t block, uint32_t begin, uint32_t end) const {
    const std::string_view text = std::string_view(analysis_.Text.Blocks[block].Text).substr(begin, end - begin);
    std::string collapsed;
    collapsed.reserve(text.size());
    bool space = false;
    for (char c : text) {
        if (IsSpace(c)) {
            space = true;
            continue;
        }
        // A space is written only once another character follows, which trims both ends: " a \n b
        // " becomes "a b".
        if (space && !collapsed.empty()) collapsed += ' ';
        space = false;
        collapsed += c;
    }
    return collapsed;
}

// Empty when the query holds no letter or digit. Each call makes its own splitter, which can
// throw.
std::vector<std::string> FoldedQueryWords(std::string_view query) {
    TWordSplitter splitter;
    std::vector<TWordSpan> spans;
    splitter.Split(query, spans);
    std::vector<std::string> folded;
    folded.reserve(spans.size());
    for (const TWordSpan& span : spans) folded.push_back(FoldWord(query.substr(span.Begin, span.End - span.Begin)));
    return folded;
}

}  // namespace veltrana
