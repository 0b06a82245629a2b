#include "base/spill_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace veltrana {

namespace {

// The buffer of writes to the file.
constexpr size_t kSpillWriteBytes = 1u << 20;

// An unnamed file, readable and writable by its owner only: O_TMPFILE where
// the file system has it, else a named one removed at once.
int OpenUnnamedTemporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir && *dir ? dir : "/tmp";
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = folder + "/veltrana-XXXXXX";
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
    std::string().swap(held_);
}

TSpillStore::TPlace TSpillStore::Keep(std::string_view text) {
    const TPlace place{inFile_ + held_.size(), text.size()};
    held_.append(text);
    if (memoryOnly_) return place;
    if (fd_ < 0 && held_.size() > heldBytes_ && !Spill()) return place;
    if (fd_ >= 0 && held_.size() >= kSpillWriteBytes) Flush();
    return place;
}

std::string_view TSpillStore::Text(TPlace place, std::string& scratch) {
    if (place.Offset >= inFile_) return std::string_view(held_).substr(place.Offset - inFile_, place.Size);
    if (place.Offset + place.Size > inFile_) Flush();
    if (fd_ >= 0) {
        scratch.resize(place.Size);
        if (ReadAll(fd_, scratch.data(), place.Size, place.Offset)) return scratch;
        TakeBackIntoMemory();
    }
    return std::string_view(held_).substr(place.Offset - inFile_, place.Size);
}

bool TSpillStore::Spill() {
    fd_ = OpenUnnamedTemporaryFile();
    if (fd_ < 0) {
        memoryOnly_ = true;
        return false;
    }
    Flush();
    if (fd_ < 0) return false;
    // From now on only the writes wait here: the memory of what was held
    // goes back.
    std::string().swap(held_);
    held_.reserve(2 * kSpillWriteBytes);
    return true;
}

void TSpillStore::Flush() {
    if (fd_ < 0 || held_.empty()) return;
    if (WriteAll(fd_, held_, inFile_)) {
        inFile_ += held_.size();
        held_.clear();
        return;
    }
    TakeBackIntoMemory();
}

void TSpillStore::TakeBackIntoMemory() {
    std::string all(inFile_, '\0');
    if (!ReadAll(fd_, all.data(), inFile_, 0)) {
        // What cannot be read back is lost; say so in the text rather than
        // give another sentence's words.
        all.assign(inFile_, '?');
    }
    all += held_;
    held_ = std::move(all);
    inFile_ = 0;
    ::close(fd_);
    fd_ = -1;
    memoryOnly_ = true;
}

}  // namespace veltrana
