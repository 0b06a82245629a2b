/*
 * Checks how numbers, and the statistics made of them, come out as text. Two tables run
 * FormatNumber2 and RoundHalfEven value by value, and the later tests check the blocks that
 * StatisticsText and ReadabilityText build from a TStatistics. The two roundings part on halves:
 * FormatNumber2 takes 2.125 up to 2.13, while RoundHalfEven takes 12.5 down to 12.
 */
#include "analysis/number_format.h"

#include <gtest/gtest.h>

namespace veltrana {
namespace {

TEST(FormatNumber2, TwoDecimalsGroupedRoundedHalfAwayFromZero) {
    struct Row {
        double value;
        const char* text;
    };
    // Seven significant digits survive, so 123456.789 becomes 123456.8 and is then padded to two
    // decimals. A negative value that rounds to zero loses its sign.
    const Row rows[] = {
        {0, "0.00"},
        {1234.5, "1,234.50"},
        {2.125, "2.13"},
        {0.005, "0.01"},
        {0.004, "0.00"},
        {2.8, "2.80"},
        {10, "10.00"},
        {99999.996, "100,000.00"},   // carry into a new digit
        {123456.789, "123,456.80"},  // seven significant digits
        {1234567.89, "1,234,568.00"},
        {999.999, "1,000.00"},
        {12345678.9, "1.234568E7"},  // more than seven integer digits
        {-2.5, "-2.50"},
        {-0.001, "0.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(FormatNumber2(row.value), row.text);
    }
}

TEST(FormatNumber2, OtherSeparators) {
    // The group separator comes first, the decimal separator second; an empty group separator
    // leaves the digits unbroken.
    EXPECT_EQ(FormatNumber2(1234567.5, {".", ","}), "1.234.568,00");
    EXPECT_EQ(FormatNumber2(1234.5, {"", ","}), "1234,50");
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Row {
        double value;
        long long rounded;
    };
    // Parity decides exact halves only: -2.51 lies past the half and goes to -3.
    const Row rows[] = {{12.5, 12}, {13.5, 14}, {-0.5, 0}, {-2.5, -2}, {7.5, 8}, {2.49, 2}, {-2.51, -3}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(RoundHalfEven(row.value), row.rounded);
    }
}

TEST(StatisticsText, SevenAndThreeLines) {
    TStatistics s;
    s.Chars = 28;
    s.Words = 10;
    s.Sentences = 1;
    s.Syllables = 8;
    s.WordsPerSentence = 10;
    s.CharsPerWord = 2.8;
    s.SyllablesPerWord = 0.8;
    s.ReadingAge = 6.75;
    s.GradeLevel = 2.75;
    s.Readability = "Children's story";
    // Averages keep two decimals even when whole, and the last line has no line break after it.
    EXPECT_EQ(StatisticsText(s),
              "Chars: 28\r\nWords: 10\r\nSentences: 1\r\nSyllables: 8\r\nWords per sentence: 10.00\r\n"
              "Characters per word: 2.80\r\nSyllables per word: 0.80");
    EXPECT_EQ(ReadabilityText(s), "Reading age: 7\r\nGrade level: 3\r\nReadability: Children's story");
}

TEST(StatisticsText, EmptyStatistics) {
    EXPECT_EQ(ReadabilityText(ResetStats()), "Reading age: 0\r\nGrade level: 0\r\nReadability: (unknown)");
    EXPECT_NE(StatisticsText(ResetStats()).find("Words per sentence: 0.00\r\n"), std::string::npos);
}

}  // namespace
}  // namespace veltrana
