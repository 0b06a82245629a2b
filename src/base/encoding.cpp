/*
 * Converts between UTF-8, code points and Windows-1252, and checks or escapes UTF-8 text. One
 * table of the bytes 0x80 to 0x9F serves both directions of the Windows-1252 mapping. DecodeUtf8
 * holds the strict rules for multi-byte characters; the check of a whole text is built on it, and
 * the check of a text in pieces on that one in turn.
 */
#include "base/encoding.h"

#include <cstdint>

namespace veltrana {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 marks the five undefined bytes,
// which decode to the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

// Reads one multi-byte character and returns its length, or 0 when there is none. ASCII gives 0
// too, so callers handle bytes below 0x80 first; p must be before end. After a 0, cp may hold a
// partial value. The bytes E2 82 AC give 0x02, then 0x82, then 0x20AC.
int DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    const unsigned char c = *p;
    int len;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte characters need no overlong check
    // below.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past end.
    if (end - p < len) return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        const int len = DecodeUtf8(p, end, cp);
        if (len == 0) return false;
        p += len;
    }
    return true;
}

// Surrogates and values past U+10FFFF become U+FFFD, so the output is valid UTF-8 for any cp.
// U+00E9 gives C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b < 0xA0) {
            char16_t cp = kCp1252High[b - 0x80];
            AppendUtf8(out, cp ? cp : b);
        } else {
            // From 0xA0 on, the byte value is the code point.
            AppendUtf8(out, b);
        }
    }
    return out;
}

// Checks all but the last character and carries that one over, even when it is complete, so valid_
// does not cover carry_ yet. With C3 in one piece and A9 in the next, both bytes end up in carry_.
// Once a piece fails, later ones are ignored.
void TUtf8Check::Add(std::string_view piece) {
    if (!valid_ || piece.empty()) return;
    std::string joined = std::move(carry_);
    joined.append(piece);
    // A valid text cut before a byte that starts a character is valid on
    // both sides; an invalid one is invalid on one of them.
    constexpr size_t kLongestCharacter = 4;
    // Stays so when only continuation bytes are found at the end. No character has four of them,
    // so the check then rightly fails.
    size_t cut = joined.size();
    for (size_t back = 1; back <= kLongestCharacter && back <= joined.size(); ++back) {
        if ((static_cast<unsigned char>(joined[joined.size() - back]) & 0xC0) != 0x80) {
            cut = joined.size() - back;
            break;
        }
    }
    valid_ = IsValidUtf8(std::string_view(joined).substr(0, cut));
    carry_ = joined.substr(cut);
}

// Bytes that are not valid UTF-8 are read as Windows-1252 even without isAnsi; pure ASCII comes
// out the same either way.
std::string DisplayTextUtf8(std::string_view bytes, bool isAnsi) {
    if (!isAnsi && IsValidUtf8(bytes)) return std::string(bytes);
    return Cp1252ToUtf8(bytes);
}

std::string EscapeControlCharacters(std::string_view utf8) {
    constexpr unsigned char kDelete = 0x7F, kC1Lead = 0xC2, kC1First = 0x80, kC1Last = 0x9F;
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    for (size_t k = 0; k < utf8.size(); ++k) {
        const auto c = static_cast<unsigned char>(utf8[k]);
        // 0 at the end of the text, so a final 0xC2 is copied as it is.
        const auto next = k + 1 < utf8.size() ? static_cast<unsigned char>(utf8[k + 1]) : 0;
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == kDelete) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (c == kC1Lead && next >= kC1First && next <= kC1Last) {
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 0xF];
            ++k;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Undoes Cp1252ToUtf8 for one character: U+20AC gives 0x80 and U+2019 gives 0x92. The five
// undefined bytes map to themselves, while other C1 controls such as U+0080 give -1, since their
// bytes stand for other characters.
int UnicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    if (cp == 0x81 || cp == 0x8D || cp == 0x8F || cp == 0x90 || cp == 0x9D) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return 0x80 + i;
    }
    return -1;
}

}  // namespace veltrana
