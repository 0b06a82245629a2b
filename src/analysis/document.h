// The document analysis as the program uses it: one object that holds the
// program-wide values of the analysis (the current document, its statistics,
// its word lists and its occurrence text) and the operations that fill them.
// The application owns one; every test starts from a fresh one.
//
// The extracted text of the last scan lives in the scratch file rawdoc.txt in
// AppDir; the word lists and the occurrence search read it back from there.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/readability.h"

namespace veltrana {

// Texts longer than this many bytes get no word lists.
inline constexpr size_t kMaxWordListText = 2'000'000;

class TAnalysis {
  public:
    // appDir is the folder of the scratch file; a "/" is appended when missing.
    explicit TAnalysis(std::string appDir);

    std::string AppDir;        // ends in "/"
    bool IsLBSentence = true;  // line breaks end sentences

    std::string DocText;        // working text of the current document; empty after a scan
    std::string DocExt;         // extension of the last document, lower case, dot included
    std::string DocPath;        // full path of the document read last
    bool FileTooLarge = false;  // set by a scan whose text exceeds kMaxWordListText
    bool DocIsAnsi = false;     // the extracted text is Windows-1252 as written by a reader, not to be guessed
    TReadibility Stats;         // statistics of the last scan
    std::string WordsAtoZ;
    std::string WordsByFrequency;
    std::string OccurrenceWord;   // the word chosen for the occurrence view
    int64_t OccurrenceCount = 0;  // its count in the word list, the limit of the view
    std::string OccurrenceText;   // the occurrence blocks of the last search

    // AppDir + "rawdoc.txt".
    std::string RawDocPath() const;

    // Reads the document at path, extracts its plain text (RTF, HTML body or
    // plain text), writes rawdoc.txt and fills Stats. A path at which no file
    // exists changes nothing. Throws EFOpenError / EFCreateError.
    void ScanDocument(const std::string& path);

    // Fills WordsAtoZ and WordsByFrequency from rawdoc.txt. Throws
    // EFOpenError when rawdoc.txt cannot be read; the lists then keep their
    // previous contents.
    void BuildWordLists();

    // Sets OccurrenceText to the blocks of the lines of rawdoc.txt that hold
    // word, at most limit blocks. Without rawdoc.txt the text stays empty.
    void FindOccurrences(const std::string& word, int64_t limit);
};

}  // namespace veltrana
