// The output of veltrana-cli for one analysed document, in its three forms:
// the text report, one line of JSON, and one CSV row (after a header row).
// Each writer appends to a string, so that a whole report can be written
// and flushed at once, in the order of the files.
#pragma once

#include <string>

#include "analysis/document.h"
#include "analysis/document_report.h"
#include "scan/standard/standard_analysis.h"
#include "scan/standard/word_study.h"

namespace veltrana {

// One analysed document: what the writers need besides the analysis.
struct TFileReport {
    const std::string& File;  // the name as given ("-" for standard input)
    const TAnalysis& Analysis;
    const TReportOptions& Options;
    // With --scores, --sentences or --words: the standard analysis of the
    // document.
    const TStandardAnalysis* Standard = nullptr;
    // With --concordance or --phrases: what they found.
    const TWordStudy* Study = nullptr;
    // Given the report so far, now and then, to write it away and empty it.
    const TReportDrain* Drain = nullptr;
};

// The text report: the statistics, the rating, the two word lists and, with
// --occurrences, the occurrences; UTF-8 with the line breaks of this system.
void AppendTextReport(std::string& out, const TFileReport& report);

// One JSON object on one line.
void AppendJsonReport(std::string& out, const TFileReport& report);

// The CSV header row and one row per file: the file and the ten statistics
// (the columns are one table in report_writers.cpp); with --concordance or
// --phrases, their table instead, with rows of the file's lines or phrases.
void AppendCsvHeader(std::string& out, const TReportOptions& options);
void AppendCsvRow(std::string& out, const TFileReport& report);

// The word's count in the word list (the limit of the occurrence view), or
// no limit when the word is not listed.
int64_t OccurrenceLimit(const std::string& wordsAtoZ, const std::string& word);

}  // namespace veltrana
