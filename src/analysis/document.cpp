#include "analysis/document.h"

#include "analysis/errors.h"
#include "analysis/html_to_text.h"
#include "analysis/line_list.h"
#include "analysis/occurrences.h"
#include "analysis/rtf_to_text.h"
#include "analysis/text_search.h"
#include "analysis/word_lists.h"

namespace veltrana {

namespace {

constexpr std::string_view kTail = "          ";  // ten spaces of look-ahead room for the scan

}  // namespace

TAnalysis::TAnalysis(std::string appDir) : AppDir(std::move(appDir)) {
    if (AppDir.empty() || AppDir.back() != '/') AppDir += '/';
}

std::string TAnalysis::RawDocPath() const {
    return AppDir + "rawdoc.txt";
}

void TAnalysis::ScanDocument(const std::string& path) {
    if (!FileExists(path)) return;
    DocExt = AsciiLowerCase(ExtractFileExt(path));

    // Only a file that starts like RTF is read as RTF; every other file,
    // also an .rtf file that is not RTF, is read as plain text: every line
    // ends in CR LF, a missing last break included.
    bool rtf = false;
    if (DocExt == ".rtf") {
        const std::string bytes = ReadFileBytes(path);
        rtf = LooksLikeRtf(bytes);
        DocText = rtf ? RtfToText(bytes) : NormalizeLineBreaks(bytes);
    } else {
        DocText = ReadFileNormalized(path, kTail.size());
    }
    DocPath = path;
    DocIsAnsi = rtf;
    if (!rtf && DocText.empty()) {
        // An empty document leaves no trace of the previous one: empty
        // statistics and an empty scratch file.
        Stats = ResetStats();
        WriteFileAtomic(RawDocPath(), "");
        return;
    }
    // RTF text gets the tail as well: it ends the last line, or forms a line
    // of its own when the text ended in a line break.
    DocText += kTail;

    if (DocExt == ".htm" || DocExt == ".html") {
        DocText = CutHtmlBody(DocText);
        HtmlToText(DocText);
    }

    if (DocText.size() > kMaxWordListText) FileTooLarge = true;

    SaveText(RawDocPath(), DocText);

    if (DocText.size() > 3) {
        Stats = ScanStatistics(DocText, IsLBSentence);
    } else {
        // Too short to scan: the statistics must not stay those of the
        // previous document.
        Stats = ResetStats();
        DocText.clear();
    }
}

void TAnalysis::BuildWordLists() {
    // The scratch file is read into the memory of the working text, which
    // the scan has emptied: a text of the document's size then takes no
    // fresh memory.
    std::string text;
    if (DocText.empty()) text.swap(DocText);
    ReadFileBytesInto(RawDocPath(), text);
    NormalizeLineBreaksInPlace(text);
    TWordLists lists = MakeWordLists(text);
    WordsAtoZ = std::move(lists.WordsAtoZ);
    WordsByFrequency = std::move(lists.WordsByFrequency);
    text.clear();
    if (DocText.empty()) DocText.swap(text);
}

void TAnalysis::FindOccurrences(const std::string& word, int64_t limit) {
    OccurrenceText.clear();
    if (!FileExists(RawDocPath())) return;
    const TLineList lines = LoadLines(RawDocPath());
    if (lines.empty()) return;
    OccurrenceText = FindOccurrencesInLines(lines, word, limit);
}

}  // namespace veltrana
