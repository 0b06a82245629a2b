// Fresh memory costs a page fault for every 4 KiB page on its first touch,
// which on a virtual machine costs more than reading or counting the text
// that goes into it. Large buffers and tables therefore ask for transparent
// huge pages. Both helpers only give hints: where the kernel has no huge
// pages, memory behaves as it always does.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <optional>
#include <string>

namespace veltrana {

// Asks for huge pages where the buffer of size bytes at data spans them,
// and has its pages made ready by one call, when it is large enough to pay.
void PrepareLargeBuffer(char* data, size_t size);

// Memory for the tables of one task. When they need at least kHugeTables
// bytes it comes from a region of their own that asks for huge pages, and
// is given back only when the object ends (what outgrows the region comes
// from the heap the same way); otherwise it is the heap's.
class THugePageArena {
  public:
    static constexpr size_t kHugeTables = 256 * 1024;

    explicit THugePageArena(size_t bytes);
    ~THugePageArena();
    THugePageArena(const THugePageArena&) = delete;
    THugePageArena& operator=(const THugePageArena&) = delete;

    std::pmr::memory_resource* Resource();

  private:
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    std::optional<std::pmr::monotonic_buffer_resource> arena_;
};

// The size of a huge page on x86-64 and most other machines.
inline constexpr size_t kHugeBlock = 2 * 1024 * 1024;

// Memory for a large array that is written once and read in order (a list
// of results, a text): from kLargeArray bytes on it comes from a mapping of
// its own, in whole huge pages, that asks for huge pages; below that from
// the heap.
inline constexpr size_t kLargeArray = kHugeBlock / 2;
void* AllocateLarge(size_t bytes);
void FreeLarge(void* block, size_t bytes);

// An allocator for containers of such arrays.
template <typename T>
struct THugePageAllocator {
    using value_type = T;
    THugePageAllocator() = default;
    template <typename U>
    THugePageAllocator(const THugePageAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreeLarge(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const THugePageAllocator<U>&) const {
        return true;
    }
};

// A large text kept in such memory.
using TLargeText = std::basic_string<char, std::char_traits<char>, THugePageAllocator<char>>;

}  // namespace veltrana
