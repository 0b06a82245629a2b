#include "scan/word_lists.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory_resource>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/huge_pages.h"
#include "scan/scan_vectors.h"
#include "base/text_search.h"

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

// The positions in t[from, from + 16) that hold a space followed by
// something other than a space, as bits; t must hold 17 bytes from there.
inline uint32_t WordStarts(const char* t, size_t from) {
#if defined(__SSE2__)
    const __m128i spaces = _mm_set1_epi8(' ');
    const __m128i here = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + from)), spaces);
    const __m128i next = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + from + 1)), spaces);
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(next, here)));
#else
    uint32_t bits = 0;
    for (size_t k = 0; k < 16; ++k) bits |= static_cast<uint32_t>(t[from + k] == ' ' && t[from + k + 1] != ' ') << k;
    return bits;
#endif
}

// The length of the run of word characters at p, up to 16, as the number of
// its bytes: the first 16 bytes at p must be readable.
inline size_t WordRunOfSixteen(const char* p) {
#if defined(__SSE2__)
    using namespace scan_vectors;
    const __m128i x = Load(reinterpret_cast<const unsigned char*>(p));
    // ' - 0-9 A-Z a-z and the grave accent.
    const __m128i word =
        Or(Or(Or(InRange(x, '0', '9'), InRange(x, 'A', 'Z')), InRange(x, '`', 'z')), Or(Eq(x, '\''), Eq(x, '-')));
    return static_cast<size_t>(std::countr_one(static_cast<uint32_t>(_mm_movemask_epi8(word))));
#else
    size_t k = 0;
    while (k < 16 && IsWordChar(p[k])) ++k;
    return k;
#endif
}

// Calls fn(start, length) with each collected word as it stands in the text
// (letter case not yet folded), in text order. A word counts only with a
// space right before it and an ender right after it; the end of the text is
// no ender. No word holds a space, so every position that may start a word
// lies outside the words before it.
template <typename Fn>
void ForEachWord(std::string_view text, Fn&& fn) {
    const size_t n = text.size();
    const char* t = text.data();
    auto visit = [&](size_t i) {
        size_t e = i + 1;
        // Sixteen bytes at a time while they lie in the text.
        while (e + 16 <= n) {
            const size_t run = WordRunOfSixteen(t + e);
            e += run;
            if (run < 16) break;
        }
        while (e < n && IsWordChar(t[e])) ++e;
        if (e > i + 1 && e < n && IsWordEnder(t[e])) fn(t + i + 1, e - i - 1);
    };
    size_t from = 0;
    for (; from + 17 <= n; from += 16) {
        for (uint32_t bits = WordStarts(t, from); bits != 0; bits &= bits - 1) {
            visit(from + static_cast<size_t>(std::countr_zero(bits)));
        }
    }
    for (size_t i = from; i + 1 < n; ++i) {
        if (t[i] == ' ' && t[i + 1] != ' ') visit(i);
    }
}

// Eight bytes of word characters (all below 0x80) with the capitals folded:
// a byte gets 0x20 added when it is at least "A" and not above "Z".
inline uint64_t LowerEight(uint64_t x) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t atLeastA = x + kOnes * (0x80 - 'A');
    const uint64_t aboveZ = x + kOnes * (0x80 - 'Z' - 1);
    return x | (((atLeastA & ~aboveZ) & (kOnes * 0x80)) >> 2);
}

}  // namespace

std::vector<std::string> CollectWords(std::string_view text) {
    std::vector<std::string> words;
    ForEachWord(text, [&](const char* start, size_t length) {
        std::string& word = words.emplace_back(start, length);
        for (char& c : word) c = AsciiLower(c);
    });
    return words;
}

namespace {

// Counts words in a hash table with open addressing. The table holds, per
// slot, part of the word's hash and the number of its entry (0 for a free
// slot); an entry holds the word's first sixteen bytes, its length, where it
// is, and its count. The words themselves live one after another in one
// text. A word of at most sixteen bytes is compared by two 64-bit values.
class TWordCounter {
  public:
    // Sized for the words that a text of textSize bytes is likely to hold,
    // so that the table seldom grows.
    explicit TWordCounter(size_t textSize) : TWordCounter(TSizes(textSize)) {}

    struct TWord {
        std::string_view Word;
        int64_t Count;
    };

    // Counts the word of length bytes at start (letter case not yet folded);
    // end is the end of the text that holds it.
    void Add(const char* start, size_t length, const char* end) {
        uint64_t head = 0, tail = 0;
        if (end - start >= 16) {
            std::memcpy(&head, start, 8);
            std::memcpy(&tail, start + 8, 8);
        } else {
            char bytes[16] = {};
            std::memcpy(bytes, start, std::min<size_t>(16, static_cast<size_t>(end - start)));
            std::memcpy(&head, bytes, 8);
            std::memcpy(&tail, bytes + 8, 8);
        }
        head = LowerEight(KeepBytes(head, length));
        tail = length > 8 ? LowerEight(KeepBytes(tail, length - 8)) : 0;
        if (length <= kInlineBytes) {
            char word[kInlineBytes];
            std::memcpy(word, &head, 8);
            std::memcpy(word + 8, &tail, 8);
            Count(head, tail, std::string_view(word, length), ShortHash(head, tail, length));
            return;
        }
        long_.resize(length);
        for (size_t k = 0; k < length; ++k) long_[k] = AsciiLower(start[k]);
        Count(head, tail, long_, Hash(long_));
    }

    // Adds the counts of the words of other.
    void Merge(const TWordCounter& other) {
        for (const TEntry& entry : other.entries_) {
            Count(entry.Head, entry.Tail, other.WordOf(entry), other.HashOf(entry), entry.Count);
        }
    }

    // The words counted at least min times, in no particular order, in the
    // counter's memory.
    std::pmr::vector<TWord> Words(int64_t min) {
        std::pmr::vector<TWord> words(tables_.Resource());
        for (const TEntry& entry : entries_) {
            if (entry.Count >= min) words.push_back({WordOf(entry), entry.Count});
        }
        return words;
    }

  private:
    // The first sizes of the tables. Room that is reserved but never written
    // costs no memory; growing costs a copy and fresh pages, which cost more
    // than the counting on a virtual machine.
    struct TSizes {
        explicit TSizes(size_t textSize)
            : Slots(std::max<size_t>(4096, std::bit_ceil(textSize / 64 + 1))),
              Entries(std::min<size_t>(MaxEntriesOf(Slots), size_t{1} << 20)),
              WordBytes(std::min<size_t>(textSize / 8, size_t{1} << 20)) {}
        size_t Bytes() const { return Slots * sizeof(TSlot) + Entries * sizeof(TEntry) + WordBytes; }
        size_t Slots, Entries, WordBytes;
    };

    explicit TWordCounter(const TSizes& sizes)
        : tables_(sizes.Bytes()),
          slots_(sizes.Slots, TSlot{}, tables_.Resource()),
          entries_(tables_.Resource()),
          words_(tables_.Resource()) {
        entries_.reserve(sizes.Entries);
        words_.reserve(sizes.WordBytes);
    }

    // A word of up to this many bytes is held in its entry's Head and Tail
    // and compared by them alone.
    static constexpr size_t kInlineBytes = 16;

    struct TSlot {
        uint32_t Tag;    // the upper half of the word's hash
        uint32_t Entry;  // 1 + the index of the word's entry; 0 when free
    };
    struct TEntry {
        uint64_t Head;  // the first eight bytes, zeros after a shorter word
        uint64_t Tail;  // the next eight, the same way
        int64_t Count;
        uint32_t Offset;  // where the word is in words_
        uint32_t Length;
    };

    // The table grows when more than seven slots in ten are taken: the
    // slots are small and the tags make a probe cheap.
    static size_t MaxEntriesOf(size_t slots) { return slots / 10 * 7; }
    size_t MaxEntries() const { return MaxEntriesOf(slots_.size()); }

    // The first bytes of x in memory order, zeros after them.
    static uint64_t KeepBytes(uint64_t x, size_t bytes) {
        if (bytes >= 8) return x;
        const uint64_t low = (uint64_t{1} << (8 * bytes)) - 1;
        if constexpr (std::endian::native == std::endian::little) return x & low;
        return x & ~(~uint64_t{0} >> (8 * bytes));
    }

    // Every input bit reaches the low bits, which choose the slot: one
    // multiplication alone would leave them to the first bytes of a word.
    static uint64_t Mix(uint64_t h, uint64_t length) {
        h = (h ^ (length * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
        return h ^ (h >> 32);
    }

    static uint64_t ShortHash(uint64_t head, uint64_t tail, uint64_t length) {
        return Mix(head ^ (tail * 0xFF51AFD7ED558CCDull), length);
    }

    std::string_view WordOf(const TEntry& entry) const {
        return std::string_view(words_).substr(entry.Offset, entry.Length);
    }

    // The hash that Add gave the entry's word.
    uint64_t HashOf(const TEntry& entry) const {
        return entry.Length <= kInlineBytes ? ShortHash(entry.Head, entry.Tail, entry.Length) : Hash(WordOf(entry));
    }

    static uint64_t Hash(std::string_view word) {
        uint64_t h = 0;
        for (size_t k = 0; k < word.size(); k += 8) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, word.data() + k, std::min<size_t>(8, word.size() - k));
            h = Mix(h ^ chunk, word.size());
        }
        return h;
    }

    void Count(uint64_t head, uint64_t tail, std::string_view word, uint64_t hash, int64_t times = 1) {
        const size_t mask = slots_.size() - 1;
        const auto tag = static_cast<uint32_t>(hash >> 32);
        const size_t length = word.size();
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            TSlot& slot = slots_[i];
            if (slot.Entry == 0) {
                // Offsets and lengths are held in 32 bits: more text than
                // that would not fit in the memory of the lists anyway.
                if (words_.size() + length > UINT32_MAX) throw std::length_error("word list");
                entries_.push_back(
                    {head, tail, times, static_cast<uint32_t>(words_.size()), static_cast<uint32_t>(length)});
                words_.append(word);
                slot = {tag, static_cast<uint32_t>(entries_.size())};
                if (entries_.size() > MaxEntries()) Grow();
                return;
            }
            if (slot.Tag != tag) continue;
            TEntry& entry = entries_[slot.Entry - 1];
            if (entry.Head == head && entry.Tail == tail && entry.Length == length &&
                (length <= kInlineBytes || std::memcmp(words_.data() + entry.Offset + kInlineBytes,
                                                       word.data() + kInlineBytes, length - kInlineBytes) == 0)) {
                entry.Count += times;
                return;
            }
        }
    }

    void Grow() {
        std::pmr::vector<TSlot> old(slots_.size() * 2, TSlot{}, slots_.get_allocator());
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const TSlot& slot : old) {
            if (slot.Entry == 0) continue;
            const TEntry& entry = entries_[slot.Entry - 1];
            const uint64_t hash = HashOf(entry);
            size_t i = static_cast<size_t>(hash) & mask;
            while (slots_[i].Entry != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    THugePageArena tables_;
    std::pmr::vector<TSlot> slots_;
    std::pmr::vector<TEntry> entries_;
    std::pmr::string words_;
    std::string long_;  // the lower-cased copy of a word longer than kInlineBytes
};

void AppendLine(std::string& out, std::string_view word, int64_t count) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    out.append(word).append(" - ").append(digits, end).append("\r\n");
}

}  // namespace

class TWordCount::TCounter : public TWordCounter {
  public:
    using TWordCounter::TWordCounter;
};

TWordCount::TWordCount(size_t sizeHint) : counter_(std::make_unique<TCounter>(sizeHint)) {}
TWordCount::~TWordCount() = default;
TWordCount::TWordCount(TWordCount&&) noexcept = default;
TWordCount& TWordCount::operator=(TWordCount&&) noexcept = default;

void TWordCount::Add(std::string_view text) {
    TWordCounter& counter = *counter_;
    const char* const end = text.data() + text.size();
    ForEachWord(text, [&](const char* start, size_t length) { counter.Add(start, length, end); });
}

void TWordCount::Merge(const TWordCount& other) {
    counter_->Merge(*other.counter_);
}

TWordLists TWordCount::Lists() const {
    std::pmr::vector<TWordCounter::TWord> entries = counter_->Words(2);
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

TWordLists MakeWordLists(std::string_view text) {
    TWordCount count(text.size());
    count.Add(text);
    return count.Lists();
}

}  // namespace veltrana
