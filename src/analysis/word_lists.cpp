#include "analysis/word_lists.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "analysis/text_search.h"

namespace veltrana {

namespace {

constexpr std::array<bool, 256> MakeSet(std::string_view members, bool alnum) {
    std::array<bool, 256> set{};
    for (unsigned char b : members) set[b] = true;
    if (alnum) {
        for (int b = '0'; b <= '9'; ++b) set[b] = true;
        for (int b = 'A'; b <= 'Z'; ++b) set[b] = true;
        for (int b = 'a'; b <= 'z'; ++b) set[b] = true;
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

namespace {

// A block that grows past this many indices is split in two.
constexpr size_t kMaxBlock = 512;

}  // namespace

uint64_t TCountList::Prefix(std::string_view word) {
    uint64_t key = 0;
    std::memcpy(&key, word.data(), std::min<size_t>(word.size(), 8));
    if constexpr (std::endian::native == std::endian::little) key = __builtin_bswap64(key);
    return key;
}

// Byte order of the words, a prefix before its extensions: <0 when word
// comes before the slot's word.
inline int TCountList::Compare(const TSlot& slot, std::string_view word, uint64_t prefix) const {
    if (slot.Prefix != prefix) return prefix < slot.Prefix ? -1 : 1;
    if (word.size() < 8) return 0;
    return word.compare(words_[slot.Word]);
}

TCountList::TEntry TCountList::At(size_t pos) const {
    const size_t block =
        static_cast<size_t>(std::upper_bound(blockStart_.begin(), blockStart_.end(), pos) - blockStart_.begin()) - 1;
    const TSlot& slot = blocks_[block][pos - blockStart_[block]];
    return {words_[slot.Word], slot.Count};
}

std::vector<TCountList::TEntry> TCountList::Sorted() const {
    std::vector<TEntry> sorted;
    sorted.reserve(words_.size());
    for (const auto& block : blocks_) {
        for (const TSlot& slot : block) sorted.push_back({words_[slot.Word], slot.Count});
    }
    return sorted;
}

void TCountList::Increment(const TSortedPos& at) {
    ++blocks_[at.Block][at.Offset].Count;
}

void TCountList::Insert(const TSortedPos& at, std::string_view word) {
    const TSlot slot{Prefix(word), static_cast<uint32_t>(words_.size()), 1};
    words_.emplace_back(word);
    if (blocks_.empty()) {
        blocks_.push_back({slot});
        blockStart_.push_back(0);
        blockLast_.push_back(slot.Prefix);
        return;
    }
    std::vector<TSlot>& block = blocks_[at.Block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(at.Offset), slot);
    for (size_t b = at.Block + 1; b < blocks_.size(); ++b) ++blockStart_[b];
    if (block.size() > kMaxBlock) {
        const size_t half = block.size() / 2;
        std::vector<TSlot> upper(block.begin() + static_cast<std::ptrdiff_t>(half), block.end());
        block.resize(half);
        const size_t start = blockStart_[at.Block] + half;
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at.Block) + 1, std::move(upper));
        blockStart_.insert(blockStart_.begin() + static_cast<std::ptrdiff_t>(at.Block) + 1, start);
        blockLast_.insert(blockLast_.begin() + static_cast<std::ptrdiff_t>(at.Block) + 1,
                          blocks_[at.Block + 1].back().Prefix);
    }
    blockLast_[at.Block] = blocks_[at.Block].back().Prefix;
}

TSortedPos FindSortedPos(const TCountList& list, std::string_view word) {
    if (list.Count() == 0) return {};
    const uint64_t prefix = TCountList::Prefix(word);
    // Halving over the blocks by the prefixes of their last words (without
    // branches), then past the blocks whose last word has the same prefix
    // but is still below the word: the first block whose last word is not
    // below it.
    const uint64_t* lasts = list.blockLast_.data();
    const size_t blocks = list.blockLast_.size();
    const uint64_t* at = lasts;
    size_t len = blocks;
    while (len > 1) {
        const size_t half = len / 2;
        at = at[half] < prefix ? at + half : at;
        len -= half;
    }
    size_t lo = static_cast<size_t>(at - lasts) + (*at < prefix ? 1 : 0);
    while (lo < blocks && lasts[lo] == prefix && list.Compare(list.blocks_[lo].back(), word, prefix) > 0) ++lo;
    if (lo == blocks) {
        const size_t last = lo - 1;
        return {list.Count(), false, last, list.blocks_[last].size()};
    }
    // Inside the block: the first slot whose prefix is not below the word's
    // (a halving without branches), then past the slots of equal prefix
    // whose whole words are still below it.
    const auto& block = list.blocks_[lo];
    const TCountList::TSlot* base = block.data();
    len = block.size();
    while (len > 1) {
        const size_t half = len / 2;
        base = base[half].Prefix < prefix ? base + half : base;
        len -= half;
    }
    size_t first = static_cast<size_t>(base - block.data()) + (base->Prefix < prefix ? 1 : 0);
    while (first < block.size() && block[first].Prefix == prefix && list.Compare(block[first], word, prefix) > 0) {
        ++first;
    }
    const bool found = first < block.size() && list.Compare(block[first], word, prefix) == 0;
    return {list.blockStart_[lo] + first, found, lo, first};
}

namespace {

// Calls fn with each collected word, lower-cased, in text order. A word
// counts only with a space right before it and an ender right after it; the
// end of the text is no ender.
template <typename Fn>
void ForEachWord(std::string_view text, Fn&& fn) {
    const size_t n = text.size();
    const char* t = text.data();
    char small[64];
    std::string large;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (t[i] != ' ' || t[i + 1] == ' ') continue;
        size_t e = i + 1;
        while (e < n && IsWordChar(t[e])) ++e;
        const size_t length = e - i - 1;
        if (length > 0 && e < n && IsWordEnder(t[e])) {
            char* word = small;
            if (length > sizeof small) {
                large.resize(length);
                word = large.data();
            }
            for (size_t k = 0; k < length; ++k) word[k] = AsciiLower(t[i + 1 + k]);
            fn(std::string_view(word, length));
        }
        // Nothing inside the run is a space, so the scan may go on at its end.
        if (length > 0) i = e - 1;
    }
}

}  // namespace

std::vector<std::string> CollectWords(std::string_view text) {
    std::vector<std::string> words;
    ForEachWord(text, [&](std::string_view word) { words.emplace_back(word); });
    return words;
}

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[k]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[k]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

TWordLists MakeWordLists(std::string_view text) {
    TCountList list;
    ForEachWord(text, [&](std::string_view word) {
        const TSortedPos at = FindSortedPos(list, word);
        if (at.Found) {
            list.Increment(at);
        } else {
            list.Insert(at, word);
        }
    });

    TWordLists result;
    struct TRepeated {
        std::string_view Word;
        std::string CountText;
    };
    std::vector<TRepeated> repeated;
    size_t widest = 5;
    for (const TCountList::TEntry& entry : list.Sorted()) {
        if (entry.Count < 2) continue;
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
