/*
 * Turns the analysis of one file into terminal text, a JSON object or CSV rows, appended to a
 * string that the caller owns. AppendTextReport and AppendJsonReport go through the same results
 * in a fixed order and add the optional parts where the report holds them. CSV needs two calls,
 * AppendCsvHeader once and then AppendCsvRow for a file, and these must choose the same branch and
 * the same columns to line up. For the statistics both take their columns from CsvColumns, so a
 * column is added in one place. OccurrenceLimit stands apart and reads a count back out of a
 * finished word list.
 */
#include "cli/report_writers.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "analysis/number_format.h"
#include "base/csv.h"
#include "base/encoding.h"
#include "base/text_search.h"
#include "cli/json_writer.h"
#include "cli/scores_output.h"
#include "cli/word_study_output.h"

namespace veltrana {

namespace {

// Calls f for each CR LF (or lone CR or LF) ended line of text.
template <typename F>
void ForEachLine(std::string_view text, F f) {
    // An empty line is passed on as an empty view, but a break at the very end of the text adds no
    // further line. "a\r\n\nb" gives "a", "" and "b": the CR LF at 1 moves start to 3, the LF
    // there gives the empty line, and the rest has no break. The views point into text, so f must
    // not keep them longer than text lives.
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, end - start));
        // The bound is tested before the next byte is read, so a CR that ends the text counts as a
        // lone break and is not read past.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

// A text for a terminal: UTF-8, with the line breaks of this system.
void AppendForTerminal(std::string& out, std::string_view bytes, bool isAnsi = false) {
    const std::string utf8 = DisplayTextUtf8(bytes, isAnsi);
    // Room for the whole text is enough, as turning CR LF into one character can only shorten it.
    out.reserve(out.size() + utf8.size());
    for (size_t k = 0; k < utf8.size(); ++k) {
        if (utf8[k] == '\r') {
            // Skips the LF of a pair, which would otherwise be copied by the other branch and give
            // two line breaks.
            if (k + 1 < utf8.size() && utf8[k + 1] == '\n') ++k;
            out += '\n';
        } else {
            out += utf8[k];
        }
    }
}

// Writes the shortest digits that read back as the same double, with a point as the decimal sign
// whatever the locale. That form takes at most 24 characters, as in -2.2250738585072014e-308, so
// the buffer of 32 cannot run out and the error code needs no test.
void AppendDouble(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// One entry of the CSV table, which may stand for several columns. Append writes its fields with
// commas between them but none before or after, because the callers put the commas between
// entries. The table's lambdas capture nothing, which is what lets them become plain function
// pointers in a constexpr array.
struct TCsvColumn {
    // nullptr for the columns of the standard analysis, which
    // AppendStandardHeader names.
    const char* Name;
    void (*Append)(std::string& out, const TFileReport& report);
};

// The CSV columns: the file and the ten statistics, then with --scores the
// language, the counts and the scores of the standard analysis (an empty
// field for a score that is absent), named as their JSON keys.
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

// The columns of the standard analysis: its language, then every row of
// StandardRows by its key.
void AppendStandardFields(std::string& out, const TFileReport& r) {
    // Needs r.Standard to be set: the entry is chosen by Options.Scores, and the pointer is not
    // tested here. Asking for TScoreSet::All keeps the columns the same whatever the language, so
    // files in different languages can share one header.
    out += LanguageCode(r.Standard->Language);
    for (const TStandardRow& row : StandardRows(*r.Standard, TScoreSet::All)) {
        out += ',';
        // The comma is already written, so an absent score leaves its field empty and the later
        // ones stay in their columns, as in "120,,7.5".
        if (!row.Value) continue;
        if (row.IsCount) {
            // Rows carry counts as doubles. Writing one through AppendDouble would turn 100000
            // into 1e+05, the shorter form, so it goes back to an integer first.
            out += std::to_string(static_cast<int64_t>(*row.Value));
        } else {
            AppendDouble(out, *row.Value);
        }
    }
}

void AppendStandardHeader(std::string& out) {
    out += "language";
    // An empty analysis will do, since only the keys are used and with TScoreSet::All no row is
    // left out for its language. The order must stay that of AppendStandardFields, which walks the
    // same rows.
    for (const TStandardRow& row : StandardRows(TStandardAnalysis(), TScoreSet::All)) {
        out += ',';
        out += row.Key;
    }
}

std::vector<TCsvColumn> CsvColumns(const TCliOptions& options) {
    std::vector<TCsvColumn> columns(std::begin(kStatColumns), std::end(kStatColumns));
    // A single entry without a name covers all the columns of the standard analysis, so both loops
    // over the columns treat it as one step.
    if (options.Scores) columns.push_back({nullptr, AppendStandardFields});
    return columns;
}

}  // namespace

// Finds how often word occurs by looking it up in the A to Z list, or gives the largest int64_t
// when it is not there, which as a limit means none. With the line "the - 12" and the word "The",
// the lower-cased word equals the first 3 characters and the result is 12.
int64_t OccurrenceLimit(const std::string& wordsAtoZ, const std::string& word) {
    const std::string lower = AsciiLowerCase(word);
    int64_t limit = std::numeric_limits<int64_t>::max();
    ForEachLine(wordsAtoZ, [&](std::string_view line) {
        // A line is the word, " - " and its count; words hold no spaces.
        const size_t cut = line.find(" - ");
        // The whole part before the separator must match, so "the" does not take the count of
        // "then - 3".
        if (cut == std::string_view::npos || line.substr(0, cut) != lower) return;
        const std::string_view count = line.substr(cut + 3);
        // from_chars leaves limit as it was when there are no digits or the number is too large,
        // so a malformed count also means no limit.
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
        // The occurrence text is decoded with the flag kept for the document, unlike the word
        // above it, which takes the default.
        AppendForTerminal(out, a.OccurrenceText, a.DocIsAnsi);
    }
    if (report.Standard) out += "\n" + ScoresText(*report.Standard);
    if (report.Sentences) out += "\n" + SentencesAboveText(a.KeptText(), *report.Sentences, report.Options.Target);
    // One Study serves both the concordance and the phrases, so the options decide which parts are
    // printed. Here both can appear, while a CSV has room for one kind of row and the concordance
    // wins.
    if (report.Study && report.Options.ConcordanceQuery)
        out += "\n" + ConcordanceText(*report.Options.ConcordanceQuery, *report.Study);
    if (report.Study && report.Options.Phrases) out += "\n" + PhrasesText(*report.Study);
}

void AppendJsonReport(std::string& out, const TFileReport& report) {
    const TAnalysis& a = report.Analysis;
    const TStatistics& s = a.Stats;
    // The report is written straight into out, whose room is made once: a
    // list's line takes about as many bytes in JSON as in the list.
    constexpr size_t kFewKeys = 4096;
    // Only an estimate: too small a figure costs a reallocation, not a wrong result. A list line
    // "the - 12" with CR LF takes 10 bytes, and 11 in quotes with a comma. Document text is
    // counted twice to leave room for escapes and decoding.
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
    // For a file that is too large both arrays are still written, but empty. A reader finds the
    // keys in either case and tells the two apart by fileTooLarge.
    for (const auto& [key, list] : {std::pair{"wordsAtoZ", &a.WordsAtoZ}, {"wordsByFrequency", &a.WordsByFrequency}}) {
        json.Key(key);
        json.BeginArray();
        // The lines of a word list are ASCII (words are made of ASCII
        // characters), so they need no decoding.
        if (!a.FileTooLarge) ForEachLine(*list, [&](std::string_view line) { json.String(line); });
        json.EndArray();
    }
    if (report.Options.OccurrenceWord) {
        json.Key("occurrences");
        json.String(DisplayTextUtf8(a.OccurrenceText, a.DocIsAnsi));
    }
    if (report.Standard) WriteScoresJson(json, *report.Standard);
    if (report.Sentences) WriteSentencesJson(json, a.KeptText(), *report.Sentences);
    if (report.Study && report.Options.ConcordanceQuery) WriteConcordanceJson(json, *report.Study);
    if (report.Study && report.Options.Phrases) WritePhrasesJson(json, *report.Study);
    json.EndObject();
    out += '\n';
}

// Tests the concordance before the phrases, in the same order as AppendCsvRow. Changing the order
// in one of them would put rows under the wrong header when both options are given.
void AppendCsvHeader(std::string& out, const TCliOptions& options) {
    if (options.ConcordanceQuery) return AppendConcordanceCsvHeader(out);
    if (options.Phrases) return AppendPhrasesCsvHeader(out);
    bool first = true;
    for (const TCsvColumn& column : CsvColumns(options)) {
        if (!first) out += ',';
        if (column.Name) {
            out += column.Name;
        } else {
            AppendStandardHeader(out);
        }
        first = false;
    }
    out += '\n';
}

void AppendCsvRow(std::string& out, const TFileReport& report) {
    if (report.Study && report.Options.ConcordanceQuery)
        return AppendConcordanceCsvRows(out, DisplayTextUtf8(report.File), *report.Study);
    if (report.Study && report.Options.Phrases)
        return AppendPhrasesCsvRows(out, DisplayTextUtf8(report.File), *report.Study);
    bool first = true;
    // The columns come from the report's own options, which must agree with those given to
    // AppendCsvHeader. Without Scores that makes 11 fields.
    for (const TCsvColumn& column : CsvColumns(report.Options)) {
        if (!first) out += ',';
        column.Append(out, report);
        first = false;
    }
    out += '\n';
}

}  // namespace veltrana
