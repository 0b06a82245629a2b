#include "analysis/word_lists.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "analysis/text_search.h"

namespace veltrana {

namespace {

constexpr std::array<bool, 256> MakeSet(std::string_view members, bool alnum) {
    std::array<bool, 256> set{};
    for (unsigned char b : members)
        set[b] = true;
    if (alnum) {
        for (int b = '0'; b <= '9'; ++b)
            set[b] = true;
        for (int b = 'A'; b <= 'Z'; ++b)
            set[b] = true;
        for (int b = 'a'; b <= 'z'; ++b)
            set[b] = true;
    }
    return set;
}

constexpr std::array<bool, 256> kWordChars = MakeSet("'-`", true);
constexpr std::array<bool, 256> kWordEnders = MakeSet("\n\r !\",.:;?", false);

}  // namespace

bool IsWordChar(char c) {
    return kWordChars[static_cast<unsigned char>(c)];
}
bool IsWordEnder(char c) {
    return kWordEnders[static_cast<unsigned char>(c)];
}

void TCountList::Insert(size_t pos, std::string_view word) {
    entries_.push_back(TEntry{std::string(word), 1});
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(pos), static_cast<uint32_t>(entries_.size() - 1));
}

TSortedPos FindSortedPos(const TCountList& list, std::string_view word) {
    if (list.Count() == 0)
        return {0, false};
    size_t lo = 0;
    size_t hi = list.Count() - 1;
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        if (list.WordAt(mid) < word) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const int atLo = word.compare(list.WordAt(lo));
    if (atLo == 0)
        return {lo, true};
    if (atLo < 0)
        return {0, false};
    const int atHi = word.compare(list.WordAt(hi));
    if (atHi == 0)
        return {hi, true};
    if (atHi < 0)
        return {hi, false};
    return {hi + 1, false};
}

namespace {

// Calls fn with each collected word, lower-cased, in text order. A word
// counts only with a space right before it and an ender right after it; the
// end of the text is no ender.
template <typename Fn>
void ForEachWord(std::string_view text, Fn&& fn) {
    const size_t n = text.size();
    std::string word;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (text[i] != ' ' || text[i + 1] == ' ')
            continue;
        size_t e = i + 1;
        while (e < n && IsWordChar(text[e]))
            ++e;
        if (e > i + 1 && e < n && IsWordEnder(text[e])) {
            word.assign(text.data() + i + 1, e - i - 1);
            for (char& c : word)
                c = AsciiLower(c);
            fn(word);
        }
        // Nothing inside the run is a space, so the scan may go on at its end.
        if (e > i + 1)
            i = e - 1;
    }
}

}  // namespace

std::vector<std::string> CollectWords(std::string_view text) {
    std::vector<std::string> words;
    ForEachWord(text, [&](const std::string& word) { words.push_back(word); });
    return words;
}

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[k]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[k]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

TWordLists MakeWordLists(std::string_view text) {
    TCountList list;
    ForEachWord(text, [&](const std::string& word) {
        const TSortedPos at = FindSortedPos(list, word);
        if (at.Found) {
            list.Increment(at.Pos);
        } else {
            list.Insert(at.Pos, word);
        }
    });

    TWordLists result;
    struct TRepeated {
        std::string_view Word;
        std::string CountText;
    };
    std::vector<TRepeated> repeated;
    size_t widest = 5;
    for (size_t pos = 0; pos < list.Count(); ++pos) {
        const TCountList::TEntry& entry = list.At(pos);
        if (entry.Count < 2)
            continue;
        std::string countText = std::to_string(entry.Count);
        widest = std::max(widest, countText.size());
        result.WordsAtoZ.append(entry.Word).append(" - ").append(countText).append("\r\n");
        repeated.push_back({entry.Word, std::move(countText)});
    }

    // Frequency keys: the count zero-filled to a common width, "|", the word.
    // The width grows with the largest count, so counts of six digits and
    // more still sort by value.
    std::vector<std::string> keys;
    keys.reserve(repeated.size());
    for (const TRepeated& r : repeated) {
        std::string key(widest - r.CountText.size(), '0');
        key.append(r.CountText).append("|").append(r.Word);
        keys.push_back(std::move(key));
    }
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return CompareTextIgnoreCase(a, b) < 0; });
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        const size_t bar = it->find('|');
        const std::string_view countText = std::string_view(*it).substr(0, bar);
        int64_t count = 0;
        std::from_chars(countText.data(), countText.data() + countText.size(), count);
        result.WordsByFrequency.append(std::string_view(*it).substr(bar + 1))
            .append(" - ")
            .append(std::to_string(count))
            .append("\r\n");
    }
    return result;
}

}  // namespace veltrana
