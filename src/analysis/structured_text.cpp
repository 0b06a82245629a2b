#include "analysis/structured_text.h"

#include <new>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/paths.h"
#include "base/text_search.h"
#include "readers/document_route.h"
#include "readers/html_structure.h"
#include "readers/plain_structure.h"
#include "readers/rtf_to_text.h"

namespace veltrana {

TStructuredText StructuredTextOfBytes(std::string_view bytes, std::string_view ext, const std::string& name) {
    const std::string lowerExt = AsciiLowerCase(ext);
    const TDocumentRoute route = ChooseRoute(bytes.substr(0, kRouteHeadSize), lowerExt);
    if (route == TDocumentRoute::Binary) throw ENotTextDocument(name);
    if (IsReaderRoute(route)) return ReadDocument(route, bytes, name, true).Structured;
    // As for a scan: an .rtf document is RTF when it starts like RTF, else
    // plain text.
    if (lowerExt == ".rtf")
        return LooksLikeRtf(bytes) ? ReaderLinesStructure(RtfToUtf8Text(bytes)) : PlainTextStructure(bytes);
    if (route == TDocumentRoute::Html) return HtmlStructure(bytes, name);
    return PlainTextStructure(bytes);
}

TStructuredText ReadStructuredText(const std::string& path) {
    std::string bytes;
    try {
        TReadFile file(path);
        file.ReadBytesInto(bytes);
        return StructuredTextOfBytes(bytes, ExtractFileExt(path), path);
    } catch (const std::bad_alloc&) {
        std::string().swap(bytes);
        throw EReadError::OutOfMemory(path);
    }
}

}  // namespace veltrana
