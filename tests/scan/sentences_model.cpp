#include "sentences_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "base/encoding.h"
#include "scan/scan_rules.h"
#include "scan/word_lists.h"

namespace veltrana::sentences_model {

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

// The word of a run, for the hard word list: the bytes without the
// punctuation at either end, ASCII letters in lower case.
std::string HardWordKey(std::string_view run) {
    size_t b = 0, e = run.size();
    auto isPunct = [](char c) { return static_cast<unsigned char>(c) < 0x80 && !IsWordChar(c); };
    while (b < e && isPunct(run[b])) ++b;
    while (e > b && isPunct(run[e - 1])) --e;
    std::string word(run.substr(b, e - b));
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return word;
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

// A step's word start, letter and syllables in three 21-bit lanes, so that
// one addition counts them all.
constexpr int kLetterLane = 21, kSyllableLane = 42;
constexpr uint64_t kLaneMask = (uint64_t{1} << 21) - 1;
constexpr std::array<uint64_t, 256> MakeSpread() {
    std::array<uint64_t, 256> spread{};
    for (int step = 0; step < 256; ++step) {
        spread[step] = uint64_t(step & kStepWord) | (uint64_t((step & kStepLetter) != 0) << kLetterLane) |
                       (uint64_t((step >> kStepSyllableShift) & 3) << kSyllableLane);
    }
    return spread;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

// The number of '\n' bytes in [b, e).
int64_t CountLineFeeds(const unsigned char* b, const unsigned char* e) {
    int64_t count = 0;
    while (b < e) {
        const void* hit = std::memchr(b, '\n', static_cast<size_t>(e - b));
        if (!hit) break;
        ++count;
        b = static_cast<const unsigned char*>(hit) + 1;
    }
    return count;
}

// The runs of three or more syllables by their bytes as they stand, with
// their counts: open addressing over views into the text, which the pass
// meets a few times per sentence.
class TRunCounts {
  public:
    TRunCounts() : slots_(4096) {}

    void Add(std::string_view run) {
        uint64_t h = 14695981039346656037ull;
        for (unsigned char c : run) h = (h ^ c) * 1099511628211ull;
        size_t mask = slots_.size() - 1;
        for (size_t k = h & mask;; k = (k + 1) & mask) {
            TSlot& slot = slots_[k];
            if (slot.Count == 0) {
                slot = {h, run, 1};
                if (++used_ * 2 > slots_.size()) Grow();
                return;
            }
            if (slot.Hash == h && slot.Run == run) {
                ++slot.Count;
                return;
            }
        }
    }

    template <typename F>
    void ForEach(F f) const {
        for (const TSlot& slot : slots_) {
            if (slot.Count) f(slot.Run, slot.Count);
        }
    }

  private:
    struct TSlot {
        uint64_t Hash = 0;
        std::string_view Run;
        int64_t Count = 0;
    };

    void Grow() {
        std::vector<TSlot> old(slots_.size() * 2);
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const TSlot& slot : old) {
            if (!slot.Count) continue;
            size_t k = slot.Hash & mask;
            while (slots_[k].Count) k = (k + 1) & mask;
            slots_[k] = slot;
        }
    }

    std::vector<TSlot> slots_;
    size_t used_ = 0;
};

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

    // A sentence end before pos.
    [[gnu::noinline]] void End(int64_t pos, int64_t words, int64_t syllables, int64_t polysyllables) {
        ++ends_;
        Close(pos, words, syllables, polysyllables);
    }

    // The end of the text, with the counts of the whole text.
    void Finish(int64_t words, int64_t syllables, int64_t polysyllables) {
        Close(size_, words, syllables, polysyllables);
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
        int64_t Pos = 0, Words = 0, Syllables = 0, Polysyllables = 0;
    };

    std::pair<int64_t, int64_t> Trimmed(int64_t b, int64_t e) const {
        while (b < e && IsBlank(t_[b])) ++b;
        while (e > b && IsBlank(t_[e - 1])) --e;
        return {b, e};
    }

    void Close(int64_t pos, int64_t words, int64_t syllables, int64_t polysyllables) {
        if (words == closed_.Words) return;
        const auto [b, e] = Trimmed(closed_.Pos, pos);
        if (b == e) return;
        line_ += CountLineFeeds(t_ + lineCountedTo_, t_ + b);
        lineCountedTo_ = b;
        TSentence s;
        s.Offset = b;
        s.Length = e - b;
        s.Line = line_;
        s.Words = words - closed_.Words;
        s.Syllables = syllables - closed_.Syllables;
        s.Polysyllables = polysyllables - closed_.Polysyllables;
        sentences_.push_back(s);
        closed_ = {pos, words, syllables, polysyllables};
    }

    const unsigned char* t_;
    int64_t size_;
    TSentenceList& sentences_;
    TMark closed_;  // where the last sentence ended, with the counts up to there
    int64_t line_ = 1, lineCountedTo_ = 0;
    int64_t ends_ = 0;
};

}  // namespace

TSentenceAnalysis ModelAnalyseSentences(std::string_view rawDoc, bool isLBSentence) {
    TSentenceAnalysis result;
    const int64_t n = ScannedLength(rawDoc);
    const auto* t = reinterpret_cast<const unsigned char*>(rawDoc.data());
    int utf8 = -1;  // whether the text is UTF-8, once a byte from 0x80 asks

    // The pass counts; the rare events (sentence ends, runs of three or more
    // syllables) go to the split and the run counts as they come.
    TSentenceSplit split(rawDoc, result.Sentences);
    TRunCounts runCounts;
    auto run = [&](int64_t begin, int64_t end) {
        return rawDoc.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
    };
    int64_t words = 0, syllables = 0, polysyllables = 0, letters = 0;

    // The positions 0 .. n-12, as in the scan. Blanked characters are spaces
    // before they are looked at; the other replacements (line breaks, a point
    // before anything but a space) hold only at their own position, and the
    // character after a visited one is seen blanked but otherwise unchanged.
    // An "l" is never replaced, so the character before an "e" is tested as
    // it stands. A run of standing characters (between spaces and line
    // feeds) is one word for its syllables.
    const uint8_t* table = (isLBSentence ? kStepsWithBreaks : kStepsWithoutBreaks).data();
    const int64_t last = n - 12;
    // The first position has no character before it, so no "l".
    unsigned state = n > 0 ? kByteSteps.Row[t[0]] : 0;
    int64_t runStart = 0;
    int64_t runStartSyllables = 0;  // the syllables before the run, relative to the block
    for (int64_t i = 0; i <= last;) {
        // The lanes hold up to 2^21 - 1, a syllable lane gains at most 2 a
        // step: empty them every 2^19 steps.
        const int64_t stop = std::min(last, i + (int64_t{1} << 19));
        uint64_t lanes = 0;
        for (; i <= stop; ++i) {
            const unsigned char next = t[i + 1];
            const uint8_t step = table[state + kByteSteps.Class[next]];
            state = kByteSteps.Half[t[i]] + kByteSteps.Row[next];
            lanes += kSpread[step];
            if (!(step & kStepRun)) {
                const auto syllablesNow = static_cast<int64_t>(lanes >> kSyllableLane);
                if (syllablesNow - runStartSyllables >= 3) {
                    runCounts.Add(run(runStart, i));
                    ++polysyllables;
                }
                runStartSyllables = syllablesNow;
                runStart = i + 1;
            } else if (step & kStepHigh) {
                // One count per character: the lead byte of a UTF-8 sequence
                // stands for it.
                const unsigned char c = t[i];
                if (utf8 < 0) utf8 = IsValidUtf8(rawDoc);
                if (utf8 ? (c >= 0xC0 && IsUnicodeLetter(DecodeUtf8(t + i))) : Is(c, kCp1252Letter)) {
                    lanes += uint64_t{1} << kLetterLane;
                }
            }
            if (step & kStepEnd) {
                // A sentence mark ends its run too.
                const auto syllablesNow = static_cast<int64_t>(lanes >> kSyllableLane);
                if (syllablesNow - runStartSyllables >= 3) {
                    runCounts.Add(run(runStart, i + 1));
                    ++polysyllables;
                }
                runStartSyllables = syllablesNow;
                runStart = i + 1;
                split.End(i + 1, words + static_cast<int64_t>(lanes & kLaneMask), syllables + syllablesNow,
                          polysyllables);
            }
        }
        const auto blockSyllables = static_cast<int64_t>(lanes >> kSyllableLane);
        words += static_cast<int64_t>(lanes & kLaneMask);
        letters += static_cast<int64_t>((lanes >> kLetterLane) & kLaneMask);
        syllables += blockSyllables;
        runStartSyllables -= blockSyllables;
    }
    if (-runStartSyllables >= 3) {
        runCounts.Add(run(runStart, last + 1));
        ++polysyllables;
    }
    result.Scores = MakeStandardScores(words, split.Ends(), syllables, polysyllables, letters);
    split.Finish(words, syllables, polysyllables);

    // Hard words: the runs by their bytes, folded.
    std::unordered_map<std::string, int64_t> hardWords;
    runCounts.ForEach([&](std::string_view run, int64_t count) { hardWords[HardWordKey(run)] += count; });
    // Sorted as pointers, which move cheaply.
    std::vector<const std::pair<const std::string, int64_t>*> order;
    order.reserve(hardWords.size());
    for (const auto& entry : hardWords) order.push_back(&entry);
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return a->second != b->second ? a->second > b->second : a->first < b->first;
    });
    result.HardWords.reserve(order.size());
    for (const auto* entry : order) result.HardWords.push_back({entry->first, entry->second});
    return result;
}

}  // namespace veltrana::sentences_model
