#include "analysis/occurrences.h"

#include "analysis/text_search.h"
#include "analysis/word_lists.h"

namespace veltrana {

namespace {

// Collects the blocks line by line; s is reused for every line.
class TOccurrenceSearch {
  public:
    TOccurrenceSearch(std::string_view word, int64_t limit) : word_(word), limit_(limit) {}

    void AddLine(size_t index, std::string_view line) {
        // The space in front lets an occurrence at the start of the line have
        // a non-word character before it.
        s_.assign(1, ' ');
        s_ += line;
        const int32_t p = AcceptedPos();
        if (p == 0) return;
        ++accepted_;
        if (accepted_ <= limit_) {
            text_.append("Line ").append(std::to_string(index + 1)).append(":\r\n");
            text_.append(s_, static_cast<size_t>(p - 1)).append("\r\n\r\n");
        }
    }

    std::string Take() { return std::move(text_); }

  private:
    // 1-based position of the occurrence that makes the line count, or 0.
    int32_t AcceptedPos() const {
        const int32_t len = static_cast<int32_t>(word_.size());
        const int32_t size = static_cast<int32_t>(s_.size());
        // 1-based access; the end of the line reads as a space.
        auto at = [&](int32_t pos) { return (pos >= 1 && pos <= size) ? s_[pos - 1] : ' '; };
        int32_t p = PosFrom(word_, s_, 1, 0);
        while (p != 0) {
            if (!IsWordChar(at(p - 1)) && !IsWordChar(at(p + len))) return p;
            p = PosFrom(word_, s_, p + 1, 0);
            if (p != 0) {
                const int32_t after = p + len;
                if (after > size || (s_[after - 1] != ' ' && s_[after - 1] != '.')) return 0;
            }
        }
        return 0;
    }

    std::string_view word_;
    int64_t limit_;
    int64_t accepted_ = 0;
    std::string s_;
    std::string text_;
};

}  // namespace

std::string FindOccurrencesInLines(const TLineList& lines, std::string_view word, int64_t limit) {
    if (word.empty()) return {};
    TOccurrenceSearch search(word, limit);
    for (size_t index = 0; index < lines.size(); ++index) search.AddLine(index, lines[index]);
    return search.Take();
}

std::string FindOccurrencesInText(std::string_view text, std::string_view word, int64_t limit) {
    if (word.empty()) return {};
    TOccurrenceSearch search(word, limit);
    size_t index = 0;
    ForEachLine(text, [&](std::string_view line) { search.AddLine(index++, line); });
    return search.Take();
}

}  // namespace veltrana
