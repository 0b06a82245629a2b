/*
 * Checks CollectWords and MakeWordLists against fixed tables, and against a slow reference in
 * namespace model that works on plain string lists. The reference collects the words of a text,
 * keeps them as sorted entries with counts, drops those seen once and then writes both lists, so
 * its steps have to run in that order. The tables hold the reference to the same literals as the
 * tested code. That is what gives the comparison on random texts its weight, since there the
 * reference alone supplies the expected result.
 */
#include "scan/word_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace veltrana {
namespace {

using Words = std::vector<std::string>;

// The word lists as they were first made, step by step: the words collected
// position by position, counted in one list of "word|count" entries sorted by
// word, searched by halving and grown by insertion; the frequency order from
// sorting zero-filled "count|word" keys without regard to letter case and
// reading them from last to first.
namespace model {

// A collected word cannot contain a bar, because IsWordChar rejects it, so the first bar is where
// the word ends.
std::string WordPart(const std::string& entry) {
    return entry.substr(0, entry.find('|'));
}

// When found is false, pos is the index at which inserting the word keeps the list sorted.
struct TPos {
    size_t pos;
    bool found;
};

// Compares word parts, not whole entries: the bar sorts after the letters, so as whole strings
// "them|1" would come before "the|1".
TPos FindSortedPos(const Words& list, const std::string& w) {
    if (list.empty()) return {0, false};
    size_t lo = 0, hi = list.size() - 1;
    // Stops once lo and hi are equal or adjacent, which is why lo = mid cannot loop forever. For
    // "c" in a, b, d: mid is 1, lo becomes 1, and the checks below return position 2, not found.
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        if (WordPart(list[mid]) < w) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    if (w == WordPart(list[lo])) return {lo, true};
    // lo only ever moves to entries smaller than w, so this can hold only while lo is still 0.
    if (w < WordPart(list[lo])) return {0, false};
    if (w == WordPart(list[hi])) return {hi, true};
    if (w < WordPart(list[hi])) return {hi, false};
    // hi only moves to entries not smaller than w, so getting here means that hi is still the last
    // index and the word is appended.
    return {hi + 1, false};
}

bool InSet(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

// NUL is no word character, so the scan in Collect stops at the end of the text.
bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || InSet(c, "'-`");
}

Words Collect(const std::string& text) {
    // 1-based like the text positions; past the end reads as NUL.
    auto at = [&](size_t i) { return i >= 1 && i <= text.size() ? text[i - 1] : '\0'; };
    Words words;
    for (size_t i = 1; i <= text.size(); ++i) {
        // Only the last space of a run can start a word. The loop does not skip past a word it
        // found, so the space that ends one word can also start the next.
        if (at(i) != ' ' || at(i + 1) == ' ') continue;
        size_t e = i + 1;
        while (IsWordChar(at(e))) ++e;
        // Rejects an empty word, as well as one that runs into the end of the text or a NUL byte.
        if (e > i + 1 && at(e) != '\0' && InSet(at(e), std::string_view("\n\r !\",.:;?", 10))) {
            // The 1-based position i of the space is also the 0-based index of the character after
            // it. For " cat " i is 1 and e is 5, which gives substr(1, 3).
            std::string word = text.substr(i, e - i - 1);
            for (char& c : word) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
            words.push_back(word);
        }
    }
    return words;
}

// Three-way comparison that ignores ASCII case. Bytes above 0x7F compare as unsigned and so follow
// ASCII, and a text sorts before any longer one that starts with it.
int CompareText(const std::string& a, const std::string& b) {
    auto fold = [](char c) { return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + 32 : c); };
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
        if (fold(a[k]) != fold(b[k])) return fold(a[k]) < fold(b[k]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TWordLists MakeWordLists(const std::string& text) {
    Words list;
    for (const std::string& w : Collect(text)) {
        const TPos at = FindSortedPos(list, w);
        if (at.found) {
            const std::string& entry = list[at.pos];
            // entry refers to the element being replaced. The new string is complete before the
            // assignment, so the old count is still readable.
            list[at.pos] = w + "|" + std::to_string(std::stoll(entry.substr(entry.find('|') + 1)) + 1);
        } else {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at.pos), w + "|1");
        }
    }
    // Runs from the back, so that an erase shifts only entries already handled. The test before
    // the decrement also copes with an empty list.
    for (size_t k = list.size(); k-- > 0;) {
        const size_t bar = list[k].find('|');
        const std::string count = list[k].substr(bar + 1);
        if (count == "1") {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            list[k] = list[k].substr(0, bar) + " - " + count;
        }
    }
    TWordLists lists;
    for (const std::string& line : list) lists.WordsAtoZ += line + "\r\n";
    // Counts of six digits and more are zero-filled to the widest count, so
    // that they too sort by value.
    size_t widest = 5;
    for (const std::string& line : list) widest = std::max(widest, line.size() - line.find(" - ") - 3);
    Words keys;
    for (const std::string& line : list) {
        // Words hold no spaces, so the first " - " is the separator even for the word "-": in "- -
        // 2" it is found at 1.
        const size_t dash = line.find(" - ");
        std::string count = line.substr(dash + 3);
        // With a widest count of six digits 99999 becomes "099999" and sorts below "100000". No
        // count is longer than widest, so the subtraction cannot wrap.
        count.insert(0, widest - count.size(), '0');
        keys.push_back(count + "|" + line.substr(0, dash));
    }
    // The words are distinct and already in lower case, so no two keys compare equal and the
    // result does not depend on how the sort treats ties.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return CompareText(a, b) < 0; });
    // Reading backwards puts the highest count first, and words of equal count in descending
    // order. stoll drops the filled zeros again.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        const size_t bar = it->find('|');
        lists.WordsByFrequency += it->substr(bar + 1) + " - " + std::to_string(std::stoll(it->substr(0, bar))) + "\r\n";
    }
    return lists;
}

}  // namespace model

TEST(CollectWords, NeedsASpaceBeforeAndAnEnderAfter) {
    struct Row {
        const char* name;
        std::string text;
        Words words;
    };
    // In "3.5" the point ends the word "3", while the 5 has no space before it and is not
    // collected.
    const Row rows[] = {
        {"first word of the text and of a line", "The cat sat.\r\nThe dog ran.\r\n", {"cat", "sat", "dog", "ran"}},
        {"text starting with a space", " b a b c a b\r\n", {"b", "a", "b", "c", "a", "b"}},
        {"quotes, brackets and closers", " \"one\" (two) three) four, five\r\n", {"four", "five"}},
        {"byte above 0x7F ends the word without an ender", " caf\xE9 x\r\n", {"x"}},
        {"apostrophe and hyphen", " Don't well-known - x\r\n", {"don't", "well-known", "-", "x"}},
        {"numbers", " 1990 3.5 \r\n", {"1990", "3"}},
        {"letter case folds", " The the THE\r\n", {"the", "the", "the"}},
        {"tab is no ender", " a\tb c\r\n", {"c"}},
        {"end of the text is no ender", " a b", {"a"}},
        {"every ender", " a! b\" c, d. e: f; g? h\ri\n", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        {"underscore is no word character", " snake_case x\r\n", {"x"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CollectWords(row.text), row.words);
    }
}

TEST(MakeWordLists, AlphabeticalAndByFrequency) {
    struct Row {
        const char* name;
        std::string text;
        std::string atoz, byFrequency;
    };
    const Row rows[] = {
        {"worked example", " b a b c a b\r\n", "a - 2\r\nb - 3\r\n", "b - 3\r\na - 2\r\n"},
        {"ties come in descending word order", " and the was and the was\r\n", "and - 2\r\nthe - 2\r\nwas - 2\r\n",
         "was - 2\r\nthe - 2\r\nand - 2\r\n"},
        {"byte order of the words", " zoo them the a `x 1990 - 'em zoo them the a `x 1990 - 'em\r\n",
         "'em - 2\r\n- - 2\r\n1990 - 2\r\n`x - 2\r\na - 2\r\nthe - 2\r\nthem - 2\r\nzoo - 2\r\n",
         "zoo - 2\r\nthem - 2\r\nthe - 2\r\na - 2\r\n`x - 2\r\n1990 - 2\r\n- - 2\r\n'em - 2\r\n"},
        {"counts order numerically", " x y y y y y y y y y y x\r\n", "x - 2\r\ny - 10\r\n", "y - 10\r\nx - 2\r\n"},
        {"no repeated word", " one two three\r\n", "", ""},
        {"empty", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TWordLists lists = MakeWordLists(row.text);
        EXPECT_EQ(lists.WordsAtoZ, row.atoz);
        EXPECT_EQ(lists.WordsByFrequency, row.byFrequency);
        const TWordLists old = model::MakeWordLists(row.text);
        EXPECT_EQ(old.WordsAtoZ, row.atoz) << "model";
        EXPECT_EQ(old.WordsByFrequency, row.byFrequency) << "model";
    }
}

TEST(MakeWordLists, CountsOfSixDigitsStillSortByValue) {
    std::string text;
    auto add = [&](const std::string& word, int times) {
        for (int i = 0; i < times; ++i) text += " " + word;
    };
    add("c", 2);
    add("a", 100000);
    add("b", 99999);
    add("d", 100001);
    // Each added word brings only its leading space, so the last one needs this space as its
    // ender.
    text += " \r\n";
    // Filled to five digits only, the key of 99999 would sort above those of 100000 and 100001,
    // since '9' is greater than '1'.
    EXPECT_EQ(MakeWordLists(text).WordsByFrequency, "d - 100001\r\na - 100000\r\nb - 99999\r\nc - 2\r\n");
    EXPECT_EQ(model::MakeWordLists(text).WordsByFrequency, MakeWordLists(text).WordsByFrequency);
}

TEST(MakeWordLists, SameAsTheSortedListOnRandomTexts) {
    // Pieces that meet every rule: words in three letter cases and with
    // shared starts (also of eight and sixteen bytes and more), a word of 70 bytes, numbers,
    // apostrophes and hyphens, every ender and bytes that are none, runs of
    // spaces, every form of line break and a NUL.
    const std::vector<std::string> pieces = {
        "the", "The", "THE", "then", "them", "a", "A", "cat", "cats", "don't", "well-known", "-", "'em", "`x", "1990",
        "3.5", "seventh", "Seventh", "abcdefgh", "ABCDEFGH", "abcdefghi", "abcdefghI", "abcdefgij",
        // Sixteen bytes alike, and then the rest decides.
        "abcdefghijklmnop", "abcdefghijklmnopq", "ABCDEFGHIJKLMNOPr", "abcdefghijklmnopqq", std::string(70, 'w'),
        std::string(70, 'w') + "x", "caf\xE9", "snake_case", " ", " ", " ", "  ", "   ", ".", ",", "!", "?", ":", ";",
        "\"", "(", ")", "\t", "\r\n", "\n", "\r", "\x80", std::string(1, '\0')};
    // The fixed seed and the plain remainders give the same texts on every run and platform, so a
    // failing round can be repeated.
    std::mt19937 rng(20261216);
    for (int round = 0; round < 300; ++round) {
        // Mostly short texts with many repeats; some long ones with many
        // distinct words, so the table grows.
        const size_t length = round % 10 == 0 ? 20000 : rng() % 400;
        std::string text;
        while (text.size() < length) {
            if (round % 10 == 0 && rng() % 3 == 0) {
                text += " w" + std::to_string(rng() % 5000);
            } else {
                // Pieces are joined without a separator, so neighbours can merge into new words,
                // such as "the" and "cat" into "thecat".
                text += pieces[rng() % pieces.size()];
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << text.substr(0, 200));
        const TWordLists lists = MakeWordLists(text);
        const TWordLists old = model::MakeWordLists(text);
        // The assertions end the test at the first round that differs.
        ASSERT_EQ(lists.WordsAtoZ, old.WordsAtoZ);
        ASSERT_EQ(lists.WordsByFrequency, old.WordsByFrequency);
        ASSERT_EQ(CollectWords(text), model::Collect(text));
    }
}

TEST(MakeWordLists, OneEntryPerWordWhateverTheOrder) {
    // Every word twice, shuffled: each must come out once with count 2, in
    // byte order.
    Words words;
    // 7919 and 1000 share no factor, so the 500 numbers are all different: 0, 919, 838 and so on.
    for (int i = 0; i < 500; ++i) words.push_back("w" + std::to_string(i * 7919 % 1000));
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    Words twice = words;
    twice.insert(twice.end(), words.begin(), words.end());
    std::mt19937 rng(12345);
    // The shuffled order may differ between standard libraries, but the expected text does not
    // depend on it.
    std::shuffle(twice.begin(), twice.end(), rng);
    std::string text;
    for (const auto& w : twice) text += " " + w;
    text += " \r\n";
    std::string expected;
    for (const auto& w : words) expected += w + " - 2\r\n";
    EXPECT_EQ(MakeWordLists(text).WordsAtoZ, expected);
}

}  // namespace
}  // namespace veltrana
