// How a document's content tells its format, known both to the route choice
// and to the readers: the first bytes of a ZIP archive and of a PDF, and the
// "mimetype" entries with which OpenDocument texts and EPUBs open their
// archive.
#pragma once

#include <string_view>

namespace veltrana {

// The "mimetype" entry of an OpenDocument text document.
inline constexpr std::string_view kOdtMimeType = "application/vnd.oasis.opendocument.text";

// The "mimetype" entry of an EPUB.
inline constexpr std::string_view kEpubMimeType = "application/epub+zip";

// True when the bytes start with a ZIP local file header.
inline bool LooksLikeZip(std::string_view bytes) {
    return bytes.starts_with(std::string_view("PK\x03\x04", 4));
}

// True when the bytes start with "%PDF-".
inline bool LooksLikePdf(std::string_view bytes) {
    return bytes.starts_with("%PDF-");
}

}  // namespace veltrana
