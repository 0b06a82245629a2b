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

namespace {

// Counts words in a hash table with open addressing. The words themselves
// live one after another in one text; a slot holds where, the word's hash
// and its count (0 for a free slot).
class TWordCounter {
  public:
    TWordCounter() { slots_.resize(kFirstSize); }

    struct TEntry {
        std::string_view Word;
        int64_t Count;
    };

    void Add(std::string_view word) {
        const uint64_t hash = Hash(word);
        const auto tag = static_cast<uint32_t>(hash >> 32);
        size_t mask = slots_.size() - 1;
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            TSlot& slot = slots_[i];
            if (slot.Count == 0) {
                slot = {words_.size(), tag, static_cast<uint32_t>(word.size()), 1};
                words_.append(word);
                if (++used_ * 2 > slots_.size()) Grow();
                return;
            }
            if (slot.Tag == tag && slot.Length == word.size() &&
                std::memcmp(words_.data() + slot.Offset, word.data(), word.size()) == 0) {
                ++slot.Count;
                return;
            }
        }
    }

    // The words counted at least min times, in no particular order.
    std::vector<TEntry> Entries(int64_t min) const {
        std::vector<TEntry> entries;
        for (const TSlot& slot : slots_) {
            if (slot.Count >= min)
                entries.push_back({std::string_view(words_).substr(slot.Offset, slot.Length), slot.Count});
        }
        return entries;
    }

  private:
    static constexpr size_t kFirstSize = 4096;

    struct TSlot {
        size_t Offset;
        uint32_t Tag;  // the upper half of the word's hash
        uint32_t Length;
        int64_t Count;
    };

    static uint64_t Hash(std::string_view word) {
        constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
        uint64_t h = word.size() * kMultiplier;
        const char* p = word.data();
        size_t left = word.size();
        for (; left >= 8; p += 8, left -= 8) {
            uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            h = (h ^ chunk) * kMultiplier;
            h ^= h >> 32;
        }
        if (left > 0) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, p, left);
            h = (h ^ chunk) * kMultiplier;
        }
        h ^= h >> 29;
        h *= kMultiplier;
        return h ^ (h >> 32);
    }

    void Grow() {
        std::vector<TSlot> old(slots_.size() * 2);
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const TSlot& slot : old) {
            if (slot.Count == 0) continue;
            size_t i = static_cast<size_t>(Hash(std::string_view(words_).substr(slot.Offset, slot.Length))) & mask;
            while (slots_[i].Count != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<TSlot> slots_;
    size_t used_ = 0;
    std::string words_;
};

void AppendLine(std::string& out, std::string_view word, int64_t count) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    out.append(word).append(" - ").append(digits, end).append("\r\n");
}

}  // namespace

TWordLists MakeWordLists(std::string_view text) {
    TWordCounter counter;
    ForEachWord(text, [&](std::string_view word) { counter.Add(word); });

    std::vector<TWordCounter::TEntry> entries = counter.Entries(2);
    size_t size = 0;
    for (const auto& entry : entries) size += entry.Word.size() + 3 + 20 + 2;

    TWordLists result;
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Word < b.Word; });
    result.WordsAtoZ.reserve(size);
    for (const auto& entry : entries) AppendLine(result.WordsAtoZ, entry.Word, entry.Count);

    // By descending count; equal counts in descending byte order of the words.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.Count != b.Count ? a.Count > b.Count : a.Word > b.Word; });
    result.WordsByFrequency.reserve(size);
    for (const auto& entry : entries) AppendLine(result.WordsByFrequency, entry.Word, entry.Count);
    return result;
}

}  // namespace veltrana
