/*
 * Runs tables of inputs through PosFrom and SplitAt and compares the results with fixed answers.
 * PosFrom gives a position counted from 1, or 0 for no match; SplitAt writes two strings through
 * references and leaves both as they were when nothing is cut. The last test lets the input and
 * one output share a string.
 */
#include "base/text_search.h"

#include <gtest/gtest.h>

namespace veltrana {
namespace {

TEST(PosFrom, FindsFromStartWithFoldingOrExactly) {
    struct Row {
        const char* name;
        std::string pattern, text;
        // A start of 0 or below searches from the front: -5 in "xab" gives 2. A start past the end
        // is pulled back, so 10 in "xxab" still gives 3.
        int32_t start;
        // Mode 0 folds ASCII letters, 1 compares exactly, and 2 matches nothing, even for equal
        // strings.
        uint8_t mode;
        int32_t expected;
    };
    const Row rows[] = {
        {"folded tag", "BODY", "<html><body>", 1, 0, 8},
        {"exact tag misses", "BODY", "<html><body>", 1, 1, 0},
        {"start past the end moves back", "ab", "xxab", 10, 0, 3},
        {"start in the middle", "ab", "abab", 2, 0, 3},
        {"start at one", "ab", "abab", 1, 0, 1},
        {"start zero", "ab", "xab", 0, 0, 2},
        {"start negative", "ab", "xab", -5, 0, 2},
        {"pattern longer than text", "abcd", "abc", 1, 0, 0},
        {"empty pattern", "", "abc", 1, 0, 0},
        {"empty text", "a", "", 1, 0, 0},
        {"mode two finds nothing", "ab", "ab", 1, 2, 0},
        {"accented letters do not fold", "\xC9", "\xE9", 1, 0, 0},
        {"ASCII letters fold", "Q", "q", 1, 0, 1},
        {"first character alone is no match", "tx", "ttx", 1, 0, 2},
        {"exact mode", "ab", "ABab", 1, 1, 3},
        {"start at the last position", "b", "abab", 4, 0, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PosFrom(row.pattern, row.text, row.start, row.mode), row.expected);
    }
}

TEST(SplitAt, CutsAtFirstDelimiterOrLeavesOutputsAlone) {
    struct Row {
        const char* name;
        std::string text, delimiter, before, after;
    };
    const Row rows[] = {
        {"word and count", "word - 12", " - ", "word", "12"},
        {"first occurrence only", "a|b|c", "|", "a", "b|c"},
        {"empty before", "|x", "|", "", "x"},
        {"empty after", "x|", "|", "x", ""},
        {"case matters", "aXb", "x", "old-before", "old-after"},
        {"no delimiter", "abc", "|", "old-before", "old-after"},
        {"empty text", "", "|", "old-before", "old-after"},
        {"empty delimiter", "abc", "", "old-before", "old-after"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Filled beforehand so that a miss can be seen: the rows without a cut expect these two
        // values back.
        std::string before = "old-before", after = "old-after";
        SplitAt(row.text, row.delimiter, before, after);
        EXPECT_EQ(before, row.before);
        EXPECT_EQ(after, row.after);
    }
}

// The text is also the first output, so the part after the delimiter must be taken before the text
// is overwritten, or "right" would be lost.
TEST(SplitAt, OutputMayBeTheText) {
    std::string text = "left|right";
    std::string after;
    SplitAt(text, "|", text, after);
    EXPECT_EQ(text, "left");
    EXPECT_EQ(after, "right");
}

}  // namespace
}  // namespace veltrana
