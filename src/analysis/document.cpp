#include "analysis/document.h"

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <new>

#include "readers/document_route.h"
#include "base/errors.h"
#include "readers/html_to_text.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "scan/occurrences.h"
#include "scan/plain_pass.h"
#include "readers/rtf_to_text.h"
#include "base/text_search.h"
#include "scan/word_lists.h"

namespace veltrana {

namespace {

constexpr std::string_view kTail = "          ";  // ten spaces of look-ahead room for the scan

// Something that is not a folder exists at path: a scan goes on to open it,
// which fails for anything but a regular file.
bool DocumentExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

TAnalysis::TAnalysis(std::string appDir) : AppDir(std::move(appDir)) {
    if (AppDir.empty() || AppDir.back() != '/') AppDir += '/';
}

std::string TAnalysis::RawDocPath() const {
    return AppDir + "rawdoc.txt";
}

void TAnalysis::RunScan(const std::string& path, TScratch scratch) {
    FileTooLarge = false;
    if (!DocumentExists(path)) return;
    Scan(path, ExtractFileExt(path), nullptr, scratch, true);
}

void TAnalysis::RunScanBytes(std::string bytes, const std::string& name, const std::string& ext, TScratch scratch) {
    FileTooLarge = false;
    Scan(name, ext, &bytes, scratch, true);
}

void TAnalysis::ScanDocument(const std::string& path) {
    if (!DocumentExists(path)) return;
    Scan(path, ExtractFileExt(path), nullptr, TScratch::File, false);
}

void TAnalysis::Scan(const std::string& name, const std::string& ext, std::string* bytes, TScratch scratch,
                     bool buildLists) {
    try {
        ScanUnguarded(name, ext, bytes, scratch, buildLists);
    } catch (const std::bad_alloc&) {
        // Give the memory back before the message is made.
        std::string().swap(DocText);
        std::string().swap(keptText_);
        TLargeText().swap(keptPieces_);
        if (bytes) std::string().swap(*bytes);
        throw EReadError::OutOfMemory(name);
    }
}

// Fills DocText with the document's text by the route its extension and
// content choose, and says whether the text came from a reader that writes
// Windows-1252 (RTF and the office, e-book, Markdown and PDF readers).
// bytes, when given, holds the document (and is used up) instead of the file
// at name. readerText is the text of a reader route, extracted already.
bool TAnalysis::ReadDocumentText(const std::string& name, std::string* bytes, std::string* readerText) {
    DocText.clear();
    if (readerText) {
        DocText.swap(*readerText);
        return true;
    }
    // Only a document that starts like RTF is read as RTF; every other one,
    // also an .rtf file that is not RTF, is read as plain text: every line
    // ends in CR LF, a missing last break included. The plain text keeps
    // room for the tail.
    if (DocExt == ".rtf") {
        std::string raw;
        if (bytes) {
            raw.swap(*bytes);
        } else {
            ReadFileBytesInto(name, raw);
        }
        if (LooksLikeRtf(raw)) {
            DocText = RtfToText(raw);
            return true;
        }
        DocText = NormalizeLineBreaks(raw);
        return false;
    }
    if (bytes) {
        DocText.swap(*bytes);
        NormalizeLineBreaksInPlace(DocText);
    } else {
        ReadFileNormalizedInto(name, DocText, kTail.size());
    }
    return false;
}

void TAnalysis::ScanUnguarded(const std::string& name, const std::string& ext, std::string* bytes, TScratch scratch,
                              bool buildLists) {
    // A document that is refused or cannot be read leaves the previous one's
    // results intact: the route is chosen, and a reader's text extracted,
    // before anything changes.
    std::string lowerExt = AsciiLowerCase(ext);
    const std::string fileHead = bytes ? std::string() : ReadFileHead(name);
    const TDocumentRoute route =
        ChooseRoute(bytes ? std::string_view(*bytes).substr(0, kRouteHeadSize) : std::string_view(fileHead), lowerExt);
    if (route == TDocumentRoute::Binary) throw ENotTextDocument(name);
    // A plain text file is counted as it is read, and kept, when asked
    // for, as it comes. When the sentences are wanted the whole text is
    // read first, so that their pass can run beside the word counting.
    const bool keepsText = scratch == TScratch::Memory;
    if (scratch != TScratch::File && !(keepsText && WantSentences) && !bytes && route == TDocumentRoute::Plain &&
        lowerExt != ".rtf" && buildLists) {
        ScanPlainFileInPieces(name, std::move(lowerExt), scratch);
        return;
    }
    std::string readerText;
    const bool reader = IsReaderRoute(route);
    if (reader) readerText = DocumentToText(route, bytes ? std::string_view(*bytes) : ReadFileBytes(name), name);

    DocExt = std::move(lowerExt);
    scratch_ = scratch;
    // The memory of the text kept from the last scan takes this one.
    if (keptText_.capacity() > DocText.capacity()) DocText.swap(keptText_);
    keptText_.clear();
    TLargeText().swap(keptPieces_);

    Sentences.reset();
    const bool ansi = ReadDocumentText(name, bytes, reader ? &readerText : nullptr);
    const bool plainFromFile = !ansi && !bytes && DocExt != ".rtf" && route != TDocumentRoute::Html;
    DocIsAnsi = ansi;
    DocPath = name;
    if (!ansi && DocText.empty()) {
        // An empty document leaves no trace of the previous one: empty
        // statistics, an empty scratch text and no word lists.
        Stats = ResetStats();
        if (scratch == TScratch::File) WriteFileAtomic(RawDocPath(), "");
        if (buildLists) {
            WordsAtoZ.clear();
            WordsByFrequency.clear();
        }
        if (WantSentences && buildLists && scratch != TScratch::None) Sentences = AnalyseSentences("", IsLBSentence);
        return;
    }
    // RTF text and the readers' text get the tail as well: it ends the last
    // line, or forms a line of its own when the text ended in a line break.
    DocText += kTail;

    if (route == TDocumentRoute::Html) {
        DocText = CutHtmlBody(DocText);
        HtmlToText(DocText);
    }

    if (DocText.size() > kMaxWordListText) FileTooLarge = true;

    if (scratch == TScratch::File) SaveText(RawDocPath(), DocText);

    // A text too short to scan gets empty statistics rather than those of
    // the previous document.
    Stats = DocText.size() > 3 ? ScanStatistics(std::string_view(DocText), IsLBSentence) : ResetStats();

    if (buildLists || scratch == TScratch::Memory) {
        // From here on the text is what rawdoc.txt holds, so the word lists
        // and the occurrence search see the same lines from memory as from
        // the file. Plain text read from a file has its breaks as CR LF
        // already and needs only the last one.
        if (plainFromFile) {
            DocText += "\r\n";
        } else {
            NormalizeLineBreaksInPlace(DocText);
        }
        // The sentence pass reads the text on a thread of its own beside the
        // word lists, which leave the text as it is; the future waits for it
        // also when the word lists fail. Without a thread to spare it runs
        // when asked for.
        std::future<TSentenceAnalysis> sentences;
        if (WantSentences && buildLists && scratch != TScratch::None) {
            sentences = std::async(std::launch::async | std::launch::deferred,
                                   [text = std::string_view(DocText), isLBSentence = IsLBSentence] {
                                       return AnalyseSentences(text, isLBSentence);
                                   });
        }
        if (buildLists) {
            if (FileTooLarge) {
                WordsAtoZ.clear();
                WordsByFrequency.clear();
            } else {
                TWordLists lists = MakeWordLists(DocText);
                WordsAtoZ = std::move(lists.WordsAtoZ);
                WordsByFrequency = std::move(lists.WordsByFrequency);
            }
        }
        if (sentences.valid()) Sentences = sentences.get();
        if (scratch == TScratch::Memory) keptText_.swap(DocText);
    }
    // The working text is empty after a scan; its memory stays for the next.
    DocText.clear();
}

// The scan of a plain text file read in pieces: the same statistics and
// word lists as the scan of the whole text, and with TScratch::Memory the
// same text kept.
void TAnalysis::ScanPlainFileInPieces(const std::string& path, std::string lowerExt, TScratch scratch) {
    // The text is kept in memory of its own until the pass has succeeded.
    TLargeText kept;
    TPlainPass pass = PassPlainFile(path, IsLBSentence, kMaxWordListText - kTail.size(), std::max(1u, Threads),
                                    scratch == TScratch::Memory ? &kept : nullptr);
    DocExt = std::move(lowerExt);
    scratch_ = scratch;
    std::string().swap(keptText_);
    // As rawdoc.txt would hold it: the scan's tail and the break of saving.
    if (!kept.empty()) kept.append(kTail).append("\r\n");
    keptPieces_.swap(kept);
    Sentences.reset();
    DocIsAnsi = false;
    DocPath = path;
    WordsAtoZ.clear();
    WordsByFrequency.clear();
    Stats = pass.TextSize == 0 ? ResetStats() : RateCounts(pass.Counts);
    if (pass.TextSize + kTail.size() > kMaxWordListText) FileTooLarge = true;
    if (pass.TextSize > 0 && !FileTooLarge) {
        TWordLists lists = pass.Words.Lists();
        WordsAtoZ = std::move(lists.WordsAtoZ);
        WordsByFrequency = std::move(lists.WordsByFrequency);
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

bool TAnalysis::FindOccurrences(const std::string& word, int64_t limit, const std::function<bool()>& keepGoing) {
    OccurrenceText.clear();
    if (scratch_ == TScratch::None) return true;
    if (scratch_ == TScratch::Memory) {
        bool cancelled = false;
        OccurrenceText = FindOccurrencesInText(KeptText(), word, limit, keepGoing, &cancelled);
        return !cancelled;
    }
    if (!FileExists(RawDocPath())) return true;
    const TLineList lines = LoadLines(RawDocPath());
    if (lines.empty()) return true;
    bool cancelled = false;
    OccurrenceText = FindOccurrencesInLines(lines, word, limit, keepGoing, &cancelled);
    return !cancelled;
}

}  // namespace veltrana
