#include "cli/report_writers.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "analysis/number_format.h"
#include "base/encoding.h"
#include "base/text_search.h"
#include "cli/json_writer.h"
#include "cli/scores_output.h"

namespace veltrana {

namespace {

// Calls f for each CR LF (or lone CR or LF) ended line of text.
template <typename F>
void ForEachLine(std::string_view text, F f) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

// A text for a terminal: UTF-8, with the line breaks of this system.
void AppendForTerminal(std::string& out, std::string_view bytes, bool isAnsi = false) {
    const std::string utf8 = DisplayTextUtf8(bytes, isAnsi);
    out.reserve(out.size() + utf8.size());
    for (size_t k = 0; k < utf8.size(); ++k) {
        if (utf8[k] == '\r') {
            if (k + 1 < utf8.size() && utf8[k + 1] == '\n') ++k;
            out += '\n';
        } else {
            out += utf8[k];
        }
    }
}

void AppendDouble(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

struct TCsvColumn {
    const char* Name;
    void (*Append)(std::string& out, const TFileReport& report);
};

// The CSV columns: the file and the ten statistics, then with --scores the
// letters, the polysyllables and the six standard scores (an empty field for
// a score that is absent), named as their JSON keys.
constexpr TCsvColumn kStatColumns[] = {
    {"file", [](std::string& out, const TFileReport& r) { AppendCsvField(out, DisplayTextUtf8(r.File)); }},
    {"Chars", [](std::string& out, const TFileReport& r) { out += std::to_string(r.Analysis.Stats.Chars); }},
    {"Words", [](std::string& out, const TFileReport& r) { out += std::to_string(r.Analysis.Stats.Words); }},
    {"Sentences", [](std::string& out, const TFileReport& r) { out += std::to_string(r.Analysis.Stats.Sentences); }},
    {"Syllables", [](std::string& out, const TFileReport& r) { out += std::to_string(r.Analysis.Stats.Syllables); }},
    {"WordsPerSentence",
     [](std::string& out, const TFileReport& r) { AppendDouble(out, r.Analysis.Stats.WordsPerSentence); }},
    {"CharsPerWord", [](std::string& out, const TFileReport& r) { AppendDouble(out, r.Analysis.Stats.CharsPerWord); }},
    {"SyllablesPerWord",
     [](std::string& out, const TFileReport& r) { AppendDouble(out, r.Analysis.Stats.SyllablesPerWord); }},
    {"ReadingAge", [](std::string& out, const TFileReport& r) { AppendDouble(out, r.Analysis.Stats.ReadingAge); }},
    {"GradeLevel", [](std::string& out, const TFileReport& r) { AppendDouble(out, r.Analysis.Stats.GradeLevel); }},
    {"Readability", [](std::string& out,
                       const TFileReport& r) { AppendCsvField(out, DisplayTextUtf8(r.Analysis.Stats.Readability)); }},
};

// The value of the score at index in ScoreRows, empty when absent.
template <size_t index>
void AppendScore(std::string& out, const TFileReport& r) {
    const std::optional<double> value = ScoreRows(r.Sentences->Scores)[index].Value;
    if (value) AppendDouble(out, *value);
}

constexpr TCsvColumn kScoreColumns[] = {
    {"letters", [](std::string& out, const TFileReport& r) { out += std::to_string(r.Sentences->Scores.Letters); }},
    {"polysyllables",
     [](std::string& out, const TFileReport& r) { out += std::to_string(r.Sentences->Scores.Polysyllables); }},
    {"fleschReadingEase", AppendScore<0>},
    {"fleschKincaidGrade", AppendScore<1>},
    {"gunningFog", AppendScore<2>},
    {"smog", AppendScore<3>},
    {"colemanLiau", AppendScore<4>},
    {"automatedReadabilityIndex", AppendScore<5>},
};

std::vector<TCsvColumn> CsvColumns(const TCliOptions& options) {
    std::vector<TCsvColumn> columns(std::begin(kStatColumns), std::end(kStatColumns));
    if (options.Scores) columns.insert(columns.end(), std::begin(kScoreColumns), std::end(kScoreColumns));
    return columns;
}

}  // namespace

int64_t OccurrenceLimit(const std::string& wordsAtoZ, const std::string& word) {
    const std::string lower = AsciiLowerCase(word);
    int64_t limit = std::numeric_limits<int64_t>::max();
    ForEachLine(wordsAtoZ, [&](std::string_view line) {
        // A line is the word, " - " and its count; words hold no spaces.
        const size_t cut = line.find(" - ");
        if (cut == std::string_view::npos || line.substr(0, cut) != lower) return;
        const std::string_view count = line.substr(cut + 3);
        std::from_chars(count.data(), count.data() + count.size(), limit);
    });
    return limit;
}

void AppendTextReport(std::string& out, const TFileReport& report) {
    const TAnalysis& a = report.Analysis;
    AppendForTerminal(out, StatisticsText(a.Stats));
    out += "\n\n";
    AppendForTerminal(out, ReadabilityText(a.Stats));
    out += "\n\nWord Frequency A to Z\n";
    if (a.FileTooLarge) {
        out += "(file too large)\n";
    } else {
        AppendForTerminal(out, a.WordsAtoZ);
    }
    out += "\nWord Frequency\n";
    if (a.FileTooLarge) {
        out += "(file too large)\n";
    } else {
        AppendForTerminal(out, a.WordsByFrequency);
    }
    if (report.Options.OccurrenceWord) {
        out += "\nOccurrences of \"";
        AppendForTerminal(out, *report.Options.OccurrenceWord);
        out += "\"\n";
        AppendForTerminal(out, a.OccurrenceText, a.DocIsAnsi);
    }
    if (report.Sentences) {
        if (report.Options.Scores) out += "\n" + ScoresText(report.Sentences->Scores);
        if (report.Options.Sentences) {
            out += "\n" + SentencesAboveText(a.KeptText(), *report.Sentences, report.Options.Target);
        }
    }
}

void AppendJsonReport(std::string& out, const TFileReport& report) {
    const TAnalysis& a = report.Analysis;
    const TStatistics& s = a.Stats;
    // The report is written straight into out, whose room is made once: a
    // list's line takes about as many bytes in JSON as in the list.
    constexpr size_t kFewKeys = 4096;
    out.reserve(out.size() + kFewKeys + a.WordsAtoZ.size() + a.WordsByFrequency.size() + 2 * a.OccurrenceText.size() +
                (report.Sentences ? 2 * a.KeptText().size() : 0));
    TJsonWriter json(out);
    json.BeginObject();
    json.Key("file");
    json.String(DisplayTextUtf8(report.File));
    json.Key("stats");
    json.BeginObject();
    const std::pair<const char*, int64_t> counters[] = {
        {"Chars", s.Chars}, {"Words", s.Words}, {"Sentences", s.Sentences}, {"Syllables", s.Syllables}};
    for (const auto& [key, value] : counters) {
        json.Key(key);
        json.Integer(value);
    }
    const std::pair<const char*, double> measures[] = {{"WordsPerSentence", s.WordsPerSentence},
                                                       {"CharsPerWord", s.CharsPerWord},
                                                       {"SyllablesPerWord", s.SyllablesPerWord},
                                                       {"ReadingAge", s.ReadingAge},
                                                       {"GradeLevel", s.GradeLevel}};
    for (const auto& [key, value] : measures) {
        json.Key(key);
        json.Double(value);
    }
    json.Key("Readability");
    json.String(DisplayTextUtf8(s.Readability));
    json.EndObject();
    json.Key("statisticsText");
    json.String(DisplayTextUtf8(StatisticsText(s)));
    json.Key("readabilityText");
    json.String(DisplayTextUtf8(ReadabilityText(s)));
    json.Key("fileTooLarge");
    json.Bool(a.FileTooLarge);
    for (const auto& [key, list] : {std::pair{"wordsAtoZ", &a.WordsAtoZ}, {"wordsByFrequency", &a.WordsByFrequency}}) {
        json.Key(key);
        // The lines of a word list are ASCII (words are made of ASCII
        // characters), so they need no decoding.
        json.LinesArray(a.FileTooLarge ? std::string_view() : std::string_view(*list));
    }
    if (report.Options.OccurrenceWord) {
        json.Key("occurrences");
        json.String(DisplayTextUtf8(a.OccurrenceText, a.DocIsAnsi));
    }
    if (report.Sentences) {
        if (report.Options.Scores) WriteScoresJson(json, report.Sentences->Scores);
        if (report.Options.Sentences) WriteSentencesJson(json, a.KeptText(), *report.Sentences);
    }
    json.EndObject();
    out += '\n';
}

void AppendCsvHeader(std::string& out, const TCliOptions& options) {
    bool first = true;
    for (const TCsvColumn& column : CsvColumns(options)) {
        if (!first) out += ',';
        out += column.Name;
        first = false;
    }
    out += '\n';
}

void AppendCsvRow(std::string& out, const TFileReport& report) {
    bool first = true;
    for (const TCsvColumn& column : CsvColumns(report.Options)) {
        if (!first) out += ',';
        column.Append(out, report);
        first = false;
    }
    out += '\n';
}

}  // namespace veltrana
