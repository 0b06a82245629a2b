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

#include "base/errors.h"
#include "base/huge_pages.h"

namespace veltrana {

namespace {

constexpr size_t kReadPiece = 256 * 1024;

}  // namespace

namespace {

// Opens path for reading when it is a regular file and sets size to its
// size. The open does not block, so a FIFO without a writer is refused like
// a device or a folder. Throws EFOpenError.
int OpenRegularFile(const std::string& path, uint64_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw EFOpenError(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFOpenError(path);
    }
    size = static_cast<uint64_t>(st.st_size > 0 ? st.st_size : 0);
    return fd;
}

uint64_t PhysicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

// A file larger than the machine's memory gives EReadError with its size.
void CheckFitsInMemory(const std::string& path, uint64_t size) {
    if (size > PhysicalMemory()) throw EReadError::TooLarge(path, size);
}

// A document opened for reading, closed when it goes out of scope, also
// when an error leaves the read.
class TReadFile {
  public:
    // Opens path when it is a regular file. The open does not block, so a
    // FIFO without a writer is refused like a device or a folder. Throws
    // EFOpenError.
    explicit TReadFile(const std::string& path) : path_(path) { fd_ = OpenRegularFile(path, size_); }
    ~TReadFile() { ::close(fd_); }
    TReadFile(const TReadFile&) = delete;
    TReadFile& operator=(const TReadFile&) = delete;

    uint64_t Size() const { return size_; }

    // A file larger than the machine's memory gives EReadError with its size.
    void CheckFits() const { CheckFitsInMemory(path_, size_); }

    // Makes room for bytes bytes of the file in text. A file larger than the
    // machine's memory, or a reservation that the allocator refuses, gives
    // EReadError with the file's size.
    void Reserve(std::string& text, uint64_t bytes) const {
        CheckFits();
        if (bytes > text.max_size()) throw EReadError::TooLarge(path_, size_);
        try {
            text.reserve(static_cast<size_t>(bytes));
        } catch (const std::bad_alloc&) {
            throw EReadError::TooLarge(path_, size_);
        }
        PrepareLargeBuffer(text.data(), text.capacity());
    }

    // read() that retries after a signal; 0 at the end of the file. Throws
    // EFOpenError.
    size_t Read(char* buffer, size_t size) const {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) return static_cast<size_t>(got);
            if (errno != EINTR) throw EFOpenError(path_);
        }
    }

  private:
    const std::string& path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace

std::string ReadFileNormalized(const std::string& path, size_t room) {
    std::string out;
    ReadFileNormalizedInto(path, out, room);
    return out;
}

void ReadFileNormalizedInto(const std::string& path, std::string& out, size_t room) {
    const TReadFile file(path);
    out.clear();
    file.Reserve(out, file.Size() + file.Size() / 32 + 2 + room);
    TLineBreakNormalizer normalizer(out);
    // The file comes in pieces through one small buffer, so only the
    // normalised text takes memory of the file's size.
    std::unique_ptr<char[]> buffer(new char[kReadPiece]);
    for (;;) {
        const size_t got = file.Read(buffer.get(), kReadPiece);
        if (got == 0 || !normalizer.Feed(std::string_view(buffer.get(), got))) break;
    }
    normalizer.Finish();
}

TNormalizedFile::TNormalizedFile(const std::string& path) : path_(path) {
    fd_ = OpenRegularFile(path, size_);
    try {
        CheckFitsInMemory(path, size_);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

TNormalizedFile::~TNormalizedFile() {
    ::close(fd_);
}

namespace {

// pread() that retries after a signal; 0 at the end of the file. Throws
// EFOpenError.
size_t ReadAt(int fd, const std::string& path, char* buffer, size_t size, uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) throw EFOpenError(path);
    }
}

// The pieces of a pass: small enough that a piece and its normalised text
// stay in the processor's cache while the pass reads them.
constexpr size_t kPassPiece = 64 * 1024;

}  // namespace

uint64_t TNormalizedFile::LineStartAfter(uint64_t from, uint64_t within) const {
    std::unique_ptr<char[]> buffer(new char[kPassPiece]);
    for (uint64_t at = from; at < from + within;) {
        const size_t got = ReadAt(fd_, path_, buffer.get(), std::min<uint64_t>(kPassPiece, from + within - at), at);
        if (got == 0) break;
        if (const void* lf = std::memchr(buffer.get(), '\n', got))
            return at + static_cast<uint64_t>(static_cast<const char*>(lf) - buffer.get()) + 1;
        at += got;
    }
    return 0;
}

bool TNormalizedFile::ReadPiecesTo(uint64_t from, uint64_t to, void (*call)(void*, std::string_view), void* fn) const {
    std::unique_ptr<char[]> buffer(new char[kPassPiece]);
    std::string text;
    text.reserve(2 * kPassPiece + 2);
    TLineBreakNormalizer normalizer(text);
    bool ended = false;
    for (uint64_t at = from; at < to && !ended;) {
        const size_t got = ReadAt(fd_, path_, buffer.get(), std::min<uint64_t>(kPassPiece, to - at), at);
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

void ReadFileBytesInto(const std::string& path, std::string& bytes) {
    const TReadFile file(path);
    // Read straight into the string, with room for the few bytes that a
    // scan appends; a file that grows meanwhile is read on until its end.
    file.Reserve(bytes, file.Size() + 16);
    bytes.resize(file.Size() > 0 ? static_cast<size_t>(file.Size()) + 16 : kReadPiece);
    size_t size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(bytes.size() * 2);
        const size_t got = file.Read(bytes.data() + size, bytes.size() - size);
        if (got == 0) break;
        size += got;
    }
    bytes.resize(size);
}

std::string ReadFilePrefix(const std::string& path, size_t size) {
    const TReadFile file(path);
    file.CheckFits();
    std::string prefix(size, '\0');
    size_t got = 0;
    while (got < size) {
        const size_t piece = file.Read(prefix.data() + got, size - got);
        if (piece == 0) break;
        got += piece;
    }
    prefix.resize(got);
    return prefix;
}

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    ReadFileBytesInto(path, bytes);
    return bytes;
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
    if (fd < 0) throw EFCreateError(path);
    bool ok = true;
    for (std::string_view part : parts) {
        const char* p = part.data();
        size_t left = part.size();
        while (ok && left > 0) {
            const ssize_t written = ::write(fd, p, left);
            if (written < 0) {
                if (errno == EINTR) continue;
                ok = false;
            } else {
                p += written;
                left -= static_cast<size_t>(written);
            }
        }
    }
    // The file keeps the mode 0600 that mkstemp gave it: the text extracted
    // from a private document is no one else's to read.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        throw EFCreateError(path);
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
