// The command line's output of the word study: the "Concordance" and
// "Repeated phrases" blocks of the text report, the "concordance" and
// "phrases" keys of a JSON object, and the CSV tables of either (one row per
// line or phrase, the file first).
#pragma once

#include <string>
#include <string_view>

#include "analysis/json_writer.h"
#include "scan/standard/word_study.h"

namespace veltrana {

// The lines of the concordance of query: the line number, the left context
// right-aligned, the match and the right context.
std::string ConcordanceText(std::string_view query, const TWordStudy& study);

// One line per phrase: "phrase - count", as the word lists give words.
std::string PhrasesText(const TWordStudy& study);

// The keys "concordance" ([{"line", "left", "match", "right"}]) and
// "phrases" ([{"phrase", "words", "count"}]) of what study holds, as asked.
void WriteConcordanceJson(TJsonWriter& json, const TWordStudy& study);
void WritePhrasesJson(TJsonWriter& json, const TWordStudy& study);

// The CSV tables: "file,line,left,match,right" and "file,phrase,words,count".
void AppendConcordanceCsvHeader(std::string& out);
void AppendConcordanceCsvRows(std::string& out, std::string_view file, const TWordStudy& study);
void AppendPhrasesCsvHeader(std::string& out);
void AppendPhrasesCsvRows(std::string& out, std::string_view file, const TWordStudy& study);

}  // namespace veltrana
