#include "scan/standard/word_measures.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "scan/standard/english_syllables.h"
#include "scan/standard/utf8_walk.h"

namespace veltrana {

namespace {

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The ASCII letter that spells an accented Latin letter's sound for the
// English rules ("café", "naïve"), 'x' for any other letter.
char BaseLetter(char32_t cp) {
    static constexpr std::u32string_view kAccented[] = {U"àáâãäåāă", U"èéêëēėęě", U"ìíîïīį",
                                                        U"òóôõöøō",  U"ùúûüūů",   U"ýÿ"};
    static constexpr char kBase[] = {'a', 'e', 'i', 'o', 'u', 'y'};
    for (size_t k = 0; k < std::size(kAccented); ++k) {
        if (kAccented[k].find(cp) != std::u32string_view::npos) return kBase[k];
    }
    return 'x';
}

// The syllables of one part of an English word.
int EnglishPartSyllables(const std::string& part, bool hasLetter) {
    if (!hasLetter) return 1;
    return EnglishSyllables(part);
}

}  // namespace

std::string FoldWord(std::string_view utf8) {
    std::string folded;
    if (IsAscii(utf8)) {
        folded.assign(utf8);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
        }
        return folded;
    }
    icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())))
        .foldCase()
        .findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x2019)), icu::UnicodeString(u'\''))
        .toUTF8String(folded);
    return folded;
}

int WordLetters(std::string_view utf8) {
    int letters = 0;
    char32_t cp = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        pos += CodePointAt(utf8, pos, cp);
        if (u_isalnum(static_cast<UChar32>(cp))) ++letters;
    }
    return letters;
}

int WordSyllables(std::string_view folded, TLanguage) {
    int syllables = 0;
    std::string part;
    bool hasLetter = false;
    const auto flush = [&] {
        if (!part.empty()) syllables += EnglishPartSyllables(part, hasLetter);
        part.clear();
        hasLetter = false;
    };
    char32_t cp = 0;
    for (size_t pos = 0, step = 0; pos < folded.size(); pos += step) {
        step = CodePointAt(folded, pos, cp);
        if (cp >= 'a' && cp <= 'z') {
            part += static_cast<char>(cp);
            hasLetter = true;
        } else if (cp == '\'' && !part.empty()) {
            part += '\'';
        } else if (u_isdigit(static_cast<UChar32>(cp))) {
            if (hasLetter) flush();
            part += '0';
        } else if (u_isalpha(static_cast<UChar32>(cp))) {
            part += BaseLetter(cp);
            hasLetter = true;
        } else {
            flush();
        }
    }
    flush();
    return syllables;
}

}  // namespace veltrana
