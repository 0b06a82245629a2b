// Why a module reader gave up on a document. Every reader of the module
// throws it; the module's entry point turns its kind into a status for the
// route, which gives the user's message.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace veltrana {

class EDocumentFault : public std::runtime_error {
  public:
    enum class TKind {
        Damaged,      // damaged, truncated or hostile
        NotText,      // a container that holds no text document
        Locked,       // readable only with a password
        TooLarge,     // sound, but beyond the readers' limits: Size says how large
        TooMuchWork,  // would take more work than any real document
    };
    EDocumentFault(TKind kind, const char* what, uint64_t size = 0)
        : std::runtime_error(what), Kind(kind), Size(size) {}
    TKind Kind;
    uint64_t Size;
};

// Throws EDocumentFault (Damaged) with what.
[[noreturn]] void ThrowDamaged(const char* what);

}  // namespace veltrana
