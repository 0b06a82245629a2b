// Reading and writing whole files. Files are read whole or in pieces and
// replaced atomically (a temporary file beside the target, then a rename),
// so a failed write never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/line_breaks.h"

namespace veltrana {

// Files are read only when they are regular files, opened without blocking
// (a FIFO or a device gives EFOpenError). A file that cannot be held in
// memory gives EReadError: larger than the machine's memory, or refused by
// the allocator.

// The first size bytes of a file (all of it when it is shorter), opened as
// ReadFileBytes opens it. Throws EFOpenError, and EReadError for a file
// larger than the machine's memory.
std::string ReadFilePrefix(const std::string& path, size_t size);

// Whole file as bytes. Throws EFOpenError when the file cannot be read.
std::string ReadFileBytes(const std::string& path);

// The same into bytes, reusing the memory that bytes holds already.
void ReadFileBytesInto(const std::string& path, std::string& bytes);

// NormalizeLineBreaks of the file's bytes, read in pieces so that only the
// result takes memory of the file's size; room more bytes are reserved for
// the caller to append. Throws EFOpenError when the file cannot be read.
std::string ReadFileNormalized(const std::string& path, size_t room = 0);

// The same into out, reusing the memory that out holds already.
void ReadFileNormalizedInto(const std::string& path, std::string& out, size_t room = 0);

// A document read as ReadFileNormalized reads it, but in pieces, for a pass
// that needs no copy of the whole text; several threads may read parts of
// it at once.
class TNormalizedFile {
  public:
    // Opens path. Throws EFOpenError, and EReadError for a file larger than
    // the machine's memory.
    explicit TNormalizedFile(const std::string& path);
    ~TNormalizedFile();
    TNormalizedFile(const TNormalizedFile&) = delete;
    TNormalizedFile& operator=(const TNormalizedFile&) = delete;

    // The file's size when it was opened.
    uint64_t Size() const { return size_; }

    // The offset right after the first LF in [from, from + within), or 0
    // when there is none there.
    uint64_t LineStartAfter(uint64_t from, uint64_t within) const;

    // Reads the bytes from offset from to offset to (or to the end of the
    // file, if that comes first) through one small buffer, and hands their
    // text, normalised as NormalizeLineBreaks makes it, to piece in runs of
    // whole lines: each run ends in CR LF, the last one too. The text ends
    // at its first NUL; the answer is then true. Throws EFOpenError when
    // the file cannot be read.
    template <typename Fn>
    bool ReadPieces(uint64_t from, uint64_t to, Fn&& piece) const {
        return ReadPiecesTo(
            from, to, [](void* fn, std::string_view text) { (*static_cast<Fn*>(fn))(text); }, &piece);
    }

  private:
    bool ReadPiecesTo(uint64_t from, uint64_t to, void (*call)(void*, std::string_view), void* fn) const;

    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

// SplitLines(ReadFileBytes(path)).
TLineList LoadLines(const std::string& path);

// Replaces the file with bytes, atomically; the new file is readable and
// writable by its owner only (0600). Throws EFCreateError naming path.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// Replaces the file with the lines of text, each followed by CR LF: the
// line list of text saved, without copying text when its breaks are CR LF.
void SaveText(const std::string& path, std::string_view text);

// WriteFileAtomic(path, JoinLines(lines)).
void SaveLines(const std::string& path, const TLineList& lines);

}  // namespace veltrana
