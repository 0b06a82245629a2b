#include "analysis/scores_output.h"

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
    const char* start = json.c_str() + at + key.size() + 3;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    return end == start ? std::nan("") : value;
}

std::string ScoresJson(const std::string& raw, bool isLBSentence) {
    TJsonWriter json;
    json.BeginObject();
    WriteScoresJson(json, AnalyseSentences(raw, isLBSentence).Scores);
    json.EndObject();
    return json.Text();
}

const TLineList kWorked = {"Readability matters a lot!", "Everyone agrees."};

TEST(ScoresOutput, JsonScores) {
    const std::string json = ScoresJson(RawDoc(kWorked), true);
    EXPECT_EQ(json.rfind("{\"scores\":{\"letters\":36,\"polysyllables\":2,\"fleschReadingEase\":", 0), 0u) << json;
    const std::pair<const char*, double> expected[] = {
        {"fleschReadingEase", 42.6157}, {"fleschKincaidGrade", 9.0543},
        {"gunningFog", 14.2286},        {"smog", 11.2081},
        {"colemanLiau", 10.2114},       {"automatedReadabilityIndex", 6.2929}};
    for (const auto& [key, value] : expected) EXPECT_NEAR(NumberAfter(json, key), value, 1e-4) << key;
}

TEST(ScoresOutput, JsonScoresAreNullWithoutSentenceEnds) {
    // Line breaks that are spaces leave this text without a sentence end.
    EXPECT_EQ(ScoresJson(RawDoc(kWorked), false),
              "{\"scores\":{\"letters\":36,\"polysyllables\":2,\"fleschReadingEase\":null,\"fleschKincaidGrade\":null,"
              "\"gunningFog\":null,\"smog\":null,\"colemanLiau\":null,\"automatedReadabilityIndex\":null}}");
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
    const size_t second = text.find(
        "{\"line\":2,\"text\":\"Everyone agrees.\",\"words\":3,\"syllables\":4,\"polysyllables\":1,\"grade\":1.31");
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
    EXPECT_EQ(ScoresText(AnalyseSentences(RawDoc(kWorked), true).Scores),
              "Standard scores\nFlesch Reading Ease: 42.62\nFlesch-Kincaid Grade: 9.05\nGunning Fog: 14.23\n"
              "SMOG: 11.21\nColeman-Liau: 10.21\nAutomated Readability Index: 6.29\nLetters: 36\nPolysyllables: 2\n");
    EXPECT_EQ(ScoresText(AnalyseSentences(RawDoc(kWorked), false).Scores),
              "Standard scores\nFlesch Reading Ease: n/a\nFlesch-Kincaid Grade: n/a\nGunning Fog: n/a\nSMOG: n/a\n"
              "Coleman-Liau: n/a\nAutomated Readability Index: n/a\nLetters: 36\nPolysyllables: 2\n");
}

TEST(ScoresOutput, SentencesAboveTheTarget) {
    struct Row {
        const char* name;
        TLineList lines;
        bool isLBSentence;
        double target;
        std::string text;
    };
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
