#include "base/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

#include "base/errors.h"
#include "base/huge_pages.h"

namespace veltrana {

namespace {

constexpr size_t kReadPiece = 256 * 1024;

// The pieces of a pass: small enough that a piece and its normalised text
// stay in the processor's cache while the pass reads them.
constexpr size_t kPassPiece = 64 * 1024;

// The bytes reserved beyond the file's size for what a scan appends.
constexpr size_t kAppendRoom = 16;

}  // namespace

uint64_t MaxDocumentSize() {
    // Asked once: sysconf makes a system call each time, twice per document.
    static const uint64_t memory = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
        return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }();
    return memory;
}

TReadFile::TReadFile(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) throw EFOpenError(path_, ErrnoText(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        ::close(fd_);
        throw EFOpenError(path_, ErrnoText(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw EFOpenError(path_, kNotRegularFile);
    }
    size_ = static_cast<uint64_t>(st.st_size > 0 ? st.st_size : 0);
}

TReadFile::~TReadFile() {
    ::close(fd_);
}

void TReadFile::CheckFitsInMemory() const {
    if (size_ > MaxDocumentSize()) throw EReadError::TooLarge(path_, size_);
}

size_t TReadFile::ReadAt(char* buffer, size_t size, uint64_t offset) const {
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) throw EFOpenError(path_, ErrnoText(errno));
    }
}

void TReadFile::Reserve(std::string& text, uint64_t bytes) const {
    CheckFitsInMemory();
    if (bytes > text.max_size()) throw EReadError::TooLarge(path_, size_);
    try {
        text.reserve(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
        throw EReadError::TooLarge(path_, size_);
    }
    PrepareLargeBuffer(text.data(), text.capacity());
}

std::string TReadFile::Prefix(size_t size) const {
    CheckFitsInMemory();
    std::string prefix(size, '\0');
    size_t got = 0;
    while (got < size) {
        const size_t piece = ReadAt(prefix.data() + got, size - got, got);
        if (piece == 0) break;
        got += piece;
    }
    prefix.resize(got);
    return prefix;
}

void TReadFile::ReadBytesInto(std::string& bytes) const {
    // Read straight into the string; a file that grows meanwhile is read on
    // until its end.
    Reserve(bytes, size_ + kAppendRoom);
    bytes.resize(size_ > 0 ? static_cast<size_t>(size_) + kAppendRoom : kReadPiece);
    size_t size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(bytes.size() * 2);
        const size_t got = ReadAt(bytes.data() + size, bytes.size() - size, size);
        if (got == 0) break;
        size += got;
    }
    bytes.resize(size);
}

std::string TReadFile::ReadBytes() const {
    std::string bytes;
    ReadBytesInto(bytes);
    return bytes;
}

void TReadFile::ReadNormalizedInto(std::string& out, size_t room) const {
    out.clear();
    Reserve(out, size_ + size_ / 32 + 2 + room);
    TLineBreakNormalizer normalizer(out);
    // The file comes in pieces through one small buffer, so only the
    // normalised text takes memory of the file's size.
    std::unique_ptr<char[]> buffer(new char[kReadPiece]);
    for (uint64_t at = 0;;) {
        const size_t got = ReadAt(buffer.get(), kReadPiece, at);
        if (got == 0 || !normalizer.Feed(std::string_view(buffer.get(), got))) break;
        at += got;
    }
    normalizer.Finish();
}

uint64_t TReadFile::LineStartAfter(uint64_t from, uint64_t within) const {
    std::unique_ptr<char[]> buffer(new char[kPassPiece]);
    for (uint64_t at = from; at < from + within;) {
        const size_t got = ReadAt(buffer.get(), std::min<uint64_t>(kPassPiece, from + within - at), at);
        if (got == 0) break;
        if (const void* lf = std::memchr(buffer.get(), '\n', got))
            return at + static_cast<uint64_t>(static_cast<const char*>(lf) - buffer.get()) + 1;
        at += got;
    }
    return 0;
}

bool TReadFile::ReadPiecesTo(uint64_t from, uint64_t to, void (*call)(void*, std::string_view), void* fn) const {
    std::unique_ptr<char[]> buffer(new char[kPassPiece]);
    std::string text;
    text.reserve(2 * kPassPiece + 2);
    TLineBreakNormalizer normalizer(text);
    bool ended = false;
    for (uint64_t at = from; at < to && !ended;) {
        const size_t got = ReadAt(buffer.get(), std::min<uint64_t>(kPassPiece, to - at), at);
        if (got == 0) break;
        at += got;
        ended = !normalizer.Feed(std::string_view(buffer.get(), got));
        // The whole lines go; the start of a line without its break waits
        // for the rest.
        const size_t whole = text.rfind('\n') + 1;  // 0 when there is no LF
        if (whole > 0) {
            call(fn, std::string_view(text).substr(0, whole));
            text.erase(0, whole);
        }
    }
    normalizer.Finish();
    if (!text.empty()) call(fn, text);
    return ended;
}

void TReadFile::ReadBytesTo(void (*call)(void*, std::string_view), void* fn) const {
    std::unique_ptr<char[]> buffer(new char[kPassPiece]);
    for (uint64_t at = 0;;) {
        const size_t got = ReadAt(buffer.get(), kPassPiece, at);
        if (got == 0) return;
        at += got;
        call(fn, std::string_view(buffer.get(), got));
    }
}

uint64_t CheckReadableFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw EFOpenError(path, ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) throw EFOpenError(path, kNotRegularFile);
    return static_cast<uint64_t>(st.st_size > 0 ? st.st_size : 0);
}

std::string ReadFileBytes(const std::string& path) {
    return TReadFile(path).ReadBytes();
}

void ReadFileBytesInto(const std::string& path, std::string& bytes) {
    TReadFile(path).ReadBytesInto(bytes);
}

std::string ReadFileNormalized(const std::string& path, size_t room) {
    std::string out;
    TReadFile(path).ReadNormalizedInto(out, room);
    return out;
}

TLineList LoadLines(const std::string& path) {
    return SplitLines(ReadFileBytes(path));
}

namespace {

void WriteFileAtomic(const std::string& path, std::initializer_list<std::string_view> parts) {
    // The temporary file sits beside the target so the rename stays on one
    // file system and replaces the target in one step.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw EFCreateError(path, ErrnoText(errno));
    bool ok = true;
    int error = 0;
    for (std::string_view part : parts) {
        const char* p = part.data();
        size_t left = part.size();
        while (ok && left > 0) {
            const ssize_t written = ::write(fd, p, left);
            if (written < 0) {
                if (errno == EINTR) continue;
                error = errno;
                ok = false;
            } else {
                p += written;
                left -= static_cast<size_t>(written);
            }
        }
    }
    // The file keeps the mode 0600 that mkstemp gave it: the text extracted
    // from a private document is no one else's to read.
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        std::remove(temp.c_str());
        throw EFCreateError(path, ErrnoText(error));
    }
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
    WriteFileAtomic(path, {bytes});
}

void SaveText(const std::string& path, std::string_view text) {
    if (!HasOnlyCrLfBreaks(text)) {
        WriteFileAtomic(path, {NormalizeLineBreaks(text)});
    } else if (text.empty() || text.back() == '\n') {
        WriteFileAtomic(path, {text});
    } else {
        WriteFileAtomic(path, {text, "\r\n"});
    }
}

void SaveLines(const std::string& path, const TLineList& lines) {
    WriteFileAtomic(path, JoinLines(lines));
}

}  // namespace veltrana
