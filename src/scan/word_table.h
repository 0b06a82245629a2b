// The table that counts words, for the word lists and for the hard words of
// the sentence pass: words that the caller has already folded to lower case
// go in with a hash, and come out with their counts in order of first sight.
//
// It is a hash table with open addressing. A slot holds part of the word's
// hash and the number of its entry (0 for a free slot); an entry holds the
// word's first sixteen bytes, its length, where the rest is, and its count.
// Longer words live one after another in one text; a word of at most
// sixteen bytes is its entry's two 64-bit values, and compared by them. The table grows when more
// than seven slots in ten are taken: the slots are small and the tags make a
// probe cheap. Its memory asks for huge pages when it is large.
//
// The counting is the hot path of the word lists, so what runs per word is
// inline here.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/huge_pages.h"

namespace veltrana {

// A folded word as the table looks it up: its first sixteen bytes in two
// values (zeros after a shorter word), the word and its hash.
struct TWordKey {
    uint64_t Head = 0;
    uint64_t Tail = 0;
    std::string_view Word;
    uint64_t Hash = 0;
};

class TWordTable {
  public:
    // A word of up to this many bytes is held in its entry's Head and Tail
    // and compared by them alone.
    static constexpr size_t kInlineBytes = 16;

    // Sized for the words that a text of textSize bytes is likely to hold,
    // so that the table seldom grows.
    explicit TWordTable(size_t textSize);

    // The first bytes of x in memory order, zeros after them.
    static uint64_t KeepBytes(uint64_t x, size_t bytes) {
        if (bytes >= 8) return x;
        const uint64_t low = (uint64_t{1} << (8 * bytes)) - 1;
        if constexpr (std::endian::native == std::endian::little) return x & low;
        return x & ~(~uint64_t{0} >> (8 * bytes));
    }

    // The hash of a word of up to kInlineBytes, from its Head and Tail.
    static uint64_t ShortHash(uint64_t head, uint64_t tail, uint64_t length) {
        return Mix(head ^ (tail * 0xFF51AFD7ED558CCDull), length);
    }

    // The hash of a word longer than kInlineBytes.
    static uint64_t LongHash(std::string_view word);

    // The key of a folded word.
    static TWordKey Key(std::string_view word) {
        uint64_t head = 0, tail = 0;
        std::memcpy(&head, word.data(), std::min<size_t>(8, word.size()));
        if (word.size() > 8) std::memcpy(&tail, word.data() + 8, std::min<size_t>(8, word.size() - 8));
        return {head, tail, word, HashOf(head, tail, word)};
    }

    // The same for a word of length bytes at word that is followed by at
    // least kInlineBytes readable bytes, which makes its Head and Tail two
    // loads.
    static TWordKey PaddedKey(const char* word, size_t length) {
        uint64_t head = 0, tail = 0;
        std::memcpy(&head, word, 8);
        std::memcpy(&tail, word + 8, 8);
        head = KeepBytes(head, length);
        tail = length > 8 ? KeepBytes(tail, length - 8) : 0;
        const std::string_view whole(word, length);
        return {head, tail, whole, HashOf(head, tail, whole)};
    }

    // Fetches the slot where the search for a word of this hash starts.
    void PrefetchSlot(uint64_t hash) const { __builtin_prefetch(&slots_[SlotOf(hash)]); }

    // Fetches the entry of the word in that slot, if any.
    void PrefetchEntry(uint64_t hash) const {
        const uint32_t entry = slots_[SlotOf(hash)].Entry;
        if (entry != 0) __builtin_prefetch(&entries_[entry - 1]);
    }

    // Adds times to the count of the word of key. Inline in the loop over
    // the words, whose calls of it cost 18 instructions a word; the first
    // sight of a word stays out of it.
    [[gnu::always_inline]] void Count(const TWordKey& key, int64_t times = 1) {
        const size_t mask = slots_.size() - 1;
        const auto tag = static_cast<uint32_t>(key.Hash >> 32);
        const size_t length = key.Word.size();
        for (size_t i = SlotOf(key.Hash);; i = (i + 1) & mask) {
            TSlot& slot = slots_[i];
            if (slot.Entry == 0) {
                Insert(slot, tag, key, times);
                return;
            }
            if (slot.Tag != tag) continue;
            TEntry& entry = entries_[slot.Entry - 1];
            if (entry.Head == key.Head && entry.Tail == key.Tail && entry.Length == length &&
                (length <= kInlineBytes || std::memcmp(words_.data() + entry.Offset + kInlineBytes,
                                                       key.Word.data() + kInlineBytes, length - kInlineBytes) == 0)) {
                entry.Count += times;
                return;
            }
        }
    }

    // Adds the counts of the words of other.
    void Merge(const TWordTable& other);

    // Calls fn(word, count) for every word, in order of first sight.
    template <typename Fn>
    void ForEach(Fn&& fn) const {
        for (const TEntry& entry : entries_) fn(WordOf(entry), entry.Count);
    }

    size_t Size() const { return entries_.size(); }

    // The index-th word in order of first sight.
    std::string_view WordAt(size_t index) const { return WordOf(entries_[index]); }

    // The table's memory, for what the caller builds from its words.
    std::pmr::memory_resource* Resource() { return tables_.Resource(); }

  private:
    struct TSlot {
        uint32_t Tag;    // the upper half of the word's hash
        uint32_t Entry;  // 1 + the index of the word's entry; 0 when free
    };
    // The slots, zeroed at once in the table's memory: a vector constructs
    // its elements one by one (nine instructions a slot, 2.6 % of a batch
    // of small documents, whose tables have 4,096 slots).
    class TSlots {
      public:
        TSlots(size_t count, std::pmr::memory_resource* resource)
            : data_(static_cast<TSlot*>(resource->allocate(count * sizeof(TSlot), alignof(TSlot)))),
              size_(count),
              resource_(resource) {
            std::memset(static_cast<void*>(data_), 0, count * sizeof(TSlot));
        }
        ~TSlots() { resource_->deallocate(data_, size_ * sizeof(TSlot), alignof(TSlot)); }
        TSlots(const TSlots&) = delete;
        TSlots& operator=(const TSlots&) = delete;
        void swap(TSlots& other) noexcept {
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(resource_, other.resource_);
        }
        size_t size() const { return size_; }
        TSlot& operator[](size_t i) { return data_[i]; }
        const TSlot& operator[](size_t i) const { return data_[i]; }
        TSlot* begin() const { return data_; }
        TSlot* end() const { return data_ + size_; }

      private:
        TSlot* data_;
        size_t size_;
        std::pmr::memory_resource* resource_;
    };
    struct TEntry {
        uint64_t Head;  // the first eight bytes, zeros after a shorter word
        uint64_t Tail;  // the next eight, the same way
        int64_t Count;
        uint32_t Offset;  // where the word is in words_, when it is longer than kInlineBytes
        uint32_t Length;
    };

    // The first sizes of the tables. Room that is reserved but never written
    // costs no memory; growing costs a copy and fresh pages, which cost more
    // than the counting on a virtual machine.
    struct TSizes {
        explicit TSizes(size_t textSize);
        size_t Bytes() const { return Slots * sizeof(TSlot) + Entries * sizeof(TEntry) + WordBytes; }
        size_t Slots, Entries, WordBytes;
    };

    explicit TWordTable(const TSizes& sizes);

    static size_t MaxEntriesOf(size_t slotCount) { return slotCount / 10 * 7; }

    // Every input bit reaches the low bits, which choose the slot: one
    // multiplication alone would leave them to the first bytes of a word.
    static uint64_t Mix(uint64_t h, uint64_t length) {
        h = (h ^ (length * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
        return h ^ (h >> 32);
    }

    static uint64_t HashOf(uint64_t head, uint64_t tail, std::string_view word) {
        return word.size() <= kInlineBytes ? ShortHash(head, tail, word.size()) : LongHash(word);
    }

    size_t SlotOf(uint64_t hash) const { return static_cast<size_t>(hash) & (slots_.size() - 1); }

    // A word of up to kInlineBytes is its entry's Head and Tail, which hold
    // its bytes in memory order; only longer words are kept in words_ (the
    // batch of 1,000 small documents, where a quarter of the words are new
    // to their table: 3 % fewer instructions).
    std::string_view WordOf(const TEntry& entry) const {
        static_assert(offsetof(TEntry, Head) == 0 && offsetof(TEntry, Tail) == 8);
        if (entry.Length <= kInlineBytes) return std::string_view(reinterpret_cast<const char*>(&entry), entry.Length);
        return std::string_view(words_).substr(entry.Offset, entry.Length);
    }

    // The hash that the entry's word was counted with.
    uint64_t HashOf(const TEntry& entry) const { return HashOf(entry.Head, entry.Tail, WordOf(entry)); }

    // A new entry in the free slot.
    [[gnu::noinline]] void Insert(TSlot& slot, uint32_t tag, const TWordKey& key, int64_t times) {
        // Offsets and lengths are held in 32 bits: more text than that
        // would not fit in the memory of the lists anyway.
        if (words_.size() + key.Word.size() > UINT32_MAX) ThrowTooManyBytes();
        entries_.push_back(
            {key.Head, key.Tail, times, static_cast<uint32_t>(words_.size()), static_cast<uint32_t>(key.Word.size())});
        if (key.Word.size() > kInlineBytes) words_.append(key.Word);
        slot = {tag, static_cast<uint32_t>(entries_.size())};
        if (entries_.size() > MaxEntriesOf(slots_.size())) Grow();
    }

    [[noreturn]] static void ThrowTooManyBytes();

    void Grow();

    THugePageArena tables_;
    TSlots slots_;
    std::pmr::vector<TEntry> entries_;
    std::pmr::string words_;
};

}  // namespace veltrana
