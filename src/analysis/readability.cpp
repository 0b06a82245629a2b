#include "analysis/readability.h"

#include <algorithm>
#include <array>

namespace veltrana {

namespace {

enum : uint8_t { kBlanked = 1, kVowel = 2, kSentenceMark = 4 };

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> c{};
    for (unsigned char b : std::string_view(",/{}[]|\\=+)(*^~#@\"")) c[b] |= kBlanked;
    for (unsigned char b : std::string_view("aeiouyAEIOUY")) c[b] |= kVowel;
    for (unsigned char b : std::string_view(".!?;:")) c[b] |= kSentenceMark;
    return c;
}

constexpr std::array<uint8_t, 256> kClass = MakeClasses();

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

namespace {

// What one visited position adds to the counts, given the character there
// and the character after it, both as the earlier steps left them. One byte:
// bit 0 a character, bit 1 a word start, bit 2 a sentence end, bits 3-4 the
// syllables (0 to 2), bit 5 an "e" before a space, which takes a syllable
// back unless an "l" stands before it.
enum : uint8_t { kCountsChar = 1, kCountsWord = 2, kCountsSentence = 4, kSyllableShift = 3, kEBeforeSpace = 32 };

constexpr uint8_t StepEffect(unsigned char c, unsigned char next, bool isLBSentence) {
    auto is = [](unsigned char ch, uint8_t cls) { return (kClass[ch] & cls) != 0; };
    if (is(c, kBlanked)) c = ' ';
    if (c == '\n' && !isLBSentence) c = ' ';
    if (c == '\r') c = ' ';
    // A point inside a number or an abbreviation, or right before a line
    // break, ends no sentence.
    if (c == '.' && next != ' ') c = ' ';
    uint8_t effect = 0;
    if ((is(c, kSentenceMark) && next == ' ') || c == '\n') effect |= kCountsSentence;
    if (c == ' ' && next != ' ') effect |= kCountsWord;
    int syllables = 0;
    if (is(c, kVowel)) {
        if (!is(next, kVowel)) ++syllables;
        if (c == 'e' || c == 'E') {
            if (next == 's' || next == 'S') --syllables;
            if (next == 'd' || next == 'D') --syllables;
            // The decrement for an "e" before a space depends on the
            // character before the "e", which the pass supplies.
            if (next == ' ') effect |= kEBeforeSpace;
        }
    }
    if (c == '0' || c == '7') {
        syllables += 2;
    } else if (c >= '1' && c <= '9') {
        syllables += 1;
    }
    effect |= static_cast<uint8_t>(syllables << kSyllableShift);
    if (c != ' ') effect |= kCountsChar;
    return effect;
}

// Bytes from 0x80 up obey no rule but being counted, so they share one row
// and column of the table: 129 classes in all.
constexpr int kClasses = 129;
using TStepTable = std::array<std::array<uint8_t, kClasses>, kClasses>;

constexpr TStepTable MakeStepTable(bool isLBSentence) {
    TStepTable table{};
    for (int c = 0; c < kClasses; ++c) {
        for (int next = 0; next < kClasses; ++next) {
            table[c][next] = StepEffect(static_cast<unsigned char>(c), static_cast<unsigned char>(next), isLBSentence);
        }
    }
    return table;
}

// The effects of every pair of characters, for each setting of the
// line-break option.
constexpr TStepTable kStepsWithBreaks = MakeStepTable(true);
constexpr TStepTable kStepsWithoutBreaks = MakeStepTable(false);

// A character's class as the scan sees it once it has been blanked.
constexpr std::array<unsigned char, 256> MakeStepClass() {
    std::array<unsigned char, 256> map{};
    for (int c = 0; c < 256; ++c) {
        map[c] = (kClass[c] & kBlanked) ? ' ' : static_cast<unsigned char>(c < 0x80 ? c : 0x80);
    }
    return map;
}
constexpr std::array<unsigned char, 256> kStepClass = MakeStepClass();

// A step's counts spread over four 16-bit lanes (characters, words,
// sentences, syllables) so that one addition adds them all.
constexpr std::array<uint64_t, 256> MakeSpread() {
    std::array<uint64_t, 256> spread{};
    for (int e = 0; e < 256; ++e) {
        spread[e] = static_cast<uint64_t>(e & kCountsChar) | (static_cast<uint64_t>((e >> 1) & 1) << 16) |
                    (static_cast<uint64_t>((e >> 2) & 1) << 32) |
                    (static_cast<uint64_t>((e >> kSyllableShift) & 3) << 48);
    }
    return spread;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

}  // namespace

TReadibility ScanStatistics(std::string& text, bool isLBSentence) {
    TReadibility stats = ScanStatistics(std::string_view(text), isLBSentence);
    // The memory stays with the text for the next reader of a text of this
    // size.
    text.clear();
    return stats;
}

TReadibility ScanStatistics(std::string_view text, bool isLBSentence) {
    TReadibility stats = ResetStats();
    const int64_t n = static_cast<int64_t>(text.size());
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    int64_t chars = 0, words = 0, sentences = 0, syllables = 0;

    // The character pass visits the positions 0 .. n-12: the character after
    // a visited one never lies in the last ten, which only give room for
    // that look-ahead. A character is blanked before it is looked at, and
    // the replacements at a position (line breaks, points) only matter for
    // that position, so the pass need not write them back: it carries the
    // current character forward instead. An "l" is never replaced, so the
    // character before an "e" can be tested as it was.
    if (n > 11) {
        const TStepTable& table = isLBSentence ? kStepsWithBreaks : kStepsWithoutBreaks;
        unsigned char current = kStepClass[t[0]];
        uint32_t beforeIsL = 0;  // position 0 has no character before it
        const int64_t last = n - 12;
        int64_t i = 0;
        while (i <= last) {
            // A lane grows by at most 2 a step: empty the lanes before they
            // can overflow.
            const int64_t stop = std::min(last, i + 16383);
            uint64_t lanes = 0;
            int32_t eTakenBack = 0;
            for (; i <= stop; ++i) {
                const unsigned char next = kStepClass[t[i + 1]];
                const uint8_t effect = table[current][next];
                lanes += kSpread[effect];
                eTakenBack += ((effect >> 5) & 1) & (beforeIsL ^ 1);
                beforeIsL = (current | 0x20) == 'l';
                current = next;
            }
            chars += static_cast<int64_t>(lanes & 0xFFFF);
            words += static_cast<int64_t>((lanes >> 16) & 0xFFFF);
            sentences += static_cast<int64_t>((lanes >> 32) & 0xFFFF);
            syllables += static_cast<int64_t>(lanes >> 48) - eTakenBack;
        }
    }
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
