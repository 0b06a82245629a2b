// The document analysis as the program uses it: one object that holds the
// program-wide values of the analysis (the current document, its statistics,
// its word lists and its occurrence text) and the operations that fill them.
// The application owns one; every test starts from a fresh one.
//
// The scan sequence of both front ends is RunScan (or RunScanBytes for a
// document held in memory). The window keeps the extracted text of the last
// scan in the scratch file rawdoc.txt in AppDir, where the occurrence search
// reads it back; the command line keeps it in memory only. The word lists are
// always built from the text in memory.
//
// Documents are read only when they are regular files; a file that cannot be
// held in memory gives EReadError instead of ending the program.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/huge_pages.h"
#include "base/text_blocks.h"
#include "scan/sentences.h"
#include "scan/standard/standard_analysis.h"
#include "scan/statistics.h"

namespace veltrana {

class TReadFile;

// Reads a document from a stream (standard input) for RunScanBytes. Its
// head is judged as soon as it has come: a binary one (what would take no
// route with the extension ext) gives ENotTextDocument naming name after
// kRouteHeadSize bytes, and the reading stops with EReadError once more than
// limit bytes have come (MaxDocumentSize, as for a file, when not given).
std::string ReadDocumentStream(std::istream& in, const std::string& name, const std::string& ext, uint64_t limit);
std::string ReadDocumentStream(std::istream& in, const std::string& name, const std::string& ext);

// Texts longer than this many bytes get no word lists.
inline constexpr size_t kMaxWordListText = 2'000'000;

// Where the extracted text of a scan is kept: the window writes rawdoc.txt
// (its format and life unchanged); the command line keeps the text in memory
// only and writes no file, or keeps none when it needs only the numbers.
enum class TScratch {
    File,
    Memory,
    // Not kept: the occurrence search finds nothing. A plain text file is
    // then read in pieces and never held in memory as a whole. (With
    // TScratch::Memory it is read in pieces too, and kept as they come.)
    None,
    // For the occurrence search of the command line: a plain text file read
    // in pieces is kept nowhere, as with None, and the search reads the
    // file again (see ForEachOccurrence); any other document's text is kept
    // in memory, as with Memory.
    FileAgain,
};

class TAnalysis {
  public:
    // appDir is the folder of the scratch file; a "/" is appended when missing.
    explicit TAnalysis(std::string appDir);

    std::string AppDir;        // ends in "/"
    bool IsLBSentence = true;  // line breaks end sentences
    // The threads on which a scan with TScratch::None may count a large
    // plain text file.
    unsigned Threads = 1;
    // Whether RunScan and RunScanBytes also analyse the sentences of the
    // text (not with TScratch::None, which keeps no text). The pass runs on
    // a thread of its own beside the word lists.
    bool WantSentences = false;
    std::optional<TSentenceAnalysis> Sentences;  // of the last scan that wanted them
    // Whether RunScan and RunScanBytes also keep the document's structured
    // text, made from the same reading (the readers' module gives both in
    // one call); a plain text file is then read whole.
    bool WantStructured = false;
    std::optional<TStructuredText> Structured;  // of the last scan that wanted it
    // Asked every few milliseconds while a document's reader works (.docx,
    // .odt, .epub, Markdown, PDF); its false stops the scan with
    // EReadCancelled and leaves the results as they were.
    std::function<bool()> KeepReading;
    // Whether RunScan and RunScanBytes also make the standard analysis of
    // the document's structured text, with these options.
    bool WantStandard = false;
    TStandardOptions StandardOptions;
    // Whether that analysis keeps the structured text and its sentences
    // (the sentences' report, the word study, the window need them). When
    // it does not, and the structured text is not wanted either, a plain
    // text file read with TScratch::Memory or TScratch::None is analysed
    // as it is read (TStandardStream), never held whole.
    bool StandardKeepsText = true;
    std::optional<TStandardAnalysis> Standard;  // of the last scan that wanted it

    std::string DocText;        // working text of the current document; empty after a scan
    std::string DocExt;         // extension of the last document, lower case, dot included
    std::string DocPath;        // full path of the document read last
    bool FileTooLarge = false;  // set by a scan whose text exceeds kMaxWordListText
    bool DocIsAnsi = false;     // the extracted text is Windows-1252 as written by a reader, not to be guessed
    // What the last scan's reader left out of a document it still read (an
    // e-book chapter that cannot be parsed), one message each.
    std::vector<std::string> Warnings;
    TStatistics Stats;  // statistics of the last scan
    std::string WordsAtoZ;
    std::string WordsByFrequency;
    std::string OccurrenceWord;   // the word chosen for the occurrence view
    int64_t OccurrenceCount = 0;  // its count in the word list, the limit of the view
    std::string OccurrenceText;   // the occurrence blocks of the last search

    // Each sentence of Standard (with WantMarks, its marks too) and its
    // block, in text order. When the scan made Standard as it read a plain
    // text file (Standard->HasText is false: it keeps no sentences), the
    // file is read again, in pieces, and its sentences measured as they
    // come. Throws what reading the file throws.
    void ForEachStandardSentence(const std::function<void(const TTextBlock&, const TStandardSentence&)>& each) const;

    // The occurrence blocks of the last FindOccurrences in pieces of whole
    // blocks: OccurrenceText, or, after a scan with TScratch::FileAgain that
    // kept no text, the blocks found again in the file as they come (then
    // OccurrenceText stays empty). Throws what reading the file throws.
    void ForEachOccurrence(const std::function<void(std::string_view blocks)>& each) const;
    // Whether those blocks are valid UTF-8 as a whole, read so unless the
    // document's text is Windows-1252 (DocIsAnsi).
    bool OccurrencesAreUtf8() const;

    // AppDir + "rawdoc.txt".
    std::string RawDocPath() const;

    // The scan sequence of both front ends: FileTooLarge := false, scan the
    // document, and build the word lists unless the text is too large (then
    // both lists are empty). A path at which nothing or a folder exists
    // changes nothing else. Throws EFOpenError (also for a FIFO or a device),
    // EFCreateError (rawdoc.txt with TScratch::File) and EReadError.
    void RunScan(const std::string& path, TScratch scratch);

    // The same for a document held in memory (standard input). name is what
    // error messages call it ("-") and becomes DocPath; ext (".txt", ".html",
    // ".rtf", or "" for plain text) chooses the route as a file name's
    // extension would.
    void RunScanBytes(std::string bytes, const std::string& name, const std::string& ext, TScratch scratch);

    // The first half of RunScan(path, TScratch::File), without resetting
    // FileTooLarge: reads the document at path, extracts its plain text (RTF,
    // HTML body, .docx, .odt, .epub, Markdown, PDF or plain text), writes
    // rawdoc.txt and fills Stats. A path at which nothing or a folder exists
    // changes nothing. Throws EFOpenError / EFCreateError / EReadError,
    // EDamagedDocument for a damaged or hostile document and ENotTextDocument
    // for a binary file of no known format.
    void ScanDocument(const std::string& path);

    // Fills WordsAtoZ and WordsByFrequency from rawdoc.txt. Throws
    // EFOpenError when rawdoc.txt cannot be read; the lists then keep their
    // previous contents.
    void BuildWordLists();

    // The text of the last scan with TScratch::Memory, as rawdoc.txt would
    // hold it; empty after a scan with TScratch::File or TScratch::None.
    std::string_view KeptText() const { return keptPieces_.empty() ? std::string_view(keptText_) : keptPieces_; }

    // Sets OccurrenceText to the blocks of the lines of the last scan's text
    // that hold word, at most limit blocks: after a scan with TScratch::Memory
    // from the text kept in memory, after one with TScratch::None from no
    // text, otherwise from rawdoc.txt. Without rawdoc.txt the text stays
    // empty. keepGoing, when given, is asked now and then; its false stops
    // the search with an empty text, and the answer is false.
    bool FindOccurrences(const std::string& word, int64_t limit, const std::function<bool()>& keepGoing = {});

  private:
    // The standard analysis of the structured text the scan just kept, when
    // asked for.
    void AnalyseStandardText();
    // A scan goes in four steps. The plan decides where the text comes from
    // (a plain text file in pieces, the whole file, the bytes in memory, a
    // reader) and refuses a document of no known format; the extraction
    // makes the text and its statistics, and changes nothing here (it is
    // const); the commit makes them the analysis' results; the count adds
    // the word lists and the sentences. A document that is refused or
    // cannot be read thus leaves the previous results as they were.
    struct TScanPlan;
    struct TExtracted;

    void Scan(const std::string& name, const std::string& ext, std::string* bytes, TScratch scratch, bool buildLists);
    void ScanUnguarded(const std::string& name, const std::string& ext, std::string* bytes, TScratch scratch,
                       bool buildLists);
    TScanPlan PlanScan(const std::string& name, const std::string& ext, const TReadFile* file, std::string* bytes,
                       TScratch scratch, bool buildLists) const;
    TExtracted Extract(const TScanPlan& plan, std::string workingMemory) const;
    TExtracted ExtractInPieces(const TScanPlan& plan) const;
    TExtracted ExtractWhole(const TScanPlan& plan, std::string workingMemory) const;
    void Commit(const TScanPlan& plan, TExtracted& found);
    void KeepText(const TScanPlan& plan, TExtracted& found);
    void Count(const TScanPlan& plan, TExtracted& found);

    TScratch scratch_ = TScratch::File;  // where the last scan kept its text
    std::string keptText_;               // that text, as rawdoc.txt would hold it, with TScratch::Memory
    TLargeText keptPieces_;              // or that text as a plain text file's pieces gave it
    // The standard analysis that the last scan made as it read the text.
    std::optional<TStandardAnalysis> streamedStandard_;
    bool streamedAnsi_ = false;  // its text was read as Windows-1252
    // The last scan read a plain text file in pieces for TScratch::FileAgain:
    // the occurrence search reads it again, for this word and limit.
    bool occurrencesInFile_ = false;
    std::string occurrenceWord_;
    int64_t occurrenceLimit_ = 0;
};

}  // namespace veltrana
