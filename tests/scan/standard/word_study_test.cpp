// The word study: the concordance with its context, its lines and its
// neighbours; the repeated phrases within sentences; the common words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/standard/common_words.h"
#include "scan/standard/concordance.h"
#include "scan/standard/phrases.h"
#include "scan/standard/word_index.h"

namespace veltrana {
namespace {

// A text of paragraphs (or the blocks given), analysed as English, with its
// word index.
struct TStudied {
    // Analysis must be declared before Index, because members are initialised in the order of
    // their declaration and the index is built from the finished analysis.
    explicit TStudied(std::vector<TTextBlock> blocks) : Analysis(Analyse(std::move(blocks))), Index(Analysis) {}
    explicit TStudied(const std::vector<std::string>& paragraphs) : TStudied(Paragraphs(paragraphs)) {}

    // Makes one block of each string, which is what lets the cases tell a block border from a line
    // break inside a block.
    static std::vector<TTextBlock> Paragraphs(const std::vector<std::string>& texts) {
        std::vector<TTextBlock> blocks;
        for (const std::string& text : texts) blocks.push_back({TBlockKind::Paragraph, 0, text});
        return blocks;
    }
    static TStandardAnalysis Analyse(std::vector<TTextBlock> blocks) {
        TStructuredText text;
        text.Blocks = std::move(blocks);
        return AnalyseStandard(std::move(text), {.Language = TLanguage::English});
    }

    TStandardAnalysis Analysis;
    TWordIndex Index;
};

// The parts of a concordance line that the cases compare, held as strings of their own.
struct TKwic {
    uint32_t Line;
    std::string Left, Match, Right;
};

std::vector<TKwic> Kwic(const TStudied& studied, std::string_view query, int context) {
    std::vector<TKwic> lines;
    for (const TConcordanceLine& line : Concordance(studied.Index, query, context))
        lines.push_back({line.Line, line.Left, line.Match, line.Right});
    return lines;
}

// A failed size check returns from this helper alone, so the caller's loop still goes on to its
// next case.
void ExpectKwic(const std::vector<TKwic>& got, const std::vector<TKwic>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].Line, want[k].Line);
        EXPECT_EQ(got[k].Left, want[k].Left);
        EXPECT_EQ(got[k].Match, want[k].Match);
        EXPECT_EQ(got[k].Right, want[k].Right);
    }
}

TEST(Concordance, ContextCases) {
    struct TCase {
        const char* name;
        std::vector<std::string> paragraphs;
        const char* query;
        int context;
        std::vector<TKwic> want;
    };
    // Context is counted in words, and the characters between words come along. In "The cat. THE
    // CAT!" with one word of context, the first match has ". THE" on its right and the second has
    // "cat." on its left. Where the context ends at a word, what lies beyond is cut: "three four"
    // comes without the comma before it. The line number is that of the match, even when its left
    // side began on an earlier line.
    const TCase cases[] = {
        {"the context stops at the document's start and end",
         {"Cat sat here."},
         "sat",
         6,
         {{1, "Cat", "sat", "here."}}},
        {"N words each side, punctuation kept inside",
         {"One two, three four five six seven eight nine."},
         "five",
         2,
         {{1, "three four", "five", "six seven"}}},
        {"case-folded: every spelling matches, the document's is shown",
         {"The cat. THE CAT! the Cat?"},
         "the CAT",
         1,
         {{1, "", "The cat", ". THE"}, {1, "cat.", "THE CAT", "! the"}, {1, "CAT!", "the Cat", "?"}}},
        {"the context stays in its block; blocks start lines",
         {"alpha beta", "gamma delta"},
         "gamma",
         6,
         {{2, "", "gamma", "delta"}}},
        {"a line break inside a block is a later line and a space",
         {"first line\nsecond word\nthird"},
         "word",
         6,
         {{2, "first line second", "word", "third"}}},
        {"a phrase must not span two blocks",
         {"the end", "the end", "end the"},
         "end the",
         1,
         {{3, "", "end the", ""}}},
        {"Unicode words: folded, the typographic apostrophe as '",
         {"Straße und STRASSE. Don\u2019t go, don't."},
         "DON'T",
         1,
         {{1, "STRASSE.", "Don\u2019t", "go"}, {1, "go,", "don't", "."}}},
        {"a word the text does not hold", {"Some words here."}, "absent", 6, {}},
        {"a query without words", {"Some words here."}, " -- ", 6, {}},
        {"no context", {"a b c"}, "b", 0, {{1, "", "b", ""}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TStudied studied(c.paragraphs);
        // The query is folded like the text, so the cases may spell it in capitals.
        ExpectKwic(Kwic(studied, c.query, c.context), c.want);
    }
}

TEST(Concordance, FoldsBeyondAscii) {
    // The text is German but analysed as English, so this folding does not hang on the language
    // chosen.
    const TStudied studied(std::vector<std::string>{"Die STRASSE und die Straße."});
    // Full case folding makes ß "ss".
    const std::vector<TConcordanceLine> lines = Concordance(studied.Index, "strasse", 0);
    // The size is asserted before the lines are indexed. Both spellings fold to "strasse", yet
    // Match keeps what the document wrote.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Match, "STRASSE");
    EXPECT_EQ(lines[1].Match, "Straße");
}

// Distances run outward from the edges of the whole match: -1 is the word before "big" and 1 the
// word after "cat". A distance that leaves the block gives an empty string.
TEST(Concordance, NeighboursByDistance) {
    const TStudied studied(std::vector<std::string>{"one two big cat three four", "cat"});
    // The context is one word, yet neighbours two words away are found below, so they are not
    // limited to what the line shows.
    const std::vector<TConcordanceLine> lines = Concordance(studied.Index, "big cat", 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(NeighbourForm(studied.Index, lines[0], -1), "two");
    EXPECT_EQ(NeighbourForm(studied.Index, lines[0], -2), "one");
    EXPECT_EQ(NeighbourForm(studied.Index, lines[0], -3), "");
    EXPECT_EQ(NeighbourForm(studied.Index, lines[0], 1), "three");
    EXPECT_EQ(NeighbourForm(studied.Index, lines[0], 2), "four");
    // Not the next block's word.
    EXPECT_EQ(NeighbourForm(studied.Index, lines[0], 3), "");
}

TEST(Concordance, StopsWhenAsked) {
    const TStudied studied(std::vector<std::string>{"a a a a"});
    // A callback that returns false ends the search with an empty result, though the text holds
    // four matches.
    EXPECT_TRUE(Concordance(studied.Index, "a", 6, [] { return false; }).empty());
}

TEST(WordIndex, LinesOfBlocksAndBreaks) {
    const TStudied studied(std::vector<TTextBlock>{
        {TBlockKind::Heading, 1, "Title"}, {TBlockKind::Paragraph, 0, "a\n\nb"}, {TBlockKind::Paragraph, 0, "c"}});
    std::vector<uint32_t> lines;
    for (const TIndexedWord& word : studied.Index.Words()) lines.push_back(word.Line);
    EXPECT_EQ(lines, (std::vector<uint32_t>{1, 2, 4, 5}));
}

struct TPhraseRow {
    std::string Text;
    int64_t Count;
};

std::vector<TPhraseRow> Rows(const std::vector<TPhrase>& phrases) {
    std::vector<TPhraseRow> rows;
    for (const TPhrase& p : phrases) rows.push_back({p.Text, p.Count});
    return rows;
}

// Joining each list into one string checks order, text and count at once, and a failure prints
// both lists in full.
void ExpectRows(const std::vector<TPhraseRow>& got, const std::vector<TPhraseRow>& want) {
    std::string gotText, wantText;
    for (const TPhraseRow& r : got) gotText += r.Text + " x" + std::to_string(r.Count) + "; ";
    for (const TPhraseRow& r : want) wantText += r.Text + " x" + std::to_string(r.Count) + "; ";
    EXPECT_EQ(gotText, wantText);
}

TEST(RepeatedPhrases, Cases) {
    struct TCase {
        const char* name;
        std::vector<TTextBlock> blocks;
        int64_t minCount;
        std::vector<TPhraseRow> want;
    };
    const auto para = [](const char* text) { return TTextBlock{TBlockKind::Paragraph, 0, text}; };
    // A shorter run is kept even when a longer one covers it equally often: "red big" stays beside
    // "red big dog", both with 2. "Home home" also occurs twice in the second case, but across a
    // sentence end, so it is not listed. In the heading case, one "Old Man" from the heading and
    // two from the paragraph make 3. With a minimum of one, "x y" stands before "y z" by text
    // alone.
    const TCase cases[] = {
        {"ranked by count, then the longer first, then by text",
         {para("Red big dog. Red big dog. Big dog runs.")},
         2,
         {{"big dog", 3}, {"red big dog", 2}, {"red big", 2}}},
        {"not across a sentence end",
         {para("Go home. Home now. Go home. Home now.")},
         2,
         {{"go home", 2}, {"home now", 2}}},
        {"not across blocks", {para("alpha"), para("beta"), para("alpha"), para("beta")}, 2, {}},
        {"a heading is a stretch of its own",
         {{TBlockKind::Heading, 1, "Old Man"}, para("The old man. An old man.")},
         2,
         {{"old man", 3}}},
        {"case-folded", {para("New York. NEW YORK. new york.")}, 3, {{"new york", 3}}},
        {"min count one lists every run", {para("x y z.")}, 1, {{"x y z", 1}, {"x y", 1}, {"y z", 1}}},
        {"a word alone is no phrase", {para("Yes. Yes. Yes.")}, 2, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TStudied studied(c.blocks);
        const std::vector<TPhrase> phrases = RepeatedPhrases(studied.Index, {.MinCount = c.minCount});
        ExpectRows(Rows(phrases), c.want);
    }
}

// The sentence is said twice so that its runs repeat under the default options. The run of six
// words repeats as well and must still be absent.
TEST(RepeatedPhrases, AtMostFiveWords) {
    const TStudied studied(std::vector<std::string>{"A b c d e f. A b c d e f."});
    const std::vector<TPhrase> phrases = RepeatedPhrases(studied.Index);
    // Of the six words: two runs of five, three of four, four of three, five of two.
    ASSERT_EQ(phrases.size(), 2u + 3u + 4u + 5u);
    // The counts are all 2, so length and then text decide the order, which puts the two runs of
    // five in front.
    EXPECT_EQ(phrases[0].Text, "a b c d e");
    EXPECT_EQ(phrases[1].Text, "b c d e f");
    EXPECT_EQ(phrases[0].Words, kMaxPhraseWords);
}

TEST(RepeatedPhrases, FirstOccurrenceAndWords) {
    const TStudied studied(std::vector<std::string>{"Zero one two. One two."});
    // "Zero one" and "zero one two" occur once and are left out, which shows that the default
    // minimum is above one.
    const std::vector<TPhrase> phrases = RepeatedPhrases(studied.Index);
    ASSERT_EQ(phrases.size(), 1u);
    EXPECT_EQ(phrases[0].Words, 2);
    // First is a word's place in the index, counted from 0: "Zero" is 0, so the phrase starts at
    // 1.
    EXPECT_EQ(phrases[0].First, 1u);
}

TEST(RepeatedPhrases, HiddenWordsAtEitherEnd) {
    const TStudied studied(std::vector<std::string>{
        "A cup of tea in the garden. A cup of tea in the garden. Lovely tea party. Lovely tea party."});
    // Holds the English common words together with the user's own. The options take its address,
    // so it must live until the call below returns.
    const TCommonWords hidden(TLanguage::English, {"Lovely"});
    std::vector<std::string> texts;
    for (const TPhrase& p : RepeatedPhrases(studied.Index, {.Hidden = &hidden})) texts.push_back(p.Text);
    // Kept: no common word at either end, whatever is inside.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "cup of tea"), texts.end());
    // These two finds also keep the loop below from passing on an empty list. "Lovely tea party"
    // is dropped for its first word, while the "tea party" inside it is a phrase of its own and
    // stays.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "tea party"), texts.end());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(text.starts_with("a ") || text.starts_with("in ") || text.starts_with("the "));
        EXPECT_FALSE(text.ends_with(" of") || text.ends_with(" the") || text.ends_with(" in"));
        EXPECT_FALSE(text.starts_with("lovely"));  // the user's word, folded
    }
}

TEST(CommonWords, LanguageAndUserWords) {
    // Commas, semicolons and white space all separate words, and runs of them make no empty
    // entries. The list is stored folded, so "KATZE" is found as "katze".
    const TCommonWords words(TLanguage::German, SplitWordList("  Hund, KATZE;maus\n"));
    EXPECT_TRUE(words.Holds("und"));
    EXPECT_TRUE(words.Holds("hund"));
    EXPECT_TRUE(words.Holds("katze"));
    EXPECT_TRUE(words.Holds("maus"));
    EXPECT_FALSE(words.Holds("the"));  // an English stop word, not a German one
    EXPECT_FALSE(words.Holds("vogel"));
    EXPECT_TRUE(SplitWordList(" ,; ").empty());
}

}  // namespace
}  // namespace veltrana
