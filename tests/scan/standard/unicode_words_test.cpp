// Which stretches of a text are words.
#include "scan/standard/unicode_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "scan/standard/word_measures.h"

namespace veltrana {
namespace {

// Gives the words as the text spells them. Spans are byte offsets with End just past the word, so
// a word with accented letters is cut out whole.
std::vector<std::string> Words(std::string_view text) {
    TWordSplitter splitter;
    std::vector<TWordSpan> spans;
    splitter.Split(text, spans);
    std::vector<std::string> out;
    for (const TWordSpan& w : spans) out.emplace_back(text.substr(w.Begin, w.End - w.Begin));
    return out;
}

TEST(UnicodeWords, Segments) {
    struct TRow {
        const char* Name;
        std::string Text;
        std::vector<std::string> Want;
    };
    const TRow rows[] = {
        {"punctuation is no word", "Hi, there — you!", {"Hi", "there", "you"}},
        {"contractions", "don't won\u2019t", {"don't", "won\u2019t"}},
        {"hyphenated compounds",
         "a well-known, up-to-date plan - not this",
         {"a", "well-known", "up-to-date", "plan", "not", "this"}},
        {"numbers", "In 1999 it cost 3.50 or 1,000", {"In", "1999", "it", "cost", "3.50", "or", "1,000"}},
        {"accented letters",
         "caf\u00e9 na\u00efve \u00dcbergr\u00f6\u00dfe",
         {"caf\u00e9", "na\u00efve", "\u00dcbergr\u00f6\u00dfe"}},
        {"addresses",
         "see https://example.org/a-b?c=d or me@example.org.",
         {"see", "https://example.org/a-b?c=d", "or", "me@example.org"}},
        {"first word of a line", "one\ntwo", {"one", "two"}},
        {"no words", "... -- !!", {}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Words(row.Text), row.Want);
    }
}

// ASCII text takes a path of its own, which must find ICU's words.
TEST(UnicodeWords, AsciiPathFindsIcusWords) {
    // These lines put joining characters between letters, between digits, at word edges and in
    // doubles, where a hand-written path would most easily part from ICU.
    std::vector<std::string> texts = {
        "e.g. i.e. U.S.A. Ph.D.'s don't o'clock rock'n'roll 'quoted' dogs' a:b 12:30 a.b.c a..b",
        "3.14 1,000,000 1;2 1.2.3 v2.0 2nd 4th A4 x_y __init__ _ __ a_1 1_a ,5 5, .5 5. -5 +5",
        "well-known up-to-date -- - a - b a--b 10-20 \"It's,\" he said; (yes) [no] {maybe} <tag> a/b a\\b",
        "http://example.org/a_b?c=d&e=f#g me@example.org www.example.com ~user $5 100% #1 @home a*b a+b a=b",
        "\tTabs\nand\nlines  spaces ! ? ... :) ;-) !!! ?? '' \"\" `code` |pipe| ^caret^",
    };
    const std::string novel = std::string(VELTRANA_CORPUS) + "/text/austen_pride_and_prejudice.txt";
    // Without the corpus the test still runs on the short texts above.
    if (!std::string(VELTRANA_CORPUS).empty() && std::filesystem::exists(novel)) texts.push_back(ReadFileBytes(novel));
    // One splitter serves every text, so state left over from an earlier text would show up as a
    // difference in a later one.
    TWordSplitter splitter;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        std::vector<TWordSpan> fast, icu;
        splitter.Split(text, fast);
        splitter.SplitByIcu(text, icu);
        // Shows a word list in brackets for the failure message, cut to 2000 bytes because the
        // novel's list would be huge.
        const auto list = [&](const std::vector<TWordSpan>& words) {
            std::string out;
            for (const TWordSpan& w : words) out += "[" + text.substr(w.Begin, w.End - w.Begin) + "]";
            return out.substr(0, 2000);
        };
        // Equal sizes must be settled first, as the loop below indexes both lists with the same k.
        ASSERT_EQ(fast.size(), icu.size()) << list(fast) << "\n" << list(icu);
        for (size_t k = 0; k < fast.size(); ++k) {
            // Spans are compared, not their text, so the same word found at another place fails
            // too.
            ASSERT_EQ(fast[k], icu[k]) << text.substr(icu[k].Begin, icu[k].End - icu[k].Begin) << " / "
                                       << text.substr(fast[k].Begin, fast[k].End - fast[k].Begin);
        }
    }
}

// Folding may change the length: the sharp s becomes two letters. Letters are counted as
// characters, not bytes, and joining marks are left out: "café" has 4 letters in 5 bytes, and
// "well-known" has 9 letters in 10 characters.
TEST(UnicodeWords, FoldingAndLetters) {
    EXPECT_EQ(FoldWord("Don\u2019t"), "don't");
    EXPECT_EQ(FoldWord("STRA\u00dfE"), "strasse");
    EXPECT_EQ(WordLetters("caf\u00e9"), 4);
    EXPECT_EQ(WordLetters("don't"), 4);
    EXPECT_EQ(WordLetters("well-known"), 9);
}

}  // namespace
}  // namespace veltrana
