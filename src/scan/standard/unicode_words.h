// The words of a UTF-8 text by Unicode word segmentation (ICU's word break
// iterator, UAX #29): a word is a segment holding a letter or a digit.
// Contractions ("don't", "don’t") are one segment already; hyphenated
// compounds ("well-known") are joined into one word, and so is a URL or an
// e-mail address. Offsets are byte offsets into the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace veltrana {

struct TWordSpan {
    uint32_t Begin = 0;
    uint32_t End = 0;  // one past the word's last byte

    bool operator==(const TWordSpan&) const = default;
};

class TWordSplitter {
  public:
    // Throws std::runtime_error when ICU cannot make its break iterator.
    TWordSplitter();
    ~TWordSplitter();
    TWordSplitter(const TWordSplitter&) = delete;
    TWordSplitter& operator=(const TWordSplitter&) = delete;

    // The words of utf8 in order, replacing the contents of words. An ASCII
    // text is segmented by the rules of UAX #29 for ASCII here, which is
    // several times faster than ICU and gives the same words.
    void Split(std::string_view utf8, std::vector<TWordSpan>& words);

    // The same through ICU, whatever the text.
    void SplitByIcu(std::string_view utf8, std::vector<TWordSpan>& words);

  private:
    struct TIcu;
    std::unique_ptr<TIcu> icu_;
};

}  // namespace veltrana
