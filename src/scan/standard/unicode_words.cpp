#include "scan/standard/unicode_words.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <stdexcept>

#include "scan/standard/utf8_walk.h"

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
    if (text.find("://") == std::string_view::npos && text.find("www.") == std::string_view::npos &&
        text.find('@') == std::string_view::npos)
        return;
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

bool HasLetterOrDigit(std::string_view utf8) {
    char32_t cp = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        pos += CodePointAt(utf8, pos, cp);
        if (u_isalnum(static_cast<UChar32>(cp))) return true;
    }
    return false;
}

bool IsAsciiText(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The word break classes of UAX #29 that ASCII characters have, as ICU's
// rules give them: ":" has none, "@" is a letter (but no letter of a word's
// own).
enum class TWordClass : uint8_t { Other, Letter, Numeric, ExtendNumLet, MidNumLet, MidNum };

TWordClass ClassOf(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@') return TWordClass::Letter;
    if (c >= '0' && c <= '9') return TWordClass::Numeric;
    switch (c) {
        case '_':
            return TWordClass::ExtendNumLet;
        case '.':
        case '\'':
            return TWordClass::MidNumLet;
        case ',':
        case ';':
            return TWordClass::MidNum;
        default:
            return TWordClass::Other;
    }
}

bool IsWordChar(TWordClass c) {
    return c == TWordClass::Letter || c == TWordClass::Numeric || c == TWordClass::ExtendNumLet;
}

// The segments of ASCII text that hold a letter or a digit, by the rules
// WB5 to WB13b of UAX #29: letters, digits and "_" run together; a letter,
// "." or "'" and a letter ("e.g", "don't") are one segment, and so are a
// digit, ",", ";", "." or "'" and a digit ("3.14", "1,000").
void SplitAscii(std::string_view text, std::vector<TWordSpan>& words) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (!IsWordChar(ClassOf(text[i]))) {
            ++i;
            continue;
        }
        const size_t begin = i;
        bool hasLetterOrDigit = false;
        while (i < n) {
            const TWordClass here = ClassOf(text[i]);
            if (IsWordChar(here)) {
                hasLetterOrDigit = hasLetterOrDigit || (here != TWordClass::ExtendNumLet && text[i] != '@');
                ++i;
                continue;
            }
            const TWordClass before = ClassOf(text[i - 1]);
            const TWordClass after = i + 1 < n ? ClassOf(text[i + 1]) : TWordClass::Other;
            const bool midLetter =
                here == TWordClass::MidNumLet && before == TWordClass::Letter && after == TWordClass::Letter;
            const bool midNum = (here == TWordClass::MidNum || here == TWordClass::MidNumLet) &&
                                before == TWordClass::Numeric && after == TWordClass::Numeric;
            if (!midLetter && !midNum) break;
            i += 2;
        }
        if (hasLetterOrDigit) words.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(i)});
    }
}

// Joins two words with a hyphen between them into one compound.
void JoinCompounds(std::string_view text, std::vector<TWordSpan>& words) {
    size_t kept = 0;
    for (size_t k = 0; k < words.size(); ++k) {
        if (kept > 0 && IsJoiningHyphen(text.substr(words[kept - 1].End, words[k].Begin - words[kept - 1].End))) {
            words[kept - 1].End = words[k].End;
        } else {
            words[kept++] = words[k];
        }
    }
    words.resize(kept);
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
    if (!IsAsciiText(utf8)) {
        SplitByIcu(utf8, words);
        return;
    }
    words.clear();
    SplitAscii(utf8, words);
    JoinCompounds(utf8, words);
    JoinAddresses(utf8, words);
}

void TWordSplitter::SplitByIcu(std::string_view utf8, std::vector<TWordSpan>& words) {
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
        // ICU also counts a run of connectors ("__") as a word; a word needs
        // a letter or a digit.
        if (!HasLetterOrDigit(utf8.substr(begin, end - begin))) continue;
        words.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end)});
    }
    JoinCompounds(utf8, words);
    JoinAddresses(utf8, words);
}

}  // namespace veltrana
