/*
 * Keeps text as one logical run of bytes: the first inFile_ bytes lie in the temporary file, the
 * rest in the chunks of held_. Keep appends to the run and decides when bytes move to the file;
 * Text reads a place from whichever side has it. A place is an offset in the whole run, so it
 * stays good when Flush moves bytes out or TakeBackIntoMemory brings them back, until Clear starts
 * a new run. Once memoryOnly_ is set, no file is tried again before Clear.
 */
#include "base/spill_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace veltrana {

namespace {

// The buffer of writes to the file.
constexpr size_t kSpillWriteBytes = 1u << 20;
// The pieces in which text is held in memory.
constexpr size_t kSpillChunkBytes = 64u << 10;

// An unnamed file, readable and writable by its owner only: O_TMPFILE where
// the file system has it, else a named one removed at once.
int OpenUnnamedTemporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = folder + "/veltrana-XXXXXX";
    // mkostemp puts the chosen name into the string itself, so the unlink below removes the right
    // file.
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

bool WriteAll(int fd, std::string_view bytes, uint64_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
        offset += static_cast<uint64_t>(written);
    }
    return true;
}

bool ReadAll(int fd, char* to, uint64_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, to, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // The end of the file before size bytes are read counts as a failure too.
        if (got <= 0) return false;
        to += got;
        size -= static_cast<uint64_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

}  // namespace

TSpillStore::~TSpillStore() {
    if (fd_ >= 0) ::close(fd_);
}

void TSpillStore::Clear() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    inFile_ = 0;
    memoryOnly_ = false;
    std::vector<std::string>().swap(held_);
    heldSize_ = 0;
}

TSpillStore::TPlace TSpillStore::Keep(std::string_view text) {
    const TPlace place{inFile_ + heldSize_, text.size()};
    Hold(text);
    if (memoryOnly_) return place;
    // Text of exactly heldBytes_ still stays in memory; one byte more opens the file.
    if (fd_ < 0 && heldSize_ > heldBytes_ && !Spill()) return place;
    if (fd_ >= 0 && heldSize_ >= kSpillWriteBytes) Flush();
    return place;
}

// The view points into scratch or into a held chunk, so use it before scratch changes or the store
// flushes or is cleared.
std::string_view TSpillStore::Text(TPlace place, std::string& scratch) {
    if (place.Offset >= inFile_) return Held(place.Offset - inFile_, place.Size, scratch);
    // A place may begin in the file and end in memory; flushing first puts it all in the file. If
    // that write fails, inFile_ is 0 and the text is read from memory below.
    if (place.Offset + place.Size > inFile_) Flush();
    if (fd_ >= 0) {
        scratch.resize(place.Size);
        if (ReadAll(fd_, scratch.data(), place.Size, place.Offset)) return scratch;
        TakeBackIntoMemory();
    }
    return Held(place.Offset - inFile_, place.Size, scratch);
}

void TSpillStore::Hold(std::string_view bytes) {
    while (!bytes.empty()) {
        if (held_.empty() || held_.back().size() == kSpillChunkBytes) {
            held_.emplace_back();
            held_.back().reserve(kSpillChunkBytes);
        }
        const size_t n = std::min(bytes.size(), kSpillChunkBytes - held_.back().size());
        held_.back().append(bytes.substr(0, n));
        bytes.remove_prefix(n);
        heldSize_ += n;
    }
}

std::string_view TSpillStore::Held(uint64_t offset, uint64_t size, std::string& scratch) const {
    // This works only while every chunk but the last is full: offset 70000 is byte 4464 of chunk
    // 1.
    size_t chunk = offset / kSpillChunkBytes;
    size_t within = offset % kSpillChunkBytes;
    if (size == 0) return {};
    if (within + size <= kSpillChunkBytes) return std::string_view(held_[chunk]).substr(within, size);
    scratch.clear();
    while (scratch.size() < size) {
        const std::string_view part = std::string_view(held_[chunk]).substr(within, size - scratch.size());
        scratch.append(part);
        ++chunk;
        within = 0;
    }
    return scratch;
}

bool TSpillStore::Spill() {
    fd_ = OpenUnnamedTemporaryFile();
    if (fd_ < 0) {
        memoryOnly_ = true;
        return false;
    }
    Flush();
    // A failed write has put the text back in held_, which must then not be emptied.
    if (fd_ < 0) return false;
    // From now on only the writes wait here: the memory of what was held
    // goes back.
    std::vector<std::string>().swap(held_);
    return true;
}

void TSpillStore::Flush() {
    if (fd_ < 0 || heldSize_ == 0) return;
    uint64_t at = inFile_;
    for (const std::string& chunk : held_) {
        // inFile_ moves only after all chunks are written, so after a failure partway held_ still
        // has every byte from inFile_ on.
        if (!WriteAll(fd_, chunk, at)) {
            TakeBackIntoMemory();
            return;
        }
        at += chunk.size();
    }
    inFile_ = at;
    held_.clear();
    heldSize_ = 0;
}

void TSpillStore::TakeBackIntoMemory() {
    std::vector<std::string> later;
    // The unwritten bytes are set aside so that the file's bytes, which come earlier in the run,
    // are held first.
    later.swap(held_);
    heldSize_ = 0;
    std::string piece;
    for (uint64_t at = 0; at < inFile_; at += piece.size()) {
        piece.resize(static_cast<size_t>(std::min<uint64_t>(kSpillChunkBytes, inFile_ - at)));
        // What cannot be read back is lost; it reads as '?' rather than as
        // another text's bytes.
        if (!ReadAll(fd_, piece.data(), piece.size(), at)) piece.assign(piece.size(), '?');
        Hold(piece);
    }
    // Copied through Hold rather than moved, as the last piece from the file may have left a chunk
    // part full.
    for (const std::string& chunk : later) Hold(chunk);
    inFile_ = 0;
    ::close(fd_);
    fd_ = -1;
    memoryOnly_ = true;
}

}  // namespace veltrana
