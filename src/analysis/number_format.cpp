#include "analysis/number_format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace veltrana {

namespace {

// Digits 0..9 of a non-negative decimal string plus one unit in the last
// place; "999" becomes "1000".
void IncrementDecimal(std::string& digits) {
    for (size_t k = digits.size(); k-- > 0;) {
        if (digits[k] != '9') {
            ++digits[k];
            return;
        }
        digits[k] = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string GroupThousands(const std::string& integerDigits, const std::string& separator) {
    std::string out;
    const size_t n = integerDigits.size();
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && (n - k) % 3 == 0) out += separator;
        out += integerDigits[k];
    }
    return out;
}

}  // namespace

std::string FormatNumber2(double value, const TNumberSeparators& sep) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    const bool negative = std::signbit(value);
    // Eighteen significant digits of the exact binary value, as extended
    // precision carries them; the rounding below works on these digits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(static_cast<long double>(value)));
    std::string mantissa;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') mantissa += *p;
    }
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    const bool zero = mantissa.find_first_not_of('0') == std::string::npos;
    const int integerDigits = zero ? 1 : exponent + 1;  // digits before the point

    if (integerDigits > 7) {
        // Seven significant digits in exponent form, trailing zeros dropped.
        std::string kept = mantissa.substr(0, 7);
        int e = exponent;
        if (mantissa[7] >= '5') {
            IncrementDecimal(kept);
            if (kept.size() > 7) {
                kept.pop_back();
                ++e;
            }
        }
        while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
        std::string out = negative ? "-" : "";
        out += kept[0];
        if (kept.size() > 1) out += sep.Decimal + kept.substr(1);
        out += "E" + std::to_string(e);
        return out;
    }

    // Two decimals, or fewer where seven significant digits end sooner.
    const int decimals = std::min(2, 7 - std::max(integerDigits, 0));
    const int keep = integerDigits + decimals;  // mantissa digits kept
    std::string kept;
    bool roundUp = false;
    if (zero) {
        kept = "0";
    } else if (keep <= 0) {
        kept = "0";
        roundUp = keep == 0 && mantissa[0] >= '5';
    } else {
        kept = mantissa.substr(0, static_cast<size_t>(keep));
        roundUp = mantissa[static_cast<size_t>(keep)] >= '5';
    }
    if (roundUp) IncrementDecimal(kept);
    // kept is the value in units of 10^-decimals.
    if (kept.size() < static_cast<size_t>(decimals) + 1) kept.insert(0, decimals + 1 - kept.size(), '0');
    const std::string intPart = kept.substr(0, kept.size() - decimals);
    std::string fraction = kept.substr(kept.size() - decimals);
    fraction.append(2 - decimals, '0');
    const bool allZero = kept.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !allZero) ? "-" : "";
    out += GroupThousands(intPart, sep.Thousands);
    out += sep.Decimal;
    out += fraction;
    return out;
}

long long RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which is round to nearest
    // with ties to even unless someone changed it.
    return static_cast<long long>(std::nearbyint(value));
}

std::string StatisticsText(const TStatistics& stats, const TNumberSeparators& sep) {
    std::string text;
    text.append("Chars: ").append(std::to_string(stats.Chars)).append("\r\n");
    text.append("Words: ").append(std::to_string(stats.Words)).append("\r\n");
    text.append("Sentences: ").append(std::to_string(stats.Sentences)).append("\r\n");
    text.append("Syllables: ").append(std::to_string(stats.Syllables)).append("\r\n");
    text.append("Words per sentence: ").append(FormatNumber2(stats.WordsPerSentence, sep)).append("\r\n");
    text.append("Characters per word: ").append(FormatNumber2(stats.CharsPerWord, sep)).append("\r\n");
    text.append("Syllables per word: ").append(FormatNumber2(stats.SyllablesPerWord, sep));
    return text;
}

std::string ReadabilityText(const TStatistics& stats) {
    std::string text;
    text.append("Reading age: ").append(std::to_string(RoundHalfEven(stats.ReadingAge))).append("\r\n");
    text.append("Grade level: ").append(std::to_string(RoundHalfEven(stats.GradeLevel))).append("\r\n");
    text.append("Readability: ").append(stats.Readability);
    return text;
}

}  // namespace veltrana
