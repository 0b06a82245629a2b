// Stepping through UTF-8 text one code point at a time, for the standard
// analysis' own passes; a byte that starts no valid character is U+FFFD.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/encoding.h"

namespace veltrana {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The code point at pos in text (pos < text.size()) and its length in bytes.
inline size_t CodePointAt(std::string_view text, size_t pos, char32_t& cp) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    if (*p < 0x80) {
        cp = *p;
        return 1;
    }
    const int length = DecodeUtf8(p, reinterpret_cast<const unsigned char*>(text.data()) + text.size(), cp);
    if (length > 0) return static_cast<size_t>(length);
    cp = kReplacementChar;
    return 1;
}

// The code point that ends before pos in text (pos > 0) and its start.
inline size_t CodePointBefore(std::string_view text, size_t pos, char32_t& cp) {
    size_t start = pos - 1;
    while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (start + CodePointAt(text, start, cp) != pos) {
        start = pos - 1;
        cp = kReplacementChar;
    }
    return start;
}

}  // namespace veltrana
