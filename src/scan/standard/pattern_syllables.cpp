#include "scan/standard/pattern_syllables.h"

#include <hyphen.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "scan/standard/utf8_walk.h"

namespace veltrana {

namespace {

// The patterns' files in VELTRANA_HYPHEN_DIR, by language (none for
// English, which has its dictionary).
constexpr std::array<const char*, kLanguages.size()> kPatternFiles = {
    nullptr, "hyph_de_DE.dic", "hyph_fr.dic", "hyph_es_ES.dic", "hyph_it_IT.dic", "hyph_nl_NL.dic"};

// The loaded patterns of each language, loaded on its first word (the
// German file takes seconds) and kept for the life of the program; nullptr
// when the file is missing.
HyphenDict* Patterns(TLanguage language) {
    static std::array<std::once_flag, kLanguages.size()> once;
    static std::array<HyphenDict*, kLanguages.size()> loaded{};
    const size_t k = static_cast<size_t>(language);
    std::call_once(once[k], [k] {
        if (kPatternFiles[k])
            loaded[k] = hnj_hyphen_load((std::string(VELTRANA_HYPHEN_DIR) + "/" + kPatternFiles[k]).c_str());
    });
    return loaded[k];
}

bool IsIn(std::u32string_view set, char32_t cp) {
    return set.find(cp) != std::u32string_view::npos;
}

std::u32string_view Vowels(TLanguage language) {
    switch (language) {
        case TLanguage::German:
            return U"aeiouyäöü";
        case TLanguage::French:
            return U"aeiouyàâäéèêëîïôöûùüÿœæ";
        case TLanguage::Spanish:
            return U"aeiouáéíóúü";
        case TLanguage::Italian:
            return U"aeiouàèéìíîòóùú";
        case TLanguage::Dutch:
            return U"aeiouyáéíóúàèëïöüäâêôû";
        case TLanguage::English:
            break;
    }
    return U"aeiouy";
}

// Whether two vowels side by side are two syllables: in Spanish and
// Italian two strong vowels ("le-er", "po-e-ta") or a stressed weak one
// ("dí-a"); in Dutch and French a vowel with a diaeresis ("ge-ïnd",
// "na-ïf").
bool IsHiatus(TLanguage language, char32_t first, char32_t second) {
    switch (language) {
        case TLanguage::Spanish:
        case TLanguage::Italian: {
            constexpr std::u32string_view kStrong = U"aeoáéóàèò";
            constexpr std::u32string_view kStressedWeak = U"íúìù";
            return (IsIn(kStrong, first) && IsIn(kStrong, second)) || IsIn(kStressedWeak, first) ||
                   IsIn(kStressedWeak, second);
        }
        case TLanguage::Dutch:
        case TLanguage::French:
            return IsIn(U"ëïü", second) && first != 'o' && first != 'g';
        case TLanguage::German:
        case TLanguage::English:
            break;
    }
    return false;
}

// The vowel groups of a piece of a word.
int VowelGroups(const std::u32string& piece, TLanguage language) {
    const std::u32string_view vowels = Vowels(language);
    int groups = 0;
    for (size_t k = 0; k < piece.size(); ++k) {
        bool vowel = IsIn(vowels, piece[k]);
        // Dutch "ij" is one vowel.
        if (language == TLanguage::Dutch && piece[k] == 'j' && k > 0 && piece[k - 1] == 'i') vowel = true;
        if (!vowel) continue;
        const bool follows =
            k > 0 && (IsIn(vowels, piece[k - 1]) ||
                      (language == TLanguage::Dutch && piece[k - 1] == 'j' && k > 1 && piece[k - 2] == 'i'));
        if (!follows || IsHiatus(language, piece[k - 1], piece[k])) ++groups;
    }
    return groups;
}

// Where the patterns allow a hyphen: after[k] is true when one may stand
// after the code point at k. All false without patterns or for a word the
// patterns' encoding cannot hold.
std::vector<bool> HyphenPoints(const std::u32string& word, const std::string& utf8, TLanguage language) {
    std::vector<bool> after(word.size(), false);
    HyphenDict* dict = Patterns(language);
    if (!dict || word.size() < 2) return after;
    // The patterns' own encoding: UTF-8, or ISO 8859-1 for the German and
    // Dutch files; the hyphen marks are per byte of it.
    std::string encoded;
    std::vector<size_t> codePointOfByte;
    if (dict->utf8) {
        encoded = utf8;
        char32_t cp = 0;
        for (size_t pos = 0, k = 0; pos < utf8.size(); ++k) {
            const size_t step = CodePointAt(utf8, pos, cp);
            codePointOfByte.insert(codePointOfByte.end(), step, k);
            pos += step;
        }
    } else {
        for (size_t k = 0; k < word.size(); ++k) {
            if (word[k] > 0xFF) return after;
            encoded += static_cast<char>(word[k]);
            codePointOfByte.push_back(k);
        }
    }
    constexpr size_t kHyphensRoom = 5;  // the room libhyphen asks for beyond the word
    std::vector<char> hyphens(encoded.size() + kHyphensRoom, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    // The smallest distances from the ends: every syllable counts, not only
    // those a typesetter would break at.
    constexpr int kAnyDistance = 1;
    if (hnj_hyphen_hyphenate3(dict, encoded.data(), static_cast<int>(encoded.size()), hyphens.data(), nullptr, &rep,
                              &pos, &cut, kAnyDistance, kAnyDistance, kAnyDistance, kAnyDistance) == 0) {
        for (size_t b = 0; b + 1 < encoded.size(); ++b) {
            if ((hyphens[b] - '0') % 2 == 1) after[codePointOfByte[b]] = true;
        }
    }
    if (rep) {
        for (size_t b = 0; b < encoded.size(); ++b) free(rep[b]);
        free(rep);
    }
    free(pos);
    free(cut);
    return after;
}

}  // namespace

int PatternSyllables(std::string_view folded, TLanguage language) {
    std::u32string word;
    char32_t cp = 0;
    for (size_t pos = 0; pos < folded.size();) {
        pos += CodePointAt(folded, pos, cp);
        word += cp;
    }
    const std::vector<bool> after = HyphenPoints(word, std::string(folded), language);
    int syllables = 0;
    std::u32string piece;
    for (size_t k = 0; k < word.size(); ++k) {
        piece += word[k];
        if (after[k] || k + 1 == word.size()) {
            syllables += VowelGroups(piece, language);
            piece.clear();
        }
    }
    return std::max(1, syllables);
}

}  // namespace veltrana
