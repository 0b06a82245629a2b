#include "scan/standard/english_syllable_rules.h"

#include <array>
#include <string>

namespace veltrana {

namespace {

bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

// "y" before a vowel is a consonant ("yes", "player", "beyond").
bool IsVowelAt(std::string_view w, size_t i) {
    if (w[i] != 'y') return IsVowel(w[i]);
    return i + 1 >= w.size() || !IsVowel(w[i + 1]);
}

bool EndsWith(std::string_view w, std::string_view tail) {
    return w.size() >= tail.size() && w.substr(w.size() - tail.size()) == tail;
}

// Vowel pairs read as two syllables ("cre-ate", "li-on", "flu-id").
constexpr std::array kSplitPairs = {"ia", "io", "eo", "ua", "uo", "iu", "ii", "oe", "ea", "ui", "ao", "eu", "ie"};

// Pairs of kSplitPairs that are one syllable before these letters or at the
// end (the "-tion" of "nation", "-cial", "-ea-" of "head", "-ie" of "pie").
bool PairIsOne(std::string_view w, size_t i) {
    const std::string_view pair = w.substr(i, 2);
    const std::string_view after = w.substr(i + 2);
    const char before = i > 0 ? w[i - 1] : ' ';
    if (pair == "io" || pair == "ia" || pair == "iu") {
        // -tion, -sion, -cial, -tial, -cious, -gion: one syllable.
        if (before == 't' || before == 's' || before == 'c' || before == 'x' || before == 'g') return true;
        return false;
    }
    if (pair == "ea") return !(after.empty() || after == "l" || after == "ls" || after.starts_with("te"));
    if (pair == "ie") return !(after == "t" || after == "r" || after == "st" || after.starts_with("nt"));
    if (pair == "ui")
        return before == 'q' || before == 'g' || after.starts_with("t") || after.starts_with("ld") ||
               after.starts_with("ce") || after.starts_with("s");
    if (pair == "eu") return true;
    if (pair == "oe") return after.empty() || after == "s" || after.starts_with("s");
    if (pair == "ua" || pair == "uo") return before == 'q' || before == 'g';
    if (pair == "eo") return before == 'g' && !after.empty();
    return false;
}

int VowelGroups(std::string_view w) {
    int groups = 0;
    size_t i = 0;
    while (i < w.size()) {
        if (!IsVowelAt(w, i)) {
            ++i;
            continue;
        }
        ++groups;
        size_t j = i + 1;
        while (j < w.size() && IsVowelAt(w, j)) {
            const std::string_view pair = w.substr(j - 1, 2);
            bool split = false;
            for (const char* p : kSplitPairs) split = split || pair == p;
            if (split && !PairIsOne(w, j - 1)) ++groups;
            ++j;
        }
        i = j;
    }
    return groups;
}

bool IsConsonant(char c) {
    return c >= 'a' && c <= 'z' && !IsVowel(c);
}

// The word's syllables without the suffix rules.
int StemSyllables(std::string_view w) {
    int count = VowelGroups(w);
    const size_t n = w.size();
    if (n >= 3 && count > 1) {
        const char last = w[n - 1], before = w[n - 2];
        if (last == 'e' && !IsVowel(before)) {
            // A final -le after a consonant is a syllable ("ta-ble"); other
            // final e's are silent ("make", "whole").
            const bool syllabicLe = before == 'l' && IsConsonant(w[n - 3]) && w[n - 3] != 'l';
            if (!syllabicLe) --count;
        } else if (EndsWith(w, "es") && n >= 4) {
            const char stem = w[n - 3];
            const bool sounded = stem == 's' || stem == 'x' || stem == 'z' || stem == 'c' || stem == 'g' ||
                                 EndsWith(w.substr(0, n - 2), "ch") || EndsWith(w.substr(0, n - 2), "sh") ||
                                 (stem == 'l' && IsConsonant(w[n - 4]) && w[n - 4] != 'l') || IsVowel(stem);
            if (!sounded) --count;
        } else if (EndsWith(w, "ed") && n >= 4) {
            const char stem = w[n - 3];
            const bool sounded = stem == 't' || stem == 'd' || IsVowel(stem) ||
                                 (stem == 'l' && IsConsonant(w[n - 4]) && w[n - 4] != 'l');
            if (!sounded) --count;
        }
    }
    return count;
}

// Suffixes that add their own syllables and leave the stem's silent e
// silent ("love-ly", "hope-ful", "move-ment").
struct TSuffix {
    std::string_view Text;
    int Syllables;
};
constexpr std::array kSuffixes = {
    TSuffix{"fully", 2}, TSuffix{"ments", 1}, TSuffix{"ment", 1}, TSuffix{"ness", 1},
    TSuffix{"less", 1},  TSuffix{"ful", 1},   TSuffix{"ly", 1},
};

}  // namespace

int EnglishRuleSyllables(std::string_view word) {
    std::string w;
    w.reserve(word.size());
    for (char c : word) {
        if (c >= 'a' && c <= 'z') w += c;
    }
    if (w.empty()) return 0;
    for (const TSuffix& s : kSuffixes) {
        if (w.size() > s.Text.size() + 2 && EndsWith(w, s.Text)) {
            const std::string_view stem = std::string_view(w).substr(0, w.size() - s.Text.size());
            if (VowelGroups(stem) == 0) break;
            return std::max(1, StemSyllables(stem)) + s.Syllables;
        }
    }
    return std::max(1, StemSyllables(w));
}

}  // namespace veltrana
