#include "analysis/readability.h"

#include <array>

namespace veltrana {

namespace {

enum : uint8_t { kBlanked = 1, kVowel = 2, kSentenceMark = 4, kSpecial = 8 };

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> c{};
    for (unsigned char b : std::string_view(",/{}[]|\\=+)(*^~#@\"")) c[b] |= kBlanked;
    for (unsigned char b : std::string_view("aeiouyAEIOUY")) c[b] |= kVowel;
    for (unsigned char b : std::string_view(".!?;:")) c[b] |= kSentenceMark;
    // Characters with a rule of their own besides being counted.
    for (unsigned char b : std::string_view(" \r\n0123456789")) c[b] |= kSpecial;
    return c;
}

constexpr std::array<uint8_t, 256> kClass = MakeClasses();

inline bool Is(char ch, uint8_t cls) {
    return (kClass[static_cast<unsigned char>(ch)] & cls) != 0;
}

}  // namespace

TReadibility ResetStats() {
    TReadibility stats;
    stats.Readability = "(unknown)";
    return stats;
}

std::string RateReadingAge(double readingAge) {
    // Everything below 6 is a primer: the bands leave no gap between 5 and 6.
    std::string category = "Primer";
    if (readingAge >= 6) category = "Children's story";
    if (readingAge >= 8) category = "Young adult fiction";
    if (readingAge >= 12) category = "Adult fiction";
    if (readingAge >= 14) category = "News article";
    if (readingAge >= 16) category = "High school essay";
    if (readingAge >= 18) category = "College thesis";
    return category;
}

TReadibility ScanStatistics(std::string& text, bool isLBSentence) {
    TReadibility stats = ResetStats();
    const int64_t n = static_cast<int64_t>(text.size());
    char* t = text.data();
    int32_t chars = 0, words = 0, sentences = 0, syllables = 0;

    // Positions are 0-based here: i visits 0 .. n-12, so t[i + 1] never goes
    // past the eleventh byte from the end and the last ten bytes are only
    // room for the look-ahead.
    for (int64_t i = 0; i + 11 < n; ++i) {
        if (Is(t[i + 1], kBlanked)) t[i + 1] = ' ';
        // Most characters are consonants and other plain characters: they
        // are only counted.
        if (kClass[static_cast<unsigned char>(t[i])] == 0) {
            ++chars;
            continue;
        }
        if (Is(t[i], kBlanked)) t[i] = ' ';
        if (t[i] == '\n' && !isLBSentence) t[i] = ' ';
        if (t[i] == '\r') t[i] = ' ';
        // A point inside a number or an abbreviation, or right before a line
        // break, ends no sentence.
        if (t[i] == '.' && t[i + 1] != ' ') t[i] = ' ';

        const char c = t[i];
        const char next = t[i + 1];
        if (Is(c, kSentenceMark) && next == ' ') ++sentences;
        if (c == '\n') ++sentences;
        if (c == ' ' && next != ' ') ++words;
        if (Is(c, kVowel)) {
            if (!Is(next, kVowel)) ++syllables;
            if (c == 'e' || c == 'E') {
                if (next == 's' || next == 'S') --syllables;
                if (next == 'd' || next == 'D') --syllables;
                if (next == ' ' && (i == 0 || (t[i - 1] != 'l' && t[i - 1] != 'L'))) --syllables;
            }
        }
        if (c == '0' || c == '7') {
            syllables += 2;
        } else if (c >= '1' && c <= '9') {
            syllables += 1;
        }
        if (c != ' ') ++chars;
    }
    text.clear();
    text.shrink_to_fit();

    stats.Chars = chars;
    stats.Words = words;
    stats.Sentences = sentences;
    stats.Syllables = syllables;
    if (sentences != 0 && words != 0) {
        // The quotients are stored as doubles first; the two formulas then
        // run in extended precision on the stored values.
        stats.WordsPerSentence = static_cast<double>(static_cast<long double>(words) / sentences);
        stats.CharsPerWord = static_cast<double>(static_cast<long double>(chars) / words);
        stats.SyllablesPerWord = static_cast<double>(static_cast<long double>(syllables) / words);
        const long double wps = stats.WordsPerSentence;
        const long double spw = stats.SyllablesPerWord;
        stats.ReadingAge = static_cast<double>(0.39L * wps + 11.8L * spw - 6.59L);
        stats.GradeLevel = static_cast<double>(0.39L * wps + 11.8L * spw - 10.59L);
        stats.Readability = RateReadingAge(stats.ReadingAge);
    }
    return stats;
}

}  // namespace veltrana
