// Word frequency lists. Words are runs of WordChars that stand after a space
// and before a WordEnder; they are counted in one list sorted by word
// (searched by halving, grown by insertion), and the words that occur at
// least twice are written as "word - count" lines, alphabetically and by
// descending count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrana {

// The 65 bytes of which words are made: ' - 0-9 A-Z a-z and the grave accent.
bool IsWordChar(char c);

// The bytes that may follow a collected word: LF CR space ! " , . : ; ?
bool IsWordEnder(char c);

struct TSortedPos {
    size_t Pos = 0;      // sorted position of the entry, or where it must go
    bool Found = false;  // whether the entry exists
    size_t Block = 0;    // where Pos lies inside the list's storage
    size_t Offset = 0;
};

// The count list: one entry per distinct word, in byte order of the words.
// Entries live in insertion order; the sorted order is kept as indices in
// blocks of a few hundred, so an insertion moves at most one block of four-
// byte indices and never the words themselves.
class TCountList {
  public:
    // An entry as it is read back: its word stays valid until the next
    // insertion.
    struct TEntry {
        std::string_view Word;
        int64_t Count = 0;
    };

    size_t Count() const { return words_.size(); }
    // The entry at sorted position pos.
    TEntry At(size_t pos) const;
    // Every entry, in sorted order.
    std::vector<TEntry> Sorted() const;
    // Adds one to the count of the entry that FindSortedPos found.
    void Increment(const TSortedPos& at);
    // Inserts word with count 1 where FindSortedPos said it must go.
    void Insert(const TSortedPos& at, std::string_view word);

  private:
    friend TSortedPos FindSortedPos(const TCountList& list, std::string_view word);

    // The first eight bytes of a word as a big-endian number, zeros after a
    // shorter word. Words hold no NUL byte, so comparing two prefixes
    // compares the words' starts, and equal prefixes of a word shorter than
    // eight bytes mean equal words.
    static uint64_t Prefix(std::string_view word);

    // A place in the sorted order: the word's prefix, the index of its
    // stored word and its count, so that searching and counting a word of
    // fewer than eight bytes read nothing else.
    struct TSlot {
        uint64_t Prefix;
        uint32_t Word;
        uint32_t Count;
    };
    int Compare(const TSlot& slot, std::string_view word, uint64_t prefix) const;

    std::vector<std::string> words_;          // in the order they came
    std::vector<std::vector<TSlot>> blocks_;  // the sorted order
    std::vector<uint64_t> blockLast_;         // prefix of each block's last word
    std::vector<size_t> blockStart_;          // sorted position of each block's first entry
};

// Search by halving for word (already lower-cased) among the sorted words of
// list: its position when found, else where an entry for it must go.
TSortedPos FindSortedPos(const TCountList& list, std::string_view word);

// The lower-cased words of text, in text order, repeats included.
std::vector<std::string> CollectWords(std::string_view text);

struct TWordLists {
    std::string WordsAtoZ;         // "word - count" CR LF lines, byte order of the words
    std::string WordsByFrequency;  // the same lines by descending count
};

// The two lists for the lines of a scratch file (already joined with CR LF).
TWordLists MakeWordLists(std::string_view text);

// Case-insensitive comparison that does not depend on the process locale:
// ASCII letters fold to lower case, then bytes compare. <0, 0 or >0.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);

}  // namespace veltrana
