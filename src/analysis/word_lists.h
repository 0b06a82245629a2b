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

// The count list: one entry per distinct word, in byte order of the words.
// Entries live in insertion order; the sorted order is a vector of indices,
// so an insertion moves four bytes per later entry, not whole strings.
class TCountList {
  public:
    struct TEntry {
        std::string Word;
        int64_t Count = 0;
    };

    size_t Count() const { return order_.size(); }
    // The entry at sorted position pos.
    const TEntry& At(size_t pos) const { return entries_[order_[pos]]; }
    std::string_view WordAt(size_t pos) const { return entries_[order_[pos]].Word; }
    void Increment(size_t pos) { ++entries_[order_[pos]].Count; }
    void Insert(size_t pos, std::string_view word);  // with count 1

  private:
    std::vector<TEntry> entries_;
    std::vector<uint32_t> order_;
};

struct TSortedPos {
    size_t Pos = 0;
    bool Found = false;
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
