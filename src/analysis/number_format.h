// How the statistics are written for people: the seven-line statistics text
// and the three-line readability text that the window shows, the report
// prints and the command line writes.
#pragma once

#include <string>

#include "scan/statistics.h"

namespace veltrana {

struct TNumberSeparators {
    std::string Thousands = ",";
    std::string Decimal = ".";
};

// Two decimals with grouped thousands: 1234.5 gives "1,234.50". The value is
// rounded on its decimal digits, a half away from zero, to two decimals or to
// seven significant digits where that keeps fewer (123456.789 gives
// "123,456.80"); above seven integer digits it is written in exponent form.
std::string FormatNumber2(double value, const TNumberSeparators& sep = {});

// Nearest integer, a half going to the even neighbour (12.5 gives 12).
long long RoundHalfEven(double value);

// "Chars: n" ... "Syllables per word: x.xx", seven lines joined by CR LF.
std::string StatisticsText(const TStatistics& stats, const TNumberSeparators& sep = {});

// "Reading age: n", "Grade level: n", "Readability: category", joined by CR LF.
std::string ReadabilityText(const TStatistics& stats);

}  // namespace veltrana
