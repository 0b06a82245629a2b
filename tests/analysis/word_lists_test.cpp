/*
 * Checks the path from raw text to the two word lists: CollectWords cuts out the words, and
 * MakeWordLists counts them and prints the repeated ones alphabetically and by frequency. The
 * sorted list underneath is tested directly as well: FindSortedPos gives a position, which Insert
 * or Increment then uses. Larger generated inputs check that order and counts hold when words
 * arrive scrambled.
 */
#include "analysis/word_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace veltrana {
namespace {

using Words = std::vector<std::string>;

TEST(CollectWords, NeedsASpaceBeforeAndAnEnderAfter) {
    struct Row {
        const char* name;
        std::string text;
        Words words;
    };
    // A word counts only with a space right before it and an ender right after it, so the first
    // "The" and the one after a line break are lost. One space can end a word and introduce the
    // next. In "3.5" the point ends the 3, but the 5 has no space before it.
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
    // Words that occur once are left out, as c is in the first row. The frequency list is in
    // descending order for ties too, so with equal counts it is the alphabetical list reversed.
    // Compared as text, "10" would sort below "2"; the row with y shows that the number decides.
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
    }
}

// The counts straddle the step from five digits to six, where comparing them as text would put
// 99999 above 100001.
TEST(MakeWordLists, CountsOfSixDigitsStillSortByValue) {
    std::string text;
    auto add = [&](const std::string& word, int times) {
        for (int i = 0; i < times; ++i) text += " " + word;
    };
    add("c", 2);
    add("a", 100000);
    add("b", 99999);
    add("d", 100001);
    // Gives the last word its ender; without it that word would not be counted.
    text += " \r\n";
    EXPECT_EQ(MakeWordLists(text).WordsByFrequency, "d - 100001\r\na - 100000\r\nb - 99999\r\nc - 2\r\n");
}

TEST(FindSortedPos, SearchByHalving) {
    TCountList list;
    // The position is looked up again for each word, because an insertion shifts the entries
    // behind it. The list ends up as b, d, dd, f.
    for (const char* w : {"f", "b", "dd", "d"}) list.Insert(FindSortedPos(list, w), w);
    struct Row {
        std::string word;
        size_t pos;
        bool found;
    };
    // For a missing word the position is where it would have to be inserted: "da" belongs between
    // d at 1 and dd at 2, so it gets 2.
    const Row rows[] = {
        {"a", 0, false}, {"b", 0, true},  {"c", 1, false}, {"d", 1, true},  {"da", 2, false},
        {"dd", 2, true}, {"e", 3, false}, {"f", 3, true},  {"g", 4, false}, {"ddd", 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        const TSortedPos at = FindSortedPos(list, row.word);
        EXPECT_EQ(at.Pos, row.pos);
        EXPECT_EQ(at.Found, row.found);
    }
    // An empty list must still give a usable position, 0, for the first insertion.
    EXPECT_FALSE(FindSortedPos(TCountList{}, "x").Found);
    EXPECT_EQ(FindSortedPos(TCountList{}, "x").Pos, 0u);
}

TEST(FindSortedPos, SingleEntry) {
    TCountList list;
    list.Insert(FindSortedPos(list, "m"), "m");
    EXPECT_EQ(FindSortedPos(list, "a").Pos, 0u);
    EXPECT_TRUE(FindSortedPos(list, "m").Found);
    EXPECT_EQ(FindSortedPos(list, "z").Pos, 1u);
}

TEST(MakeWordLists, OneEntryPerWordWhateverTheOrder) {
    // Every word twice, shuffled: each must come out once with count 2, in
    // byte order.
    Words words;
    // 7919 and 1000 share no factor, so the 500 remainders all differ and the words are distinct.
    for (int i = 0; i < 500; ++i) words.push_back("w" + std::to_string(i * 7919 % 1000));
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    Words twice = words;
    twice.insert(twice.end(), words.begin(), words.end());
    // The fixed seed keeps the generator's sequence the same from run to run; the expected text
    // does not depend on the order it produces.
    std::mt19937 rng(12345);
    std::shuffle(twice.begin(), twice.end(), rng);
    std::string text;
    for (const auto& w : twice) text += " " + w;
    text += " \r\n";
    std::string expected;
    for (const auto& w : words) expected += w + " - 2\r\n";
    EXPECT_EQ(MakeWordLists(text).WordsAtoZ, expected);
}

TEST(FindSortedPos, PositionsStayRightAcrossManyInsertions) {
    // Enough words, in scrambled order, for the list to reorganise its
    // storage many times; long shared starts exercise the bytes after the
    // first eight.
    Words words;
    // The product is unsigned and wraps by definition, which scatters the numbers; i = 1 gives
    // "prefixed-35761". The prefix is nine characters long, so two thirds of the words differ only
    // after their first eight bytes.
    for (int i = 0; i < 3000; ++i)
        words.push_back((i % 3 ? "prefixed-" : "") + std::to_string(i * 2654435761u % 100000));
    TCountList list;
    for (const auto& w : words) {
        const TSortedPos at = FindSortedPos(list, w);
        // The scrambled numbers may repeat, and a repeated word must raise the count of its entry,
        // not add a second one.
        if (at.Found) {
            list.Increment(at);
        } else {
            list.Insert(at, w);
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    // An ASSERT, so that a wrong count stops the test before the loop reads past the end of the
    // list.
    ASSERT_EQ(list.Count(), words.size());
    for (size_t k = 0; k < words.size(); ++k) {
        ASSERT_EQ(list.At(k).Word, words[k]) << k;
        const TSortedPos at = FindSortedPos(list, words[k]);
        ASSERT_TRUE(at.Found);
        ASSERT_EQ(at.Pos, k);
        // No word contains a byte as low as \x01, so the longer string sorts directly behind its
        // word and before the next entry.
        const TSortedPos after = FindSortedPos(list, words[k] + "\x01");
        ASSERT_FALSE(after.Found);
        ASSERT_EQ(after.Pos, k + 1);
    }
}

TEST(CompareTextIgnoreCase, FoldsAsciiOnly) {
    EXPECT_EQ(CompareTextIgnoreCase("ABC", "abc"), 0);
    EXPECT_LT(CompareTextIgnoreCase("abc", "abd"), 0);
    // A word that is the start of another sorts before it.
    EXPECT_LT(CompareTextIgnoreCase("ab", "abc"), 0);
    EXPECT_GT(CompareTextIgnoreCase("\xE9", "\xC9"), 0);  // accented letters compare as bytes
    EXPECT_GT(CompareTextIgnoreCase("Z", "_"), 0);        // "Z" folds to "z", which sorts after "_"
}

}  // namespace
}  // namespace veltrana
