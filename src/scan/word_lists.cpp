#include "scan/word_lists.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <memory_resource>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text_search.h"
#include "scan/scan_vectors.h"
#include "scan/word_table.h"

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
    auto visit = [&](size_t i) __attribute__((always_inline)) {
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

// Counts the collected words, folded to lower case, in a word table.
class TWordCounter {
  public:
    explicit TWordCounter(size_t textSize) : table_(textSize) {}

    struct TWord {
        std::string_view Word;
        int64_t Count;
    };

    // Counts the word of length bytes at start (letter case not yet folded);
    // end is the end of the text that holds it. Its first sixteen bytes are
    // folded eight at a time.
    [[gnu::always_inline]] void Add(const char* start, size_t length, const char* end) {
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
        head = LowerEight(TWordTable::KeepBytes(head, length));
        tail = length > 8 ? LowerEight(TWordTable::KeepBytes(tail, length - 8)) : 0;
        if (length <= TWordTable::kInlineBytes) {
            char word[TWordTable::kInlineBytes];
            std::memcpy(word, &head, 8);
            std::memcpy(word + 8, &tail, 8);
            table_.Count({head, tail, std::string_view(word, length), TWordTable::ShortHash(head, tail, length)});
            return;
        }
        long_.resize(length);
        for (size_t k = 0; k < length; ++k) long_[k] = AsciiLower(start[k]);
        table_.Count({head, tail, long_, TWordTable::LongHash(long_)});
    }

    // Adds the counts of the words of other.
    void Merge(const TWordCounter& other) { table_.Merge(other.table_); }

    // The words counted at least min times, in no particular order, in the
    // counter's memory.
    std::pmr::vector<TWord> Words(int64_t min) {
        std::pmr::vector<TWord> words(table_.Resource());
        table_.ForEach([&](std::string_view word, int64_t count) {
            if (count >= min) words.push_back({word, count});
        });
        return words;
    }

  private:
    TWordTable table_;
    std::string long_;  // the lower-cased copy of a word longer than kInlineBytes
};

}  // namespace

class TWordCount::TCounter : public TWordCounter {
  public:
    using TWordCounter::TWordCounter;
};

TWordCount::TWordCount() = default;
TWordCount::TWordCount(size_t sizeHint) : counter_(std::make_unique<TCounter>(sizeHint)) {}
TWordCount::~TWordCount() = default;
TWordCount::TWordCount(TWordCount&&) noexcept = default;
TWordCount& TWordCount::operator=(TWordCount&&) noexcept = default;

void TWordCount::Add(std::string_view text) {
    if (!counter_) counter_ = std::make_unique<TCounter>(text.size());
    TWordCounter& counter = *counter_;
    const char* const end = text.data() + text.size();
    ForEachWord(
        text, [&](const char* start, size_t length)
                  __attribute__((always_inline)) { counter.Add(start, length, end); });
}

void TWordCount::Merge(const TWordCount& other) {
    if (!other.counter_) return;
    if (!counter_) counter_ = std::make_unique<TCounter>(0);
    counter_->Merge(*other.counter_);
}

namespace {

// A listed word with its first sixteen bytes as two numbers in byte order
// (zeros after a shorter word, and no word holds a zero byte), so that most
// comparisons of the sort are two comparisons of numbers rather than a call
// of memcmp.
struct TSortedWord {
    uint64_t Head, Tail;
    std::string_view Word;
    int64_t Count;
};

uint64_t BytesInOrder(std::string_view bytes) {
    uint64_t x = 0;
    std::memcpy(&x, bytes.data(), std::min<size_t>(8, bytes.size()));
    if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
    return x;
}

bool ByteOrder(const TSortedWord& a, const TSortedWord& b) {
    if (a.Head != b.Head) return a.Head < b.Head;
    if (a.Tail != b.Tail) return a.Tail < b.Tail;
    // The first sixteen bytes are equal: a word of at most sixteen bytes is
    // the shorter one or the same word.
    if (a.Word.size() <= 16 || b.Word.size() <= 16) return a.Word.size() < b.Word.size();
    return a.Word.substr(16) < b.Word.substr(16);
}

// Writes "word - count" CR LF at out; the end of what it wrote.
char* WriteLine(char* out, std::string_view word, int64_t count) {
    std::memcpy(out, word.data(), word.size());
    out += word.size();
    std::memcpy(out, " - ", 3);
    out = std::to_chars(out + 3, out + 24, count).ptr;
    std::memcpy(out, "\r\n", 2);
    return out + 2;
}

// The indexes of the words (in byte order) by descending count, equal
// counts by descending index. Counts are mostly small: they are sorted by
// counting when the highest is not far above the number of words (the
// batch of 1,000 small documents: 130 million instructions of a sort by
// comparison, 3 % of the batch), else by comparison.
std::pmr::vector<uint32_t> OrderByCount(const std::pmr::vector<TSortedWord>& words) {
    const size_t n = words.size();
    std::pmr::vector<uint32_t> order(n, words.get_allocator());
    int64_t highest = 0;
    for (const TSortedWord& word : words) highest = std::max(highest, word.Count);
    if (static_cast<uint64_t>(highest) <= 4 * uint64_t{n} + 1024) {
        // starts[c]: where the words of count c begin, highest count first.
        std::pmr::vector<uint32_t> starts(static_cast<size_t>(highest) + 2, 0, words.get_allocator());
        for (const TSortedWord& word : words) ++starts[static_cast<size_t>(word.Count)];
        uint32_t at = 0;
        for (size_t c = static_cast<size_t>(highest) + 1; c-- > 0;) {
            const uint32_t count = starts[c];
            starts[c] = at;
            at += count;
        }
        for (size_t k = n; k-- > 0;) order[starts[static_cast<size_t>(words[k].Count)]++] = static_cast<uint32_t>(k);
        return order;
    }
    for (size_t k = 0; k < n; ++k) order[k] = static_cast<uint32_t>(k);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return words[a].Count != words[b].Count ? words[a].Count > words[b].Count : a > b;
    });
    return order;
}

}  // namespace

TWordLists TWordCount::Lists() const {
    if (!counter_) return {};
    const std::pmr::vector<TWordCounter::TWord> counted = counter_->Words(2);
    std::pmr::vector<TSortedWord> entries(counted.get_allocator());
    entries.reserve(counted.size());
    size_t size = 0;
    for (const auto& word : counted) {
        const std::string_view w = word.Word;
        entries.push_back({BytesInOrder(w), w.size() > 8 ? BytesInOrder(w.substr(8)) : 0, w, word.Count});
        size += w.size() + 3 + 20 + 2;
    }
    std::sort(entries.begin(), entries.end(), ByteOrder);

    // Each line is written once, in the list A to Z; the list by count
    // copies them (the batch of 1,000 documents: the lists took 21 % of its
    // instructions with two sorts by string and every line written twice).
    TWordLists result;
    result.WordsAtoZ.resize(size);
    std::pmr::vector<uint32_t> lineStarts(entries.size() + 1, counted.get_allocator());
    char* const begin = result.WordsAtoZ.data();
    char* out = begin;
    for (size_t k = 0; k < entries.size(); ++k) {
        lineStarts[k] = static_cast<uint32_t>(out - begin);
        out = WriteLine(out, entries[k].Word, entries[k].Count);
    }
    lineStarts[entries.size()] = static_cast<uint32_t>(out - begin);
    result.WordsAtoZ.resize(static_cast<size_t>(out - begin));

    // By descending count; equal counts in descending byte order of the
    // words, which is the descending order of their lines A to Z.
    const std::pmr::vector<uint32_t> byCount = OrderByCount(entries);
    result.WordsByFrequency.reserve(result.WordsAtoZ.size());
    for (const uint32_t k : byCount) {
        result.WordsByFrequency.append(result.WordsAtoZ, lineStarts[k], lineStarts[k + 1] - lineStarts[k]);
    }
    return result;
}

TWordLists MakeWordLists(std::string_view text) {
    TWordCount count(text.size());
    count.Add(text);
    return count.Lists();
}

}  // namespace veltrana
