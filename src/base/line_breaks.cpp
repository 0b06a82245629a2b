/*
 * Splits text into lines, joins them again, and brings CR, LF and CR LF breaks to CR LF. The
 * normaliser appends to a string that its caller owns and carries its state from one Feed to the
 * next, with Finish called after the last piece. HasOnlyCrLfBreaks lets callers keep a text that
 * needs no rewriting.
 */
#include "base/line_breaks.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltrana {

TLineList SplitLines(std::string_view text) {
    TLineList lines;
    ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string JoinLines(const TLineList& lines) {
    size_t size = 0;
    for (const auto& line : lines) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

namespace {

// The first CR, LF or NUL in [p, end), or end.
const char* FindBreakOrNul(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
    // Loads only full blocks of 16, so nothing past end is read; the plain loop below takes the
    // last 15 bytes or fewer.
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)), _mm_cmpeq_epi8(x, nul));
        // Bit i stands for byte i, so the lowest set bit is the earliest hit: mask 0b101000 gives
        // p + 3.
        if (const int bits = _mm_movemask_epi8(hits)) return p + std::countr_zero(static_cast<unsigned>(bits));
    }
#endif
    while (p < end && *p != '\r' && *p != '\n' && *p != '\0') ++p;
    return p;
}

}  // namespace

// A CR LF cut between pieces stays one break because afterCr_ outlives the call: "a\r" then "\nb"
// gives "a\r\nb". After a NUL, this and later calls append nothing more and return false.
bool TLineBreakNormalizer::Feed(std::string_view piece) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (!stopped_ && p < end) {
        const char* run = p;
        p = FindBreakOrNul(p, end);
        if (p > run) {
            out_.append(run, p);
            afterCr_ = false;
            afterBreak_ = false;
        }
        if (p == end) break;
        const char c = *p++;
        if (c == '\0') {
            stopped_ = true;
        } else if (c == '\n' && afterCr_) {
            afterCr_ = false;  // the LF of a CR LF
        } else {
            out_ += "\r\n";
            // Only a CR can absorb a following LF, so "\r\r\n" makes two breaks and "\n\r" also
            // two.
            afterCr_ = c == '\r';
            afterBreak_ = true;
        }
    }
    return !stopped_;
}

std::string NormalizeLineBreaks(std::string_view text) {
    std::string out;
    // A lone CR or LF grows by one byte, so this suffices for one such break per 32 bytes; denser
    // breaks only cost a reallocation.
    out.reserve(text.size() + text.size() / 32 + 2);
    TLineBreakNormalizer normalizer(out);
    normalizer.Feed(text);
    normalizer.Finish();
    return out;
}

bool HasOnlyCrLfBreaks(std::string_view text) {
    const char* const base = text.data();
    const size_t n = text.size();
    if (n == 0) return true;
    if (std::memchr(base, '\0', n)) return false;
    for (const void* hit = std::memchr(base, '\r', n); hit;) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - base);
        if (at + 1 >= n || base[at + 1] != '\n') return false;
        // The check above ensures at + 2 <= n, so the remaining length cannot wrap below zero.
        hit = std::memchr(base + at + 2, '\r', n - at - 2);
    }
    // The first pass proved only that each CR has its LF; this one finds an LF without a CR.
    for (const void* hit = std::memchr(base, '\n', n); hit;) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - base);
        if (at == 0 || base[at - 1] != '\r') return false;
        hit = std::memchr(base + at + 1, '\n', n - at - 1);
    }
    return true;
}

void NormalizeLineBreaksInPlace(std::string& text) {
    if (!HasOnlyCrLfBreaks(text)) {
        text = NormalizeLineBreaks(text);
    } else if (!text.empty() && text.back() != '\n') {
        text += "\r\n";
    }
}

}  // namespace veltrana
