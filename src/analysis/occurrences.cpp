#include "analysis/occurrences.h"

#include "analysis/text_search.h"
#include "analysis/word_lists.h"

namespace veltrana {

std::string FindOccurrencesInLines(const TLineList& lines, std::string_view word, int64_t limit) {
    std::string text;
    if (word.empty()) return text;
    const int32_t len = static_cast<int32_t>(word.size());
    int64_t accepted = 0;
    std::string s;
    for (size_t index = 0; index < lines.size(); ++index) {
        // The space in front lets an occurrence at the start of the line have
        // a non-word character before it.
        s.assign(1, ' ');
        s += lines[index];
        const int32_t size = static_cast<int32_t>(s.size());
        // 1-based access; the end of the line reads as a space.
        auto at = [&](int32_t pos) { return (pos >= 1 && pos <= size) ? s[pos - 1] : ' '; };

        int32_t p = PosFrom(word, s, 1, 0);
        bool counts = false;
        while (p != 0) {
            if (!IsWordChar(at(p - 1)) && !IsWordChar(at(p + len))) {
                counts = true;
                break;
            }
            p = PosFrom(word, s, p + 1, 0);
            if (p != 0) {
                const int32_t after = p + len;
                if (after > size || (s[after - 1] != ' ' && s[after - 1] != '.')) break;
            }
        }
        if (!counts) continue;
        ++accepted;
        if (accepted <= limit) {
            text.append("Line ").append(std::to_string(index + 1)).append(":\r\n");
            text.append(s, static_cast<size_t>(p - 1)).append("\r\n\r\n");
        }
    }
    return text;
}

}  // namespace veltrana
