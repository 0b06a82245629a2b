/*
 * Pins down the character-level text statistics: how characters are replaced, what is counted, and
 * how the counts become a reading age and a category. Small helpers wrap lines or single pieces in
 * the spaces the scan needs, since it does not visit the last eleven characters of its text.
 * Worked examples fix the odd results that follow from the rules, and a plain step-by-step pass
 * then has to agree with the real one on random texts. The scan changes its argument and leaves it
 * empty, so a text needed again must be copied first.
 */
#include "scan/statistics.h"

#include <gtest/gtest.h>

#include "analysis/number_format.h"
#include "base/file_io.h"

namespace veltrana {
namespace {

// The text as a plain-text document yields it: lines joined with CR LF, then
// the ten-space tail.
TStatistics ScanLines(const TLineList& lines, bool isLBSentence) {
    std::string text = JoinLines(lines) + std::string(10, ' ');
    return ScanStatistics(text, isLBSentence);
}

// A piece between spaces in the middle of a line, with room after it.
TStatistics ScanPiece(const std::string& piece) {
    // The leading space gives the first word a start to be counted by. The spaces behind let the
    // scan visit the whole piece: for n characters the text has n + 12, so positions 0 to n are
    // visited.
    std::string text = " " + piece + " " + std::string(10, ' ');
    return ScanStatistics(text, false);
}

TEST(ScanStatistics, WorkedDocuments) {
    struct Row {
        const char* name;
        TLineList lines;
        bool isLBSentence;
        int32_t chars, words, sentences, syllables;
        std::string readingAge, gradeLevel, category;
    };
    // The text's first word is not counted, as no space stands before it, while the final line end
    // adds starts of its own: eight words after "The", plus the point before CR and the CR before
    // LF, make 10. The last LF is not visited, so it ends no sentence. In the two-line rows, a
    // break kept as a sentence end counts as a character (15, not 14) and starts no word (4, not
    // 5). Without a sentence there is no age, and the category is "(unknown)".
    const Row rows[] = {
        {"one line, breaks are sentences",
         {"The cat sat on the mat. It was happy."},
         true,
         28,
         10,
         1,
         8,
         "6.75",
         "2.75",
         "Children's story"},
        {"one line, breaks are spaces",
         {"The cat sat on the mat. It was happy."},
         false,
         28,
         10,
         1,
         8,
         "6.75",
         "2.75",
         "Children's story"},
        {"two lines, breaks are spaces", {"Line one", "Line two"}, false, 14, 5, 0, 5, "0.00", "0.00", "(unknown)"},
        {"two lines, breaks are sentences",
         {"Line one", "Line two"},
         true,
         15,
         4,
         1,
         5,
         "9.72",
         "5.72",
         "Young adult fiction"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TStatistics s = ScanLines(row.lines, row.isLBSentence);
        EXPECT_EQ(s.Chars, row.chars);
        EXPECT_EQ(s.Words, row.words);
        EXPECT_EQ(s.Sentences, row.sentences);
        EXPECT_EQ(s.Syllables, row.syllables);
        EXPECT_EQ(FormatNumber2(s.ReadingAge), row.readingAge);
        EXPECT_EQ(FormatNumber2(s.GradeLevel), row.gradeLevel);
        EXPECT_EQ(s.Readability, row.category);
    }
}

TEST(ScanStatistics, MeasuresOfTheFirstWorkedDocument) {
    // The averages come from the counts 28 characters, 10 words, 8 syllables and 1 sentence: 28 /
    // 10 = 2.8 and 8 / 10 = 0.8.
    const TStatistics s = ScanLines({"The cat sat on the mat. It was happy."}, true);
    EXPECT_DOUBLE_EQ(s.WordsPerSentence, 10);
    EXPECT_DOUBLE_EQ(s.CharsPerWord, 2.8);
    EXPECT_DOUBLE_EQ(s.SyllablesPerWord, 0.8);
    EXPECT_DOUBLE_EQ(s.ReadingAge, 6.75);
    EXPECT_DOUBLE_EQ(s.GradeLevel, 2.75);
}

TEST(ScanStatistics, SyllablesOfSingleWords) {
    struct Row {
        std::string word;
        int32_t syllables;
    };
    // A vowel group counts once, and an "e" before "s", "d" or a space takes its count back,
    // except after "l" before a space. So "table" keeps 2, "make" has 1, and "bed" and "queue" end
    // at 0. In "2007" the digits give 1 + 2 + 2 + 2 = 7.
    const Row rows[] = {
        {"table", 2}, {"TABLE", 2}, {"make", 1}, {"makes", 1}, {"used", 1}, {"USED", 1},
        {"the", 0},   {"SKY", 1},   {"2007", 7}, {"queue", 0}, {"bed", 0},  {"e", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(ScanPiece(row.word).Syllables, row.syllables);
    }
}

TEST(ScanStatistics, WordStartsAndCharacters) {
    struct Row {
        std::string piece;
        int32_t words, chars;
    };
    // A lone "}" starts no word because it is blanked before the space in front of it is judged.
    // In "e.g." the first point becomes a space, but the last has a space after it and stays, so
    // "e", "g" and "." make 3 characters.
    const Row rows[] = {
        {"3.14", 2, 3},                                                           // the point becomes a space
        {"a}b", 2, 2},  {"a{b", 2, 2}, {"}", 0, 0}, {"@", 0, 0}, {"a\tb", 1, 3},  // a tab separates nothing
        {"e.g.", 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.piece);
        const TStatistics s = ScanPiece(row.piece);
        EXPECT_EQ(s.Words, row.words);
        EXPECT_EQ(s.Chars, row.chars);
    }
}

// The fifth sentence comes from the point after "end", which is followed by the space that
// ScanPiece adds.
TEST(ScanStatistics, SentenceMarksNeedASpaceAfterThem) {
    // "3.14" and a point before a line break end nothing; "!" "?" ";" ":"
    // followed by a space do.
    EXPECT_EQ(ScanPiece("Yes! No? Maybe; so: 3.14 end.").Sentences, 5);
}

TEST(ScanStatistics, ShortTextsAreResetButNotVisited) {
    struct Row {
        const char* name;
        std::string text;
        int32_t chars;
    };
    // A position is visited when at least eleven characters follow it, so twelve characters allow
    // position 0 alone.
    const Row rows[] = {
        {"four characters", "abcd", 0},
        {"eleven characters", "abcdefghijk", 0},
        {"twelve characters visit one position", "abcdefghijkl", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        const TStatistics s = ScanStatistics(text, true);
        EXPECT_EQ(s.Chars, row.chars);
        EXPECT_EQ(s.Words, 0);
        EXPECT_EQ(s.Readability, "(unknown)");
        // The text is emptied even when it was too short to scan.
        EXPECT_TRUE(text.empty());
    }
}

TEST(ScanStatistics, ReplacesPunctuationInPlaceAndEmptiesTheText) {
    std::string text = "He said \"hi\", then (left).\r\n" + std::string(10, ' ');
    const TStatistics s = ScanStatistics(text, false);
    EXPECT_TRUE(text.empty());
    // said, hi, then, left, and three starts made of replaced characters: the
    // space left by ")" before ".", the point before CR, the CR before LF.
    EXPECT_EQ(s.Words, 7);
}

// The character pass written out step by step, visiting the text in place,
// as a check on the table-driven pass.
TStatistics ReferenceCounts(std::string t, bool isLBSentence) {
    auto blanked = [](char c) { return std::string_view(",/{}[]|\\=+)(*^~#@\"").find(c) != std::string_view::npos; };
    auto vowel = [](char c) { return std::string_view("aeiouyAEIOUY").find(c) != std::string_view::npos; };
    auto mark = [](char c) { return std::string_view(".!?;:").find(c) != std::string_view::npos; };
    TStatistics s;
    const int64_t n = static_cast<int64_t>(t.size());
    // Stops eleven characters before the end, which also keeps t[i + 1] in range. The sum i + 11
    // is signed, so a text shorter than that gives no round at all.
    for (int64_t i = 0; i + 11 < n; ++i) {
        if (blanked(t[i])) t[i] = ' ';
        // The next character is blanked ahead of its turn, because the checks below ask whether a
        // space follows. In ".(" the point thus sees a space and ends a sentence.
        if (blanked(t[i + 1])) t[i + 1] = ' ';
        if (t[i] == '\n' && !isLBSentence) t[i] = ' ';
        if (t[i] == '\r') t[i] = ' ';
        // Must come after the blanking and before c is read. A point before CR is turned into a
        // space here, since the CR has not been replaced yet.
        if (t[i] == '.' && t[i + 1] != ' ') t[i] = ' ';
        const char c = t[i];
        if (mark(c) && t[i + 1] == ' ') ++s.Sentences;
        if (c == '\n') ++s.Sentences;
        // A word is counted at the space before it, so a replaced character followed by anything
        // but a space counts as a start too.
        if (t[i] == ' ' && t[i + 1] != ' ') ++s.Words;
        if (vowel(c)) {
            // Counting at the last vowel of a group makes "ea" one syllable without remembering
            // where the group began.
            if (!vowel(t[i + 1])) ++s.Syllables;
            if (c == 'e' || c == 'E') {
                if (t[i + 1] == 's' || t[i + 1] == 'S') --s.Syllables;
                if (t[i + 1] == 'd' || t[i + 1] == 'D') --s.Syllables;
                // The characters tested after the "e" are not vowels, so the syllable has just
                // been added above and this takes it back; the count cannot fall below zero. The
                // test for i == 0 guards the look at the character before.
                if (t[i + 1] == ' ' && (i == 0 || (t[i - 1] != 'l' && t[i - 1] != 'L'))) --s.Syllables;
            }
        }
        if (c == '0' || c == '7') s.Syllables += 2;
        if (c == '1' || c == '2' || c == '3' || c == '4' || c == '5' || c == '6' || c == '8' || c == '9') {
            ++s.Syllables;
        }
        // Kept line feeds and tabs count as characters; only spaces do not.
        if (c != ' ') ++s.Chars;
    }
    return s;
}

TEST(ScanStatistics, CountsMatchTheStepByStepPass) {
    // Random texts over an alphabet that meets every rule, including the
    // characters right around each replacement, every blanked character and
    // the bytes next to them; some texts are long enough for many blocks of
    // the pass.
    const std::string alphabet =
        "aeEdDsSlLyYtT .!?;:,\"(){}\r\n\r\n0179.e-'\t\xE9"
        "uUiIoO2345689/[]|\\=+*^~#@$&'-<>_`\x7F\xC5\xFB\xFE";
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    uint64_t state = 7;
    for (int round = 0; round < 600; ++round) {
        std::string text;
        // Most texts have 0 to 98 characters, some of them too short to be visited at all. Every
        // seventh round adds 2000: round 0 has 0 + 7 + 2000 = 2007.
        const int length = round % 60 + static_cast<int>(state % 40) + (round % 7 == 0 ? 2000 : 0);
        for (int k = 0; k < length; ++k) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // The high bits pick the character, because the low bits of such a generator repeat
            // after short periods. The unsigned product wraps around by design.
            text += alphabet[(state >> 33) % alphabet.size()];
        }
        for (bool lb : {false, true}) {
            SCOPED_TRACE(testing::Message() << "round " << round << " lb " << lb << " text [" << text << "]");
            const TStatistics expected = ReferenceCounts(text, lb);
            // The scan empties what it is given, and the same text is needed for the other setting
            // of lb.
            std::string copy = text;
            const TStatistics got = ScanStatistics(copy, lb);
            ASSERT_EQ(got.Chars, expected.Chars);
            ASSERT_EQ(got.Words, expected.Words);
            ASSERT_EQ(got.Sentences, expected.Sentences);
            ASSERT_EQ(got.Syllables, expected.Syllables);
        }
    }
}

TEST(RateReadingAge, CategoryBounds) {
    struct Row {
        double age;
        const char* category;
    };
    // A lower bound belongs to its own band: 7.99 is still a children's story and 8 is not. The
    // bands start at 6, 8, 12, 14, 16 and 18, with the first open downward and the last open
    // upward.
    const Row rows[] = {
        {-3, "Primer"},
        {5, "Primer"},
        {5.5, "Primer"},  // between the bands: everything below 6 is a primer
        {5.999, "Primer"},
        {6, "Children's story"},
        {7.99, "Children's story"},
        {8, "Young adult fiction"},
        {11.99, "Young adult fiction"},
        {12, "Adult fiction"},
        {14, "News article"},
        {16, "High school essay"},
        {17.99, "High school essay"},
        {18, "College thesis"},
        {40, "College thesis"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.age);
        EXPECT_EQ(RateReadingAge(row.age), row.category);
    }
}

}  // namespace
}  // namespace veltrana
