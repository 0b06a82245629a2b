#include "analysis/report_writers.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "analysis/json_writer.h"
#include "analysis/number_format.h"
#include "analysis/scores_output.h"
#include "analysis/word_study_output.h"
#include "base/csv.h"
#include "base/encoding.h"
#include "base/text_search.h"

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

// Calls f with the word and the count of each line of a word list.
template <typename F>
void ForEachListedWord(std::string_view list, F f) {
    constexpr std::string_view kCountSeparator = " - ";
    ForEachLine(list, [&](std::string_view line) {
        // A line is the word, " - " and its count; words hold no spaces.
        const size_t cut = line.find(kCountSeparator);
        if (cut == std::string_view::npos) return;
        const std::string_view digits = line.substr(cut + kCountSeparator.size());
        int64_t count = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), count);
        f(line.substr(0, cut), count);
    });
}

// The key "occurrenceLines": each block of the occurrence text ("Line N:",
// the rest of the line from the occurrence, a blank line) as its line number
// and text, decoded as the "occurrences" text is (as UTF-8 or not).
// The entries of "occurrenceLines" for some whole blocks.
void WriteOccurrenceBlocks(TJsonWriter& json, std::string_view blocks, bool utf8) {
    constexpr std::string_view kLinePrefix = "Line ";
    constexpr std::string_view kNumberEnd = ":\r\n";
    constexpr std::string_view kBlockEnd = "\r\n\r\n";
    size_t at = 0;
    while (blocks.substr(at).starts_with(kLinePrefix)) {
        const size_t numberEnd = blocks.find(kNumberEnd, at);
        const size_t textStart = numberEnd + kNumberEnd.size();
        const size_t textEnd = blocks.find(kBlockEnd, textStart);
        if (numberEnd == std::string_view::npos || textEnd == std::string_view::npos) break;
        const std::string_view number = blocks.substr(at + kLinePrefix.size(), numberEnd - at - kLinePrefix.size());
        int64_t line = 0;
        std::from_chars(number.data(), number.data() + number.size(), line);
        const std::string_view text = blocks.substr(textStart, textEnd - textStart);
        json.BeginObject();
        json.Key("line");
        json.Integer(line);
        json.Key("text");
        json.String(utf8 ? std::string(text) : Cp1252ToUtf8(text));
        json.EndObject();
        at = textEnd + kBlockEnd.size();
    }
}

void WriteOccurrenceLines(TJsonWriter& json, const TAnalysis& analysis, bool utf8) {
    json.Key("occurrenceLines");
    json.BeginArray();
    analysis.ForEachOccurrence([&](std::string_view blocks) { WriteOccurrenceBlocks(json, blocks, utf8); });
    json.EndArray();
}

void AppendDouble(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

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
    {"file", [](std::string& out,
                const TFileReport& r) { AppendCsvField(out, EscapeControlCharacters(DisplayTextUtf8(r.File))); }},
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
    out += LanguageCode(r.Standard->Language);
    for (const TStandardRow& row : StandardRows(*r.Standard, TScoreSet::All)) {
        out += ',';
        if (!row.Value) continue;
        if (row.IsCount) {
            out += std::to_string(static_cast<int64_t>(*row.Value));
        } else {
            AppendDouble(out, *row.Value);
        }
    }
}

void AppendStandardHeader(std::string& out) {
    out += "language";
    for (const TStandardRow& row : StandardRows(TStandardAnalysis(), TScoreSet::All)) {
        out += ',';
        out += row.Key;
    }
}

std::vector<TCsvColumn> CsvColumns(const TReportOptions& options) {
    std::vector<TCsvColumn> columns(std::begin(kStatColumns), std::end(kStatColumns));
    if (options.Scores) columns.push_back({nullptr, AppendStandardFields});
    return columns;
}

}  // namespace

int64_t OccurrenceLimit(const std::string& wordsAtoZ, const std::string& word) {
    const std::string lower = AsciiLowerCase(word);
    int64_t limit = std::numeric_limits<int64_t>::max();
    ForEachListedWord(wordsAtoZ, [&](std::string_view listed, int64_t count) {
        if (listed == lower) limit = count;
    });
    return limit;
}

void AppendTextReport(std::string& out, const TFileReport& report) {
    const TAnalysis& a = report.Analysis;
    auto drain = [&] {
        if (report.Drain && *report.Drain) (*report.Drain)(out);
    };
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
        drain();
        // The blocks may be found again as they are written: each piece is
        // decoded as the whole text would be.
        const bool ansi = !a.OccurrencesAreUtf8();
        a.ForEachOccurrence([&](std::string_view blocks) {
            AppendForTerminal(out, blocks, ansi);
            if (out.size() >= TJsonWriter::kDrainBytes) drain();
        });
    }
    if (report.Standard) {
        const TReportOptions& o = report.Options;
        drain();
        if (o.Scores) out += "\n" + ScoresText(*report.Standard);
        if (o.Sentences) {
            // The file is read again when the sentences were not kept.
            TSentencesAbove above(o.Target);
            a.ForEachStandardSentence(
                [&](const TTextBlock& block, const TStandardSentence& s) { above.Add(block.Text, s); });
            out += "\n";
            above.AppendTo(out, report.Drain);
            drain();
        }
        if (o.Words) out += "\n" + WordsText(*report.Standard, o.WithoutStopWords);
    }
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
    if (!report.Drain)
        out.reserve(
            out.size() + kFewKeys + a.WordsAtoZ.size() + a.WordsByFrequency.size() + 2 * a.OccurrenceText.size() +
            (report.Standard && report.Options.Sentences ? 4 * report.Standard->Sentences.size() * kFewKeys / 64 : 0));
    TJsonWriter json(out);
    if (report.Drain && *report.Drain) json.SetDrain(*report.Drain);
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
    json.Key("wordCounts");
    json.BeginArray();
    if (!a.FileTooLarge) {
        ForEachListedWord(a.WordsAtoZ, [&](std::string_view word, int64_t count) {
            json.BeginObject();
            json.Key("word");
            json.String(word);
            json.Key("count");
            json.Integer(count);
            json.EndObject();
        });
    }
    json.EndArray();
    if (report.Options.OccurrenceWord) {
        // The blocks may be found again as they are written, twice: each
        // piece is decoded as the whole text would be.
        const bool utf8 = a.OccurrencesAreUtf8();
        json.Key("occurrences");
        json.BeginString();
        a.ForEachOccurrence([&](std::string_view blocks) {
            if (utf8) {
                json.StringPiece(blocks);
            } else {
                json.StringPiece(Cp1252ToUtf8(blocks));
            }
        });
        json.EndString();
        WriteOccurrenceLines(json, a, utf8);
    }
    if (report.Standard) {
        const TReportOptions& o = report.Options;
        if (o.Scores) WriteScoresJson(json, *report.Standard);
        if (o.Sentences) {
            // As WriteSentencesJson writes them, the file read again when
            // the sentences were not kept.
            json.Key("sentences");
            json.BeginArray();
            a.ForEachStandardSentence(
                [&](const TTextBlock& block, const TStandardSentence& s) { WriteSentenceJson(json, block.Text, s); });
            json.EndArray();
        }
        if (o.Words) WriteWordsJson(json, *report.Standard, o.WithoutStopWords);
    }
    if (report.Study && report.Options.ConcordanceQuery) WriteConcordanceJson(json, *report.Study);
    if (report.Study && report.Options.Phrases) WritePhrasesJson(json, *report.Study);
    json.EndObject();
    out += '\n';
}

void AppendCsvHeader(std::string& out, const TReportOptions& options) {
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
    for (const TCsvColumn& column : CsvColumns(report.Options)) {
        if (!first) out += ',';
        column.Append(out, report);
        first = false;
    }
    out += '\n';
}

}  // namespace veltrana
