#include "analysis/document.h"

#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <memory>
#include <new>

#include "base/encoding.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "base/text_search.h"
#include "readers/document_route.h"
#include "readers/html_structure.h"
#include "readers/html_to_text.h"
#include "readers/plain_structure.h"
#include "readers/rtf_to_text.h"
#include "scan/occurrences.h"
#include "scan/plain_pass.h"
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

std::string ReadDocumentStream(std::istream& in, const std::string& name, const std::string& ext, uint64_t limit) {
    std::string bytes;
    char buffer[1 << 16];
    bool headJudged = false;
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > limit) throw EReadError::TooLarge(name, bytes.size());
        if (!headJudged && bytes.size() >= kRouteHeadSize) {
            headJudged = true;
            if (ChooseRoute(std::string_view(bytes).substr(0, kRouteHeadSize), AsciiLowerCase(ext)) ==
                TDocumentRoute::Binary)
                throw ENotTextDocument(name);
        }
    }
    return bytes;
}

std::string ReadDocumentStream(std::istream& in, const std::string& name, const std::string& ext) {
    return ReadDocumentStream(in, name, ext, MaxDocumentSize());
}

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
    AnalyseStandardText();
}

void TAnalysis::RunScanBytes(std::string bytes, const std::string& name, const std::string& ext, TScratch scratch) {
    FileTooLarge = false;
    Scan(name, ext, &bytes, scratch, true);
    AnalyseStandardText();
}

void TAnalysis::AnalyseStandardText() {
    Standard.reset();
    std::optional<TStandardAnalysis> streamed;
    streamed.swap(streamedStandard_);
    if (!WantStandard) return;
    if (streamed) {
        // Made as the text was read: no structured text was kept.
        Standard = std::move(streamed);
        Structured.reset();
        return;
    }
    // The scan kept the structured text from its reading of the document.
    Standard = AnalyseStandard(Structured ? *Structured : TStructuredText{}, StandardOptions);
    if (!WantStructured) Structured.reset();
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

// How the text of a document is made.
enum class TTextSource {
    PlainInPieces,  // a plain text file counted as it is read
    Plain,          // plain text read whole
    Html,           // read as plain text, then its body converted
    RtfExtension,   // an .rtf document: RTF when it starts like RTF, else plain text
    Reader,         // a reader's Windows-1252 text (.docx, .odt, .epub, Markdown, PDF)
};

struct TAnalysis::TScanPlan {
    const std::string& Name;          // the path, or what messages call the bytes
    std::string Ext;                  // lower case, dot included
    const TReadFile* File = nullptr;  // the document opened, unless it is held in memory
    std::string* Bytes = nullptr;     // or its bytes, used up by the scan
    TScratch Scratch = TScratch::File;
    bool BuildLists = false;
    bool Sentences = false;   // the sentence pass runs beside the word lists
    bool Structured = false;  // the structured text is kept
    // The standard analysis is made as the text is read, from blocks that
    // are not kept (with TTextSource::PlainInPieces).
    bool StreamStandard = false;
    bool OccurrencesInFile = false;  // the occurrence search reads the file again
    TDocumentRoute Route = TDocumentRoute::Plain;
    TTextSource Source = TTextSource::Plain;
};

// What the extraction found, not yet the analysis' own.
struct TAnalysis::TExtracted {
    // The text as the scan reads it, and, when the word lists or the kept
    // text need it, as rawdoc.txt holds it. Empty when read in pieces.
    std::string Text;
    TLargeText Pieces;                // the text kept as the pieces came
    std::optional<TWordCount> Words;  // the words counted as the pieces came
    TStatistics Stats;
    bool Ansi = false;                          // Windows-1252 as a reader wrote it
    bool TooLarge = false;                      // longer than kMaxWordListText
    bool Empty = false;                         // no text at all: nothing to count
    TStructuredText Structured;                 // its warnings always, its blocks when the plan keeps them
    std::optional<TStandardAnalysis> Standard;  // made as the text was read
    bool StandardAnsi = false;                  // from its text read as Windows-1252
};

void TAnalysis::ScanUnguarded(const std::string& name, const std::string& ext, std::string* bytes, TScratch scratch,
                              bool buildLists) {
    // The document is opened once, and all that reads it reads it here.
    std::optional<TReadFile> file;
    if (!bytes) file.emplace(name);
    const TScanPlan plan = PlanScan(name, ext, file ? &*file : nullptr, bytes, scratch, buildLists);
    // The memory of the working text goes to the extraction; the commit
    // brings it back.
    std::string workingMemory;
    workingMemory.swap(DocText);
    TExtracted found = Extract(plan, std::move(workingMemory));
    Commit(plan, found);
    if (plan.BuildLists) Count(plan, found);
    // The working text is empty after a scan; its memory stays for the next.
    DocText.clear();
}

TAnalysis::TScanPlan TAnalysis::PlanScan(const std::string& name, const std::string& ext, const TReadFile* file,
                                         std::string* bytes, TScratch scratch, bool buildLists) const {
    TScanPlan plan{name, AsciiLowerCase(ext), file, bytes, scratch, buildLists};
    plan.Route =
        file ? ChooseRoute(*file, plan.Ext) : ChooseRoute(std::string_view(*bytes).substr(0, kRouteHeadSize), plan.Ext);
    if (plan.Route == TDocumentRoute::Binary) throw ENotTextDocument(name);
    if (plan.Route == TDocumentRoute::Locked) throw ELockedDocument(name);
    plan.Sentences = WantSentences && buildLists && scratch != TScratch::None;
    plan.Structured = WantStructured || (WantStandard && buildLists);
    plan.StreamStandard = WantStandard && buildLists && !WantStructured && !StandardKeepsText;
    const bool fileAgain = scratch == TScratch::FileAgain;
    if (fileAgain) plan.Scratch = TScratch::Memory;
    if (IsReaderRoute(plan.Route)) {
        plan.Source = TTextSource::Reader;
    } else if (plan.Ext == ".rtf") {
        // Only a document that starts like RTF is read as RTF; every other
        // one, also an .rtf file that is not RTF, is read as plain text.
        plan.Source = TTextSource::RtfExtension;
    } else if (plan.Route == TDocumentRoute::Html) {
        plan.Source = TTextSource::Html;
    } else if (file && buildLists && scratch != TScratch::File && !plan.Sentences &&
               (!plan.Structured || plan.StreamStandard)) {
        // A plain text file is counted as it is read, and kept, when asked
        // for, as it comes; so is its standard analysis made when only its
        // numbers are wanted. When the sentences are wanted the whole text
        // is read first, so that their pass can run beside the word
        // counting.
        plan.Source = TTextSource::PlainInPieces;
        if (fileAgain) {
            plan.Scratch = TScratch::None;
            plan.OccurrencesInFile = true;
        }
    }
    return plan;
}

TAnalysis::TExtracted TAnalysis::Extract(const TScanPlan& plan, std::string workingMemory) const {
    if (plan.Source == TTextSource::PlainInPieces) {
        TExtracted found = ExtractInPieces(plan);
        found.Text.swap(workingMemory);
        return found;
    }
    return ExtractWhole(plan, std::move(workingMemory));
}

namespace {

// The standard analysis of a plain text as its pieces come: the blocks of
// its structure go to the analysis as they end.
struct TPieceAnalysis {
    TPieceAnalysis(const TStandardOptions& options, bool ansi) : Standard(options), Structure(Blocks, ansi) {
        Blocks.SetSink([this](TTextBlock&& block) { Standard.Add(std::move(block)); });
    }

    TStandardStream Standard;
    TBlockBuilder Blocks;
    TPlainStructureStream Structure;
};

}  // namespace

// The pass over a plain text file read in pieces: the same statistics and
// word counts as the scan of the whole text, and with TScratch::Memory the
// same text kept, as rawdoc.txt would hold it.
TAnalysis::TExtracted TAnalysis::ExtractInPieces(const TScanPlan& plan) const {
    TExtracted found;
    std::unique_ptr<TPieceAnalysis> standard;
    bool utf8 = true;
    std::function<void(std::string_view)> piece;
    if (plan.StreamStandard) {
        standard = std::make_unique<TPieceAnalysis>(StandardOptions, false);
        piece = [&](std::string_view text) { utf8 = utf8 && standard->Structure.Add(text); };
    }
    TPlainPass pass = PassPlainFile(*plan.File, IsLBSentence, kMaxWordListText - kTail.size(), std::max(1u, Threads),
                                    plan.Scratch == TScratch::Memory ? &found.Pieces : nullptr, piece);
    if (standard) {
        if (!(utf8 && standard->Structure.Finish())) {
            // Not UTF-8: the text is read again, as Windows-1252 from its
            // first line.
            standard.reset();
            standard = std::make_unique<TPieceAnalysis>(StandardOptions, true);
            plan.File->ReadPieces(0, UINT64_MAX, [&](std::string_view text) { standard->Structure.Add(text); });
            standard->Structure.Finish();
            found.StandardAnsi = true;
        }
        found.Standard = standard->Standard.Finish();
    }
    // The scan's tail and the break of saving.
    if (!found.Pieces.empty()) found.Pieces.append(kTail).append("\r\n");
    found.Empty = pass.TextSize == 0;
    found.Stats = found.Empty ? ResetStats() : RateCounts(pass.Counts);
    found.TooLarge = pass.TextSize + kTail.size() > kMaxWordListText;
    found.Words = std::move(pass.Words);
    return found;
}

namespace {

// Puts the document's text into text, by the source the plan chose, and
// says whether it came from a reader that writes Windows-1252 (RTF and the
// office, e-book, Markdown and PDF readers). Plain text ends every line in
// CR LF, a missing last break included, and keeps room for the tail.
bool ReadText(TTextSource source, TDocumentRoute route, const TReadFile* file, std::string* bytes,
              const std::string& name, const std::function<bool()>& keepReading, std::string& text, bool withBlocks,
              TStructuredText& structured) {
    text.clear();
    if (source == TTextSource::Reader) {
        std::string whole;
        if (file) file->ReadBytesInto(whole);
        TReaderResult read = ReadDocument(route, file ? whole : *bytes, name, withBlocks, keepReading);
        text = std::move(read.Text);
        structured = std::move(read.Structured);
        return true;
    }
    if (source == TTextSource::RtfExtension) {
        std::string raw;
        if (bytes) {
            raw.swap(*bytes);
        } else {
            file->ReadBytesInto(raw);
        }
        if (LooksLikeRtf(raw)) {
            text = RtfToText(raw);
            if (withBlocks) structured = ReaderLinesStructure(RtfToUtf8Text(raw));
            return true;
        }
        text = NormalizeLineBreaks(raw);
        return false;
    }
    if (bytes) {
        text.swap(*bytes);
        NormalizeLineBreaksInPlace(text);
    } else {
        file->ReadNormalizedInto(text, kTail.size());
    }
    return false;
}

}  // namespace

// The whole text of the document and its statistics.
TAnalysis::TExtracted TAnalysis::ExtractWhole(const TScanPlan& plan, std::string workingMemory) const {
    TExtracted found;
    found.Text.swap(workingMemory);
    found.Ansi = ReadText(plan.Source, plan.Route, plan.File, plan.Bytes, plan.Name, KeepReading, found.Text,
                          plan.Structured, found.Structured);
    // The structured text of HTML and plain text, from the text just read
    // (the readers of the other formats gave theirs).
    if (plan.Structured && !found.Ansi)
        found.Structured =
            plan.Source == TTextSource::Html ? HtmlStructure(found.Text, plan.Name) : PlainTextStructure(found.Text);
    if (!found.Ansi && found.Text.empty()) {
        // An empty document leaves no trace of the previous one: empty
        // statistics, an empty scratch text and no word lists.
        found.Empty = true;
        found.Stats = ResetStats();
        return found;
    }
    // RTF text and the readers' text get the tail as well: it ends the last
    // line, or forms a line of its own when the text ended in a line break.
    found.Text += kTail;
    if (plan.Source == TTextSource::Html) {
        found.Text = CutHtmlBody(found.Text);
        HtmlToText(found.Text);
    }
    found.TooLarge = found.Text.size() > kMaxWordListText;
    // A text too short to scan gets empty statistics rather than those of
    // the previous document.
    found.Stats = found.Text.size() > 3 ? ScanStatistics(std::string_view(found.Text), IsLBSentence) : ResetStats();
    if (plan.BuildLists || plan.Scratch == TScratch::Memory) {
        // From here on the text is what rawdoc.txt holds, so the word lists
        // and the occurrence search see the same lines from memory as from
        // the file. Plain text read from a file has its breaks as CR LF
        // already and needs only the last one.
        if (plan.Source == TTextSource::Plain && plan.File) {
            found.Text += "\r\n";
        } else {
            NormalizeLineBreaksInPlace(found.Text);
        }
    }
    return found;
}

void TAnalysis::Commit(const TScanPlan& plan, TExtracted& found) {
    // The scratch file first: when it cannot be written, nothing else has
    // changed. It holds the text with every line ended in CR LF.
    if (plan.Scratch == TScratch::File) SaveText(RawDocPath(), found.Text);
    DocExt = plan.Ext;
    DocPath = plan.Name;
    DocIsAnsi = found.Ansi;
    Warnings = found.Structured.Warnings;
    Structured.reset();
    if (plan.Structured) Structured = std::move(found.Structured);
    Stats = found.Stats;
    streamedStandard_ = std::move(found.Standard);
    streamedAnsi_ = found.StandardAnsi;
    if (found.TooLarge) FileTooLarge = true;
    Sentences.reset();
    KeepText(plan, found);
}

// Keeps the text where the occurrence search reads it: in memory with
// TScratch::Memory, else nowhere. The text stays the working text until
// the count; the memory of the text kept before becomes the working memory
// of the next scan.
void TAnalysis::KeepText(const TScanPlan& plan, TExtracted& found) {
    scratch_ = plan.Scratch;
    occurrencesInFile_ = plan.OccurrencesInFile;
    keptPieces_.swap(found.Pieces);
    TLargeText().swap(found.Pieces);
    if (plan.Source == TTextSource::PlainInPieces) {
        std::string().swap(keptText_);
    } else if (plan.Scratch == TScratch::Memory) {
        keptText_.swap(found.Text);
    } else {
        keptText_.clear();
    }
    DocText.swap(found.Text);
}

// The word lists of the committed text, unless it is too large, and its
// sentences when wanted.
void TAnalysis::Count(const TScanPlan& plan, TExtracted& found) {
    const std::string_view text = plan.Scratch == TScratch::Memory ? KeptText() : std::string_view(DocText);
    // The sentence pass reads the text on a thread of its own beside the
    // word lists, which leave the text as it is; the future waits for it
    // also when the word lists fail. Without a thread to spare it runs when
    // asked for.
    std::future<TSentenceAnalysis> sentences;
    if (plan.Sentences) {
        sentences = std::async(std::launch::async | std::launch::deferred,
                               [text, isLBSentence = IsLBSentence] { return AnalyseSentences(text, isLBSentence); });
    }
    if (FileTooLarge || found.Empty) {
        WordsAtoZ.clear();
        WordsByFrequency.clear();
    } else {
        TWordLists lists = found.Words ? found.Words->Lists() : MakeWordLists(text);
        WordsAtoZ = std::move(lists.WordsAtoZ);
        WordsByFrequency = std::move(lists.WordsByFrequency);
    }
    if (sentences.valid()) Sentences = sentences.get();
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

void TAnalysis::ForEachOccurrence(const std::function<void(std::string_view blocks)>& each) const {
    if (!occurrencesInFile_) {
        if (!OccurrenceText.empty()) each(OccurrenceText);
        return;
    }
    // The lines as the scan read them, which TScratch::Memory would have kept.
    TOccurrenceStream search(occurrenceWord_, occurrenceLimit_, each);
    TReadFile(DocPath).ReadPieces(0, UINT64_MAX, [&](std::string_view lines) { search.AddLines(lines); });
}

bool TAnalysis::OccurrencesAreUtf8() const {
    if (DocIsAnsi) return false;
    if (!occurrencesInFile_) return IsValidUtf8(OccurrenceText);
    bool utf8 = true;
    ForEachOccurrence([&](std::string_view blocks) { utf8 = utf8 && IsValidUtf8(blocks); });
    return utf8;
}

void TAnalysis::ForEachStandardSentence(
    const std::function<void(const TTextBlock&, const TStandardSentence&)>& each) const {
    if (!Standard) return;
    if (Standard->HasText) {
        for (const TStandardSentence& s : Standard->Sentences) each(Standard->Text.Blocks[s.Block], s);
        return;
    }
    // The same pieces, blocks and sentences as the scan's.
    TReadFile file(DocPath);
    TSentenceStream sentences(Standard->Language, StandardOptions, each);
    TBlockBuilder blocks;
    blocks.SetSink([&](TTextBlock&& block) { sentences.Add(std::move(block)); });
    TPlainStructureStream structure(blocks, streamedAnsi_);
    file.ReadPieces(0, UINT64_MAX, [&](std::string_view piece) { structure.Add(piece); });
    structure.Finish();
    sentences.Finish();
}

bool TAnalysis::FindOccurrences(const std::string& word, int64_t limit, const std::function<bool()>& keepGoing) {
    OccurrenceText.clear();
    if (occurrencesInFile_) {
        // Found as they are written (ForEachOccurrence).
        occurrenceWord_ = word;
        occurrenceLimit_ = limit;
        return true;
    }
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
