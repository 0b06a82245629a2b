// Which stretches of a text are words.
#include "scan/standard/unicode_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/standard/word_measures.h"

namespace veltrana {
namespace {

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

TEST(UnicodeWords, FoldingAndLetters) {
    EXPECT_EQ(FoldWord("Don\u2019t"), "don't");
    EXPECT_EQ(FoldWord("STRA\u00dfE"), "strasse");
    EXPECT_EQ(WordLetters("caf\u00e9"), 4);
    EXPECT_EQ(WordLetters("don't"), 4);
    EXPECT_EQ(WordLetters("well-known"), 9);
}

}  // namespace
}  // namespace veltrana
