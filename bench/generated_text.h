// Deterministic English-like text for the benchmarks: sentences of common
// and rare words with a skewed frequency, punctuation and line breaks, so
// that every rule of the scans gets work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrana::bench {

// Both flags draw the same sequence of words from the fixed seed, so runs are comparable. The size
// is checked before each word, so the result slightly overshoots it.
inline std::string GeneratedText(size_t bytes, bool html = false) {
    static const char* const kCommon[] = {"the", "and", "of",   "to",  "a",   "in",  "was", "he", "that", "it",
                                          "her", "she", "with", "had", "for", "his", "not", "as", "you",  "be"};
    static const char* const kSyllables[] = {"ba",  "ce",  "di", "lo", "mu", "ra",  "te",  "vi",
                                             "son", "ter", "ly", "ed", "es", "ble", "ion", "ment"};
    // Must not be zero: the xorshift steps would then return zero forever.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::string text;
    text.reserve(bytes + 200);
    size_t column = 0;
    int inSentence = 0;
    if (html) text += "<html><head><title>Bench</title></head><body>\n<p>";
    while (text.size() < bytes) {
        std::string word;
        const uint64_t r = next();
        if (r % 10 < 6) {
            word = kCommon[(r >> 8) % 20];
        } else {
            // Rare words: about 11,000 distinct ones, as in a novel.
            uint64_t id = (r >> 8) % 11000;
            // Spells id in base 16, lowest digit first: 35 gives digits 3 and 2, so "lodi".
            // Testing at the end lets id 0 still yield "ba".
            do {
                word += kSyllables[id % 16];
                id /= 16;
            } while (id);
        }
        if (inSentence == 0) word[0] = static_cast<char>(word[0] - 32);
        text += word;
        column += word.size();
        ++inSentence;
        const uint64_t p = next() % 100;
        // In a sentence of four words or fewer, p below 12 falls through to the comma or &amp;
        // branch.
        if (inSentence > 4 && p < 12) {
            text += p < 8 ? "." : (p < 10 ? "?" : "!");
            inSentence = 0;
            // Of the values below 12, 0, 5 and 10 end the paragraph too.
            if (p % 5 == 0) text += html ? "</p>\n<p>" : "\n\n";
        } else if (p < 18) {
            text += html && p < 14 ? " &amp;" : ",";
        }
        // Punctuation and tags aren't counted, and paragraph breaks don't reset column.
        if (column > 70) {
            text += "\n";
            column = 0;
        } else {
            text += ' ';
            ++column;
        }
    }
    if (html) text += "</p>\n</body></html>\n";
    return text;
}

}  // namespace veltrana::bench
