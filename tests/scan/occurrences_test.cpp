#include "scan/occurrences.h"

#include <gtest/gtest.h>

#include <random>

#include "base/text_search.h"
#include "scan/word_lists.h"

namespace veltrana {
namespace {

const TLineList kNineLines = {"Then the cat sat.", "There is the end", "the other", "Other: the.",
                              "bathe the, x",      "a xa a",           "xa",        "THE",
                              "nothing here"};

TEST(FindOccurrences, WholeWordLinesUpToTheLimit) {
    struct Row {
        const char* name;
        std::string word;
        int64_t limit;
        std::string text;
    };
    const Row rows[] = {
        {"the, limit 99", "the", 99,
         "Line 1:\r\nthe cat sat.\r\n\r\nLine 2:\r\nthe end\r\n\r\nLine 3:\r\nthe other\r\n\r\n"
         "Line 4:\r\nthe.\r\n\r\nLine 8:\r\nTHE\r\n\r\n"},
        {"the, limit 2", "the", 2, "Line 1:\r\nthe cat sat.\r\n\r\nLine 2:\r\nthe end\r\n\r\n"},
        {"a, only line 6", "a", 99, "Line 6:\r\na xa a\r\n\r\n"},
        {"limit 0", "the", 0, ""},
        {"negative limit", "the", -1, ""},
        {"empty word", "", 99, ""},
        {"word in capitals", "THE", 1, "Line 1:\r\nthe cat sat.\r\n\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindOccurrencesInLines(kNineLines, row.word, row.limit), row.text);
    }
}

TEST(FindOccurrences, LineNumbersCountEmptyLines) {
    EXPECT_EQ(FindOccurrencesInLines({"", "x", "", "word here"}, "word", 5), "Line 4:\r\nword here\r\n\r\n");
}

// The line rule step by step as the product states it, with a fresh
// search from each position: slow, but plainly right.
bool LineCountsStepByStep(const std::string& line, const std::string& word) {
    const std::string s = " " + line;
    const int32_t size = static_cast<int32_t>(s.size());
    const int32_t len = static_cast<int32_t>(word.size());
    auto at = [&](int32_t pos) { return (pos >= 1 && pos <= size) ? s[pos - 1] : ' '; };
    int32_t p = PosFrom(word, s, 1, 0);
    while (p != 0) {
        if (!IsWordChar(at(p - 1)) && !IsWordChar(at(p + len))) return true;
        p = PosFrom(word, s, p + 1, 0);
        if (p != 0 && (p + len > size || (s[p + len - 1] != ' ' && s[p + len - 1] != '.'))) return false;
    }
    return false;
}

// Words that overlap themselves ("aa", "aba") and lines of few characters
// give every turn of the rule: overlapping occurrences, an occurrence at the
// very end, letter case, a full stop or a comma after a later occurrence.
TEST(FindOccurrences, SameLinesAsTheStepByStepRule) {
    std::mt19937 random(15);
    const std::string alphabet = "aAb .,";
    for (const std::string word : {"a", "aa", "aba", "ab", "aAa"}) {
        SCOPED_TRACE(word);
        TLineList lines;
        std::string expected;
        for (int i = 0; i < 3000; ++i) {
            std::string line(random() % 12, ' ');
            for (char& c : line) c = alphabet[random() % alphabet.size()];
            if (LineCountsStepByStep(line, word)) expected += "Line " + std::to_string(i + 1) + ":\r\n";
            lines.push_back(line);
        }
        // The lines hold only the letters above, so "Line " starts a heading.
        std::string found;
        const std::string text = FindOccurrencesInLines(lines, word, 1'000'000);
        for (size_t at = 0; (at = text.find("Line ", at)) != std::string::npos; ++at) {
            found += text.substr(at, text.find("\r\n", at) + 2 - at);
        }
        EXPECT_EQ(found, expected);
        EXPECT_NE(expected, "");
    }
}

// A long line without breaks: every occurrence inside "bathe" is followed
// by a space, so the search goes on to the whole word at the very end.
// A search that is told to stop gives nothing.
TEST(FindOccurrences, LongLineAndCancel) {
    std::string line;
    for (int i = 0; i < 200'000; ++i) line += "bathe ";
    line += "the end";
    const TLineList lines = {line};
    EXPECT_EQ(FindOccurrencesInLines(lines, "the", 5), "Line 1:\r\nthe end\r\n\r\n");

    int asked = 0;
    bool cancelled = false;
    const TLineList many(100'000, line.substr(0, 100));
    EXPECT_EQ(FindOccurrencesInLines(
                  many, "bathe", 1, [&] { return ++asked < 2; }, &cancelled),
              "");
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(FindOccurrencesInLines(
                  many, "bathe", 1, [] { return true; }, &cancelled),
              "");
    EXPECT_FALSE(cancelled);
}

}  // namespace
}  // namespace veltrana
