/*
 * Finds passages of an English sentence worth a second look, working only on the folded words,
 * offsets and syllable counts the caller supplies. EnglishMarks goes through the words once and
 * runs four independent tests at each: a passive starting there, a wordy phrase starting there, an
 * adverb and a long word. Marks may therefore overlap or cover the same bytes. The word lists are
 * constants searched by halving, so they must stay sorted.
 */
#include "scan/standard/style_marks.h"

#include <algorithm>
#include <array>

namespace veltrana {

namespace {

// The least number of syllables that makes a word complex: a word of three is marked, a word of
// two is not.
constexpr int kComplexSyllables = 3;

// "being" and "been" stand here beside the finite forms because a passive is marked from the form
// nearest its participle: "is being built" gives a mark on "being built", as "being" itself does
// not continue the search from "is".
constexpr std::string_view kBeForms[] = {"am", "are", "be", "been", "being", "is", "was", "were"};

// Past participles that do not end in -ed, sorted.
constexpr std::string_view kIrregularParticiples[] = {
    "beaten",    "begun",     "bent",     "bid",       "bitten", "blown",  "born",       "borne",      "bought",
    "bound",     "broken",    "brought",  "built",     "burnt",  "caught", "chosen",     "cut",        "dealt",
    "done",      "drawn",     "driven",   "drunk",     "dug",    "eaten",  "fallen",     "fed",        "felt",
    "flown",     "forbidden", "forgiven", "forgotten", "fought", "found",  "frozen",     "given",      "grown",
    "heard",     "held",      "hidden",   "hit",       "hung",   "hurt",   "kept",       "known",      "laid",
    "led",       "left",      "lent",     "lost",      "made",   "meant",  "met",        "mistaken",   "overcome",
    "overtaken", "paid",      "put",      "read",      "ridden", "run",    "rung",       "said",       "seen",
    "sent",      "set",       "shaken",   "shown",     "shut",   "sold",   "sought",     "spent",      "split",
    "spoken",    "spread",    "stolen",   "struck",    "stuck",  "sung",   "sunk",       "swept",      "sworn",
    "taken",     "taught",    "thought",  "thrown",    "told",   "torn",   "understood", "undertaken", "upheld",
    "upset",     "withdrawn", "withheld", "woken",     "won",    "worn",   "written"};

// -ly words that are no adverbs (or hardly count as ones), sorted.
constexpr std::string_view kNotAdverbs[] = {
    "ally",    "apply",    "belly", "bully", "costly", "curly", "daily",  "deadly", "early",    "elderly", "family",
    "fly",     "friendly", "holy",  "italy", "jelly",  "july",  "likely", "lily",   "lively",   "lonely",  "lovely",
    "monthly", "oily",     "only",  "rally", "reply",  "silly", "supply", "ugly",   "unlikely", "weekly",  "yearly"};

// Listed relies on this order; an entry out of place fails the build instead of being missed at
// run time.
static_assert(std::is_sorted(std::begin(kIrregularParticiples), std::end(kIrregularParticiples)));
static_assert(std::is_sorted(std::begin(kNotAdverbs), std::end(kNotAdverbs)));
static_assert(std::is_sorted(std::begin(kBeForms), std::end(kBeForms)));

// Wordy phrases, as folded words.
constexpr std::array<std::array<std::string_view, 6>, 18> kWordyPhrases = {{
    {"in", "order", "to"},
    {"at", "this", "point", "in", "time"},
    {"due", "to", "the", "fact", "that"},
    {"in", "spite", "of", "the", "fact", "that"},
    {"for", "the", "purpose", "of"},
    {"in", "the", "event", "that"},
    {"at", "the", "present", "time"},
    {"a", "large", "number", "of"},
    {"has", "the", "ability", "to"},
    {"in", "the", "near", "future"},
    {"with", "regard", "to"},
    {"with", "respect", "to"},
    {"in", "terms", "of"},
    {"in", "a", "timely", "manner"},
    {"on", "a", "daily", "basis"},
    {"prior", "to"},
    {"in", "the", "process", "of"},
    {"each", "and", "every"},
}};

// Taking the array by reference lets the compiler deduce its length, so no count has to be kept in
// step with a list.
template <size_t N>
bool Listed(const std::string_view (&list)[N], std::string_view word) {
    return std::binary_search(std::begin(list), std::end(list), word);
}

bool IsAdverb(std::string_view w) {
    constexpr size_t kShortest = 5;  // "badly"; "fly" and "ply" are no adverbs
    // The length test comes first and already rules out "only"; longer look-alikes such as
    // "family" need their entry in the list.
    return w.size() >= kShortest && w.ends_with("ly") && !Listed(kNotAdverbs, w);
}

bool IsParticiple(std::string_view w) {
    constexpr size_t kShortestEd = 4;  // "used"; "bed" and "red" are none
    // "fed" and "led" are too short for the -ed rule and are found through the list instead.
    return (w.size() >= kShortestEd && w.ends_with("ed")) || Listed(kIrregularParticiples, w);
}

// The words of a wordy phrase that starts at k, or 0.
size_t WordyPhraseAt(std::span<const TMarkWord> words, size_t k) {
    // No phrase is the beginning of another, so at most one can match at k and their order does
    // not matter. If one is added that begins another, the longer must come first.
    for (const auto& phrase : kWordyPhrases) {
        // Unused places at the end of a row are empty, so n is the phrase's real length: 2 for
        // "prior to". The size test ends the count for a phrase that fills all six.
        size_t n = 0;
        while (n < phrase.size() && !phrase[n].empty()) ++n;
        // Keeps the comparison inside the sentence: with 5 words and k = 4, "prior to" would need
        // 6. Shorter phrases further down may still fit, so the search goes on.
        if (k + n > words.size()) continue;
        size_t m = 0;
        while (m < n && words[k + m].Folded == phrase[m]) ++m;
        if (m == n) return n;
    }
    return 0;
}

}  // namespace

std::string_view MarkKindName(TMarkKind kind) {
    switch (kind) {
        case TMarkKind::Passive:
            return "passive";
        case TMarkKind::Adverb:
            return "adverb";
        case TMarkKind::ComplexWord:
            return "complexWord";
        case TMarkKind::WordyPhrase:
            return "wordyPhrase";
    }
    // Reached only by a value outside the enumeration; the name matches the default Kind of TMark.
    return "adverb";
}

std::vector<TMark> EnglishMarks(std::span<const TMarkWord> words) {
    std::vector<TMark> marks;
    for (size_t k = 0; k < words.size(); ++k) {
        const TMarkWord& word = words[k];
        if (Listed(kBeForms, word.Folded)) {
            // "was taken", "is not used", "were quickly sold".
            size_t next = k + 1;
            // Steps over at most two words, so in "was not really taken" next ends at k + 3, on
            // "taken". The bound is tested before words[next] is read, and again below, as the
            // sentence may end here.
            while (next < words.size() && next <= k + 2 &&
                   (words[next].Folded == "not" || IsAdverb(words[next].Folded)))
                ++next;
            if (next < words.size() && IsParticiple(words[next].Folded))
                marks.push_back({TMarkKind::Passive, word.Begin, words[next].End});
        }
        // k still moves on by one word after a match, so the words inside a phrase get their own
        // marks too.
        if (const size_t n = WordyPhraseAt(words, k); n > 0)
            marks.push_back({TMarkKind::WordyPhrase, word.Begin, words[k + n - 1].End});
        if (IsAdverb(word.Folded)) marks.push_back({TMarkKind::Adverb, word.Begin, word.End});
        if (word.Syllables >= kComplexSyllables) marks.push_back({TMarkKind::ComplexWord, word.Begin, word.End});
    }
    // Being stable, the sort leaves marks of equal range in the order they were added: for a long
    // adverb, Adverb before ComplexWord.
    std::stable_sort(marks.begin(), marks.end(), [](const TMark& a, const TMark& b) {
        return a.Begin != b.Begin ? a.Begin < b.Begin : a.End > b.End;
    });
    return marks;
}

}  // namespace veltrana
