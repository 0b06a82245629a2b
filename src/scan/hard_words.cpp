#include "scan/hard_words.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "scan/word_lists.h"

namespace veltrana {

namespace {

// The punctuation trimmed from either end of a run (ASCII bytes that are no
// word characters), and every byte folded to lower case (ASCII letters
// only).
struct THardWordBytes {
    std::array<bool, 256> Punct{};
    std::array<unsigned char, 256> Fold{};
};
const THardWordBytes& HardWordBytes() {
    static const THardWordBytes bytes = [] {
        THardWordBytes b;
        for (int c = 0; c < 256; ++c) {
            b.Punct[c] = c < 0x80 && !IsWordChar(static_cast<char>(c));
            b.Fold[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return b;
    }();
    return bytes;
}

// Hard words are few beside the words of the text: the table starts at its
// smallest size.
constexpr size_t kHardWordTableHint = 0;
constexpr size_t kBatch = 16;

}  // namespace

THardWordCounts::THardWordCounts() : table_(kHardWordTableHint) {}

void THardWordCounts::Add(const unsigned char* run, size_t length) {
    const THardWordBytes& bytes = HardWordBytes();
    size_t b = 0, e = length;
    while (b < e && bytes.Punct[run[b]]) ++b;
    while (e > b && bytes.Punct[run[e - 1]]) --e;
    const size_t offset = pendingWords_.size(), wordLength = e - b;
    // Room for the loads of the key beyond the word.
    pendingWords_.resize(offset + wordLength + TWordTable::kInlineBytes);
    char* word = pendingWords_.data() + offset;
    for (size_t k = b; k < e; ++k) word[k - b] = static_cast<char>(bytes.Fold[run[k]]);
    const TWordKey key = TWordTable::PaddedKey(word, wordLength);
    pendingWords_.resize(offset + wordLength);
    table_.PrefetchSlot(key.Hash);
    pending_.push_back({key.Head, key.Tail, key.Hash, offset, wordLength});
    if (pending_.size() == kBatch) Flush();
}

void THardWordCounts::Flush() {
    for (const TPending& w : pending_) table_.PrefetchEntry(w.Hash);
    for (const TPending& w : pending_) {
        table_.Count({w.Head, w.Tail, std::string_view(pendingWords_).substr(w.Offset, w.Length), w.Hash});
    }
    pending_.clear();
    pendingWords_.clear();
}

std::vector<THardWord> THardWordCounts::MostFrequentFirst() {
    Flush();
    // Small, so that the sort moves little: the word is found by its index.
    struct TOrder {
        int64_t Count;
        uint64_t Prefix;  // the first eight bytes of the word, the first the most significant
        uint32_t Index;   // of the word in order of first sight
    };
    std::vector<TOrder> order;
    order.reserve(table_.Size());
    table_.ForEach([&](std::string_view word, int64_t count) {
        uint64_t prefix = 0;
        for (size_t k = 0; k < 8; ++k) {
            prefix = prefix << 8 | (k < word.size() ? static_cast<unsigned char>(word[k]) : 0);
        }
        order.push_back({count, prefix, static_cast<uint32_t>(order.size())});
    });
    std::sort(order.begin(), order.end(), [this](const TOrder& a, const TOrder& b) {
        if (a.Count != b.Count) return a.Count > b.Count;
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        return table_.WordAt(a.Index) < table_.WordAt(b.Index);
    });
    std::vector<THardWord> hardWords;
    hardWords.reserve(order.size());
    for (const TOrder& o : order) hardWords.push_back({std::string(table_.WordAt(o.Index)), o.Count});
    return hardWords;
}

}  // namespace veltrana
