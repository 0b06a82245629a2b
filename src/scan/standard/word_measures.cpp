/*
 * Folds words for comparison and measures them in letters and syllables. Each function handles
 * plain ASCII directly or steps through code points, so an accented letter counts once whatever
 * its bytes. WordSyllables expects a word already folded by FoldWord, cuts it into runs of letters
 * and numbers, and passes each run of letters to the rules of its language.
 */
#include "scan/standard/word_measures.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "scan/standard/english_syllables.h"
#include "scan/standard/pattern_syllables.h"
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
    // Runs parallel to kAccented: the row that holds the letter picks the base at the same index,
    // so a new row needs its letter here. The rows are lower case only, as the words come folded.
    static constexpr char kBase[] = {'a', 'e', 'i', 'o', 'u', 'y'};
    for (size_t k = 0; k < std::size(kAccented); ++k) {
        if (kAccented[k].find(cp) != std::u32string_view::npos) return kBase[k];
    }
    return 'x';
}

// The syllables of one part of a word: its letters (a number is one
// syllable).
int PartSyllables(const std::string& letters, TLanguage language) {
    if (language != TLanguage::English) {
        // "l'homme", "dell'anno": the patterns read letters only.
        std::string plain = letters;
        std::erase(plain, '\'');
        return PatternSyllables(plain, language);
    }
    // The English rules read ASCII: an accented letter is its base letter.
    std::string ascii;
    char32_t cp = 0;
    for (size_t pos = 0; pos < letters.size();) {
        pos += CodePointAt(letters, pos, cp);
        // Adds exactly one character per code point, so "café", five bytes long, becomes the four
        // letters "cafe".
        ascii += cp < 0x80 ? static_cast<char>(cp) : BaseLetter(cp);
    }
    return EnglishSyllables(ascii);
}

}  // namespace

std::string FoldWord(std::string_view utf8) {
    std::string folded;
    if (IsAscii(utf8)) {
        folded.assign(utf8);
        for (char& c : folded) {
            // Upper and lower case differ in this one bit: 'A' is 0x41, 'a' is 0x61.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
        }
        return folded;
    }
    // Full folding can change the number of letters ("Straße" becomes "strasse"), so offsets into
    // the result do not fit the original. The curly apostrophe becomes a plain one, giving "don’t"
    // and "don't" the same form.
    icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())))
        .foldCase()
        .findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x2019)), icu::UnicodeString(u'\''))
        .toUTF8String(folded);
    return folded;
}

int WordLetters(std::string_view utf8) {
    int letters = 0;
    if (IsAscii(utf8)) {
        // Each test adds 0 or 1, so "don't" has 4 letters and "well-known" 9.
        for (char c : utf8) letters += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        return letters;
    }
    char32_t cp = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        pos += CodePointAt(utf8, pos, cp);
        if (u_isalnum(static_cast<UChar32>(cp))) ++letters;
    }
    return letters;
}

int WordSyllables(std::string_view folded, TLanguage language) {
    int syllables = 0;
    std::string part;
    bool number = false;
    // Closes the open run, of which there is at most one, since a change between letters and
    // digits flushes first. With nothing open it adds nothing, so repeated punctuation is
    // harmless.
    const auto flush = [&] {
        if (number) syllables += 1;
        if (!part.empty()) syllables += PartSyllables(part, language);
        part.clear();
        number = false;
    };
    char32_t cp = 0;
    for (size_t pos = 0, step = 0; pos < folded.size(); pos += step) {
        step = CodePointAt(folded, pos, cp);
        // An apostrophe stays inside a run of letters but cannot start one.
        if (u_isalpha(static_cast<UChar32>(cp)) || (cp == '\'' && !part.empty())) {
            if (number) flush();
            part.append(folded.substr(pos, step));
        } else if (u_isdigit(static_cast<UChar32>(cp))) {
            if (!part.empty()) flush();
            // A run of digits is one syllable whatever its length: "1984" gives 1, while "3.14"
            // gives 2, as the point ends the first run.
            number = true;
        } else {
            flush();
        }
    }
    // The last run has no character after it to close it.
    flush();
    return syllables;
}

}  // namespace veltrana
