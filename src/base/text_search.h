// Byte-string helpers shared by the analysis, the windows and the printing:
// a substring search that starts at a 1-based position and can fold ASCII
// letters, and a cut at the first occurrence of a delimiter.
//
// Texts are byte strings; only the ASCII capitals A to Z fold (to a to z).
// Bytes from 0x80 on always compare exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrana {

inline constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Lower-cases the ASCII letters of s; every other byte stays as it is.
std::string AsciiLowerCase(std::string_view s);

// 1-based position of pattern in text at or after start, or 0 when there is
// none. mode 0 folds ASCII letters, mode 1 compares exactly, any other mode
// finds nothing. A start beyond the last position at which the pattern could
// begin is moved back to that position; a start below 1 becomes 1.
int32_t PosFrom(std::string_view pattern, std::string_view text, int32_t start, uint8_t mode);

// Cuts text at the first exact occurrence of delimiter into before and after.
// When text is empty, the delimiter is empty or it does not occur, before and
// after keep what they held. text and delimiter are taken by value so an
// output may be the same variable as the text.
void SplitAt(std::string text, std::string delimiter, std::string& before, std::string& after);

}  // namespace veltrana
