// The scan's character rules (scan_rules.h) for sixteen positions at once,
// with SSE2: each rule is a mask of the positions where it applies, computed
// from the characters at, after and before them. The statistics scan adds
// the masks up; the sentence pass walks their set bits. Only where SSE2 is
// available; the table of ScanStep serves elsewhere.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace veltrana::scan_vectors {

[[gnu::always_inline]] inline __m128i Load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
[[gnu::always_inline]] inline __m128i Or(__m128i a, __m128i b) {
    return _mm_or_si128(a, b);
}
[[gnu::always_inline]] inline __m128i Eq(__m128i x, char c) {
    return _mm_cmpeq_epi8(x, _mm_set1_epi8(c));
}
// ASCII capitals folded; only used where the bytes compared with are
// lower-case letters or the range of the curly brackets, which no other
// byte reaches by the fold.
[[gnu::always_inline]] inline __m128i Lower(__m128i x) {
    return _mm_or_si128(x, _mm_set1_epi8(0x20));
}
[[gnu::always_inline]] inline __m128i InRange(__m128i x, char lo, char hi) {
    const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(lo));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo))), shifted);
}
[[gnu::always_inline]] inline __m128i Vowel(__m128i lower) {
    return Or(Or(Or(Eq(lower, 'a'), Eq(lower, 'e')), Or(Eq(lower, 'i'), Eq(lower, 'o'))),
              Or(Eq(lower, 'u'), Eq(lower, 'y')));
}
// A space, or one of the characters that the scan blanks:
// " # ( ) * + , / = @ [ \ ] ^ { | } ~
[[gnu::always_inline]] inline __m128i SpaceOrBlanked(__m128i x) {
    return Or(Or(Or(Eq(x, ' '), InRange(x, '"', '#')), Or(InRange(x, '(', ','), Eq(x, '/'))),
              Or(Or(Eq(x, '='), Eq(x, '@')), InRange(Lower(x), '{', '~')));
}

// What sixteen visited positions count, one mask per rule (all ones where
// it applies).
struct TScanMasks {
    // The character as the rules see it is a space: a blanked character, CR,
    // LF without its sentence end, and a point before anything but a space.
    __m128i Space;
    __m128i WordStart;
    __m128i SentenceEnd;
    // At least one syllable, and a second one (the digits 0 and 7). A vowel
    // counts one unless a vowel follows; an "e" before "s" or "d", or before
    // a space without an "l" before it, counts none; digits count one.
    __m128i Syllable;
    __m128i SecondSyllable;
};

// The masks of the positions whose characters are c, the characters after
// them next and before them before; lfEndsSentence is all ones when line
// feeds end sentences.
[[gnu::always_inline]] inline TScanMasks ScanMasks(__m128i before, __m128i c, __m128i next, __m128i lfEndsSentence) {
    const __m128i cl = Lower(c);
    const __m128i nextl = Lower(next);
    const __m128i nextSpace = SpaceOrBlanked(next);
    const __m128i lf = Eq(c, '\n');
    TScanMasks m;
    m.Space = Or(Or(SpaceOrBlanked(c), Eq(c, '\r')),
                 Or(_mm_andnot_si128(lfEndsSentence, lf), _mm_andnot_si128(nextSpace, Eq(c, '.'))));
    m.WordStart = _mm_andnot_si128(nextSpace, m.Space);
    const __m128i mark = Or(Or(Eq(c, '.'), Eq(c, '!')), Or(Or(Eq(c, '?'), Eq(c, ';')), Eq(c, ':')));
    m.SentenceEnd = Or(_mm_and_si128(mark, nextSpace), _mm_and_si128(lfEndsSentence, lf));
    // The "e" that counts none is always a vowel without a vowel after it.
    const __m128i e = Eq(cl, 'e');
    const __m128i none =
        _mm_and_si128(e, Or(Or(Eq(nextl, 's'), Eq(nextl, 'd')), _mm_andnot_si128(Eq(Lower(before), 'l'), nextSpace)));
    m.Syllable = Or(_mm_andnot_si128(Or(Vowel(nextl), none), Vowel(cl)), InRange(c, '0', '9'));
    m.SecondSyllable = Or(Eq(c, '0'), Eq(c, '7'));
    return m;
}

}  // namespace veltrana::scan_vectors

#endif
