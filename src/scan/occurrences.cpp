#include "scan/occurrences.h"

#include <vector>

#include "base/text_search.h"
#include "scan/word_lists.h"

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

// Collects the blocks line by line; s_ is reused for every line.
class TOccurrenceSearch {
  public:
    TOccurrenceSearch(std::string_view word, int64_t limit, const TKeepGoing& keepGoing)
        : len_(word.size()), limit_(limit), keepGoing_(keepGoing), matcher_(word) {}

    // False when keepGoing has stopped the search.
    bool AddLine(size_t index, std::string_view line) {
        searched_ += line.size() + 1;
        if (keepGoing_ && searched_ >= kAskEvery) {
            searched_ = 0;
            if (!keepGoing_()) return false;
        }
        // The space in front lets an occurrence at the start of the line have
        // a non-word character before it.
        s_.assign(1, ' ');
        s_ += line;
        const size_t p = AcceptedPos();
        if (p == kNone) return true;
        ++accepted_;
        if (accepted_ <= limit_) {
            text_.append("Line ").append(std::to_string(index + 1)).append(":\r\n");
            text_.append(s_, p).append("\r\n\r\n");
            if (found_) {
                found_(text_);
                text_.clear();
            }
        }
        return true;
    }

    // Each block goes to found instead of into the text.
    void SetFound(std::function<void(std::string_view)> found) { found_ = std::move(found); }

    std::string Take() { return std::move(text_); }

  private:
    // The 0-based start of the occurrence that makes the line count, or kNone.
    // The first occurrence counts when it is a whole word. Otherwise each
    // later one (they come in order, overlapping ones too) counts when it is
    // a whole word; but the line is given up at the first later one that is
    // followed by neither a space nor a full stop, or by the end of the line.
    size_t AcceptedPos() {
        const size_t size = s_.size();
        // 0-based access; the end of the line reads as a space.
        auto at = [&](size_t pos) { return pos < size ? s_[pos] : ' '; };
        matcher_.Start(s_);
        size_t p = matcher_.Next();
        while (p != kNone) {
            if (!IsWordChar(at(p - 1)) && !IsWordChar(at(p + len_))) return p;
            p = matcher_.Next();
            if (p != kNone) {
                const size_t after = p + len_;
                if (after >= size || (s_[after] != ' ' && s_[after] != '.')) return kNone;
            }
        }
        return kNone;
    }

    size_t len_;
    int64_t limit_;
    const TKeepGoing& keepGoing_;
    TFoldedMatcher matcher_;
    int64_t accepted_ = 0;
    size_t searched_ = 0;
    std::string s_;
    std::string text_;
    std::function<void(std::string_view)> found_;
};

// Runs the search over the lines that forEach hands over.
template <typename ForEach>
std::string Search(std::string_view word, int64_t limit, const TKeepGoing& keepGoing, bool* cancelled,
                   ForEach&& forEach) {
    if (cancelled) *cancelled = false;
    if (word.empty()) return {};
    TOccurrenceSearch search(word, limit, keepGoing);
    bool stopped = false;
    forEach([&](size_t index, std::string_view line) {
        if (!stopped && !search.AddLine(index, line)) stopped = true;
    });
    if (stopped) {
        if (cancelled) *cancelled = true;
        return {};
    }
    return search.Take();
}

}  // namespace

std::string FindOccurrencesInLines(const TLineList& lines, std::string_view word, int64_t limit,
                                   const TKeepGoing& keepGoing, bool* cancelled) {
    return Search(word, limit, keepGoing, cancelled, [&](auto&& addLine) {
        for (size_t index = 0; index < lines.size(); ++index) addLine(index, lines[index]);
    });
}

std::string FindOccurrencesInText(std::string_view text, std::string_view word, int64_t limit,
                                  const TKeepGoing& keepGoing, bool* cancelled) {
    return Search(word, limit, keepGoing, cancelled, [&](auto&& addLine) {
        size_t index = 0;
        ForEachLine(text, [&](std::string_view line) { addLine(index++, line); });
    });
}

struct TOccurrenceStream::TState {
    TState(std::string_view word, int64_t limit) : Search(word, limit, NoQuestions) {}

    const TKeepGoing NoQuestions;
    TOccurrenceSearch Search;
    size_t Index = 0;
    bool Off = false;  // no word: nothing is found
};

TOccurrenceStream::TOccurrenceStream(std::string_view word, int64_t limit,
                                     std::function<void(std::string_view block)> found)
    : state_(std::make_unique<TState>(word, limit)) {
    state_->Off = word.empty();
    state_->Search.SetFound(std::move(found));
}

TOccurrenceStream::~TOccurrenceStream() = default;

void TOccurrenceStream::AddLines(std::string_view lines) {
    TState& s = *state_;
    if (s.Off) return;
    ForEachLine(lines, [&](std::string_view line) { s.Search.AddLine(s.Index++, line); });
}

}  // namespace veltrana
