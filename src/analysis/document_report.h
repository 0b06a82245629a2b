// One document from its path or its bytes to its report: the scan, the
// occurrence search and the sentence pass that the options ask for, then the
// report in text, JSON or CSV. The command line and the Python module call
// this one function, so they give the same results for the same options.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/document.h"
#include "scan/sentences.h"
#include "scan/standard/languages.h"
#include "scan/standard/word_study.h"

namespace veltrana {

enum class TOutputFormat { Text, Json, Csv };

// What a report holds and how it is written.
struct TReportOptions {
    TOutputFormat Format = TOutputFormat::Text;
    bool IsLBSentence = true;
    std::optional<std::string> OccurrenceWord;
    bool Scores = false;                          // the standard scores
    std::optional<TLanguage> Language;            // of the standard analysis, when forced
    bool Sentences = false;                       // the sentences with their counts, grades, bands and marks
    bool Words = false;                           // the word list of the standard analysis
    bool WithoutStopWords = false;                // --words and --phrases without the language's stop words
    double Target = kDefaultTargetGrade;          // the text output lists the sentences above this grade
    std::optional<std::string> ConcordanceQuery;  // a word or phrase of the standard words
    int ContextWords = kDefaultContextWords;      // on each side of the concordance's matches
    bool Phrases = false;                         // the repeated phrases
    int64_t MinPhraseCount = kDefaultMinPhraseCount;
};

// Given a report being made, now and then, to write it away and empty it.
using TReportDrain = std::function<void(std::string& report)>;

// The document of a report: a file, or bytes held in memory.
struct TDocumentSource {
    const std::string& Name;       // the path, or what messages call the bytes ("-")
    std::string* Bytes = nullptr;  // the document in memory (moved from), or null to read the file Name
    std::string_view Ext = {};     // chooses the route of Bytes as a file name's extension would
};

// Analyses the document with analysis (whose Threads the caller sets) and
// appends its report in options.Format to out (a CSV row without the
// header); gives the document's size in bytes. Only a regular file is
// opened: a missing file, a folder, a FIFO or a device gives EFOpenError
// without blocking. Throws the errors of TAnalysis::RunScan; out is then
// unchanged. A plain text file is read again for the sentences and the
// occurrences while the report is written: what that throws leaves part of
// the report in out (and in drain). drain, when given, is given the report (JSON, or text) in
// pieces as it is written (the rest stays in out), so that it need not be
// held whole.
uint64_t AppendDocumentReport(std::string& out, TAnalysis& analysis, const TDocumentSource& source,
                              const TReportOptions& options, const TReportDrain& drain = {});

// The message of the exception being handled while analysing the document
// called name, as veltrana-cli prints it after "veltrana-cli: " (UTF-8, no
// line break): the program's own errors as they are, memory running out as
// "NAME: not enough memory". Call it only inside a catch block.
std::string CurrentDocumentError(const std::string& name);

// A warning of a document that was still read (what its reader left out,
// see TAnalysis::Warnings), as veltrana-cli prints it after "veltrana-cli: ".
std::string DocumentWarning(const std::string& name, const std::string& warning);

}  // namespace veltrana
