#include "base/huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>

namespace veltrana {

namespace {

// Memory of this size and more is made ready for the text in one go.
constexpr size_t kLargeBuffer = 1024 * 1024;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

// The whole pages of the size bytes at data, or an empty range.
std::pair<void*, size_t> WholePages(void* data, size_t size) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (end <= start) return {nullptr, 0};
    return {reinterpret_cast<void*>(start), end - start};
}

size_t WholeHugePages(size_t bytes) {
    return (bytes + kHugeBlock - 1) & ~(kHugeBlock - 1);
}

// A mapping of WholeHugePages(bytes) that starts on a huge page and asks for
// huge pages, or nullptr. It is mapped with a huge page of room, whose parts
// before the first boundary and after the block are given back.
void* MapHugePages(size_t bytes) {
    const size_t size = WholeHugePages(bytes);
    void* const map = ::mmap(nullptr, size + kHugeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<uintptr_t>(map);
    const uintptr_t start = (base + kHugeBlock - 1) & ~(kHugeBlock - 1);
    if (start > base) ::munmap(map, start - base);
    if (base + kHugeBlock > start) ::munmap(reinterpret_cast<void*>(start + size), base + kHugeBlock - start);
    ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

}  // namespace

void PrepareLargeBuffer(char* data, size_t size) {
    if (size < kLargeBuffer) return;
    const auto [at, bytes] = WholePages(data, size);
    if (bytes == 0) return;
    ::madvise(at, bytes, MADV_HUGEPAGE);
    ::madvise(at, bytes, MADV_POPULATE_WRITE);
}

THugePageArena::THugePageArena(size_t bytes) {
    if (bytes < kHugeTables) return;
    if (void* const start = MapHugePages(bytes)) {
        map_ = start;
        mapSize_ = WholeHugePages(bytes);
        arena_.emplace(start, mapSize_);
    }
}

THugePageArena::~THugePageArena() {
    arena_.reset();
    if (map_) ::munmap(map_, mapSize_);
}

std::pmr::memory_resource* THugePageArena::Resource() {
    return arena_ ? &*arena_ : std::pmr::new_delete_resource();
}

void* AllocateLarge(size_t bytes) {
    if (bytes < kLargeArray) return ::operator new(bytes);
    void* const block = MapHugePages(bytes);
    if (!block) throw std::bad_alloc();
    return block;
}

void FreeLarge(void* block, size_t bytes) {
    if (bytes < kLargeArray) {
        ::operator delete(block);
        return;
    }
    ::munmap(block, WholeHugePages(bytes));
}

}  // namespace veltrana
