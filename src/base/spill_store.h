// Text kept to be read back later, when what is kept may grow with a
// document: in memory while it is small, then in an unnamed temporary file
// (in TMPDIR, or /tmp), readable by its owner only and gone when the store
// goes or is cleared. A temporary file that cannot be made or written leaves
// the text in memory, as if there were no limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrana {

// How much text a store holds in memory before it moves it to a file.
inline constexpr size_t kSpillHeldBytes = 4u << 20;

class TSpillStore {
  public:
    struct TPlace {
        uint64_t Offset;
        uint64_t Size;
    };

    explicit TSpillStore(size_t heldBytes = kSpillHeldBytes) : heldBytes_(heldBytes) {}
    ~TSpillStore();
    TSpillStore(const TSpillStore&) = delete;
    TSpillStore& operator=(const TSpillStore&) = delete;

    // Keeps text, and says where.
    TPlace Keep(std::string_view text);

    // The text kept at place; read into scratch when it is in the file.
    std::string_view Text(TPlace place, std::string& scratch);

    // Forgets everything kept, and the file.
    void Clear();

    // Whether the text has moved to a file.
    bool Spilled() const { return fd_ >= 0; }

  private:
    // Moves what is held to a new temporary file; false when there is none.
    bool Spill();
    // Writes what is held to the file; on a failure, reads the file back
    // into memory and keeps everything there from now on.
    void Flush();
    void TakeBackIntoMemory();
    void Hold(std::string_view bytes);
    std::string_view Held(uint64_t offset, uint64_t size, std::string& scratch) const;

    size_t heldBytes_;
    bool memoryOnly_ = false;
    int fd_ = -1;
    uint64_t inFile_ = 0;  // bytes written to the file
    // In memory: everything, or the bytes after inFile_, in chunks of
    // kSpillChunkBytes (all full but the last), so that nothing is copied
    // as it grows.
    std::vector<std::string> held_;
    uint64_t heldSize_ = 0;
};

}  // namespace veltrana
