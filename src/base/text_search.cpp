/*
 * Searches and cuts byte strings by plain scanning; PosFrom counts positions from 1, so that 0 can
 * mean not found.
 */
#include "base/text_search.h"

namespace veltrana {

std::string AsciiLowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

int32_t PosFrom(std::string_view pattern, std::string_view text, int32_t start, uint8_t mode) {
    if (text.empty() || pattern.empty()) return 0;
    if (mode > 1) return 0;
    // The last position where the pattern fits: 4 for 2 bytes in a text of 5. It is below 1 when
    // the pattern is longer than the text.
    const int64_t last = static_cast<int64_t>(text.size()) - static_cast<int64_t>(pattern.size()) + 1;
    int64_t p = start;
    if (p > last) p = last;
    // Must follow the clamp to last: with a pattern that is too long, p becomes 1, beyond last,
    // and the loop never reads the text.
    if (p < 1) p = 1;
    const bool fold = (mode == 0);
    const size_t n = pattern.size();
    const char first = fold ? AsciiLower(pattern[0]) : pattern[0];
    for (; p <= last; ++p) {
        const char* at = text.data() + (p - 1);
        if ((fold ? AsciiLower(at[0]) : at[0]) != first) continue;
        size_t k = 1;
        if (fold) {
            while (k < n && AsciiLower(at[k]) == AsciiLower(pattern[k])) ++k;
        } else {
            while (k < n && at[k] == pattern[k]) ++k;
        }
        if (k == n) return static_cast<int32_t>(p);
    }
    return 0;
}

void SplitAt(std::string text, std::string delimiter, std::string& before, std::string& after) {
    if (text.empty() || delimiter.empty()) return;
    const size_t at = text.find(delimiter);
    if (at == std::string::npos) return;
    before = text.substr(0, at);
    after = text.substr(at + delimiter.size());
}

}  // namespace veltrana
