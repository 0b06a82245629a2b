/*
 * Cuts a block of UTF-8 text into sentences, given as byte ranges. SplitSentences walks to a run
 * of end marks, takes in the closing quotes and brackets after it, and then tests the place: white
 * space or the text's end must follow, what comes next must look like a sentence start, and a lone
 * dot must not belong to an abbreviation. A place that fails a test leaves the sentence open, so
 * its text joins what follows. Only the abbreviation lists depend on the language.
 */
#include "scan/standard/sentence_split.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <string>

#include "scan/standard/utf8_walk.h"

namespace veltrana {

namespace {

constexpr char32_t kEllipsis = 0x2026;

bool IsEndMark(char32_t cp) {
    return cp == '.' || cp == '!' || cp == '?' || cp == kEllipsis;
}

// The straight quotes are in this set and in IsOpening's: right after an end mark they count as
// closing, after white space as opening.
bool IsClosing(char32_t cp) {
    return cp == '"' || cp == '\'' || cp == ')' || cp == ']' || cp == '}' || cp == 0x201D || cp == 0x2019 ||
           cp == 0x00BB || cp == 0x203A;
}

bool IsOpening(char32_t cp) {
    return cp == '"' || cp == '\'' || cp == '(' || cp == '[' || cp == 0x201C || cp == 0x2018 || cp == 0x00AB ||
           cp == 0x201E || cp == 0x2039 || cp == 0x00BF || cp == 0x00A1;
}

bool IsBlank(char32_t cp) {
    return cp == ' ' || cp == '\n' || cp == '\t' || cp == 0x00A0;
}

// Abbreviations after which a "." ends no sentence, lower case, without
// their final dot. "etc." is not one of them: it often ends a sentence.
constexpr std::string_view kEnglishAbbreviations[] = {
    "approx", "apr", "assn", "aug",  "ave",  "capt", "cf",  "co",  "col", "corp", "dec", "dept",
    "dr",     "feb", "fig",  "figs", "gen",  "gov",  "hon", "inc", "jan", "jr",   "jul", "jun",
    "lt",     "ltd", "mar",  "mr",   "mrs",  "ms",   "mt",  "no",  "nos", "nov",  "oct", "pp",
    "prof",   "rev", "sen",  "sep",  "sept", "sgt",  "sr",  "st",  "vol", "vols", "vs",  "messrs"};
constexpr std::string_view kGermanAbbreviations[] = {"abs",  "bzw", "ca",   "dr",  "evtl", "fr",  "ggf", "hr",
                                                     "inkl", "nr",  "prof", "str", "usw",  "vgl", "z"};
constexpr std::string_view kFrenchAbbreviations[] = {"av", "dr", "env", "mlle", "mme", "mm", "p", "pr", "st", "vol"};
constexpr std::string_view kSpanishAbbreviations[] = {"av", "dr", "dra", "pág", "sr", "sra", "srta", "ud", "uds"};
// "sig.ra" has to be listed although it holds a dot: its piece "sig" is too long for
// IsDottedAbbreviation.
constexpr std::string_view kItalianAbbreviations[] = {"dott", "ecc", "prof", "sig", "sig.ra", "pag"};
constexpr std::string_view kDutchAbbreviations[] = {"blz", "bv", "dhr", "dr", "mevr", "nr", "prof"};

bool IsListedAbbreviation(std::string_view word, TLanguage language) {
    const auto listed = [&](const auto& list) {
        return std::find(std::begin(list), std::end(list), word) != std::end(list);
    };
    switch (language) {
        case TLanguage::English:
            return listed(kEnglishAbbreviations);
        case TLanguage::German:
            return listed(kGermanAbbreviations);
        case TLanguage::French:
            return listed(kFrenchAbbreviations);
        case TLanguage::Spanish:
            return listed(kSpanishAbbreviations);
        case TLanguage::Italian:
            return listed(kItalianAbbreviations);
        case TLanguage::Dutch:
            return listed(kDutchAbbreviations);
    }
    return false;
}

// "e.g", "i.e", "U.S", "Ph.D", "z.B": short pieces joined by dots.
bool IsDottedAbbreviation(std::string_view word) {
    // Without this test any plain word of one or two letters, such as "go", would pass as a single
    // piece.
    if (word.find('.') == std::string_view::npos) return false;
    size_t piece = 0;
    for (char c : word) {
        if (c == '.') {
            if (piece == 0 || piece > 2) return false;
            piece = 0;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            ++piece;
        } else {
            return false;
        }
    }
    // The last piece has no dot after it, so its length is checked here: "ph.d" passes with pieces
    // of 2 and 1, "a.end" fails with 3.
    return piece > 0 && piece <= 2;
}

// Whether the "." at dot ends no sentence: the word before it is an
// abbreviation or an initial.
bool IsAbbreviationDot(std::string_view text, size_t dot, TLanguage language) {
    size_t begin = dot;
    char32_t cp = 0;
    while (begin > 0) {
        const size_t before = CodePointBefore(text, begin, cp);
        // Stopping before begin moves keeps the delimiter out of the word: "(e.g." gives "e.g".
        if (IsBlank(cp) || IsOpening(cp)) break;
        begin = before;
    }
    const std::string_view word = text.substr(begin, dot - begin);
    if (word.empty()) return false;
    // An initial: one capital letter.
    if (CodePointAt(text, begin, cp) == word.size() && u_isupper(static_cast<UChar32>(cp))) return true;
    std::string lower(word);
    for (char& c : lower) {
        // Only ASCII capitals change; the bytes of longer UTF-8 sequences stay as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    }
    return IsListedAbbreviation(lower, language) || IsDottedAbbreviation(lower);
}

// Whether what starts at pos (after the white space that follows an end
// mark) starts a new sentence.
bool StartsSentence(std::string_view text, size_t pos) {
    // pos must be inside the text; SplitSentences checks that before it calls.
    char32_t cp = 0;
    CodePointAt(text, pos, cp);
    return IsOpening(cp) || u_isupper(static_cast<UChar32>(cp)) || u_istitle(static_cast<UChar32>(cp)) ||
           u_isdigit(static_cast<UChar32>(cp));
}

}  // namespace

bool HasSentencePunctuation(std::string_view text) {
    char32_t cp = 0;
    for (size_t pos = 0; pos < text.size();) {
        pos += CodePointAt(text, pos, cp);
        if (IsEndMark(cp)) return true;
    }
    return false;
}

std::vector<TTextSpan> SplitSentences(std::string_view text, TLanguage language) {
    std::vector<TTextSpan> sentences;
    const auto skipBlanks = [&](size_t pos) {
        char32_t cp = 0;
        while (pos < text.size()) {
            const size_t step = CodePointAt(text, pos, cp);
            if (!IsBlank(cp)) break;
            pos += step;
        }
        return pos;
    };
    size_t begin = skipBlanks(0);
    size_t pos = begin;
    char32_t cp = 0;
    while (pos < text.size()) {
        const size_t markBegin = pos;
        size_t step = CodePointAt(text, pos, cp);
        if (!IsEndMark(cp)) {
            pos += step;
            continue;
        }
        // The run of end marks ("?!", "...") and the closing quotes and
        // brackets after it.
        bool onlyOneDot = cp == '.';
        pos += step;
        size_t marks = 1;
        // The comma expression decodes into step and cp before the test, so the code point that
        // stops the loop remains in cp.
        while (pos < text.size() && (step = CodePointAt(text, pos, cp), IsEndMark(cp))) {
            pos += step;
            ++marks;
        }
        onlyOneDot = onlyOneDot && marks == 1;
        while (pos < text.size() && (step = CodePointAt(text, pos, cp), IsClosing(cp))) pos += step;
        const size_t end = pos;
        // Before the text's end, cp is the code point at end, left there by the loops above. In
        // "3.14" it is "1", so the dot splits nothing; pos is already past the mark.
        if (end < text.size() && !IsBlank(cp)) continue;
        const size_t next = skipBlanks(end);
        if (next < text.size() && !StartsSentence(text, next)) continue;
        // The test looks back from the dot itself, not from end, which may lie behind closing
        // quotes. At the end of the text an abbreviation's dot does close the sentence.
        if (onlyOneDot && next < text.size() && IsAbbreviationDot(text, markBegin, language)) continue;
        sentences.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end)});
        // Only here does begin move. In "Dr. Who left. He ran." the dot at 2 is passed over, the
        // one at 12 gives the range 0 to 13, and begin becomes 14.
        begin = pos = next;
    }
    // The rest of the block, without trailing white space, when it holds
    // more than white space.
    size_t end = text.size();
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\t')) --end;
    // Nothing is left when the last end mark closed a sentence at the text's end, as begin is then
    // the text's size.
    if (end > begin) sentences.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end)});
    return sentences;
}

}  // namespace veltrana
