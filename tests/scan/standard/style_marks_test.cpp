// The style marks of English sentences and the bands of hard ones.
#include "scan/standard/style_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/standard/standard_analysis.h"

namespace veltrana {
namespace {

// "kind:text" of each mark of the one sentence of text.
std::vector<std::string> Marks(const std::string& text) {
    // The one block holds a copy of the text and starts at its first byte, so the mark offsets can
    // be used to cut from the text itself. A second block or a heading would break that match.
    TStructuredText structured;
    structured.Blocks = {{TBlockKind::Paragraph, 0, text}};
    const TStandardAnalysis a =
        AnalyseStandard(std::move(structured), {.Language = TLanguage::English, .WantMarks = true});
    std::vector<std::string> out;
    for (const TStandardSentence& s : a.Sentences) {
        // Marks of several sentences would run together in one list, with nothing to show where a
        // sentence ends, so rows keep to a single sentence.
        for (const TMark& m : s.Marks)
            out.push_back(std::string(MarkKindName(m.Kind)) + ":" + text.substr(m.Begin, m.End - m.Begin));
    }
    return out;
}

TEST(StyleMarks, English) {
    struct TRow {
        const char* Name;
        std::string Text;
        std::vector<std::string> Want;
    };
    // Order counts, since whole lists are compared: marks stand by where they begin, and at the
    // same start the adverb comes before the complex word, as with "enormously". A passive ends at
    // its first participle, so "and sent" stays outside it. "Only", "family" and "early" end in
    // "ly" and still get no adverb mark.
    const TRow rows[] = {
        {"regular passive", "The cake was baked.", {"passive:was baked"}},
        {"irregular passive", "The letters were written and sent.", {"passive:were written"}},
        {"passive with not and an adverb",
         "It is not quickly forgotten.",
         {"passive:is not quickly forgotten", "adverb:quickly", "complexWord:forgotten"}},
        {"be with an adjective is no passive", "She was happy and tired of it.", {}},
        {"adverbs and look-alikes", "Only the family sang loudly and early.", {"complexWord:family", "adverb:loudly"}},
        {"wordy phrases",
         "We left in order to sleep prior to dawn.",
         {"wordyPhrase:in order to", "wordyPhrase:prior to"}},
        {"complex words",
         "Readability matters enormously.",
         {"complexWord:Readability", "adverb:enormously", "complexWord:enormously"}},
        {"nothing to mark", "The dog ran home.", {}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Marks(row.Text), row.Want);
    }
}

TEST(StyleMarks, OnlyEnglishGetsThem) {
    TStructuredText text;
    text.Blocks = {{TBlockKind::Paragraph, 0, "Das Haus wurde schnell gebaut und ist unglaublich groß."}};
    // Marks are asked for here too, so the language alone accounts for the empty list.
    const TStandardAnalysis a = AnalyseStandard(std::move(text), {.Language = TLanguage::German, .WantMarks = true});
    ASSERT_EQ(a.Sentences.size(), 1u);
    EXPECT_TRUE(a.Sentences[0].Marks.empty());
}

TEST(StyleMarks, Bands) {
    const auto analyse = [](const std::string& text, double target) {
        TStructuredText structured;
        structured.Blocks = {{TBlockKind::Paragraph, 0, text}};
        return AnalyseStandard(std::move(structured), {.Language = TLanguage::English, .TargetGrade = target});
    };
    const std::string hard =
        "The extraordinarily complicated regulations confused every single administrative officer.";
    // The grade is measured, not written down, so the rows can set their targets relative to it
    // and hold even if the grade formula shifts.
    const double grade = analyse(hard, 0).Sentences.at(0).Grade;
    struct TRow {
        const char* Name;
        std::string Text;
        double TargetBelowGrade;
        TBand Want;
    };
    // With a target of grade - 4.5 the sentence lies 4.5 above it and is very hard; with grade -
    // 3.5 it is merely hard. The long sentence has nine words, the short one five.
    const TRow rows[] = {
        {"very hard: more than four grades above", hard, 4.5, TBand::VeryHard},
        {"hard: above the target", hard, 3.5, TBand::Hard},
        {"at the target", hard, 0, TBand::None},
        // As hard, but of fewer than eight words.
        {"under eight words", "Extraordinarily complicated regulations confused administrators.", 4.5, TBand::None},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // The short row's target also comes from the long sentence's grade. Subtracting 0 leaves
        // the grade exact, so the row at the target tests true equality.
        const TStandardAnalysis a = analyse(row.Text, grade - row.TargetBelowGrade);
        ASSERT_EQ(a.Sentences.size(), 1u);
        EXPECT_EQ(a.Sentences[0].Band, row.Want);
    }
}

}  // namespace
}  // namespace veltrana
