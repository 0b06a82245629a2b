// Word frequency lists. Words are runs of WordChars that stand after a space
// and before a WordEnder; they are counted in a hash table keyed by the
// lower-cased word, and the words that occur at least twice are written as
// "word - count" lines, alphabetically (byte order of the words) and by
// descending count (equal counts in descending byte order of the words).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltrana {

// The 65 bytes of which words are made: ' - 0-9 A-Z a-z and the grave accent.
bool IsWordChar(char c);

// The bytes that may follow a collected word: LF CR space ! " , . : ; ?
bool IsWordEnder(char c);

// The lower-cased words of text, in text order, repeats included.
std::vector<std::string> CollectWords(std::string_view text);

struct TWordLists {
    std::string WordsAtoZ;         // "word - count" CR LF lines, byte order of the words
    std::string WordsByFrequency;  // the same lines by descending count
};

// The two lists for the lines of a scratch file (already joined with CR LF).
TWordLists MakeWordLists(std::string_view text);

// The same counting over a text that comes in pieces, or in parts counted
// apart and then merged. No word spans two pieces when each piece ends in a
// line break.
class TWordCount {
  public:
    // No table until the first text comes: a count that stays empty (of
    // a part that counts no words) costs no table.
    TWordCount();
    // sizeHint: about how many bytes of text will be added.
    explicit TWordCount(size_t sizeHint);
    ~TWordCount();
    TWordCount(TWordCount&&) noexcept;
    TWordCount& operator=(TWordCount&&) noexcept;

    // Counts the words of text.
    void Add(std::string_view text);
    // Adds the counts of other.
    void Merge(const TWordCount& other);
    // The lists of the words counted at least twice.
    TWordLists Lists() const;

  private:
    class TCounter;
    std::unique_ptr<TCounter> counter_;
};

}  // namespace veltrana
