#include "scan/plain_pass.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "base/file_io.h"

namespace veltrana {

namespace {

// The least share of the file that is worth a thread of its own.
constexpr uint64_t kBytesPerThread = 2 * 1024 * 1024;

// The size of the parts that the threads take in turn.
constexpr uint64_t kPassPartSize = 1024 * 1024;

// How far past the end of a part its split looks for a line start; a file
// with longer lines is not split there.
constexpr uint64_t kSplitSearch = 1024 * 1024;

// The bytes that a caller appends to a kept text: the scan's tail and a
// line break.
constexpr size_t kKeptRoom = 16;

// What one thread found in its part of the file.
struct TPart {
    uint64_t From = 0, To = 0;  // the bytes of the file it reads
    uint64_t TextSize = 0;
    TScanCounts Counts;
    TWordCount Words;
    char First = 0;      // the first byte of its text, when it has one
    bool Ended = false;  // the text ended at a NUL in this part
    std::exception_ptr Error;
};

// The counts of the line feed that ends a piece, which looks at the first
// byte of the next piece.
TScanCounts LineFeedBefore(char next, bool isLBSentence) {
    const char pair[2] = {'\n', next};
    return CountScanPositions(std::string_view(pair, 2), isLBSentence);
}

// Counts the part; its words only while its text is at most wordLimit bytes
// long, and none when countWords is false.
void PassPart(const TReadFile& file, TPart& part, bool isLBSentence, uint64_t wordLimit, bool countWords,
              TLargeText* keep, const std::function<void(std::string_view)>* observer) {
    try {
        if (countWords) part.Words = TWordCount(std::min(std::min(part.To, file.Size()) - part.From, wordLimit));
        bool lineFeedWaits = false;  // the line feed that ended the last piece
        part.Ended = file.ReadPieces(part.From, part.To, [&](std::string_view piece) {
            if (lineFeedWaits) {
                part.Counts += LineFeedBefore(piece.front(), isLBSentence);
            } else {
                part.First = piece.front();
            }
            // Every piece ends in a line feed, which the next piece counts.
            part.Counts += CountScanPositions(piece, isLBSentence);
            lineFeedWaits = true;
            part.TextSize += piece.size();
            if (countWords && part.TextSize <= wordLimit) part.Words.Add(piece);
            if (keep) keep->append(piece);
            if (observer) (*observer)(piece);
        });
    } catch (...) {
        part.Error = std::current_exception();
    }
}

// The words of the text of the file, which a NUL ended after textSize
// bytes.
TWordCount CountWordsUpToNul(const TReadFile& file, uint64_t textSize) {
    TWordCount words(textSize);
    file.ReadPieces(0, UINT64_MAX, [&](std::string_view piece) { words.Add(piece); });
    return words;
}

}  // namespace

TPlainPass PassPlainFile(const TReadFile& file, bool isLBSentence, uint64_t wordLimit, unsigned threads,
                         TLargeText* keep, const std::function<void(std::string_view)>& piece) {
    file.CheckFitsInMemory();
    if (piece) threads = 1;
    if (keep) {
        // Room for the text with its breaks as CR LF; more only when lone
        // breaks are many.
        keep->clear();
        keep->reserve(file.Size() + file.Size() / 16 + kKeptRoom);
        threads = 1;
    }

    // The parts start at line starts, so that no line, and so no word, is
    // split. They are small, and the threads take them one after another:
    // on a busy machine a thread that waits for a core holds up one part,
    // not a share of the file (one part per thread made two threads slower
    // than one on the 8 MB text while neighbours built).
    // A thread for each 2 MiB at most: more cost more than they save (the
    // 4.2 MB text on fifteen threads: the wall time of two, twice their
    // processor time).
    threads = static_cast<unsigned>(std::min<uint64_t>(threads, file.Size() / kBytesPerThread));
    std::vector<TPart> parts(1);
    if (file.Size() >= kParallelPassSize && threads > 1) {
        for (uint64_t at = kPassPartSize; at < file.Size(); at += kPassPartSize) {
            const uint64_t start = file.LineStartAfter(at, kSplitSearch);
            if (start > parts.back().From && start < file.Size()) parts.emplace_back().From = start;
        }
    }
    for (size_t k = 0; k + 1 < parts.size(); ++k) parts[k].To = parts[k + 1].From;
    parts.back().To = UINT64_MAX;

    // Normalising line breaks never shortens a text, so a file larger than
    // wordLimit has a text that is too large for word lists unless a NUL
    // ends it early: no part counts words then, and the rare short text
    // that a NUL ended is counted again, words only. (Half of the pass over
    // a 4.2 MB file on two threads went into word counts thrown away.)
    const bool countWords = file.Size() <= wordLimit;
    std::atomic<size_t> next{0};
    auto passParts = [&] {
        for (size_t k; (k = next.fetch_add(1)) < parts.size();) {
            PassPart(file, parts[k], isLBSentence, wordLimit, countWords, k == 0 ? keep : nullptr,
                     k == 0 && piece ? &piece : nullptr);
        }
    };
    std::vector<std::thread> helpers;
    for (size_t k = 1; k < std::min<size_t>(threads, parts.size()); ++k) helpers.emplace_back(passParts);
    passParts();
    for (std::thread& helper : helpers) helper.join();

    // The parts join in file order up to the first that ended at a NUL; the
    // line feed that ends a part counts with the first byte of the next.
    TPlainPass pass;
    for (size_t k = 0; k < parts.size(); ++k) {
        TPart& part = parts[k];
        if (part.Error) std::rethrow_exception(part.Error);
        if (part.TextSize == 0) break;
        if (k > 0) pass.Counts += LineFeedBefore(part.First, isLBSentence);
        pass.Counts += part.Counts;
        pass.TextSize += part.TextSize;
        if (k == 0) {
            pass.Words = std::move(part.Words);
        } else if (pass.TextSize <= wordLimit) {
            pass.Words.Merge(part.Words);
        }
        if (part.Ended) break;
    }
    if (!countWords && pass.TextSize <= wordLimit) pass.Words = CountWordsUpToNul(file, pass.TextSize);
    return pass;
}

TPlainPass PassPlainFile(const std::string& path, bool isLBSentence, uint64_t wordLimit, unsigned threads,
                         TLargeText* keep) {
    return PassPlainFile(TReadFile(path), isLBSentence, wordLimit, threads, keep);
}

}  // namespace veltrana
