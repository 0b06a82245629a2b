// The standard analysis of a structured text: which blocks hold sentences,
// the counts, the scores from them, and a real novel's grade.
#include "scan/standard/standard_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <tuple>

#include "analysis/structured_text.h"

namespace veltrana {
namespace {

// The text is moved into the analysis, and the local is gone on return, so the result must own the
// text: the tests call its SentenceText afterwards. Default options name no language and leave it
// to detection.
TStandardAnalysis Analyse(std::vector<TTextBlock> blocks, const TStandardOptions& options = {}) {
    TStructuredText text;
    text.Blocks = std::move(blocks);
    return AnalyseStandard(std::move(text), options);
}

// Each block appears in Sentences in text order, but only some entries have IsSentence set.
// Paragraphs and quotes are split. A list item is a sentence here when it has an end mark: "Buy
// the bread first." is one, "milk and eggs" is not. The caption stays one entry in spite of its
// two points, and the "=" of the code block is no word.
TEST(StandardAnalysis, OnlyProseBlocksHoldSentences) {
    const TStandardAnalysis a = Analyse({
        {TBlockKind::Heading, 1, "Introduction"},
        {TBlockKind::Paragraph, 0, "The cat sat on\nthe mat. It slept."},
        {TBlockKind::ListItem, 1, "milk and eggs"},
        {TBlockKind::ListItem, 1, "Buy the bread first."},
        {TBlockKind::TableCell, 0, "Total price"},
        {TBlockKind::Caption, 0, "Figure one. A cat."},
        {TBlockKind::Code, 0, "int x = 1;"},
        {TBlockKind::Quote, 0, "To be or not to be."},
    });
    struct TWant {
        TBlockKind Kind;
        bool IsSentence;
        const char* Text;
        int Words;
    };
    const TWant want[] = {
        {TBlockKind::Heading, false, "Introduction", 1},
        {TBlockKind::Paragraph, true, "The cat sat on\nthe mat.", 6},
        {TBlockKind::Paragraph, true, "It slept.", 2},
        {TBlockKind::ListItem, false, "milk and eggs", 3},
        {TBlockKind::ListItem, true, "Buy the bread first.", 4},
        {TBlockKind::TableCell, false, "Total price", 2},
        {TBlockKind::Caption, false, "Figure one. A cat.", 4},
        {TBlockKind::Code, false, "int x = 1;", 3},
        {TBlockKind::Quote, true, "To be or not to be.", 6},
    };
    // Must stop the test on a mismatch, since the loop indexes a.Sentences by the length of the
    // expected table.
    ASSERT_EQ(a.Sentences.size(), std::size(want));
    for (size_t k = 0; k < std::size(want); ++k) {
        SCOPED_TRACE(want[k].Text);
        EXPECT_EQ(a.Sentences[k].Kind, want[k].Kind);
        EXPECT_EQ(a.Sentences[k].IsSentence, want[k].IsSentence);
        EXPECT_EQ(a.SentenceText(a.Sentences[k]), want[k].Text);
        EXPECT_EQ(a.Sentences[k].Words, want[k].Words);
    }
    // Only the sentences count: 6 + 2 + 4 + 6 words in 4 sentences of 3
    // blocks.
    EXPECT_EQ(a.Scores.Words, 18);
    EXPECT_EQ(a.Scores.Sentences, 4);
    // Counts the blocks that hold a sentence, whatever their kind: the paragraph, the second list
    // item and the quote.
    EXPECT_EQ(a.Paragraphs, 3);
    // Reading time is the counted words at 238 a minute, so headings, cells and code add nothing
    // to it.
    EXPECT_DOUBLE_EQ(a.ReadingTimeMinutes, 18.0 / 238.0);
}

// The expected scores are computed from the counts the analysis returns, not from fixed numbers. A
// change in how syllables are counted therefore leaves this test passing, while a changed
// coefficient fails it.
TEST(StandardAnalysis, ScoresFollowTheirFormulasFromTheCounts) {
    const TStandardAnalysis a = Analyse({
        {TBlockKind::Paragraph, 0,
         "Readability formulas estimate difficulty. Short words help! Unusually complicated vocabulary, "
         "however, increases the grade considerably."},
        {TBlockKind::Paragraph, 0, "Dr. Smith agreed, e.g. in 2007. We did too."},
    });
    const TStandardScores& s = a.Scores;
    ASSERT_GT(s.Words, 0);
    // Three sentences in the first paragraph and two in the second: the points of "Dr." and "e.g."
    // end none.
    EXPECT_EQ(s.Sentences, 5);
    // The counts become doubles first, because an integer w / n would lose its fraction.
    const double w = static_cast<double>(s.Words), n = static_cast<double>(s.Sentences);
    const double y = static_cast<double>(s.Syllables), p = static_cast<double>(s.Polysyllables);
    const double l = static_cast<double>(s.Letters);
    EXPECT_NEAR(*s.FleschReadingEase, 206.835 - 1.015 * w / n - 84.6 * y / w, 1e-9);
    EXPECT_NEAR(*s.FleschKincaidGrade, 0.39 * w / n + 11.8 * y / w - 15.59, 1e-9);
    EXPECT_NEAR(*s.GunningFog, 0.4 * (w / n + 100 * p / w), 1e-9);
    // The factor 30 / n scales the hard words to a sample of 30 sentences; with 5 sentences, p is
    // multiplied by 6.
    EXPECT_NEAR(*s.Smog, 1.043 * std::sqrt(p * 30 / n) + 3.1291, 1e-9);
    // Coleman-Liau takes letters and sentences per 100 words, hence the two factors of 100.
    EXPECT_NEAR(*s.ColemanLiau, 0.0588 * 100 * l / w - 0.296 * 100 * n / w - 15.8, 1e-9);
    EXPECT_NEAR(*s.AutomatedReadabilityIndex, 4.71 * l / w + 0.5 * w / n - 21.43, 1e-9);
    // The counts add up over the sentences.
    int64_t words = 0, syllables = 0, polysyllables = 0, letters = 0;
    // A plain sum works because both blocks are paragraphs of real sentences. Entries with
    // IsSentence false carry words too: over the blocks of OnlyProseBlocksHoldSentences the sum
    // would be 31, against a score of 18.
    for (const TStandardSentence& sentence : a.Sentences) {
        words += sentence.Words;
        syllables += sentence.Syllables;
        polysyllables += sentence.Polysyllables;
        letters += sentence.Letters;
        // A sentence's grade is the Flesch-Kincaid formula with n = 1, so it needs at least one
        // word to divide by.
        EXPECT_NEAR(sentence.Grade, 0.39 * sentence.Words + 11.8 * sentence.Syllables / sentence.Words - 15.59, 1e-9);
    }
    EXPECT_EQ(words, s.Words);
    EXPECT_EQ(syllables, s.Syllables);
    EXPECT_EQ(polysyllables, s.Polysyllables);
    EXPECT_EQ(letters, s.Letters);
}

// A paragraph of marks alone has no word, so it adds neither a sentence nor a paragraph. The
// scores are optionals and stay empty, as their formulas would divide by zero.
TEST(StandardAnalysis, NoScoresWithoutSentences) {
    const TStandardAnalysis a =
        Analyse({{TBlockKind::Heading, 1, "Only a heading"}, {TBlockKind::Paragraph, 0, "..."}});
    EXPECT_EQ(a.Scores.Words, 0);
    EXPECT_FALSE(a.Scores.FleschReadingEase);
    EXPECT_FALSE(a.Scores.Smog);
    EXPECT_EQ(a.Paragraphs, 0);
    // Nor without any block.
    const TStandardAnalysis empty = Analyse({});
    EXPECT_TRUE(empty.Sentences.empty());
    EXPECT_FALSE(empty.Scores.FleschReadingEase);
}

// The samples serve both the detection test and the formula test. The latter asserts two sentences
// in each, so a new sample needs exactly two.
struct TLanguageSample {
    TLanguage Language;
    const char* Text;
};

// Short paragraphs of the kind a detection must get right.
const TLanguageSample kSamples[] = {
    {TLanguage::English, "The weather was cold, and we stayed at home with the children. It was a quiet day."},
    {TLanguage::German,
     "Das Wetter war kalt, und wir sind mit den Kindern zu Hause geblieben. Es war ein ruhiger Tag."},
    {TLanguage::French,
     "Il faisait froid, et nous sommes restés à la maison avec les enfants. C'était une journée calme."},
    {TLanguage::Spanish, "Hacía frío, y nos quedamos en casa con los niños. Fue un día tranquilo para la familia."},
    {TLanguage::Italian,
     "Faceva freddo, e siamo rimasti a casa con i bambini. Era una giornata tranquilla per la famiglia."},
    {TLanguage::Dutch, "Het was koud, en we zijn met de kinderen thuis gebleven. Het was een rustige dag voor ons."},
};

TEST(StandardAnalysis, DetectsTheLanguageOfShortParagraphs) {
    for (const TLanguageSample& sample : kSamples) {
        SCOPED_TRACE(LanguageCode(sample.Language));
        EXPECT_EQ(Analyse({{TBlockKind::Paragraph, 0, sample.Text}}).Language, sample.Language);
    }
    // A heading alone is not read; without prose the language is English.
    EXPECT_EQ(Analyse({{TBlockKind::Heading, 1, "Die Geschichte der Stadt"}}).Language, TLanguage::English);
}

TEST(StandardAnalysis, EachLanguageHasItsOwnScores) {
    for (const TLanguageSample& sample : kSamples) {
        SCOPED_TRACE(LanguageCode(sample.Language));
        // The language is set, not detected, so a wrong guess by the detection cannot show up here
        // as a wrong formula.
        const TStandardAnalysis a = Analyse({{TBlockKind::Paragraph, 0, sample.Text}}, {.Language = sample.Language});
        ASSERT_EQ(a.Language, sample.Language);
        const TStandardScores& s = a.Scores;
        ASSERT_EQ(s.Sentences, 2);
        const double w = static_cast<double>(s.Words), n = static_cast<double>(s.Sentences);
        const double y = static_cast<double>(s.Syllables), l = static_cast<double>(s.Letters);
        // Indexed below by the numeric value of TLanguage, so the rows must stand in the order of
        // the enum. A language added there needs its row at the same place, or the lookup picks a
        // wrong formula or reads past the end.
        const double fleschByLanguage[] = {
            206.835 - 1.015 * w / n - 84.6 * y / w,        // Flesch
            180 - w / n - 58.5 * y / w,                    // Amstad
            207 - 1.015 * w / n - 73.6 * y / w,            // Kandel-Moles
            206.84 - 0.60 * (100 * y / w) - 1.02 * w / n,  // Fernández-Huerta
            206 - 0.65 * (100 * y / w) - w / n,            // Franchina-Vacca
            206.835 - 0.93 * w / n - 77 * y / w,           // Douma
        };
        EXPECT_NEAR(*s.FleschReadingEase, fleschByLanguage[static_cast<size_t>(sample.Language)], 1e-9);
        // These three grades exist for English only; for another language they must be absent, not
        // computed with English coefficients.
        const bool english = sample.Language == TLanguage::English;
        EXPECT_EQ(s.FleschKincaidGrade.has_value(), english);
        EXPECT_EQ(s.Smog.has_value(), english);
        EXPECT_EQ(s.AutomatedReadabilityIndex.has_value(), english);
        EXPECT_EQ(a.SzigrisztPazos.has_value(), sample.Language == TLanguage::Spanish);
        // The check above does not stop the test when it fails, so the value is read only if it is
        // there.
        if (a.SzigrisztPazos) {
            EXPECT_NEAR(*a.SzigrisztPazos, 206.835 - 62.3 * y / w - w / n, 1e-9);
        }
        EXPECT_EQ(a.Gulpease.has_value(), sample.Language == TLanguage::Italian);
        if (a.Gulpease) {
            // Gulpease uses letters, not syllables: 100 letters in 20 words and 2 sentences give
            // 89 + (600 - 1000) / 20 = 69.
            EXPECT_NEAR(*a.Gulpease, 89 + (300 * n - 10 * l) / w, 1e-9);
        }
        // Only its presence is checked here; WienerSachtextformelFromItsCounts checks the value.
        EXPECT_EQ(a.WienerSachtextformel.has_value(), sample.Language == TLanguage::German);
    }
}

TEST(StandardAnalysis, WienerSachtextformelFromItsCounts) {
    // 8 words in 1 sentence: "Universität" and "Bürgermeister" of 3 or more
    // syllables and of more than 6 letters; "Die", "Stadt", "hat" and "und"
    // of one syllable.
    const TStandardAnalysis a =
        Analyse({{TBlockKind::Paragraph, 0, "Die Stadt hat eine neue Universität und Bürgermeister."}},
                {.Language = TLanguage::German});
    ASSERT_EQ(a.Scores.Words, 8);
    // Three shares in percent and the mean sentence length: ms = 25, sl = 8, iw = 25, es = 50,
    // which gives about 6.91. "eine" and "neue" have two syllables and at most 6 letters, so they
    // count only in the 8 words.
    const double ms = 100.0 * 2 / 8, sl = 8, iw = 100.0 * 2 / 8, es = 100.0 * 4 / 8;
    ASSERT_TRUE(a.WienerSachtextformel);
    EXPECT_NEAR(*a.WienerSachtextformel, 0.1935 * ms + 0.1672 * sl + 0.1297 * iw - 0.0327 * es - 0.875, 1e-9);
    // A German sentence's grade is its Wiener Sachtextformel.
    EXPECT_NEAR(a.Sentences[0].Grade, *a.WienerSachtextformel, 1e-9);
}

// A long text of English and German paragraphs and headings.
TStructuredText LongMixedText(size_t blocks) {
    TStructuredText text;
    const char* paragraphs[] = {
        "The letters were written quickly, in order to catch the post. Mr. Bennet read them twice.",
        "Nobody agreed. \"Why?\" she asked, and the extraordinarily complicated answer came later...",
        "Die Stadt hat eine neue Universität.",
    };
    // The steps 7 and 3 share no factor, so each of the three texts comes both as a heading and as
    // a paragraph, in a pattern that repeats after 21 blocks. The number after "Word" differs in
    // each block, so the word counts gain new entries throughout the text.
    for (int k = 0; text.Blocks.size() < blocks; ++k) {
        text.Blocks.push_back({k % 7 == 0 ? TBlockKind::Heading : TBlockKind::Paragraph, 0,
                               std::string(paragraphs[k % 3]) + " Word" + std::to_string(k) + " ends here."});
    }
    return text;
}

// A long text shared out to threads gives what one thread gives.
TEST(StandardAnalysis, ThreadsGiveTheSameResults) {
    const TStructuredText text = LongMixedText(12'000);
    // Detected (English, with marks), and German, whose patterns the threads
    // share.
    for (const std::optional<TLanguage> language : {std::optional<TLanguage>(), std::optional(TLanguage::German)}) {
        SCOPED_TRACE(language ? "German" : "detected");
        // Marks and word counts are asked for so that they can be compared as well.
        const TStandardOptions one{.Language = language, .WantMarks = true, .WantWordCounts = true, .Threads = 1};
        // A copy of the first options, so the thread count is the only difference between the two
        // runs.
        TStandardOptions four = one;
        four.Threads = 4;
        const TStandardAnalysis a = AnalyseStandard(text, one);
        const TStandardAnalysis b = AnalyseStandard(text, four);
        EXPECT_EQ(a.Language, b.Language);
        // Compared without a tolerance: a floating-point sum whose rounding depended on how the
        // blocks were shared out would fail here.
        EXPECT_EQ(a.Scores, b.Scores);
        EXPECT_EQ(a.WienerSachtextformel, b.WienerSachtextformel);
        EXPECT_EQ(a.Paragraphs, b.Paragraphs);
        EXPECT_EQ(a.WordCounts, b.WordCounts);
        ASSERT_EQ(a.Sentences.size(), b.Sentences.size());
        for (size_t k = 0; k < a.Sentences.size(); ++k) {
            const TStandardSentence &x = a.Sentences[k], &y = b.Sentences[k];
            // Block is the index in the whole text, so this also checks that the threads' results
            // are joined in text order with their indices right. The first difference stops the
            // test, which keeps thousands of further failures out of the output.
            ASSERT_EQ(std::tie(x.Block, x.Begin, x.End, x.Words, x.Syllables, x.Band),
                      std::tie(y.Block, y.Begin, y.End, y.Words, y.Syllables, y.Band))
                << k;
            ASSERT_EQ(x.Marks, y.Marks) << k;
        }
    }
    // Long enough to be shared out.
    size_t bytes = 0;
    // Guards the test itself: with too short a text, the run with four threads might do its work
    // on one, and the comparison would show nothing.
    for (const TTextBlock& block : text.Blocks) bytes += block.Text.size();
    EXPECT_GT(bytes, 4 * kSharedPassBytes);
}

// Blocks analysed as they come, and their sentences measured as they come,
// give what the analysis of the whole text gives, on one thread or on
// several, for a text shorter than a batch too.
TEST(StandardStream, GivesTheWholeTextsAnalysis) {
    for (const size_t blocks : {size_t{3}, size_t{12'000}}) {
        const TStructuredText text = LongMixedText(blocks);
        for (const std::optional<TLanguage> language : {std::optional<TLanguage>(), std::optional(TLanguage::German)}) {
            for (const unsigned threads : {1u, 4u}) {
                SCOPED_TRACE(std::to_string(blocks) + " blocks, " + (language ? "German" : "detected") + ", " +
                             std::to_string(threads) + " threads");
                const TStandardOptions options{
                    .Language = language, .WantMarks = true, .WantWordCounts = true, .Threads = threads};
                // The reference has the same options and thread count, so only the way the blocks
                // are handed over differs.
                const TStandardAnalysis whole = AnalyseStandard(text, options);

                TStandardStream stream(options);
                // The loop variable is a copy, so moving it leaves text.Blocks whole for the
                // second stream and for the comparison in its callback.
                for (TTextBlock block : text.Blocks) stream.Add(std::move(block));
                const TStandardAnalysis counted = stream.Finish();
                // The streamed result does not hold the text; the sentences come from the second
                // stream below.
                EXPECT_FALSE(counted.HasText);
                EXPECT_EQ(counted.Language, whole.Language);
                EXPECT_EQ(counted.Scores, whole.Scores);
                EXPECT_EQ(counted.WienerSachtextformel, whole.WienerSachtextformel);
                EXPECT_EQ(counted.Paragraphs, whole.Paragraphs);
                EXPECT_EQ(counted.ReadingTimeMinutes, whole.ReadingTimeMinutes);
                EXPECT_EQ(counted.WordCounts, whole.WordCounts);

                // The place in whole.Sentences, shared with the callback. Each sentence received
                // moves it on by one, so order is checked on the way and the number at the end.
                size_t k = 0;
                // Needs the language at the start, since a sentence's grade depends on it, while
                // detection has its answer only after the first pass. That is why the text is
                // streamed twice.
                TSentenceStream sentences(whole.Language, options,
                                          [&](const TTextBlock& block, const TStandardSentence& y) {
                                              // Checked before the index is used. An ASSERT inside
                                              // the callback leaves only the callback, so the
                                              // stream goes on with the next sentence.
                                              ASSERT_LT(k, whole.Sentences.size());
                                              const TStandardSentence& x = whole.Sentences[k++];
                                              // The block handed over must be the one that y.Block
                                              // names in the whole text, not a position within a
                                              // batch.
                                              EXPECT_EQ(block, text.Blocks[y.Block]);
                                              ASSERT_EQ(std::tie(x.Block, x.Kind, x.IsSentence, x.Begin, x.End, x.Words,
                                                                 x.Syllables, x.Grade, x.Band),
                                                        std::tie(y.Block, y.Kind, y.IsSentence, y.Begin, y.End, y.Words,
                                                                 y.Syllables, y.Grade, y.Band))
                                                  << k;
                                              EXPECT_EQ(x.Marks, y.Marks) << k;
                                          });
                for (TTextBlock block : text.Blocks) sentences.Add(std::move(block));
                sentences.Finish();
                // Checked only after Finish, which may still deliver the sentences of the last
                // blocks. It catches sentences missing at the end, which the callback cannot
                // notice.
                EXPECT_EQ(k, whole.Sentences.size());
            }
        }
    }
}

// A careful count of the hard-wrapped novel puts it near grade 9; the
// classic count, with every line break a sentence end, says under 2.
TEST(StandardAnalysis, HardWrappedNovelNearItsGrade) {
    const std::string novel = std::string(VELTRANA_CORPUS) + "/text/big_1.9MB.txt";
    // Without the corpus the test is skipped, not failed, so the suite also runs where the novel
    // is not present.
    if (std::string(VELTRANA_CORPUS).empty() || !std::filesystem::exists(novel)) GTEST_SKIP() << "no corpus";
    const TStandardAnalysis a = AnalyseStandard(ReadStructuredText(novel), {});
    // This grade is present only for English text with sentences, so the check also covers
    // detection, and it keeps the division below from having a zero divisor.
    ASSERT_TRUE(a.Scores.FleschKincaidGrade);
    // Accepts grades from 7.5 to 10.5, far from what line-based sentences would give.
    EXPECT_NEAR(*a.Scores.FleschKincaidGrade, 9.0, 1.5);
    EXPECT_NEAR(*a.Scores.FleschReadingEase, 63, 8);
    // Words per sentence of a novel's prose, not of its lines.
    EXPECT_GT(a.Scores.Words / a.Scores.Sentences, 15);
}

}  // namespace
}  // namespace veltrana
