// The statistics scan and the readability rating. One pass over the
// extracted text counts characters, words, sentences and syllables with
// simple character rules; the counts give three averages, a reading age, a
// grade level and a category from "Primer" to "College thesis".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrana {

struct TStatistics {
    int64_t Chars = 0;
    int64_t Words = 0;
    int64_t Sentences = 0;
    int64_t Syllables = 0;
    double WordsPerSentence = 0;
    double CharsPerWord = 0;
    double SyllablesPerWord = 0;
    double ReadingAge = 0;
    double GradeLevel = 0;
    std::string Readability;

    bool operator==(const TStatistics&) const = default;
};

// All counters and measures 0, category "(unknown)".
TStatistics ResetStats();

// Runs the character pass over text (which it changes in place: punctuation
// and line breaks become spaces) and rates the result. The last ten bytes of
// the text are never visited, which gives the look-ahead room at the end.
// isLBSentence makes every line feed a sentence end.
TStatistics ScanStatistics(std::string& text, bool isLBSentence);

// The same pass over text, which stays as it is.
TStatistics ScanStatistics(std::string_view text, bool isLBSentence);

// The four counts of the character pass.
struct TScanCounts {
    int64_t Chars = 0, Words = 0, Sentences = 0, Syllables = 0;

    TScanCounts& operator+=(const TScanCounts& other) {
        Chars += other.Chars;
        Words += other.Words;
        Sentences += other.Sentences;
        Syllables += other.Syllables;
        return *this;
    }
};

// The character pass over the positions 0 .. size - 2 of text: the last
// byte is only looked at as the character after the one before it, and
// position 0 has no character before it. The counts of consecutive pieces
// add up to those of the whole when each piece after the first starts right
// after a line feed, and that line feed, the last byte of the piece before,
// is counted as a piece of two: the line feed and the next piece's first
// byte.
TScanCounts CountScanPositions(std::string_view text, bool isLBSentence);

// The statistics of the counts: the averages, reading age, grade level and
// category (all 0 and "(unknown)" without words or sentences).
TStatistics RateCounts(const TScanCounts& counts);

// The category for a reading age.
std::string RateReadingAge(double readingAge);

}  // namespace veltrana
