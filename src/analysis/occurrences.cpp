#include "analysis/occurrences.h"

#include <vector>

#include "analysis/text_search.h"
#include "analysis/word_lists.h"

namespace veltrana {

namespace {

constexpr size_t kNone = std::string_view::npos;
// How many bytes are searched between two questions to keepGoing.
constexpr size_t kAskEvery = size_t{1} << 18;

// Every occurrence of a word in a text, overlapping ones included, in order,
// comparing with the ASCII letters folded (Knuth-Morris-Pratt): each byte of
// the text is looked at a bounded number of times, however long the text
// and whatever the word.
class TFoldedMatcher {
  public:
    explicit TFoldedMatcher(std::string_view word) : Word(AsciiLowerCase(word)), Fallback(Word.size(), 0) {
        for (size_t i = 1, k = 0; i < Word.size(); ++i) {
            while (k > 0 && Word[i] != Word[k]) k = Fallback[k - 1];
            if (Word[i] == Word[k]) ++k;
            Fallback[i] = k;
        }
    }

    void Start(std::string_view text) {
        Text = text;
        At = 0;
        Matched = 0;
    }

    // The 0-based start of the next occurrence, or kNone.
    size_t Next() {
        const size_t m = Word.size();
        while (At < Text.size()) {
            const char c = AsciiLower(Text[At++]);
            while (Matched > 0 && c != Word[Matched]) Matched = Fallback[Matched - 1];
            if (c == Word[Matched]) ++Matched;
            if (Matched == m) {
                Matched = Fallback[m - 1];
                return At - m;
            }
        }
        return kNone;
    }

  private:
    std::string Word;
    std::vector<size_t> Fallback;
    std::string_view Text;
    size_t At = 0;
    size_t Matched = 0;
};

}  // namespace

std::string FindOccurrencesInLines(const TLineList& lines, std::string_view word, int64_t limit,
                                   const TKeepGoing& keepGoing, bool* cancelled) {
    std::string text;
    if (cancelled) *cancelled = false;
    if (word.empty()) return text;
    const size_t len = word.size();
    TFoldedMatcher matcher(word);
    int64_t accepted = 0;
    size_t searched = 0;
    std::string s;
    for (size_t index = 0; index < lines.size(); ++index) {
        searched += lines[index].size() + 1;
        if (keepGoing && searched >= kAskEvery) {
            searched = 0;
            if (!keepGoing()) {
                if (cancelled) *cancelled = true;
                return {};
            }
        }
        // The space in front lets an occurrence at the start of the line have
        // a non-word character before it.
        s.assign(1, ' ');
        s += lines[index];
        const size_t size = s.size();
        // 0-based access; the end of the line reads as a space.
        auto at = [&](size_t pos) { return pos < size ? s[pos] : ' '; };

        // The first occurrence counts when it is a whole word. Otherwise each
        // later one (they come in order, overlapping ones too) counts when it
        // is a whole word; but the line is given up at the first later one
        // that is followed by neither a space nor a full stop, or by the end
        // of the line.
        matcher.Start(s);
        size_t p = matcher.Next();
        bool counts = false;
        while (p != kNone) {
            if (!IsWordChar(at(p - 1)) && !IsWordChar(at(p + len))) {
                counts = true;
                break;
            }
            p = matcher.Next();
            if (p != kNone) {
                const size_t after = p + len;
                if (after >= size || (s[after] != ' ' && s[after] != '.')) break;
            }
        }
        if (!counts) continue;
        ++accepted;
        if (accepted <= limit) {
            text.append("Line ").append(std::to_string(index + 1)).append(":\r\n");
            text.append(s, p).append("\r\n\r\n");
        }
    }
    return text;
}

}  // namespace veltrana
