/*
 * Holds one sorted list of folded function words per language and tells whether a word is among
 * them. The lists are compile-time constants whose order is checked during the build, so a lookup
 * needs no set-up and shares no changing state. IsStopWord takes the list of its language from
 * StopWords and searches it by halving. Words must arrive folded as FoldWord leaves them, since
 * they are compared byte for byte.
 */
#include "scan/standard/stop_words.h"

#include <algorithm>
#include <array>

namespace veltrana {

namespace {

// Each list sorted (by bytes), as std::binary_search needs.
constexpr std::string_view kEnglish[] = {
    "a",    "about", "after", "all",   "also",  "an",    "and",  "any",  "are",   "as",  "at",   "be",   "been", "but",
    "by",   "can",   "could", "did",   "do",    "does",  "for",  "from", "had",   "has", "have", "he",   "her",  "him",
    "his",  "how",   "i",     "if",    "in",    "into",  "is",   "it",   "its",   "me",  "more", "my",   "no",   "not",
    "of",   "on",    "one",   "only",  "or",    "other", "our",  "out",  "she",   "so",  "some", "such", "than", "that",
    "the",  "their", "them",  "then",  "there", "these", "they", "this", "those", "to",  "up",   "very", "was",  "we",
    "were", "what",  "when",  "where", "which", "who",   "will", "with", "would", "you", "your"};
// Spelled as full case folding leaves a word: it turns "ß" into "ss", so "daß" arrives as "dass"
// and needs no entry of its own. Umlauts stay, as in "für".
constexpr std::string_view kGerman[] = {
    "aber",  "als",    "am",   "an",  "auch", "auf",   "aus",   "bei",  "bin", "bis",  "da",   "das",
    "dass",  "dem",    "den",  "der", "des",  "die",   "dies",  "doch", "du",  "ein",  "eine", "einem",
    "einen", "einer",  "es",   "für", "hat",  "hatte", "ich",   "ihr",  "im",  "in",   "ist",  "ja",
    "kann",  "man",    "mich", "mir", "mit",  "nach",  "nicht", "noch", "nur", "oder", "sein", "sich",
    "sie",   "sind",   "so",   "um",  "und",  "uns",   "unter", "vom",  "von", "vor",  "war",  "was",
    "wenn",  "werden", "wie",  "wir", "wird", "zu",    "zum",   "zur"};
// Accents count, so "ou" and "où" are two entries. "é" and "ê" start with the byte 0xC3, above
// every ASCII letter, which puts "été" and "être" after "vous".
constexpr std::string_view kFrench[] = {
    "au",  "aux", "avec", "ce",  "ces", "cette", "dans", "de",  "des",  "du",   "elle", "en",  "est",
    "et",  "il",  "ils",  "je",  "l",   "la",    "le",   "les", "leur", "lui",  "mais", "me",  "mes",
    "mon", "ne",  "nous", "on",  "ont", "ou",    "où",   "par", "pas",  "plus", "pour", "qu",  "que",
    "qui", "sa",  "se",   "ses", "son", "sont",  "sur",  "un",  "une",  "vous", "été",  "être"};
constexpr std::string_view kSpanish[] = {
    "a",    "al",   "como",  "con", "de",  "del",     "el",   "ella", "en",     "era", "es", "esta",
    "este", "está", "fue",   "ha",  "hay", "la",      "las",  "le",   "lo",     "los", "mi", "muy",
    "más",  "ni",   "no",    "nos", "o",   "para",    "pero", "por",  "porque", "que", "se", "ser",
    "si",   "sin",  "sobre", "su",  "sus", "también", "un",   "una",  "y",      "ya",  "yo", "él"};
constexpr std::string_view kItalian[] = {
    "a",   "al",     "alla", "anche",  "che", "ci", "come", "con", "da",  "dei", "del", "della", "di",  "e",     "ed",
    "era", "gli",    "ha",   "i",      "il",  "in", "io",   "la",  "le",  "lo",  "ma",  "mi",    "nel", "nella", "non",
    "per", "perché", "più",  "questo", "se",  "si", "sono", "su",  "sua", "suo", "tra", "un",    "una", "uno",   "è"};
constexpr std::string_view kDutch[] = {
    "aan",  "als",   "bij", "dan", "dat",  "de",  "die",    "dit", "door", "een",  "en",   "er",  "haar", "had",
    "heb",  "heeft", "het", "hij", "hoe",  "ik",  "in",     "is",  "je",   "kan",  "maar", "me",  "met",  "mij",
    "naar", "niet",  "nog", "nu",  "of",   "om",  "ons",    "ook", "op",   "over", "te",   "tot", "uit",  "van",
    "voor", "was",   "wat", "we",  "werd", "wij", "worden", "zal", "ze",   "zich", "zijn", "zo",  "zou"};

// A word added in the wrong place stops the build here; without the check the search could miss
// words at run time. string_view compares bytes as unsigned values, so the Spanish "más" belongs
// after "muy", not before "mi".
static_assert(std::is_sorted(std::begin(kEnglish), std::end(kEnglish)));
static_assert(std::is_sorted(std::begin(kGerman), std::end(kGerman)));
static_assert(std::is_sorted(std::begin(kFrench), std::end(kFrench)));
static_assert(std::is_sorted(std::begin(kSpanish), std::end(kSpanish)));
static_assert(std::is_sorted(std::begin(kItalian), std::end(kItalian)));
static_assert(std::is_sorted(std::begin(kDutch), std::end(kDutch)));

}  // namespace

// The span points into the constant arrays above, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const std::string_view> StopWords(TLanguage language) {
    switch (language) {
        case TLanguage::English:
            return kEnglish;
        case TLanguage::German:
            return kGerman;
        case TLanguage::French:
            return kFrench;
        case TLanguage::Spanish:
            return kSpanish;
        case TLanguage::Italian:
            return kItalian;
        case TLanguage::Dutch:
            return kDutch;
    }
    // Reached only with a value that none of the cases names. The empty list makes IsStopWord
    // answer false.
    return {};
}

bool IsStopWord(std::string_view folded, TLanguage language) {
    const std::span<const std::string_view> words = StopWords(language);
    // Only a whole word matches, in its folded form: "the" is found in the English list, "The" is
    // not.
    return std::binary_search(words.begin(), words.end(), folded);
}

}  // namespace veltrana
