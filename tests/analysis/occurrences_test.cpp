/*
 * Checks the search for a whole word in a list of lines, where each reported line gives its number
 * and its text from the match to the end of the line. One shared list of lines serves a table of
 * words and limits, and a second test pins the numbering.
 */
#include "analysis/occurrences.h"

#include <gtest/gtest.h>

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
    // The limit counts reported lines: "a xa a" holds the word twice but gives one entry. Zero, a
    // negative limit and an empty word give no text.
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

}  // namespace
}  // namespace veltrana
