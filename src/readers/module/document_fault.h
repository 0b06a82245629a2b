// Why a module reader gave up on a document. Every reader of the module
// throws it; the module's entry point turns its kind into a status for the
// route, which gives the user's message.
#pragma once

#include <stdexcept>

namespace veltrana {

class EDocumentFault : public std::runtime_error {
  public:
    enum class TKind {
        Damaged,  // damaged, truncated or hostile
        NotText,  // a container that holds no text document
        Locked,   // readable only with a password
    };
    EDocumentFault(TKind kind, const char* what) : std::runtime_error(what), Kind(kind) {}
    TKind Kind;
};

// Throws EDocumentFault (Damaged) with what.
[[noreturn]] void ThrowDamaged(const char* what);

}  // namespace veltrana
