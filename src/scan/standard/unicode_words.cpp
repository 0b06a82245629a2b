#include "scan/standard/unicode_words.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <stdexcept>

namespace veltrana {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t';
}

// A hyphen between two words makes them one compound: "-", U+2010, U+2011.
bool IsJoiningHyphen(std::string_view between) {
    return between == "-" || between == "\xE2\x80\x90" || between == "\xE2\x80\x91";
}

// A run of text between spaces that reads as one address: a URL or an
// e-mail address.
bool IsAddress(std::string_view chunk) {
    if (chunk.find("://") != std::string_view::npos || chunk.starts_with("www.")) return true;
    const size_t at = chunk.find('@');
    return at != std::string_view::npos && at > 0 && chunk.find('.', at) != std::string_view::npos;
}

// Joins the words inside each address of text into one word.
void JoinAddresses(std::string_view text, std::vector<TWordSpan>& words) {
    if (text.find_first_of(":@w") == std::string_view::npos) return;
    std::vector<TWordSpan> joined;
    joined.reserve(words.size());
    size_t k = 0;
    while (k < words.size()) {
        size_t chunkBegin = words[k].Begin;
        while (chunkBegin > 0 && !IsSpace(text[chunkBegin - 1])) --chunkBegin;
        size_t chunkEnd = words[k].End;
        while (chunkEnd < text.size() && !IsSpace(text[chunkEnd])) ++chunkEnd;
        TWordSpan word = words[k++];
        if (IsAddress(text.substr(chunkBegin, chunkEnd - chunkBegin))) {
            while (k < words.size() && words[k].Begin < chunkEnd) word.End = words[k++].End;
        }
        joined.push_back(word);
    }
    words.swap(joined);
}

}  // namespace

struct TWordSplitter::TIcu {
    std::unique_ptr<icu::BreakIterator> Iterator;
    UText* Text = nullptr;
};

TWordSplitter::TWordSplitter() : icu_(std::make_unique<TIcu>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu_->Iterator.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !icu_->Iterator) throw std::runtime_error("no Unicode word break iterator");
}

TWordSplitter::~TWordSplitter() {
    if (icu_->Text) utext_close(icu_->Text);
}

void TWordSplitter::Split(std::string_view utf8, std::vector<TWordSpan>& words) {
    words.clear();
    UErrorCode status = U_ZERO_ERROR;
    // Reopening the same UText keeps its storage.
    icu_->Text = utext_openUTF8(icu_->Text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return;
    icu::BreakIterator& it = *icu_->Iterator;
    it.setText(icu_->Text, status);
    if (U_FAILURE(status)) return;
    int32_t begin = it.first();
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; begin = end, end = it.next()) {
        // Segments of letters, digits, kana and ideographs have a status of
        // UBRK_WORD_NUMBER or above; spaces and punctuation UBRK_WORD_NONE.
        if (it.getRuleStatus() < UBRK_WORD_NUMBER) continue;
        const TWordSpan word{static_cast<uint32_t>(begin), static_cast<uint32_t>(end)};
        if (!words.empty() && IsJoiningHyphen(utf8.substr(words.back().End, word.Begin - words.back().End))) {
            words.back().End = word.End;
        } else {
            words.push_back(word);
        }
    }
    JoinAddresses(utf8, words);
}

}  // namespace veltrana
