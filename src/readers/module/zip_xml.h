// The ZIP and XML layers under the .docx, .odt and .epub readers, hardened
// against hostile files. TZipReader reads entries of an archive held in
// memory and refuses archives with more than kZipMaxEntries entries or with
// an entry name that climbs out of the archive (".."), and entries that
// inflate past kZipMaxEntrySize or, from kZipRatioFloor on, past
// kZipMaxRatio times their compressed size, and stops reading once
// kZipMaxTotal bytes have been inflated. ParseXml runs expat without DTD
// or external entity loading: a document that declares an entity is refused,
// elements nest at most kXmlMaxDepth deep. Every refusal is an
// EDocumentFault, which the route turns into the user's message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "readers/module/document_fault.h"

namespace veltrana {

inline constexpr int64_t kZipMaxEntries = 10'000;
inline constexpr uint64_t kZipMaxEntrySize = 256ull << 20;
inline constexpr uint64_t kZipMaxRatio = 100;
// Smaller entries are read whatever their ratio: they cannot exhaust memory,
// and short, repetitive XML parts compress far better than 100 to 1.
inline constexpr uint64_t kZipRatioFloor = 1u << 20;
// All entries read from one archive together.
inline constexpr uint64_t kZipMaxTotal = 512ull << 20;
inline constexpr int kXmlMaxDepth = 512;

class TZipReader {
  public:
    // bytes must outlive the reader. Throws EDocumentFault (Damaged) when
    // they are no ZIP archive or break one of the limits.
    explicit TZipReader(std::string_view bytes);
    ~TZipReader();
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    bool Has(const std::string& name) const;
    // The inflated entry; nullopt when the archive has no such entry. Throws
    // EDocumentFault (Damaged) for a bomb or a damaged entry.
    std::optional<std::string> Read(const std::string& name) const;

  private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// Receives the events of ParseXml. Names are "namespace-URI local-name" for
// names in a namespace and the bare name otherwise; attributes come as the
// NULL-ended name, value pairs of expat.
class TXmlHandler {
  public:
    virtual ~TXmlHandler() = default;
    virtual void StartElement(std::string_view name, const char** attributes) = 0;
    virtual void EndElement(std::string_view name) = 0;
    virtual void CharacterData(std::string_view text) = 0;
    // An entity reference that the document does not declare (XHTML's named
    // entities): the name without "&" and ";".
    virtual void SkippedEntity(std::string_view) {}
};

// Parses the XML document. Throws EDocumentFault (Damaged) for malformed or
// unsafe XML.
void ParseXml(std::string_view xml, TXmlHandler& handler);

// The local part of an expat name ("uri local" -> "local").
std::string_view LocalName(std::string_view name);
// The namespace part ("uri local" -> "uri"; empty without namespace).
std::string_view NamespaceOf(std::string_view name);

// The value of the attribute with the given local name, or nullptr.
const char* FindAttribute(const char** attributes, std::string_view local);

}  // namespace veltrana
