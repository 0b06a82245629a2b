/*
 * Sizes the table from the text, merges counts and rehashes on growth, keeping the slot count a
 * power of two because the hash is masked to pick a slot.
 */
#include "scan/word_table.h"

#include <stdexcept>

namespace veltrana {

// A text of 1,000,000 bytes gets 16,384 slots (15,626 rounded up), room for 11,466 entries and
// 125,000 word bytes.
TWordTable::TSizes::TSizes(size_t textSize)
    : Slots(std::max<size_t>(4096, std::bit_ceil(textSize / 64 + 1))),
      Entries(std::min<size_t>(MaxEntriesOf(Slots), size_t{1} << 20)),
      WordBytes(std::min<size_t>(textSize / 8, size_t{1} << 20)) {}

TWordTable::TWordTable(size_t textSize) : TWordTable(TSizes(textSize)) {}

TWordTable::TWordTable(const TSizes& sizes)
    : tables_(sizes.Bytes()),
      slots_(sizes.Slots, tables_.Resource()),
      entries_(tables_.Resource()),
      words_(tables_.Resource()) {
    entries_.reserve(sizes.Entries);
    words_.reserve(sizes.WordBytes);
}

void TWordTable::Merge(const TWordTable& other) {
    for (const TEntry& entry : other.entries_) {
        Count({entry.Head, entry.Tail, other.WordOf(entry), other.HashOf(entry)}, entry.Count);
    }
}

uint64_t TWordTable::LongHash(std::string_view word) {
    uint64_t h = 0;
    for (size_t k = 0; k < word.size(); k += 8) {
        uint64_t chunk = 0;
        // The last chunk may be short: a 17-byte word ends with one byte and seven zeros.
        std::memcpy(&chunk, word.data() + k, std::min<size_t>(8, word.size() - k));
        h = Mix(h ^ chunk, word.size());
    }
    return h;
}

void TWordTable::ThrowTooManyBytes() {
    throw std::length_error("word list");
}

void TWordTable::Grow() {
    TSlots old(slots_.size() * 2, tables_.Resource());
    // Swapped before rehashing, because SlotOf masks with the size of slots_.
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Entry == 0) continue;
        // A slot keeps only the hash's upper half, so the low bits are recomputed from the word.
        size_t i = SlotOf(HashOf(entries_[slot.Entry - 1]));
        while (slots_[i].Entry != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace veltrana
