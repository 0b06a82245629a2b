// The statistics and word counts of a plain text file in one pass over
// pieces of its text, without a copy of the whole text in memory: for a
// caller that needs only the numbers. A large file is split at line starts
// and its parts are counted on several threads at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/file_io.h"
#include "base/huge_pages.h"
#include "scan/statistics.h"
#include "scan/word_lists.h"

namespace veltrana {

struct TPlainPass {
    // The size of the text as TReadFile::ReadNormalizedInto gives it (0 for
    // an empty text); the scan's text is ten bytes longer.
    uint64_t TextSize = 0;
    // The counts of ScanStatistics on that text with the ten-byte tail.
    TScanCounts Counts;
    // The words of the text, unless it is longer than wordLimit.
    TWordCount Words;
};

// Below this file size a pass runs on one thread only, and above it on at
// most one thread per 2 MiB. Measured with --json, paired with -j1 on a
// shared machine: two threads gain nothing up to 6 MB (1.05-1.09 x the time
// of one; a second thread often shares the first one's core), three and
// more do from 8 MB on (0.67 x at 8 MB, 0.53 x at 20 MB, 0.20 x at 200 MB).
inline constexpr uint64_t kParallelPassSize = 6 * 1024 * 1024;

// The pass over the plain text of the file opened. Words are counted only
// while the text is at most wordLimit bytes long. keep, when given, gets the
// text (and the pass then runs on one thread); so does piece, which is
// given the text in its pieces, in order. Throws EReadError for a file
// larger than the machine's memory, EFOpenError when it cannot be read, and
// std::bad_alloc when the text cannot be kept.
TPlainPass PassPlainFile(const TReadFile& file, bool isLBSentence, uint64_t wordLimit, unsigned threads,
                         TLargeText* keep = nullptr, const std::function<void(std::string_view)>& piece = {});

// The same for the file at path, opened as TReadFile opens it.
TPlainPass PassPlainFile(const std::string& path, bool isLBSentence, uint64_t wordLimit, unsigned threads,
                         TLargeText* keep = nullptr);

}  // namespace veltrana
