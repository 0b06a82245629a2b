/*
 * Checks the JSON and plain text written from a standard analysis: scores, sentences, word counts
 * and the list of sentences above a target grade. Small texts are built as blocks, run through
 * AnalyseStandard and handed to the writers, and the output is compared whole, by its start or by
 * fragments. The expected figures are small enough to be worked out by hand.
 */
#include "analysis/scores_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace veltrana {
namespace {

// The number after "key": in a JSON text, or NaN when the key is missing
// or its value is not a number.
double NumberAfter(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return std::nan("");
    // Skips the key, its two quotes and the colon: for smog that is 4 + 3 = 7 characters, which
    // leaves the pointer on the value.
    const char* start = json.c_str() + at + key.size() + 3;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // strtod leaves end at start when it reads no number, as with null. The NaN then fails any
    // EXPECT_NEAR, so a missing score cannot pass as 0.
    return end == start ? std::nan("") : value;
}

// The standard analysis of paragraphs of these texts.
TStandardAnalysis Standard(const std::vector<std::string>& paragraphs) {
    TStructuredText text;
    for (const std::string& p : paragraphs) text.Blocks.push_back({TBlockKind::Paragraph, 0, p});
    return AnalyseStandard(std::move(text), {});
}

std::string ScoresJson(const TStandardAnalysis& analysis) {
    // WriteScoresJson adds a "scores" member to an object that is already open, so the caller has
    // to begin and end that object.
    TJsonWriter json;
    json.BeginObject();
    WriteScoresJson(json, analysis);
    json.EndObject();
    return json.Text();
}

TEST(ScoresOutput, JsonScores) {
    const std::string json = ScoresJson(Standard({"Readability matters a lot! Everyone agrees."}));
    // rfind with position 0 can match only at the very start, which makes this a test of the
    // prefix. Syllables are 5+2+1+1 and 3+2, together 14, and the two words of three or more are
    // the polysyllables.
    EXPECT_EQ(json.rfind("{\"scores\":{\"language\":\"en\",\"words\":6,\"sentences\":2,\"syllables\":14,"
                         "\"letters\":36,\"polysyllables\":2,\"paragraphs\":1,\"readingTimeMinutes\":0.025",
                         0),
              0u)
        << json;
    // With 6 words in 2 sentences and 14 syllables, Flesch Reading Ease is 206.835 - 1.015 * 3 -
    // 84.6 * 14 / 6 = 6.39. The values are given to four decimals, hence the tolerance of 1e-4.
    const std::pair<const char*, double> expected[] = {
        {"fleschReadingEase", 6.3900}, {"fleschKincaidGrade", 13.1133},      {"gunningFog", 14.5333}, {"smog", 8.8418},
        {"colemanLiau", 9.6133},       {"automatedReadabilityIndex", 8.3300}};
    for (const auto& [key, value] : expected) EXPECT_NEAR(NumberAfter(json, key), value, 1e-4) << key;
}

TEST(ScoresOutput, JsonScoresAreNullWithoutWords) {
    // The paragraph has no word, so it is not even counted as a paragraph. The scores are null
    // rather than 0, because 0 would read as a real grade.
    EXPECT_EQ(ScoresJson(Standard({"..."})),
              "{\"scores\":{\"language\":\"en\",\"words\":0,\"sentences\":0,\"syllables\":0,\"letters\":0,"
              "\"polysyllables\":0,\"paragraphs\":0,\"readingTimeMinutes\":0,\"fleschReadingEase\":null,"
              "\"fleschKincaidGrade\":null,\"gunningFog\":null,\"smog\":null,\"colemanLiau\":null,"
              "\"automatedReadabilityIndex\":null}}");
}

TEST(ScoresOutput, JsonSentencesWithKindsBandsAndMarks) {
    TStructuredText text;
    text.Blocks = {{TBlockKind::Heading, 1, "Caf\u00e9 news"},
                   {TBlockKind::Paragraph, 0,
                    "The caf\u00e9 was sold quickly. \"Everybody\" agrees that the tremendously complicated "
                    "negotiations were unnecessarily bureaucratic."}};
    const TStandardAnalysis analysis =
        AnalyseStandard(std::move(text), {.Language = TLanguage::English, .TargetGrade = 8, .WantMarks = true});
    TJsonWriter json;
    json.BeginObject();
    WriteSentencesJson(json, analysis);
    json.EndObject();
    const std::string& out = json.Text();
    // The heading is reported with its kind, and is no sentence.
    EXPECT_EQ(out.rfind("{\"sentences\":[{\"block\":0,\"kind\":\"heading\",\"isSentence\":false,"
                        "\"text\":\"Caf\u00e9 news\",\"words\":2,",
                        0),
              0u)
        << out;
    // Offsets count code points: "é" is one.
    EXPECT_NE(out.find("\"text\":\"The caf\u00e9 was sold quickly.\",\"words\":5,\"syllables\":7,"
                       "\"polysyllables\":0,\"grade\":"),
              std::string::npos)
        << out;
    // Offsets run from the start of the sentence and the end is exclusive: "was sold" covers 9 to
    // 16, so end is 17. Counted in UTF-8 bytes it would begin at 10.
    EXPECT_NE(out.find("\"band\":null,\"marks\":[{\"kind\":\"passive\",\"begin\":9,\"end\":17},"
                       "{\"kind\":\"adverb\",\"begin\":18,\"end\":25}]}"),
              std::string::npos)
        << out;
    // Quotes are escaped; a long hard sentence is very hard.
    EXPECT_NE(out.find("\"text\":\"\\\"Everybody\\\" agrees"), std::string::npos) << out;
    // The quote mark is character 0 of the sentence, so the word begins at 1; the backslash that
    // escapes it in the JSON is not counted.
    EXPECT_NE(out.find("\"band\":\"veryHard\",\"marks\":[{\"kind\":\"complexWord\",\"begin\":1,\"end\":10}"),
              std::string::npos)
        << out;
}

TEST(ScoresOutput, WordList) {
    TStructuredText text;
    text.Blocks = {{TBlockKind::Heading, 1, "The Cat"}, {TBlockKind::Paragraph, 0, "The cat saw the dog. A dog ran."}};
    const TStandardAnalysis analysis = AnalyseStandard(std::move(text), {.WantWordCounts = true});
    const auto words = [&](bool withoutStopWords) {
        TJsonWriter json;
        json.BeginObject();
        WriteWordsJson(json, analysis, withoutStopWords);
        json.EndObject();
        return json.Text();
    };
    // Case-folded, headings included, by count then word.
    EXPECT_EQ(
        words(false),
        "{\"words\":[{\"word\":\"the\",\"count\":3,\"syllables\":1},{\"word\":\"cat\",\"count\":2,\"syllables\":1},"
        "{\"word\":\"dog\",\"count\":2,\"syllables\":1},{\"word\":\"a\",\"count\":1,\"syllables\":1},"
        "{\"word\":\"ran\",\"count\":1,\"syllables\":1},{\"word\":\"saw\",\"count\":1,\"syllables\":1}]}");
    // Each line is word, count, syllables. Without stop words "the" and "a" drop out, and equal
    // counts stay in alphabetical order.
    EXPECT_EQ(WordsText(analysis, true), "Words\ncat - 2 - 1\ndog - 2 - 1\nran - 1 - 1\nsaw - 1 - 1\n");
}

TEST(ScoresOutput, ScoresBlock) {
    EXPECT_EQ(ScoresText(Standard({"Readability matters a lot! Everyone agrees."})),
              "Standard scores\nLanguage: en\nWords: 6\nSentences: 2\nSyllables: 14\nLetters: 36\nPolysyllables: 2\n"
              "Paragraphs: 1\nReading time (minutes): 0.03\nFlesch Reading Ease: 6.39\nFlesch-Kincaid Grade: 13.11\n"
              "Gunning Fog: 14.53\nSMOG: 8.84\nColeman-Liau: 9.61\nAutomated Readability Index: 8.33\n");
    // Plain text writes n/a where the JSON has null.
    EXPECT_NE(ScoresText(Standard({})).find("\nFlesch Reading Ease: n/a\n"), std::string::npos);
}

TEST(ScoresOutput, SentencesAboveTheTarget) {
    struct Row {
        const char* name;
        std::vector<std::string> paragraphs;
        double target;
        std::string text;
    };
    // The grade is Flesch-Kincaid for the sentence alone: "Everyone agrees." has 2 words and 5
    // syllables, so 0.39 * 2 + 11.8 * 2.5 - 15.59 = 14.69. Short words can push it below zero,
    // hence the target of -10. Blocks are numbered from 1 here, but from 0 in the JSON.
    const Row rows[] = {
        {"only the hard one",
         {"Readability matters a lot! Everyone agrees."},
         13,
         "Sentences above grade 13\n14.69  block 1: Everyone agrees.\n"},
        {"hardest first, by block",
         {"Readability matters a lot!", "Everyone agrees."},
         0,
         "Sentences above grade 0\n14.69  block 2: Everyone agrees.\n12.52  block 1: Readability matters a lot!\n"},
        {"equal grades in text order, on one line",
         {"The cat sat on\nthe mat. The dog sat on the rug."},
         -10,
         "Sentences above grade -10\n-1.45  block 1: The cat sat on the mat.\n-1.45  block 1: The dog sat on the "
         "rug.\n"},
        {"none above", {"Readability matters a lot!"}, 20, "Sentences above grade 20\n(none)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SentencesAboveText(Standard(row.paragraphs), row.target), row.text);
    }
}

}  // namespace
}  // namespace veltrana
