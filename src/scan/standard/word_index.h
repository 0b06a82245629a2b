// The words of a standard analysis, indexed once for the word study (the
// concordance and the repeated phrases): every word in document order with
// its case-folded form (as a number into the index's vocabulary), its block,
// its sentence and its line. A block that holds no sentences (a heading, a
// table cell) is one stretch of its own, as the analysis gives it.
//
// The line of a word is its line in the structured text with its blocks
// joined by line breaks: block k starts a line, and each "\n" inside a block
// starts another. Lines count from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/standard/standard_analysis.h"

namespace veltrana {

struct TIndexedWord {
    uint32_t Form = 0;     // the folded form's number, see TWordIndex::Form
    uint32_t Block = 0;    // index in the structured text's blocks
    uint32_t Stretch = 0;  // the sentence (or sentence-less block) the word is in; equal for the words of one
    uint32_t Line = 0;
    uint32_t Begin = 0;  // byte offsets in the block's text
    uint32_t End = 0;
};

class TWordIndex {
  public:
    // analysis must outlive the index.
    explicit TWordIndex(const TStandardAnalysis& analysis);

    const TStandardAnalysis& Analysis() const { return analysis_; }
    std::span<const TIndexedWord> Words() const { return words_; }
    // The folded form of number form.
    std::string_view Form(uint32_t form) const { return forms_[form]; }
    size_t FormCount() const { return forms_.size(); }
    // The number of a folded form, none when no word of the text has it.
    std::optional<uint32_t> FormOf(std::string_view folded) const;

    // The text of word k as the document gives it.
    std::string_view WordText(size_t k) const;
    // The text of block from byte begin to end, runs of white space (line
    // breaks too) made one space and the ends trimmed.
    std::string BlockSpanText(uint32_t block, uint32_t begin, uint32_t end) const;

  private:
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    uint32_t AddForm(std::string folded);

    const TStandardAnalysis& analysis_;
    std::vector<TIndexedWord> words_;
    std::vector<std::string> forms_;
    std::unordered_map<std::string, uint32_t, THash, std::equal_to<>> formNumbers_;
};

// The folded words of a query typed by the user ("Old  man" gives "old",
// "man"), split as the text's words are.
std::vector<std::string> FoldedQueryWords(std::string_view query);

}  // namespace veltrana
