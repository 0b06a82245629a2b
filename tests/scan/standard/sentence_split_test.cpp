// Where sentences end inside a block, case by case.
#include "scan/standard/sentence_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrana {
namespace {

// Cuts each span out of the text as the half-open byte range from Begin to End, so the results
// show exact bounds: blanks around a sentence are gone, line breaks inside it stay. The copies
// compare as whole lists, so a missing, extra or shifted sentence fails a row.
std::vector<std::string> Sentences(std::string_view text, TLanguage language = TLanguage::English) {
    std::vector<std::string> out;
    for (const TTextSpan& s : SplitSentences(text, language)) out.emplace_back(text.substr(s.Begin, s.End - s.Begin));
    return out;
}

// What follows a mark decides as much as the mark does. After "Stop!" and its closing quote, "She"
// starts a sentence and "he" does not; a digit or an opening quote can start one too. Before a
// capital, "etc." ends a sentence, but "Jan." and "Mr." do not.
TEST(SentenceSplit, Boundaries) {
    struct TRow {
        const char* Name;
        std::string Text;
        // An empty list asks for no span at all, as for a text of white space only.
        std::vector<std::string> Want;
    };
    const TRow rows[] = {
        {"plain ends", "It rained. We stayed in! Did you?", {"It rained.", "We stayed in!", "Did you?"}},
        {"title abbreviations",
         "Mr. Bennet met Dr. Jones. They talked.",
         {"Mr. Bennet met Dr. Jones.", "They talked."}},
        {"dotted abbreviations",
         "Fruit, e.g. Apples, helps. Ph.D. Students agree.",
         {"Fruit, e.g. Apples, helps.", "Ph.D. Students agree."}},
        {"month", "It was Jan. The snow fell.", {"It was Jan. The snow fell."}},
        {"etc. may end a sentence",
         "Pens, ink, etc. The rest came later.",
         {"Pens, ink, etc.", "The rest came later."}},
        {"initials", "J. R. R. Tolkien wrote it. Then he slept.", {"J. R. R. Tolkien wrote it.", "Then he slept."}},
        {"decimals and versions",
         "Pi is 3.14 here. Version 2.0.1 came out.",
         {"Pi is 3.14 here.", "Version 2.0.1 came out."}},
        {"URL and e-mail",
         "See www.example.com/a.html or mail me@example.org. Thanks.",
         {"See www.example.com/a.html or mail me@example.org.", "Thanks."}},
        {"closing quote stays",
         "\"Stop!\" She ran. (It was late.) Then dawn.",
         {"\"Stop!\"", "She ran.", "(It was late.)", "Then dawn."}},
        {"quote then lowercase", "\"Stop!\" he cried. It was late.", {"\"Stop!\" he cried.", "It was late."}},
        {"opening quote starts one", "He left. \"Why?\" she asked.", {"He left.", "\"Why?\" she asked."}},
        {"curly quotes", "He left.\u201d \u201cWhy?\u201d", {"He left.\u201d", "\u201cWhy?\u201d"}},
        {"digit starts one", "It ended. 1999 was a year.", {"It ended.", "1999 was a year."}},
        {"ellipsis then lowercase", "Well... maybe not. And… then what?", {"Well... maybe not.", "And… then what?"}},
        {"ellipsis then capital", "Wait... The door opened.", {"Wait...", "The door opened."}},
        {"question then lowercase", "Who? he asked. Nobody.", {"Who? he asked.", "Nobody."}},
        {"marks in a run", "Really?! Yes.", {"Really?!", "Yes."}},
        {"wrapped lines", "The cat sat on\nthe mat. It\nslept.", {"The cat sat on\nthe mat.", "It\nslept."}},
        {"line break ends none alone", "One line\nAnother line", {"One line\nAnother line"}},
        {"no end mark", "A fragment", {"A fragment"}},
        {"blank around", "  Hi there.  ", {"Hi there."}},
        {"only white space", " \n ", {}},
    };
    for (const TRow& row : rows) {
        // Puts the row's name in a failure message; the check does not stop the loop, so one run
        // reports every failing row.
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Sentences(row.Text), row.Want);
    }
}

// The same text goes through both languages, so only the abbreviation list can make the
// difference. "Sehr" has a capital and would start a sentence: German knows "bzw." and finds two
// sentences, English does not and finds three.
TEST(SentenceSplit, AbbreviationsAreTheLanguages) {
    EXPECT_EQ(Sentences("Das ist bzw. Sehr gut. Ja.", TLanguage::German),
              (std::vector<std::string>{"Das ist bzw. Sehr gut.", "Ja."}));
    EXPECT_EQ(Sentences("Das ist bzw. Sehr gut. Ja.", TLanguage::English),
              (std::vector<std::string>{"Das ist bzw.", "Sehr gut.", "Ja."}));
}

TEST(SentenceSplit, SentencePunctuation) {
    EXPECT_TRUE(HasSentencePunctuation("Buy milk."));
    // The one-character ellipsis counts as an end mark, while commas and semicolons do not.
    EXPECT_TRUE(HasSentencePunctuation("Why\u2026"));
    EXPECT_FALSE(HasSentencePunctuation("Milk, eggs; bread"));
}

}  // namespace
}  // namespace veltrana
