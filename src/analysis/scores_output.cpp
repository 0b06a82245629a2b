/*
 * Turns the standard analysis into JSON, written through a TJsonWriter, and into plain text.
 * StandardRows builds the one list of counts and scores that both score writers here and the CSV
 * columns of report_writers.cpp walk, so labels, keys and order stay in step. Sentences come
 * either from the list kept in the analysis or one at a time from a caller, through
 * WriteSentenceJson and TSentencesAbove::Add. TSentencesAbove first collects entries, then sorts,
 * writes and drops them in AppendTo.
 */
#include "analysis/scores_output.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "analysis/number_format.h"
#include "scan/score_rows.h"
#include "scan/standard/stop_words.h"

namespace veltrana {

namespace {

// A sentence's text on one line: every run of white space (line breaks,
// tabs) one space.
std::string OneLine(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // White space is only remembered here and written when another character follows, so runs at
    // either end vanish: "\r\n a \t b " becomes "a b".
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
    // Zeros are stripped only behind a decimal point, or "10" would shrink to "1". A text "8.50"
    // becomes "8.5", and "8.00" loses its zeros and then the point.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// The code points of UTF-8 text: its bytes that do not continue a character.
int64_t CodePoints(std::string_view utf8) {
    // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 reduces to 0x80. "é" is the
    // bytes C3 A9, and only C3 is counted.
    return std::count_if(utf8.begin(), utf8.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

}  // namespace

// With TScoreSet::All no row depends on the language. The CSV header relies on this: it takes its
// keys from an empty analysis, and they must line up with the fields of every file.
std::vector<TStandardRow> StandardRows(const TStandardAnalysis& analysis, TScoreSet set) {
    const TStandardScores& s = analysis.Scores;
    // A count is wrapped so that it is always present, which lets the writers dereference the
    // value of an IsCount row untested. Score values may be empty and need the test.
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
        // The first score is recognised by its index alone, so a change of order in ScoreRows
        // changes what texts in other languages show.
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
        // Without TScoreSet::All at most one of these rows is added, the one made for the language
        // of the text.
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
            json.Integer(static_cast<int64_t>(*row.Value));
        } else {
            // The writer writes null for a value that is not a finite number.
            json.Double(row.Value.value_or(std::numeric_limits<double>::quiet_NaN()));
        }
    }
    json.EndObject();
}

std::string ScoresText(const TStandardAnalysis& analysis) {
    std::string text = "Standard scores\nLanguage: " + std::string(LanguageCode(analysis.Language)) + "\n";
    for (const TStandardRow& row : StandardRows(analysis)) {
        std::string value = "n/a";
        if (row.Value)
            value = row.IsCount ? std::to_string(static_cast<int64_t>(*row.Value)) : FormatNumber2(*row.Value);
        text += std::string(row.Name) + ": " + value + "\n";
    }
    return text;
}

void WriteSentencesJson(TJsonWriter& json, const TStandardAnalysis& analysis) {
    json.Key("sentences");
    json.BeginArray();
    for (const TStandardSentence& s : analysis.Sentences)
        WriteSentenceJson(json, analysis.Text.Blocks[s.Block].Text, s);
    json.EndArray();
}

// Writes one element of the "sentences" array, which the caller must have opened. Begin and End
// are byte offsets into block, End exclusive, so block has to be the whole text of the block the
// sentence belongs to.
void WriteSentenceJson(TJsonWriter& json, std::string_view block, const TStandardSentence& s) {
    {
        json.BeginObject();
        json.Key("block");
        json.Integer(s.Block);
        json.Key("kind");
        json.String(BlockKindName(s.Kind));
        json.Key("isSentence");
        json.Bool(s.IsSentence);
        json.Key("text");
        json.String(block.substr(s.Begin, s.End - s.Begin));
        const std::pair<const char*, int64_t> counts[] = {
            {"words", s.Words}, {"syllables", s.Syllables}, {"polysyllables", s.Polysyllables}};
        for (const auto& [key, value] : counts) {
            json.Key(key);
            json.Integer(value);
        }
        json.Key("grade");
        json.Double(s.Grade);
        json.Key("band");
        // The writer writes null for a value that is not a finite number.
        if (s.Band == TBand::None) {
            json.Double(std::numeric_limits<double>::quiet_NaN());
        } else {
            json.String(BandName(s.Band));
        }
        json.Key("marks");
        json.BeginArray();
        for (const TMark& mark : s.Marks) {
            json.BeginObject();
            json.Key("kind");
            json.String(MarkKindName(mark.Kind));
            json.Key("begin");
            // Marks are stored as byte offsets in the block but written as code points from the
            // start of the sentence. With s.Begin 10 and mark.Begin 15, five bytes holding one
            // two-byte character give 4.
            json.Integer(CodePoints(block.substr(s.Begin, mark.Begin - s.Begin)));
            json.Key("end");
            json.Integer(CodePoints(block.substr(s.Begin, mark.End - s.Begin)));
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
}

std::string SentencesAboveText(const TStandardAnalysis& analysis, double target) {
    TSentencesAbove above(target);
    for (const TStandardSentence& s : analysis.Sentences) above.Add(analysis.Text.Blocks[s.Block].Text, s);
    return above.Text();
}

void TSentencesAbove::Add(std::string_view block, const TStandardSentence& s) {
    // The comparison is strict: with target 8 a sentence of grade 8 is left out, and so is one
    // whose grade is not a number.
    if (s.IsSentence && s.Grade > target_)
        above_.push_back({s.Grade, s.Block, lines_.Keep(OneLine(block.substr(s.Begin, s.End - s.Begin)))});
}

// Empties the collection, as AppendTo does, so a second call gives only the heading and "(none)".
std::string TSentencesAbove::Text() {
    std::string text;
    AppendTo(text);
    return text;
}

void TSentencesAbove::AppendTo(std::string& out, const std::function<void(std::string&)>* drain) {
    // The size is tested after each whole line, so a drain never receives half an entry. What
    // remains below this size at the end stays in out for the caller to write.
    constexpr size_t kDrainBytes = 64 * 1024;
    // The order is sorted rather than the entries, which a long document has
    // many of: no second copy of them, hardest first and equal grades in
    // text order.
    std::vector<size_t> order(above_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        // std::sort does not keep equal elements in order, so the index decides ties: grades 9,
        // 12, 9 come out as entries 1, 0, 2.
        return above_[a].Grade != above_[b].Grade ? above_[a].Grade > above_[b].Grade : a < b;
    });
    out += "Sentences above grade " + FormatTarget(target_) + "\n";
    if (above_.empty()) out += "(none)\n";
    std::string scratch;
    for (const size_t k : order) {
        const TEntry& e = above_[k];
        // Blocks are numbered from 1 in the text, while the JSON gives the index from 0.
        out.append(FormatNumber2(e.Grade)).append("  block ").append(std::to_string(e.Block + 1)).append(": ");
        out.append(lines_.Text(e.Line, scratch)).append("\n");
        if (drain && *drain && out.size() >= kDrainBytes) (*drain)(out);
    }
    // The entries refer to texts held in lines_, so both are cleared together, and only after the
    // last line is written.
    above_.clear();
    lines_.Clear();
}

void WriteWordsJson(TJsonWriter& json, const TStandardAnalysis& analysis, bool withoutStopWords) {
    json.Key("words");
    json.BeginArray();
    for (const TWordFrequency& w : analysis.WordCounts) {
        // Stop words are judged by the language of the analysis; the remaining words keep the
        // order of WordCounts.
        if (withoutStopWords && IsStopWord(w.Word, analysis.Language)) continue;
        json.BeginObject();
        json.Key("word");
        json.String(w.Word);
        json.Key("count");
        json.Integer(w.Count);
        json.Key("syllables");
        json.Integer(w.Syllables);
        json.EndObject();
    }
    json.EndArray();
}

std::string WordsText(const TStandardAnalysis& analysis, bool withoutStopWords) {
    std::string text = "Words\n";
    for (const TWordFrequency& w : analysis.WordCounts) {
        if (withoutStopWords && IsStopWord(w.Word, analysis.Language)) continue;
        text += w.Word + " - " + std::to_string(w.Count) + " - " + std::to_string(w.Syllables) + "\n";
    }
    return text;
}

}  // namespace veltrana
