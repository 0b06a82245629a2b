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

// The largest document that is read: the machine's memory.
uint64_t MaxDocumentSize();

// A document opened once for reading and handed to whatever reads it: its
// head, the whole of it, its normalised text, or that text in pieces. Every
// read gives its offset, so a read of the head leaves a later whole read
// unchanged, and several threads may read parts at once. Closed when it goes
// out of scope, also when an error leaves a read. A failed read gives
// EFOpenError naming the path.
class TReadFile {
  public:
    // Opens path when it is a regular file. The open does not block, so a
    // FIFO without a writer is refused like a device or a folder. Throws
    // EFOpenError.
    explicit TReadFile(std::string path);
    ~TReadFile();
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;

    const std::string& Path() const { return path_; }

    // The file's size when it was opened.
    uint64_t Size() const { return size_; }

    // A file larger than the machine's memory gives EReadError with its size.
    void CheckFitsInMemory() const;

    // The first size bytes (all of the file when it is shorter). Throws
    // EReadError for a file larger than the machine's memory.
    std::string Prefix(size_t size) const;

    // The whole file as bytes, into the memory that bytes holds already,
    // with room for the few bytes a scan appends.
    void ReadBytesInto(std::string& bytes) const;
    std::string ReadBytes() const;

    // NormalizeLineBreaks of the file's bytes, read in pieces so that only
    // the result takes memory of the file's size, into the memory that out
    // holds already; room more bytes are reserved for the caller to append.
    void ReadNormalizedInto(std::string& out, size_t room = 0) const;

    // The offset right after the first LF in [from, from + within), or 0
    // when there is none there.
    uint64_t LineStartAfter(uint64_t from, uint64_t within) const;

    // Reads the bytes from offset from to offset to (or to the end of the
    // file, if that comes first) through one small buffer, and hands their
    // text, normalised as NormalizeLineBreaks makes it, to piece in runs of
    // whole lines: each run ends in CR LF, the last one too. The text ends
    // at its first NUL; the answer is then true. For a pass that needs no
    // copy of the whole text.
    template <typename Fn>
    bool ReadPieces(uint64_t from, uint64_t to, Fn&& piece) const {
        return ReadPiecesTo(
            from, to, [](void* fn, std::string_view text) { (*static_cast<Fn*>(fn))(text); }, &piece);
    }

    // The file's bytes as they are, to piece in runs of at most 64 KiB, cut
    // anywhere (inside a line, a character or a CR LF).
    template <typename Fn>
    void ReadBytePieces(Fn&& piece) const {
        ReadBytesTo([](void* fn, std::string_view bytes) { (*static_cast<Fn*>(fn))(bytes); }, &piece);
    }

  private:
    void ReadBytesTo(void (*call)(void*, std::string_view), void* fn) const;
    // pread() that retries after a signal; 0 at the end of the file.
    size_t ReadAt(char* buffer, size_t size, uint64_t offset) const;
    // Makes room for bytes bytes of the file in text; a file larger than
    // the machine's memory, or a reservation that the allocator refuses,
    // gives EReadError with the file's size.
    void Reserve(std::string& text, uint64_t bytes) const;
    bool ReadPiecesTo(uint64_t from, uint64_t to, void (*call)(void*, std::string_view), void* fn) const;

    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

// The size of the regular file at path. Throws EFOpenError, with the cause,
// unless path names a regular file (one stat, nothing opened): a pipe or a
// device is refused without being touched. A file that then cannot be opened
// gives EFOpenError with its cause when it is read.
uint64_t CheckReadableFile(const std::string& path);

// Whole file as bytes. Throws EFOpenError when the file cannot be read.
std::string ReadFileBytes(const std::string& path);

// The same into bytes, reusing the memory that bytes holds already.
void ReadFileBytesInto(const std::string& path, std::string& bytes);

// NormalizeLineBreaks of the file's bytes, as TReadFile::ReadNormalizedInto
// reads them. Throws EFOpenError when the file cannot be read.
std::string ReadFileNormalized(const std::string& path, size_t room = 0);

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
