/*
 * Turns the options of one report into settings on the shared analysis object, runs the scan, and
 * hands the results to the writer of the chosen format. The order matters: the settings must stand
 * before the scan, the occurrence search needs the word list the scan built, and the word study
 * needs its standard analysis. Two further functions word the errors and warnings for display.
 */
#include "analysis/document_report.h"

#include <new>
#include <stdexcept>

#include "analysis/report_writers.h"
#include "base/encoding.h"
#include "base/errors.h"
#include "base/file_io.h"

namespace veltrana {

namespace {

TWordStudyOptions WordStudyOptions(const TReportOptions& options) {
    return {.ConcordanceQuery = options.ConcordanceQuery,
            .ContextWords = options.ContextWords,
            .Phrases = options.Phrases,
            .MinPhraseCount = options.MinPhraseCount,
            .HideCommonWords = options.WithoutStopWords,
            .UserCommonWords = {}};
}

}  // namespace

uint64_t AppendDocumentReport(std::string& out, TAnalysis& analysis, const TDocumentSource& source,
                              const TReportOptions& options, const TReportDrain& drain) {
    analysis.IsLBSentence = options.IsLBSentence;
    // The word study works on the standard analysis, so a concordance or phrases alone also turn
    // that analysis on.
    const bool studyWords = options.ConcordanceQuery || options.Phrases;
    analysis.WantStandard = options.Scores || options.Sentences || options.Words || studyWords;
    analysis.StandardOptions = {.Language = options.Language,
                                .TargetGrade = options.Target,
                                .WantMarks = options.Sentences,
                                .WantWordCounts = options.Words,
                                .Threads = analysis.Threads};
    // The scores and the word list are counted as the text is read, and
    // the sentences measured as it is read again; the word study needs the
    // whole text.
    analysis.StandardKeepsText = studyWords;
    // The text is kept only for the occurrence search, which reads it again
    // (a plain text file is read again rather than kept).
    const TScratch scratch = !options.OccurrenceWord ? TScratch::None
                             : source.Bytes          ? TScratch::Memory
                                                     : TScratch::FileAgain;
    uint64_t size = 0;
    if (source.Bytes) {
        // The size is taken before the bytes are moved into the scan, since the moved-from string
        // no longer has a known length.
        size = source.Bytes->size();
        analysis.RunScanBytes(std::move(*source.Bytes), source.Name, std::string(source.Ext), scratch);
    } else {
        // RunScan passes over a missing path or a folder without an error; this check throws
        // first, so that no report is made from an earlier document's results.
        size = CheckReadableFile(source.Name);
        analysis.RunScan(source.Name, scratch);
    }
    if (options.OccurrenceWord) {
        const std::string& word = *options.OccurrenceWord;
        analysis.FindOccurrences(word, OccurrenceLimit(analysis.WordsAtoZ, word));
    }
    const TStandardAnalysis* standard = analysis.Standard ? &*analysis.Standard : nullptr;
    std::optional<TWordStudy> study;
    if (studyWords && standard) study = StudyWords(*standard, WordStudyOptions(options));
    // The report only points into analysis and the local study, so it must not outlive this call.
    // The drain pointer is never null, even when the function behind it is empty.
    const TFileReport report{source.Name, analysis, options, standard, study ? &*study : nullptr, &drain};
    switch (options.Format) {
        case TOutputFormat::Text:
            AppendTextReport(out, report);
            break;
        case TOutputFormat::Json:
            AppendJsonReport(out, report);
            break;
        case TOutputFormat::Csv:
            AppendCsvRow(out, report);
            break;
    }
    return size;
}

// Rethrows the current exception to sort it by type; with none being handled, the bare throw ends
// the program. The handler for std::exception must stay last, as it would also catch the two
// memory errors.
std::string CurrentDocumentError(const std::string& name) {
    try {
        throw;
    } catch (const EVeltranaError& e) {
        return DisplayTextUtf8(e.what());
    } catch (const std::bad_alloc&) {
        return DisplayTextUtf8(name + ": not enough memory");
    } catch (const std::length_error&) {
        return DisplayTextUtf8(name + ": not enough memory");
    } catch (const std::exception& e) {
        return DisplayTextUtf8(name + ": " + e.what());
    }
}

std::string DocumentWarning(const std::string& name, const std::string& warning) {
    return DisplayTextUtf8(name) + ": " + warning;
}

}  // namespace veltrana
