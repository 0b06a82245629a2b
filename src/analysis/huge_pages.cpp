#include "analysis/huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace veltrana {

namespace {

// Memory of this size and more is made ready for the text in one go.
constexpr size_t kLargeBuffer = 1024 * 1024;

// The size of a huge page on x86-64 and most other machines.
constexpr uintptr_t kHugePage = 2 * 1024 * 1024;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

}  // namespace

void PrepareLargeBuffer(char* data, size_t size) {
    if (size < kLargeBuffer) return;
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (end <= start) return;
    void* const at = reinterpret_cast<void*>(start);
    ::madvise(at, end - start, MADV_HUGEPAGE);
    ::madvise(at, end - start, MADV_POPULATE_WRITE);
}

THugePageArena::THugePageArena(size_t bytes) {
    if (bytes >= kHugeTables) {
        // Whole huge pages, and room to start at the boundary of one.
        const size_t size = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* const map = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map != MAP_FAILED) {
            map_ = map;
            mapSize_ = size + kHugePage;
            void* const start =
                reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(map) + kHugePage - 1) & ~(kHugePage - 1));
            ::madvise(start, size, MADV_HUGEPAGE);
            arena_.emplace(start, size);
        }
    }
}

THugePageArena::~THugePageArena() {
    arena_.reset();
    if (map_) ::munmap(map_, mapSize_);
}

std::pmr::memory_resource* THugePageArena::Resource() {
    return arena_ ? &*arena_ : std::pmr::new_delete_resource();
}

}  // namespace veltrana
