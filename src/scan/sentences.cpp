#include "scan/sentences.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/encoding.h"
#include "scan/scan_rules.h"
#include "scan/scan_vectors.h"

namespace veltrana {

namespace {

// The letters and digits, for the letter count.
enum : uint8_t { kAsciiLetter = 1, kCp1252Letter = 2 };

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> c{};
    for (int b = 0; b < 256; ++b) {
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) c[b] |= kAsciiLetter;
        // The letters of Windows-1252 above ASCII: S, Z and OE with their
        // small forms, f with hook, Y diaeresis, the ordinal indicators,
        // micro, and the accented Latin letters but the multiplication and
        // division signs.
        const bool high = b == 0x83 || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A || b == 0x9C || b == 0x9E ||
                          b == 0x9F || b == 0xAA || b == 0xB5 || b == 0xBA || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
        if (high) c[b] |= kCp1252Letter;
    }
    return c;
}

constexpr std::array<uint8_t, 256> kClass = MakeClasses();

bool Is(unsigned char ch, uint8_t cls) {
    return (kClass[ch] & cls) != 0;
}

// Whether a code point above ASCII is a letter or digit, by the blocks of
// the scripts that are written with letters; punctuation, symbol and emoji
// blocks are not.
bool IsUnicodeLetter(char32_t cp) {
    if (cp < 0x100) return cp == 0xAA || cp == 0xB5 || cp == 0xBA || (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7);
    if (cp < 0x2B0) return true;                                       // Latin extended, IPA
    if (cp >= 0x370 && cp < 0x3FF) return cp != 0x37E && cp != 0x387;  // Greek
    if (cp >= 0x400 && cp < 0x530) return cp < 0x482 || cp >= 0x48A;   // Cyrillic
    if (cp >= 0x531 && cp < 0x587) return true;                        // Armenian
    if (cp >= 0x5D0 && cp < 0x5F3) return true;                        // Hebrew
    if (cp >= 0x620 && cp < 0x66A) return cp != 0x640;                 // Arabic letters and digits
    if (cp >= 0x900 && cp < 0xE80) return true;                        // Indic scripts, Thai, Lao
    if (cp >= 0x10A0 && cp < 0x1100) return true;                      // Georgian
    if (cp >= 0x1100 && cp < 0x1200) return true;                      // Hangul jamo
    if (cp >= 0x1E00 && cp < 0x2000) return true;                      // Latin and Greek extended
    if (cp >= 0x3040 && cp < 0x3100) return cp != 0x30FB;              // kana
    if (cp >= 0x3400 && cp < 0xA000) return true;                      // CJK ideographs
    if (cp >= 0xAC00 && cp < 0xD7A4) return true;                      // Hangul syllables
    if (cp >= 0xF900 && cp < 0xFB00) return true;                      // CJK compatibility ideographs
    if (cp >= 0xFF10 && cp < 0xFF5B) return (cp < 0xFF1A) || (cp >= 0xFF21 && cp < 0xFF3B) || cp >= 0xFF41;
    if (cp >= 0x20000 && cp < 0x30000) return true;  // CJK extensions
    return false;
}

// The code point of the UTF-8 sequence that starts at p (the text is valid
// UTF-8, so the sequence is complete).
char32_t DecodeUtf8(const unsigned char* p) {
    const unsigned char c = p[0];
    if (c < 0xE0) return (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
    if (c < 0xF0) return (char32_t(c & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    return (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
}

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What one visited position means, from the character there and the one
// after it (both blanked) and whether an "l" stands before it: bit 0 a word
// start, bit 1 a sentence end, bits 2-3 the syllables (0 to 2), bit 5 a
// standing character (part of a word's run), bit 6 an ASCII letter or
// digit, bit 7 a byte from 0x80.
enum : uint8_t {
    kStepWord = 1,
    kStepEnd = 2,
    kStepSyllableShift = 2,
    kStepRun = 32,
    kStepLetter = 64,
    kStepHigh = 128
};

constexpr uint8_t Step(unsigned char c, unsigned char next, bool beforeIsL, bool isLBSentence) {
    const TScanStep scan = ScanStep(c, next, isLBSentence);
    const int syllables = scan.Syllables - (scan.EBeforeSpace && !beforeIsL ? 1 : 0);
    uint8_t step = static_cast<uint8_t>(syllables << kStepSyllableShift);
    if (scan.SentenceEnd) step |= kStepEnd;
    if (scan.WordStart) step |= kStepWord;
    c = scan.Char;
    if (c != ' ' && c != '\n') step |= kStepRun;
    if ((kClass[c] & kAsciiLetter) != 0) step |= kStepLetter;
    if (c >= 0x80) step |= kStepHigh;
    return step;
}

// Bytes from 0x80 share one class; blanked characters are spaces. The
// table is flat: a state (whether an "l" stands before, and the character)
// picks a row, the next character the column.
constexpr int kStepClasses = 129;
constexpr int kStepRow = kStepClasses;
constexpr int kStepHalf = kStepClasses * kStepRow;
using TStepTable = std::array<uint8_t, 2 * kStepHalf>;

constexpr TStepTable MakeStepTable(bool isLBSentence) {
    TStepTable table{};
    for (int l = 0; l < 2; ++l) {
        for (int c = 0; c < kStepClasses; ++c) {
            for (int next = 0; next < kStepClasses; ++next) {
                table[l * kStepHalf + c * kStepRow + next] =
                    Step(static_cast<unsigned char>(c), static_cast<unsigned char>(next), l == 1, isLBSentence);
            }
        }
    }
    return table;
}
constexpr TStepTable kStepsWithBreaks = MakeStepTable(true);
constexpr TStepTable kStepsWithoutBreaks = MakeStepTable(false);

// For every byte: its class, its class as a row, and the half of the table
// that it selects for the character after it.
struct TByteSteps {
    std::array<uint8_t, 256> Class{};
    std::array<uint16_t, 256> Row{};
    std::array<uint16_t, 256> Half{};
};
constexpr TByteSteps MakeByteSteps() {
    TByteSteps b;
    for (int c = 0; c < 256; ++c) {
        b.Class[c] =
            IsScanClass(static_cast<unsigned char>(c), kScanBlanked) ? ' ' : static_cast<uint8_t>(c < 0x80 ? c : 0x80);
        b.Row[c] = static_cast<uint16_t>(b.Class[c] * kStepRow);
        b.Half[c] = (c == 'l' || c == 'L') ? kStepHalf : 0;
    }
    return b;
}
constexpr TByteSteps kByteSteps = MakeByteSteps();

// What a block of up to 64 consecutive positions counts, one bit per
// position (bit k for the k-th position of the block).
constexpr int kBlock = 64;
struct TBlockMasks {
    uint64_t Standing = 0;        // part of a word's run
    uint64_t Break = 0;           // the end of a run: not standing, or a sentence end
    uint64_t End = 0;             // a sentence end
    uint64_t Word = 0;            // a word start
    uint64_t Syllable = 0;        // at least one syllable
    uint64_t SecondSyllable = 0;  // two syllables
    uint64_t Letter = 0;          // an ASCII letter or digit
    uint64_t High = 0;            // a byte from 0x80
    uint64_t LineFeed = 0;        // a '\n', which starts a line
};

// The masks of the count positions from p through the table, one position
// at a time: for the edges of the text, and where SSE2 is missing.
TBlockMasks TableMasks(const unsigned char* t, int64_t p, int count, const uint8_t* table) {
    TBlockMasks m;
    // The first position has no character before it, so no "l".
    unsigned state = (p > 0 ? kByteSteps.Half[t[p - 1]] : 0) + kByteSteps.Row[t[p]];
    for (int k = 0; k < count; ++k) {
        const unsigned char next = t[p + k + 1];
        const uint8_t step = table[state + kByteSteps.Class[next]];
        state = kByteSteps.Half[t[p + k]] + kByteSteps.Row[next];
        auto bit = [k, step](uint8_t flag) { return uint64_t{(step & flag) != 0} << k; };
        const int syllables = (step >> kStepSyllableShift) & 3;
        m.Standing |= bit(kStepRun);
        m.Break |= (uint64_t{(step & kStepRun) == 0} << k) | bit(kStepEnd);
        m.End |= bit(kStepEnd);
        m.Word |= bit(kStepWord);
        m.Syllable |= uint64_t{syllables >= 1} << k;
        m.SecondSyllable |= uint64_t{syllables == 2} << k;
        m.Letter |= bit(kStepLetter);
        m.High |= bit(kStepHigh);
        m.LineFeed |= uint64_t{t[p + k] == '\n'} << k;
    }
    return m;
}

#if defined(__SSE2__)
// The same masks for the 64 positions from p with the scan's vector rules;
// the text holds the characters before and after them.
[[gnu::always_inline]] inline TBlockMasks VectorMasks(const unsigned char* t, int64_t p, __m128i lfEndsSentence) {
    using namespace scan_vectors;
    TBlockMasks m;
    uint64_t notStanding = 0;
    for (int k = 0; k < kBlock; k += 16) {
        const unsigned char* at = t + p + k;
        const __m128i c = Load(at);
        const TScanMasks scan = ScanMasks(Load(at - 1), c, Load(at + 1), lfEndsSentence);
        auto bits = [k](__m128i mask) { return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(mask))} << k; };
        // A line feed that ends a sentence is no space, but it ends a run.
        const uint64_t lineFeed = bits(Eq(c, '\n'));
        const uint64_t space = bits(scan.Space) | lineFeed;
        const uint64_t end = bits(scan.SentenceEnd);
        notStanding |= space;
        m.Break |= space | end;
        m.End |= end;
        m.Word |= bits(scan.WordStart);
        m.Syllable |= bits(scan.Syllable);
        m.SecondSyllable |= bits(scan.SecondSyllable);
        m.Letter |= bits(Or(InRange(Lower(c), 'a', 'z'), InRange(c, '0', '9')));
        m.High |= bits(c);
        m.LineFeed |= lineFeed;
    }
    m.Standing = ~notStanding;
    return m;
}
#endif

// Sentences from the sentence ends that the pass meets, each with the
// running counts up to it. A stretch without a word (the first word of the
// text, or of a line when line breaks end sentences, is never counted: "Wow!
// Oh no.") is no sentence of its own, nor is one without text (an empty line,
// whose CR the scan counts as a word start when line breaks end sentences):
// it stays with the next one, or at the end of the text with the last one,
// so that its counts are not lost.
class TSentenceSplit {
  public:
    TSentenceSplit(std::string_view text, TSentenceList& sentences)
        : t_(reinterpret_cast<const unsigned char*>(text.data())),
          size_(static_cast<int64_t>(text.size())),
          sentences_(sentences) {}

    // A sentence end before pos, with the counts before it: lineFeeds is
    // the number of '\n' bytes.
    [[gnu::noinline]] void End(int64_t pos, int64_t words, int64_t syllables, int64_t polysyllables,
                               int64_t lineFeeds) {
        ++ends_;
        Close({pos, words, syllables, polysyllables, lineFeeds});
    }

    // The end of the text, with the counts of the whole text.
    void Finish(int64_t words, int64_t syllables, int64_t polysyllables) {
        // Nothing comes after this mark: its line feeds are not needed.
        Close({size_, words, syllables, polysyllables, 0});
        if (closed_.Pos < size_ && !sentences_.empty()) {
            TSentence& s = sentences_.back();
            s.Length = Trimmed(s.Offset, size_).second - s.Offset;
            s.Words += words - closed_.Words;
            s.Syllables += syllables - closed_.Syllables;
            s.Polysyllables += polysyllables - closed_.Polysyllables;
        }
        for (TSentence& s : sentences_) s.Grade = SentenceGrade(s.Words, s.Syllables);
    }

    int64_t Ends() const { return ends_; }

  private:
    struct TMark {
        int64_t Pos = 0, Words = 0, Syllables = 0, Polysyllables = 0, LineFeeds = 0;
    };

    std::pair<int64_t, int64_t> Trimmed(int64_t b, int64_t e) const {
        while (b < e && IsBlank(t_[b])) ++b;
        while (e > b && IsBlank(t_[e - 1])) --e;
        return {b, e};
    }

    void Close(const TMark& mark) {
        if (mark.Words == closed_.Words) return;
        // The sentence starts after the white space that follows the last
        // one, whose line feeds count for its line.
        int64_t b = closed_.Pos, lineFeeds = closed_.LineFeeds;
        for (; b < mark.Pos && IsBlank(t_[b]); ++b) lineFeeds += t_[b] == '\n';
        int64_t e = mark.Pos;
        while (e > b && IsBlank(t_[e - 1])) --e;
        if (b == e) return;
        TSentence s;
        s.Offset = b;
        s.Length = e - b;
        s.Line = 1 + lineFeeds;
        s.Words = mark.Words - closed_.Words;
        s.Syllables = mark.Syllables - closed_.Syllables;
        s.Polysyllables = mark.Polysyllables - closed_.Polysyllables;
        sentences_.push_back(s);
        closed_ = mark;
    }

    const unsigned char* t_;
    int64_t size_;
    TSentenceList& sentences_;
    TMark closed_;  // where the last sentence ended, with the counts up to there
    int64_t ends_ = 0;
};

// The walk over the masks of the blocks, in text order: the counts of the
// whole text, the runs of three or more syllables (a sentence mark ends its
// run too, and is part of it), and at every sentence end the counts so far
// for the split. The counts between events are popcounts of the masks.
class TMaskWalk {
  public:
    TMaskWalk(std::string_view text, TSentenceSplit& split, THardWordCounts& hardWords)
        : text_(text), split_(split), hardWords_(hardWords) {}

    [[gnu::always_inline]] void Walk(int64_t p, const TBlockMasks& m) {
        if (m.SecondSyllable) {
            WalkBreaks(p, m);
        } else {
            WalkThirdSyllables(p, m);
        }
        words_ += std::popcount(m.Word);
        letters_ += std::popcount(m.Letter);
        lineFeeds_ += std::popcount(m.LineFeed);
        if (m.High) CountHighLetters(p, m.High);
    }

    // The end of the positions, which ends the run there.
    void Finish(int64_t end) {
        if (syllables_ - runStartSyllables_ >= 3) {
            AddRun(runStart_, end);
            if (!runCounted_) ++polysyllables_;
        }
    }

    int64_t Words() const { return words_; }
    int64_t Syllables() const { return syllables_; }
    int64_t Polysyllables() const { return polysyllables_; }
    int64_t Letters() const { return letters_; }

  private:
    // A block where every syllable is a bit of its own (no digit counts
    // two): the runs of three or more syllables are those that hold a third
    // syllable, found for all runs at once. Adding a bit at a run's start
    // to the positions that are neither syllables nor run ends carries it
    // to the run's first syllable (or to its end, when it has none); a bit
    // after that syllable carries to the second, and so on. A run that
    // goes on from the block before has its syllables so far, and starts
    // the chain of the next one.
    [[gnu::always_inline]] void WalkThirdSyllables(int64_t p, const TBlockMasks& m) {
        const uint64_t y = m.Syllable, b = m.Break;
        const int64_t open = syllables_ - runStartSyllables_;  // the syllables of the run going on
        if (open >= 3 && !runCounted_) {
            ++polysyllables_;
            runCounted_ = true;
        }
        const uint64_t z = ~(y | b);
        const uint64_t first = (z + ((b << 1) | uint64_t{open == 0})) & y;
        const uint64_t second = (z + ((first << 1) | uint64_t{open == 1})) & y;
        const uint64_t third = (z + ((second << 1) | uint64_t{open == 2})) & y;

        if (open >= 3 && b) AddRun(runStart_, RunEnd(p, m, std::countr_zero(b)));
        for (uint64_t f = third; f; f &= f - 1) {
            const int k = std::countr_zero(f);
            const uint64_t below = b & ((uint64_t{1} << k) - 1);
            const uint64_t after = b & ~below;  // k is no run end
            // A run that goes on into the next block is added where it ends.
            if (after) {
                AddRun(below ? p + kBlock - std::countl_zero(below) : runStart_, RunEnd(p, m, std::countr_zero(after)));
            }
        }
        for (uint64_t ends = m.End; ends; ends &= ends - 1) {
            const int k = std::countr_zero(ends);
            const uint64_t upTo = (uint64_t{2} << k) - 1;  // the positions through k
            split_.End(p + k + 1, words_ + std::popcount(m.Word & upTo), syllables_ + std::popcount(y & upTo),
                       polysyllables_ + std::popcount(third & upTo), lineFeeds_ + std::popcount(m.LineFeed & upTo));
        }
        polysyllables_ += std::popcount(third);

        syllables_ += std::popcount(y);
        int64_t openAfter = open + std::popcount(y);
        if (b) {
            const int lastEnd = kBlock - 1 - std::countl_zero(b);
            runStart_ = p + lastEnd + 1;
            openAfter = std::popcount(y & ~((uint64_t{2} << lastEnd) - 1));
        }
        runStartSyllables_ = syllables_ - openAfter;
        // A run of three syllables has been counted by now.
        runCounted_ = openAfter >= 3;
    }

    // Any block: one step per run end.
    void WalkBreaks(int64_t p, const TBlockMasks& m) {
        // In locals, which the calls out cannot change.
        int64_t runStart = runStart_, runStartSyllables = runStartSyllables_, polysyllables = polysyllables_;
        bool runCounted = runCounted_;
        const int64_t syllables = syllables_;
        for (uint64_t breaks = m.Break; breaks; breaks &= breaks - 1) {
            const int k = std::countr_zero(breaks);
            const uint64_t upTo = (uint64_t{2} << k) - 1;  // the positions through k
            const int64_t syllablesNow =
                syllables + std::popcount(m.Syllable & upTo) + std::popcount(m.SecondSyllable & upTo);
            if (syllablesNow - runStartSyllables >= 3) {
                AddRun(runStart, RunEnd(p, m, k));
                if (!runCounted) ++polysyllables;
            }
            runCounted = false;
            runStartSyllables = syllablesNow;
            runStart = p + k + 1;
            if ((m.End >> k) & 1) {
                split_.End(p + k + 1, words_ + std::popcount(m.Word & upTo), syllablesNow, polysyllables,
                           lineFeeds_ + std::popcount(m.LineFeed & upTo));
            }
        }
        runStart_ = runStart;
        runStartSyllables_ = runStartSyllables;
        polysyllables_ = polysyllables;
        runCounted_ = runCounted;
        syllables_ += std::popcount(m.Syllable) + std::popcount(m.SecondSyllable);
    }

    // The end of the run that ends at position k of the block at p: a
    // sentence mark is part of its run.
    static int64_t RunEnd(int64_t p, const TBlockMasks& m, int k) {
        return p + k + static_cast<int64_t>((m.Standing >> k) & 1);
    }

    [[gnu::noinline]] void AddRun(int64_t begin, int64_t end) {
        hardWords_.Add(reinterpret_cast<const unsigned char*>(text_.data()) + begin, static_cast<size_t>(end - begin));
    }

    // One count per character: the lead byte of a UTF-8 sequence stands for
    // it.
    [[gnu::noinline]] void CountHighLetters(int64_t p, uint64_t high) {
        if (utf8_ < 0) utf8_ = IsValidUtf8(text_);
        const auto* t = reinterpret_cast<const unsigned char*>(text_.data()) + p;
        for (; high; high &= high - 1) {
            const unsigned char* c = t + std::countr_zero(high);
            if (utf8_ ? (*c >= 0xC0 && IsUnicodeLetter(DecodeUtf8(c))) : Is(*c, kCp1252Letter)) ++letters_;
        }
    }

    std::string_view text_;
    TSentenceSplit& split_;
    THardWordCounts& hardWords_;
    int utf8_ = -1;  // whether the text is UTF-8, once a byte from 0x80 asks
    int64_t words_ = 0, syllables_ = 0, polysyllables_ = 0, letters_ = 0, lineFeeds_ = 0;
    int64_t runStart_ = 0;
    int64_t runStartSyllables_ = 0;  // the syllables before the run
    bool runCounted_ = false;        // the run has three syllables and is counted among the polysyllables
};

// The walk over the positions 0 .. last, in blocks. The first position,
// which has no character before it, and the positions after the last whole
// block go through the table. The walk counts with popcounts: where the
// processor has an instruction for them, a copy of the walk uses it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(VELTRANA_NO_TARGET_CLONES)
[[gnu::target_clones("popcnt", "default")]]
#endif
void WalkBlocks(const unsigned char* t, int64_t last, bool isLBSentence, TMaskWalk& walk) {
    const uint8_t* table = (isLBSentence ? kStepsWithBreaks : kStepsWithoutBreaks).data();
    walk.Walk(0, TableMasks(t, 0, 1, table));
    int64_t p = 1;
#if defined(__SSE2__)
    const __m128i lfEndsSentence = _mm_set1_epi8(isLBSentence ? -1 : 0);
    for (; p + kBlock - 1 <= last; p += kBlock) walk.Walk(p, VectorMasks(t, p, lfEndsSentence));
#endif
    for (; p <= last; p += kBlock) {
        walk.Walk(p, TableMasks(t, p, static_cast<int>(std::min<int64_t>(kBlock, last - p + 1)), table));
    }
}

}  // namespace

int64_t ScannedLength(std::string_view rawDoc) {
    const size_t n = rawDoc.size();
    if (n >= 2 && rawDoc[n - 2] == '\r' && rawDoc[n - 1] == '\n') {
        return static_cast<int64_t>(n - 2);
    }
    return static_cast<int64_t>(n);
}

TSentenceAnalysis AnalyseSentences(std::string_view rawDoc, bool isLBSentence) {
    TSentenceAnalysis result;
    const int64_t n = ScannedLength(rawDoc);
    // Room for sentences of 32 bytes on average (a novel's are longer), so
    // that the list rarely grows by copies: a fresh process would take a
    // page fault for every page of every copy. Room never written is
    // address space only.
    constexpr int64_t kBytesPerSentence = 32;
    result.Sentences.reserve(static_cast<size_t>(n / kBytesPerSentence));
    const auto* t = reinterpret_cast<const unsigned char*>(rawDoc.data());
    TSentenceSplit split(rawDoc, result.Sentences);
    THardWordCounts hardWords;
    TMaskWalk walk(rawDoc, split, hardWords);

    // The positions 0 .. n-12, as in the scan. Blanked characters are spaces
    // before they are looked at; the other replacements (line breaks, a point
    // before anything but a space) hold only at their own position, and the
    // character after a visited one is seen blanked but otherwise unchanged.
    // An "l" is never replaced, so the character before an "e" is tested as
    // it stands. A run of standing characters (between spaces and line
    // feeds) is one word for its syllables.
    const int64_t last = n - 12;
    if (last >= 0) WalkBlocks(t, last, isLBSentence, walk);
    walk.Finish(std::max<int64_t>(last + 1, 0));
    const int64_t words = walk.Words(), syllables = walk.Syllables(), polysyllables = walk.Polysyllables();
    result.Scores = MakeStandardScores(words, split.Ends(), syllables, polysyllables, walk.Letters());
    split.Finish(words, syllables, polysyllables);

    result.HardWords = hardWords.MostFrequentFirst();
    return result;
}

}  // namespace veltrana
