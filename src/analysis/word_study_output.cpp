/*
 * Turns a finished word study into report text, JSON or CSV, reading the study without changing
 * it. The text functions return a new string, while the JSON and CSV ones append to a writer or
 * string the caller owns, so the order of calls decides the layout. For CSV, the header goes in
 * once and the rows of each file follow it.
 */
#include "analysis/word_study_output.h"

#include <algorithm>

#include "base/csv.h"

namespace veltrana {

namespace {

// The characters of a UTF-8 text, as a terminal lines them up (one column
// each; wide characters are rare in prose).
size_t Columns(std::string_view utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) counts as
    // one column, not two.
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string ConcordanceText(std::string_view query, const TWordStudy& study) {
    std::string out = "Concordance of \"" + std::string(query) + "\"\n";
    size_t leftWidth = 0, lineWidth = 0;
    for (const TConcordanceLine& line : study.Concordance) {
        leftWidth = std::max(leftWidth, Columns(line.Left));
        lineWidth = std::max(lineWidth, std::to_string(line.Line).size());
    }
    for (const TConcordanceLine& line : study.Concordance) {
        const std::string number = std::to_string(line.Line);
        out.append(lineWidth - number.size(), ' ') += number;
        out += "  ";
        out.append(leftWidth - Columns(line.Left), ' ') += line.Left;
        // Trimming after this also removes spaces that end Match or Right; it stops at the line
        // number's digits at the latest.
        out += "  " + line.Match + "  " + line.Right;
        // No spaces at the end of a line without right context.
        while (out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}

std::string PhrasesText(const TWordStudy& study) {
    std::string out = "Repeated phrases\n";
    for (const TPhrase& phrase : study.Phrases) out += phrase.Text + " - " + std::to_string(phrase.Count) + '\n';
    return out;
}

// Writes a key first, so the caller must have an object open; an empty study still gives the key
// with an empty array.
void WriteConcordanceJson(TJsonWriter& json, const TWordStudy& study) {
    json.Key("concordance");
    json.BeginArray();
    for (const TConcordanceLine& line : study.Concordance) {
        json.BeginObject();
        json.Key("line");
        json.Integer(line.Line);
        json.Key("left");
        json.String(line.Left);
        json.Key("match");
        json.String(line.Match);
        json.Key("right");
        json.String(line.Right);
        json.EndObject();
    }
    json.EndArray();
}

void WritePhrasesJson(TJsonWriter& json, const TWordStudy& study) {
    json.Key("phrases");
    json.BeginArray();
    for (const TPhrase& phrase : study.Phrases) {
        json.BeginObject();
        json.Key("phrase");
        json.String(phrase.Text);
        json.Key("words");
        json.Integer(phrase.Words);
        json.Key("count");
        json.Integer(phrase.Count);
        json.EndObject();
    }
    json.EndArray();
}

void AppendConcordanceCsvHeader(std::string& out) {
    out += "file," + std::string(kConcordanceCsvHeader) + '\n';
}

void AppendConcordanceCsvRows(std::string& out, std::string_view file, const TWordStudy& study) {
    for (const TConcordanceLine& line : study.Concordance) {
        AppendCsvField(out, file);
        out += ',';
        // Has to append its fields in the column order of kConcordanceCsvHeader, since only the
        // file column is added here.
        AppendConcordanceCsvFields(out, line);
        out += '\n';
    }
}

void AppendPhrasesCsvHeader(std::string& out) {
    out += "file," + std::string(kPhrasesCsvHeader) + '\n';
}

// Without phrases nothing is appended, so such a file leaves no trace in the table.
void AppendPhrasesCsvRows(std::string& out, std::string_view file, const TWordStudy& study) {
    for (const TPhrase& phrase : study.Phrases) {
        AppendCsvField(out, file);
        out += ',';
        AppendPhraseCsvFields(out, phrase);
        out += '\n';
    }
}

}  // namespace veltrana
