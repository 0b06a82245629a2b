#include "scan/statistics.h"

#include <algorithm>
#include <array>

#include "scan/scan_rules.h"
#include "scan/scan_vectors.h"

namespace veltrana {

TStatistics ResetStats() {
    TStatistics stats;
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
    const TScanStep step = ScanStep(c, next, isLBSentence);
    uint8_t effect = static_cast<uint8_t>(step.Syllables << kSyllableShift);
    if (step.SentenceEnd) effect |= kCountsSentence;
    if (step.WordStart) effect |= kCountsWord;
    if (step.EBeforeSpace) effect |= kEBeforeSpace;
    if (step.Char != ' ') effect |= kCountsChar;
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
        map[c] = IsScanClass(static_cast<unsigned char>(c), kScanBlanked)
                     ? ' '
                     : static_cast<unsigned char>(c < 0x80 ? c : 0x80);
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

TStatistics ScanStatistics(std::string& text, bool isLBSentence) {
    TStatistics stats = ScanStatistics(std::string_view(text), isLBSentence);
    // The memory stays with the text for the next reader of a text of this
    // size.
    text.clear();
    return stats;
}

namespace {

using TCounts = TScanCounts;

// The character pass over the positions from .. to (inclusive), one
// position at a time through the table of pair effects.
void CountByTable(const unsigned char* t, int64_t from, int64_t to, bool isLBSentence, TCounts& counts) {
    const TStepTable& table = isLBSentence ? kStepsWithBreaks : kStepsWithoutBreaks;
    unsigned char current = kStepClass[t[from]];
    // Position 0 has no character before it.
    uint32_t beforeIsL = from > 0 && (kStepClass[t[from - 1]] | 0x20) == 'l';
    int64_t i = from;
    while (i <= to) {
        // A lane grows by at most 2 a step: empty the lanes before they can
        // overflow.
        const int64_t stop = std::min(to, i + 16383);
        uint64_t lanes = 0;
        int64_t eTakenBack = 0;
        for (; i <= stop; ++i) {
            const unsigned char next = kStepClass[t[i + 1]];
            const uint8_t effect = table[current][next];
            lanes += kSpread[effect];
            eTakenBack += ((effect >> 5) & 1) & (beforeIsL ^ 1);
            beforeIsL = (current | 0x20) == 'l';
            current = next;
        }
        counts.Chars += static_cast<int64_t>(lanes & 0xFFFF);
        counts.Words += static_cast<int64_t>((lanes >> 16) & 0xFFFF);
        counts.Sentences += static_cast<int64_t>((lanes >> 32) & 0xFFFF);
        counts.Syllables += static_cast<int64_t>(lanes >> 48) - eTakenBack;
    }
}

#if defined(__SSE2__)

// The same pass, sixteen positions at a time: each rule becomes a mask of
// the positions where it applies, computed from the characters at, after
// and before them, and every mask adds its ones to a byte counter.
class TVectorPass {
  public:
    explicit TVectorPass(bool isLBSentence) : lfEndsSentence_(_mm_set1_epi8(isLBSentence ? -1 : 0)) {}

    // Counts the positions from .. from + 16 * chunks - 1; from is at least
    // 1, and the text holds the characters before and after them.
    void Count(const unsigned char* t, int64_t from, int64_t chunks, TCounts& counts) const {
        while (chunks > 0) {
            // A byte counter grows by at most 2 a chunk.
            const int64_t batch = std::min<int64_t>(chunks, 127);
            __m128i chars = _mm_setzero_si128(), words = chars, sentences = chars, syllables = chars;
            for (int64_t k = 0; k < batch; ++k, from += 16) {
                const scan_vectors::TScanMasks m =
                    scan_vectors::ScanMasks(scan_vectors::Load(t + from - 1), scan_vectors::Load(t + from),
                                            scan_vectors::Load(t + from + 1), lfEndsSentence_);
                chars = Add(chars, _mm_xor_si128(m.Space, _mm_set1_epi8(-1)));
                words = Add(words, m.WordStart);
                sentences = Add(sentences, m.SentenceEnd);
                syllables = Add(Add(syllables, m.Syllable), m.SecondSyllable);
            }
            counts.Chars += Sum(chars);
            counts.Words += Sum(words);
            counts.Sentences += Sum(sentences);
            counts.Syllables += Sum(syllables);
            chunks -= batch;
        }
    }

  private:
    // A mask adds 1 where it is set (all ones is -1).
    static __m128i Add(__m128i counter, __m128i mask) { return _mm_sub_epi8(counter, mask); }
    static int64_t Sum(__m128i counter) {
        const __m128i sums = _mm_sad_epu8(counter, _mm_setzero_si128());
        return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }

    __m128i lfEndsSentence_;
};

#endif

}  // namespace

TScanCounts CountScanPositions(std::string_view text, bool isLBSentence) {
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    TCounts counts;
    if (text.size() < 2) return counts;
    const auto last = static_cast<int64_t>(text.size()) - 2;
    int64_t from = 0;
#if defined(__SSE2__)
    // Position 0, which has no character before it, and the positions
    // after the last whole chunk go through the table.
    CountByTable(t, 0, 0, isLBSentence, counts);
    from = 1;
    const int64_t chunks = (last - from + 1) / 16;
    TVectorPass(isLBSentence).Count(t, from, chunks, counts);
    from += chunks * 16;
#endif
    if (from <= last) CountByTable(t, from, last, isLBSentence, counts);
    return counts;
}

TStatistics RateCounts(const TScanCounts& counts) {
    TStatistics stats = ResetStats();
    const int64_t chars = counts.Chars, words = counts.Words, sentences = counts.Sentences,
                  syllables = counts.Syllables;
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

TStatistics ScanStatistics(std::string_view text, bool isLBSentence) {
    // The character pass visits the positions 0 .. n-12: the character after
    // a visited one never lies in the last ten, which only give room for
    // that look-ahead. A character is blanked before it is looked at, and
    // the replacements at a position (line breaks, points) only matter for
    // that position, so the pass need not write them back: it looks at the
    // character after each position as it was. An "l" is never replaced, so
    // the character before an "e" can be tested as it was.
    constexpr size_t kLookAheadRoom = 10;
    if (text.size() <= kLookAheadRoom + 1) return RateCounts({});
    return RateCounts(CountScanPositions(text.substr(0, text.size() - kLookAheadRoom), isLBSentence));
}

}  // namespace veltrana
