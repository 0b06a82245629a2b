// The statistics scan and the readability rating. One pass over the
// extracted text counts characters, words, sentences and syllables with
// simple character rules; the counts give three averages, a reading age, a
// grade level and a category from "Primer" to "College thesis".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrana {

struct TReadibility {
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

    bool operator==(const TReadibility&) const = default;
};

// All counters and measures 0, category "(unknown)".
TReadibility ResetStats();

// Runs the character pass over text (which it changes in place: punctuation
// and line breaks become spaces) and rates the result. The last ten bytes of
// the text are never visited, which gives the look-ahead room at the end.
// isLBSentence makes every line feed a sentence end.
TReadibility ScanStatistics(std::string& text, bool isLBSentence);

// The same pass over text, which stays as it is.
TReadibility ScanStatistics(std::string_view text, bool isLBSentence);

// The category for a reading age.
std::string RateReadingAge(double readingAge);

}  // namespace veltrana
