/*
 * Picks a reader for a document by its first bytes and extension and gives its text as blocks with
 * warnings. Both path functions end in the in-memory one, except that a plain file is streamed to
 * the caller's callback. Running out of memory while reading a path surfaces as a read error
 * naming it.
 */
#include "analysis/structured_text.h"

#include <new>
#include <optional>

#include "base/block_builder.h"
#include "base/encoding.h"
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
    // Lower-cased here too, since ReadStructuredText passes the extension as it stands in the
    // path.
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
        // Swapping with an empty string frees the buffer, where clear() could keep its capacity,
        // so the error is built with that memory available again.
        std::string().swap(bytes);
        throw EReadError::OutOfMemory(path);
    }
}

std::vector<std::string> ReadStructuredBlocks(const std::string& path, const std::function<void()>& opened,
                                              const std::function<void(TTextBlock&&)>& block) {
    std::optional<TReadFile> file;
    try {
        file.emplace(path);
        const std::string ext = AsciiLowerCase(ExtractFileExt(path));
        // An .rtf file is left to the whole-document path, which looks at its content.
        if (ChooseRoute(*file, ext) == TDocumentRoute::Plain && ext != ".rtf") {
            TUtf8Check utf8;
            file->ReadBytePieces([&](std::string_view piece) { utf8.Add(piece); });
            opened();
            TBlockBuilder blocks;
            blocks.SetSink(block);
            // The stream needs the UTF-8 verdict at construction, hence the complete first pass.
            TPlainStructureStream structure(blocks, !utf8.Valid());
            file->ReadBytePieces([&](std::string_view piece) { structure.Add(piece); });
            structure.Finish();
            return blocks.Take().Warnings;
        }
    } catch (const std::bad_alloc&) {
        // Also covers bad_alloc thrown by the callbacks, possibly after some blocks were
        // delivered.
        throw EReadError::OutOfMemory(path);
    }
    TStructuredText text = ReadStructuredText(path);
    opened();
    for (TTextBlock& b : text.Blocks) block(std::move(b));
    // A member is not moved implicitly on return.
    return std::move(text.Warnings);
}

}  // namespace veltrana
