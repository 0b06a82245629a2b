// The character rules of the statistics scan, in one place for the scan and
// for the sentence pass, which must count exactly as the scan does: which
// characters are blanked, which are vowels and sentence marks, and what one
// visited position counts, given its character and the character after it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veltrana {

enum : uint8_t { kScanBlanked = 1, kScanVowel = 2, kScanSentenceMark = 4 };

constexpr std::array<uint8_t, 256> MakeScanClasses() {
    std::array<uint8_t, 256> c{};
    for (unsigned char b : std::string_view(",/{}[]|\\=+)(*^~#@\"")) c[b] |= kScanBlanked;
    for (unsigned char b : std::string_view("aeiouyAEIOUY")) c[b] |= kScanVowel;
    for (unsigned char b : std::string_view(".!?;:")) c[b] |= kScanSentenceMark;
    return c;
}

inline constexpr std::array<uint8_t, 256> kScanClass = MakeScanClasses();

constexpr bool IsScanClass(unsigned char c, uint8_t cls) {
    return (kScanClass[c] & cls) != 0;
}

struct TScanStep {
    // The character as the counts see it: a blanked character, a CR, a LF
    // that ends no sentence and a point not followed by a space are spaces.
    unsigned char Char = 0;
    bool SentenceEnd = false;
    bool WordStart = false;
    int Syllables = 0;  // 0 to 2, before the correction below
    // An "e" before a space takes a syllable back unless an "l" stands
    // before the "e", which the pass supplies.
    bool EBeforeSpace = false;
};

// One visited position: its character c and the character after it, next
// (as the earlier steps left them).
constexpr TScanStep ScanStep(unsigned char c, unsigned char next, bool isLBSentence) {
    if (IsScanClass(c, kScanBlanked)) c = ' ';
    if (c == '\n' && !isLBSentence) c = ' ';
    if (c == '\r') c = ' ';
    // A point inside a number or an abbreviation, or right before a line
    // break, ends no sentence.
    if (c == '.' && next != ' ') c = ' ';
    TScanStep step;
    step.Char = c;
    step.SentenceEnd = (IsScanClass(c, kScanSentenceMark) && next == ' ') || c == '\n';
    step.WordStart = c == ' ' && next != ' ';
    if (IsScanClass(c, kScanVowel)) {
        if (!IsScanClass(next, kScanVowel)) ++step.Syllables;
        if (c == 'e' || c == 'E') {
            if (next == 's' || next == 'S') --step.Syllables;
            if (next == 'd' || next == 'D') --step.Syllables;
            step.EBeforeSpace = next == ' ';
        }
    } else if (c == '0' || c == '7') {
        step.Syllables = 2;
    } else if (c >= '1' && c <= '9') {
        step.Syllables = 1;
    }
    return step;
}

}  // namespace veltrana
