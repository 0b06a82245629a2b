#include "analysis/sentences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "analysis/encoding.h"
#include "analysis/word_lists.h"

namespace veltrana {

namespace {

enum : uint8_t { kBlanked = 1, kVowel = 2, kSentenceMark = 4, kAsciiLetter = 8, kCp1252Letter = 16 };

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> c{};
    for (unsigned char b : std::string_view(",/{}[]|\\=+)(*^~#@\"")) c[b] |= kBlanked;
    for (unsigned char b : std::string_view("aeiouyAEIOUY")) c[b] |= kVowel;
    for (unsigned char b : std::string_view(".!?;:")) c[b] |= kSentenceMark;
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

}  // namespace

int64_t ScannedLength(std::string_view rawDoc) {
    const size_t n = rawDoc.size();
    if (n >= 2 && rawDoc[n - 2] == '\r' && rawDoc[n - 1] == '\n') {
        return static_cast<int64_t>(n - 2);
    }
    return static_cast<int64_t>(n);
}

double SentenceGrade(int64_t words, int64_t syllables) {
    return 0.39 * static_cast<double>(words) + 11.8 * static_cast<double>(syllables) / static_cast<double>(words) -
           15.59;
}

TStandardScores MakeStandardScores(int64_t words, int64_t sentences, int64_t syllables, int64_t polysyllables,
                                   int64_t letters) {
    TStandardScores s;
    s.Words = words;
    s.Sentences = sentences;
    s.Syllables = syllables;
    s.Polysyllables = polysyllables;
    s.Letters = letters;
    if (words == 0 || sentences == 0) return s;
    const double w = static_cast<double>(words), n = static_cast<double>(sentences);
    const double y = static_cast<double>(syllables), p = static_cast<double>(polysyllables);
    const double l = static_cast<double>(letters);
    s.FleschReadingEase = 206.835 - 1.015 * (w / n) - 84.6 * (y / w);
    s.FleschKincaidGrade = 0.39 * (w / n) + 11.8 * (y / w) - 15.59;
    s.GunningFog = 0.4 * (w / n + 100.0 * p / w);
    s.Smog = 1.0430 * std::sqrt(p * 30.0 / n) + 3.1291;
    s.ColemanLiau = 0.0588 * (100.0 * l / w) - 0.296 * (100.0 * n / w) - 15.8;
    s.AutomatedReadabilityIndex = 4.71 * (l / w) + 0.5 * (w / n) - 21.43;
    return s;
}

TSentenceAnalysis AnalyseSentences(std::string_view rawDoc, bool isLBSentence) {
    TSentenceAnalysis result;
    const int64_t n = ScannedLength(rawDoc);
    const auto* t = reinterpret_cast<const unsigned char*>(rawDoc.data());
    const bool utf8 = IsValidUtf8(rawDoc);

    int64_t words = 0, sentenceEnds = 0, syllables = 0, polysyllables = 0, letters = 0;
    std::unordered_map<std::string, int64_t> hardWords;

    // The sentence being collected: where it begins and its counts.
    int64_t segmentStart = 0, segmentWords = 0, segmentSyllables = 0, segmentPolysyllables = 0;
    int64_t line = 1, lineCountedTo = 0;  // lines counted up to this offset
    auto trimmed = [&](int64_t b, int64_t e) {
        while (b < e && IsBlank(t[b])) ++b;
        while (e > b && IsBlank(t[e - 1])) --e;
        return std::pair{b, e};
    };
    // A stretch without a word (the first word of the text, or of a line
    // when line breaks end sentences, is never counted: "Wow! Oh no.") is
    // no sentence of its own, nor is one without text (an empty line, whose
    // CR the scan counts as a word start when line breaks end sentences): it
    // stays with the next one, so that its counts are not lost.
    auto closeSegment = [&](int64_t endExclusive) {
        if (segmentWords == 0) return;
        const auto [b, e] = trimmed(segmentStart, endExclusive);
        if (b == e) return;
        line += std::count(t + lineCountedTo, t + b, '\n');
        lineCountedTo = b;
        TSentence s;
        s.Offset = b;
        s.Text.assign(rawDoc.substr(static_cast<size_t>(b), static_cast<size_t>(e - b)));
        s.Line = line;
        s.Words = segmentWords;
        s.Syllables = segmentSyllables;
        s.Polysyllables = segmentPolysyllables;
        s.Grade = SentenceGrade(segmentWords, segmentSyllables);
        result.Sentences.push_back(std::move(s));
        segmentStart = endExclusive;
        segmentWords = segmentSyllables = segmentPolysyllables = 0;
    };

    // The run of standing characters being collected, for the syllables of
    // one word.
    int64_t runStart = -1, runSyllables = 0;
    auto closeRun = [&](int64_t endExclusive) {
        if (runStart >= 0 && runSyllables >= 3) {
            ++polysyllables;
            ++segmentPolysyllables;
            const std::string_view run =
                rawDoc.substr(static_cast<size_t>(runStart), static_cast<size_t>(endExclusive - runStart));
            ++hardWords[HardWordKey(run)];
        }
        runStart = -1;
        runSyllables = 0;
    };

    // The positions 0 .. n-12, as in the scan. Blanked characters are spaces
    // before they are looked at; the other replacements (line breaks, a point
    // before anything but a space) hold only at their own position, and the
    // character after a visited one is seen blanked but otherwise unchanged.
    const int64_t last = n - 12;
    for (int64_t i = 0; i <= last; ++i) {
        unsigned char c = t[i];
        unsigned char next = t[i + 1];
        if (Is(c, kBlanked)) c = ' ';
        if (Is(next, kBlanked)) next = ' ';
        if (c == '\n' && !isLBSentence) c = ' ';
        if (c == '\r') c = ' ';
        if (c == '.' && next != ' ') c = ' ';

        const bool sentenceEnd = (Is(c, kSentenceMark) && next == ' ') || c == '\n';
        if (c == ' ' && next != ' ') {
            ++words;
            ++segmentWords;
        }
        int syl = 0;
        if (Is(c, kVowel)) {
            if (!Is(next, kVowel)) ++syl;
            if (c == 'e' || c == 'E') {
                if (next == 's' || next == 'S') --syl;
                if (next == 'd' || next == 'D') --syl;
                // An "l" is never replaced, so the byte before can be read as
                // it stands.
                if (next == ' ' && (i == 0 || (t[i - 1] | 0x20) != 'l')) --syl;
            }
        } else if (c == '0' || c == '7') {
            syl = 2;
        } else if (c >= '1' && c <= '9') {
            syl = 1;
        }
        syllables += syl;
        segmentSyllables += syl;

        if (c != ' ' && c != '\n') {
            if (runStart < 0) runStart = i;
            runSyllables += syl;
            if (Is(c, kAsciiLetter)) {
                ++letters;
            } else if (c >= 0x80) {
                // One count per character: the lead byte of a UTF-8 sequence
                // stands for it.
                if (utf8 ? (c >= 0xC0 && IsUnicodeLetter(DecodeUtf8(t + i))) : Is(c, kCp1252Letter)) ++letters;
            }
        } else {
            closeRun(i);
        }
        if (sentenceEnd) {
            closeRun(i + 1);
            ++sentenceEnds;
            closeSegment(i + 1);
        }
    }
    closeRun(std::max<int64_t>(last + 1, 0));
    const auto end = static_cast<int64_t>(rawDoc.size());
    const auto [restBegin, restEnd] = trimmed(segmentStart, end);
    if ((segmentWords > 0 && restBegin < restEnd) || result.Sentences.empty()) {
        closeSegment(end);
    } else {
        // A stretch without a word or without text at the end belongs to the
        // last sentence.
        TSentence& s = result.Sentences.back();
        const auto [b, e] = trimmed(s.Offset, end);
        s.Text.assign(rawDoc.substr(static_cast<size_t>(b), static_cast<size_t>(e - b)));
        s.Words += segmentWords;
        s.Syllables += segmentSyllables;
        s.Polysyllables += segmentPolysyllables;
        s.Grade = SentenceGrade(s.Words, s.Syllables);
    }

    result.Scores = MakeStandardScores(words, sentenceEnds, syllables, polysyllables, letters);
    result.HardWords.reserve(hardWords.size());
    for (auto& [word, count] : hardWords) result.HardWords.push_back({word, count});
    std::sort(result.HardWords.begin(), result.HardWords.end(), [](const THardWord& a, const THardWord& b) {
        return a.Count != b.Count ? a.Count > b.Count : a.Word < b.Word;
    });
    return result;
}

}  // namespace veltrana
