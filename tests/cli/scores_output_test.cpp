/*
 * Checks how readability results are rendered as JSON and as plain text, against values that can
 * be worked out by hand. Score tests go from paragraphs through Standard to ScoresJson or
 * ScoresText. Sentence tests go from lines through RawDoc to AnalyseSentences, and hand the same
 * raw text on with the analysis to WriteSentencesJson or SentencesAboveText. The two paths count
 * differently: the same two sentences have 14 syllables in one and 9 + 4 in the other.
 */
#include "cli/scores_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "base/file_io.h"

namespace veltrana {
namespace {

// rawdoc.txt of a plain-text document of these lines.
std::string RawDoc(const TLineList& lines) {
    return JoinLines(lines) + std::string(10, ' ') + "\r\n";
}

// The number after "key": in a JSON text, or NaN when the key is missing
// or its value is not a number.
double NumberAfter(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return std::nan("");
    // The 3 covers the two quotes and the colon, so start points at the value itself.
    const char* start = json.c_str() + at + key.size() + 3;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // strtod leaves end at start when it reads no number, so null becomes NaN and not 0.
    return end == start ? std::nan("") : value;
}

// The standard analysis of paragraphs of these texts.
TStandardAnalysis Standard(const std::vector<std::string>& paragraphs) {
    TStructuredText text;
    for (const std::string& p : paragraphs) text.Blocks.push_back({TBlockKind::Paragraph, 0, p});
    return AnalyseStandard(std::move(text), {});
}

// WriteScoresJson adds a "scores" member to an object that is already open, hence the braces round
// it.
std::string ScoresJson(const TStandardAnalysis& analysis) {
    TJsonWriter json;
    json.BeginObject();
    WriteScoresJson(json, analysis);
    json.EndObject();
    return json.Text();
}

// By the Flesch-Kincaid formula the first line, 4 words and 9 syllables, gets 0.39 * 4 + 11.8 * 9
// / 4 - 15.59 = 12.52. The second, counted as 3 words and 4 syllables, gets 1.31.
const TLineList kWorked = {"Readability matters a lot!", "Everyone agrees."};

TEST(ScoresOutput, JsonScores) {
    const std::string json = ScoresJson(Standard({"Readability matters a lot! Everyone agrees."}));
    // rfind from position 0 can match just at the start, so this pins the order of the keys as
    // well as the counts.
    EXPECT_EQ(json.rfind("{\"scores\":{\"language\":\"en\",\"words\":6,\"sentences\":2,\"syllables\":14,"
                         "\"letters\":36,\"polysyllables\":2,\"paragraphs\":1,\"readingTimeMinutes\":0.025",
                         0),
              0u)
        << json;
    // With 6 words, 2 sentences and 14 syllables the reading ease is 206.835 - 1.015 * 3 - 84.6 *
    // 14 / 6 = 6.39.
    const std::pair<const char*, double> expected[] = {
        {"fleschReadingEase", 6.3900}, {"fleschKincaidGrade", 13.1133},      {"gunningFog", 14.5333}, {"smog", 8.8418},
        {"colemanLiau", 9.6133},       {"automatedReadabilityIndex", 8.3300}};
    // A missing or null score arrives as NaN, which is within no tolerance and so fails.
    for (const auto& [key, value] : expected) EXPECT_NEAR(NumberAfter(json, key), value, 1e-4) << key;
}

// Dots alone make no word, sentence or paragraph. Counts stay 0, but the scores divide by words or
// sentences and must be null.
TEST(ScoresOutput, JsonScoresAreNullWithoutWords) {
    EXPECT_EQ(ScoresJson(Standard({"..."})),
              "{\"scores\":{\"language\":\"en\",\"words\":0,\"sentences\":0,\"syllables\":0,\"letters\":0,"
              "\"polysyllables\":0,\"paragraphs\":0,\"readingTimeMinutes\":0,\"fleschReadingEase\":null,"
              "\"fleschKincaidGrade\":null,\"gunningFog\":null,\"smog\":null,\"colemanLiau\":null,"
              "\"automatedReadabilityIndex\":null}}");
}

TEST(ScoresOutput, JsonSentencesInTextOrder) {
    const std::string raw = RawDoc(kWorked);
    TJsonWriter json;
    json.BeginObject();
    WriteSentencesJson(json, raw, AnalyseSentences(raw, true));
    json.EndObject();
    const std::string& text = json.Text();
    const size_t first = text.find(
        "{\"line\":1,\"text\":\"Readability matters a lot!\",\"words\":4,\"syllables\":9,\"polysyllables\":1,"
        "\"grade\":12.52");
    // The text stops inside the number, so further digits may follow: 1.31 also matches 1.3133.
    const size_t second = text.find(
        "{\"line\":2,\"text\":\"Everyone agrees.\",\"words\":3,\"syllables\":4,\"polysyllables\":1,\"grade\":1.31");
    // npos is the largest size_t, so a missing second sentence would pass the order check alone.
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
}

TEST(ScoresOutput, JsonSentenceTextsAreUtf8) {
    struct Row {
        const char* name;
        std::string line;
        std::string json;
    };
    // A \x escape swallows all hex digits after it, so the next character must not be 0-9 or a-f.
    // The UTF-8 row must not be encoded a second time.
    const Row rows[] = {
        {"Windows-1252", "Un caf\xE9 noir, s'il vous pla\xEEt.", "Un caf\xC3\xA9 noir, s'il vous pla\xC3\xAEt."},
        {"UTF-8", "Un caf\xC3\xA9 noir.", "Un caf\xC3\xA9 noir."},
        {"quotes escaped", "He said \"go\".", "He said \\\"go\\\"."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string raw = RawDoc({row.line});
        TJsonWriter json;
        json.BeginObject();
        WriteSentencesJson(json, raw, AnalyseSentences(raw, true));
        json.EndObject();
        EXPECT_NE(json.Text().find("\"text\":\"" + row.json + "\""), std::string::npos) << json.Text();
    }
}

TEST(ScoresOutput, ScoresBlock) {
    // The text rounds to two decimals, so 0.025 minutes shows as 0.03.
    EXPECT_EQ(ScoresText(Standard({"Readability matters a lot! Everyone agrees."})),
              "Standard scores\nLanguage: en\nWords: 6\nSentences: 2\nSyllables: 14\nLetters: 36\nPolysyllables: 2\n"
              "Paragraphs: 1\nReading time (minutes): 0.03\nFlesch Reading Ease: 6.39\nFlesch-Kincaid Grade: 13.11\n"
              "Gunning Fog: 14.53\nSMOG: 8.84\nColeman-Liau: 9.61\nAutomated Readability Index: 8.33\n");
    EXPECT_NE(ScoresText(Standard({})).find("\nFlesch Reading Ease: n/a\n"), std::string::npos);
}

TEST(ScoresOutput, SentencesAboveTheTarget) {
    struct Row {
        const char* name;
        TLineList lines;
        bool isLBSentence;
        double target;
        std::string text;
    };
    // Target 8 keeps 12.52 and drops 1.31. The second row reverses the lines to show that the
    // grade decides the order, not the position. With isLBSentence false the two lines form one
    // sentence, reported at the line where it starts.
    const Row rows[] = {
        {"only the hard one", kWorked, true, 8, "Sentences above grade 8\n12.52  line 1: Readability matters a lot!\n"},
        {"hardest first",
         {"Everyone agrees.", "Readability matters a lot!"},
         true,
         0,
         "Sentences above grade 0\n12.52  line 2: Readability matters a lot!\n1.31  line 1: Everyone agrees.\n"},
        {"equal grades in text order",
         {"The cat sat on the mat. It was happy."},
         true,
         -10,
         "Sentences above grade -10\n-4.20  line 1: The cat sat on the mat.\n-4.20  line 1: It was happy.\n"},
        {"a sentence over two lines on one", kWorked, false, 6.5,
         "Sentences above grade 6.5\n6.71  line 1: Readability matters a lot! Everyone agrees.\n"},
        {"none above", kWorked, true, 20, "Sentences above grade 20\n(none)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string raw = RawDoc(row.lines);
        EXPECT_EQ(SentencesAboveText(raw, AnalyseSentences(raw, row.isLBSentence), row.target), row.text);
    }
}

}  // namespace
}  // namespace veltrana
