/*
 * Lays out the standard analysis as a list of rows and writes that list, and the sentences with
 * their grades, as JSON or plain text. StandardRows alone decides which scores appear and in what
 * order, and both WriteScoresJson and ScoresText walk its result, so the two outputs agree. The
 * sentence writers cut their text out of the raw document, which must therefore be the one the
 * analysis was made from. They settle its encoding once, before the first sentence is written.
 */
#include "cli/scores_output.h"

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
    // A blank is only remembered when met and written before the next visible character, so white
    // space at either end disappears: "  a\r\n\tb " becomes "a b". It can work on undecoded bytes,
    // because these four values do not occur inside a multi-byte UTF-8 character.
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
    // Zeros are cut only after a decimal point, or "10" would become "1". The loop stops at the
    // point at the latest, so the text cannot run empty: "8.50" becomes "8.5", and "8.00" becomes
    // "8." and then "8".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

}  // namespace

std::vector<TStandardRow> StandardRows(const TStandardAnalysis& analysis, TScoreSet set) {
    const TStandardScores& s = analysis.Scores;
    // Counts share the optional double of the scores so that one row type holds both; the last
    // member of a row marks them to be written as integers.
    const auto count = [](int64_t value) { return std::optional<double>(static_cast<double>(value)); };
    std::vector<TStandardRow> rows = {
        {"Words", "words", count(s.Words), true},
        {"Sentences", "sentences", count(s.Sentences), true},
        {"Syllables", "syllables", count(s.Syllables), true},
        {"Letters", "letters", count(s.Letters), true},
        {"Polysyllables", "polysyllables", count(s.Polysyllables), true},
        {"Paragraphs", "paragraphs", count(analysis.Paragraphs), true},
        {"Reading time (minutes)", "readingTimeMinutes", analysis.ReadingTimeMinutes, false},
    };
    const bool all = set == TScoreSet::All;
    const std::vector<TScoreRow> scores = ScoreRows(s);
    // Flesch Reading Ease first, for every language; the others only in
    // English.
    for (size_t k = 0; k < scores.size(); ++k) {
        // For a German text this keeps the first score alone, and the loop below adds the Wiener
        // Sachtextformel: 7 fixed rows and 2 scores. With TScoreSet::All nothing is filtered, so
        // the rows do not depend on the language.
        if (k == 0 || all || analysis.Language == TLanguage::English)
            rows.push_back({scores[k].Name, scores[k].Key, scores[k].Value, false});
    }
    const struct {
        TLanguage Language;
        TStandardRow Row;
    } languageScores[] = {
        {TLanguage::German, {"Wiener Sachtextformel", "wienerSachtextformel", analysis.WienerSachtextformel, false}},
        {TLanguage::Spanish, {"Szigriszt-Pazos", "szigrisztPazos", analysis.SzigrisztPazos, false}},
        {TLanguage::Italian, {"Gulpease", "gulpease", analysis.Gulpease, false}},
    };
    for (const auto& [language, row] : languageScores) {
        if (all || analysis.Language == language) rows.push_back(row);
    }
    return rows;
}

void WriteScoresJson(TJsonWriter& json, const TStandardAnalysis& analysis) {
    json.Key("scores");
    json.BeginObject();
    json.Key("language");
    json.String(LanguageCode(analysis.Language));
    for (const TStandardRow& row : StandardRows(analysis)) {
        json.Key(row.Key);
        if (row.IsCount) {
            // A count row is built with a value in StandardRows, so it is read without a test. A
            // new count that could be absent would break this.
            json.Integer(static_cast<int64_t>(*row.Value));
        } else {
            // The writer writes null for a value that is not a finite number.
            json.Double(row.Value.value_or(std::numeric_limits<double>::quiet_NaN()));
        }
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
        // Judged by itself, a piece of a Windows-1252 document could pass as UTF-8, for example
        // when its only special bytes are C3 A9. The line breaks inside the sentence are kept
        // here, unlike in SentencesAboveText.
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

std::string ScoresText(const TStandardAnalysis& analysis) {
    std::string text = "Standard scores\nLanguage: " + std::string(LanguageCode(analysis.Language)) + "\n";
    for (const TStandardRow& row : StandardRows(analysis)) {
        // Stays in place when the score is absent, so the row is still listed.
        std::string value = "n/a";
        if (row.Value)
            value = row.IsCount ? std::to_string(static_cast<int64_t>(*row.Value)) : FormatNumber2(*row.Value);
        text += std::string(row.Name) + ": " + value + "\n";
    }
    return text;
}

// Lists the sentences whose grade is strictly above target, hardest first; one of exactly 8 is
// left out for a target of 8. It sorts pointers into analysis and so copies no sentences.
std::string SentencesAboveText(std::string_view rawDoc, const TSentenceAnalysis& analysis, double target) {
    std::vector<const TSentence*> above;
    for (const TSentence& s : analysis.Sentences) {
        if (s.Grade > target) above.push_back(&s);
    }
    // The stable sort keeps sentences of equal grade in the order in which the analysis holds
    // them.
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
