#include "analysis/scores_output.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "analysis/number_format.h"
#include "base/encoding.h"

namespace veltrana {

namespace {

// A sentence's text on one line: every run of white space (line breaks,
// tabs) one space.
std::string OneLine(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    bool blank = false;
    for (char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// A target grade as written: "8", or "8.5".
std::string FormatTarget(double target) {
    std::string text = FormatNumber2(target);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

}  // namespace

void WriteScoresJson(TJsonWriter& json, const TStandardScores& scores) {
    json.Key("scores");
    json.BeginObject();
    json.Key("letters");
    json.Integer(scores.Letters);
    json.Key("polysyllables");
    json.Integer(scores.Polysyllables);
    for (const TScoreRow& row : ScoreRows(scores)) {
        json.Key(row.Key);
        // The writer writes null for a value that is not a finite number.
        json.Double(row.Value.value_or(std::numeric_limits<double>::quiet_NaN()));
    }
    json.EndObject();
}

void WriteSentencesJson(TJsonWriter& json, std::string_view rawDoc, const TSentenceAnalysis& analysis) {
    // One decision for the whole text, as the windows decode it.
    const bool utf8 = IsValidUtf8(rawDoc);
    json.Key("sentences");
    json.BeginArray();
    for (const TSentence& s : analysis.Sentences) {
        const std::string_view text = SentenceText(rawDoc, s);
        json.BeginObject();
        json.Key("line");
        json.Integer(s.Line);
        json.Key("text");
        json.String(utf8 ? std::string(text) : Cp1252ToUtf8(text));
        json.Key("words");
        json.Integer(s.Words);
        json.Key("syllables");
        json.Integer(s.Syllables);
        json.Key("polysyllables");
        json.Integer(s.Polysyllables);
        json.Key("grade");
        json.Double(s.Grade);
        json.EndObject();
    }
    json.EndArray();
}

std::string ScoresText(const TStandardScores& scores) {
    std::string text = "Standard scores\n";
    for (const TScoreRow& row : ScoreRows(scores)) {
        text += std::string(row.Name) + ": " + (row.Value ? FormatNumber2(*row.Value) : std::string("n/a")) + "\n";
    }
    text += "Letters: " + std::to_string(scores.Letters) + "\n";
    text += "Polysyllables: " + std::to_string(scores.Polysyllables) + "\n";
    return text;
}

std::string SentencesAboveText(std::string_view rawDoc, const TSentenceAnalysis& analysis, double target) {
    std::vector<const TSentence*> above;
    for (const TSentence& s : analysis.Sentences) {
        if (s.Grade > target) above.push_back(&s);
    }
    std::stable_sort(above.begin(), above.end(),
                     [](const TSentence* a, const TSentence* b) { return a->Grade > b->Grade; });
    const bool utf8 = IsValidUtf8(rawDoc);
    std::string text = "Sentences above grade " + FormatTarget(target) + "\n";
    if (above.empty()) text += "(none)\n";
    for (const TSentence* s : above) {
        const std::string line = OneLine(SentenceText(rawDoc, *s));
        text += FormatNumber2(s->Grade) + "  line " + std::to_string(s->Line) + ": " +
                (utf8 ? line : Cp1252ToUtf8(line)) + "\n";
    }
    return text;
}

}  // namespace veltrana
