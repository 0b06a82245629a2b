// The entry point of the readers' module (see readers_abi.h). Everything the
// module holds is hidden but the two names below.
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/block_builder.h"
#include "readers/module/document_fault.h"
#include "readers/module/markdown_to_text.h"
#include "readers/module/pdf_to_text.h"
#include "readers/module/zip_document.h"
#include "readers/reader_frame.h"
#include "readers/readers_abi.h"

namespace {

// The route must come without the VELTRANA_ROUTE_WITH_BLOCKS bit, or no case matches and the call
// ends as NotText. The three ZIP routes share one call because ZipDocumentToText goes by the
// archive's contents: an EPUB sent on the DOCX route is still read as an EPUB.
std::string ReadText(int route, std::string_view bytes, veltrana::TBlockBuilder& blocks) {
    switch (route) {
        case VELTRANA_ROUTE_DOCX:
        case VELTRANA_ROUTE_ODT:
        case VELTRANA_ROUTE_EPUB:
            return veltrana::ZipDocumentToText(bytes, blocks);
        case VELTRANA_ROUTE_MARKDOWN:
            return veltrana::MarkdownToText(bytes, blocks);
        case VELTRANA_ROUTE_PDF:
            return veltrana::PdfToText(bytes, blocks);
        default:
            throw veltrana::EDocumentFault(veltrana::EDocumentFault::TKind::NotText, "no reader for this route");
    }
}

// The reader's answer as one frame: the analysis text, and the blocks when
// the route asks for them, and the warnings.
std::string Read(int route, std::string_view bytes) {
    veltrana::TBlockBuilder blocks((route & VELTRANA_ROUTE_WITH_BLOCKS) != 0);
    veltrana::TReaderResult result;
    result.Text = ReadText(route & ~VELTRANA_ROUTE_WITH_BLOCKS, bytes, blocks);
    // Take() has to follow ReadText, which fills blocks through the reference.
    result.Structured = blocks.Take();
    return veltrana::EncodeReaderFrame(result);
}

// A kind without a case of its own, such as one newly added to TKind, is reported as damaged.
int StatusOf(veltrana::EDocumentFault::TKind kind) {
    switch (kind) {
        case veltrana::EDocumentFault::TKind::NotText:
            return VELTRANA_READ_NOT_TEXT;
        case veltrana::EDocumentFault::TKind::Locked:
            return VELTRANA_READ_LOCKED;
        case veltrana::EDocumentFault::TKind::TooLarge:
            return VELTRANA_READ_TOO_LARGE;
        case veltrana::EDocumentFault::TKind::TooMuchWork:
            return VELTRANA_READ_TOO_MUCH_WORK;
        default:
            return VELTRANA_READ_DAMAGED;
    }
}

// The message takes the same sink as a frame would, so only the returned status tells the receiver
// which of the two it got. The length leaves out the ending NUL.
int Fail(int status, const char* what, VeltranaReaderSink sink, void* context) {
    sink(context, what, std::char_traits<char>::length(what));
    return status;
}

}  // namespace

extern "C" {

// A const at namespace scope has internal linkage in C++. This extern declaration has to precede
// the definition to give the name external linkage, without which it could not be exported.
__attribute__((visibility("default"))) extern const int veltrana_readers_abi;
const int veltrana_readers_abi = VELTRANA_READERS_ABI;

__attribute__((visibility("default"))) int veltrana_read_document(int route, const char* bytes, size_t size,
                                                                  VeltranaReaderSink sink, void* context) {
    try {
        // The frame is complete before the sink is called, so a reader that fails halfway hands
        // over a message and no partial text.
        const std::string frame = Read(route, std::string_view(bytes, size));
        sink(context, frame.data(), frame.size());
        return VELTRANA_READ_OK;
    } catch (const veltrana::EDocumentFault& fault) {
        // Here the sink gets the size in decimal digits instead of the message: a ZIP entry of 300
        // MiB gives "314572800". The temporary string lives until Fail returns, which is after the
        // sink has run.
        if (fault.Kind == veltrana::EDocumentFault::TKind::TooLarge)
            return Fail(VELTRANA_READ_TOO_LARGE, std::to_string(fault.Size).c_str(), sink, context);
        return Fail(StatusOf(fault.Kind), fault.what(), sink, context);
    } catch (const std::bad_alloc& e) {
        // bad_alloc and length_error derive from std::exception, so their handlers must stay above
        // the general one to keep their own statuses.
        return Fail(VELTRANA_READ_OUT_OF_MEMORY, e.what(), sink, context);
    } catch (const std::length_error& e) {
        return Fail(VELTRANA_READ_LENGTH_ERROR, e.what(), sink, context);
    } catch (const std::exception& e) {
        return Fail(VELTRANA_READ_FAILED, e.what(), sink, context);
    } catch (...) {
        return Fail(VELTRANA_READ_FAILED, "unknown error", sink, context);
    }
}

}  // extern "C"

// Breaks the build when the function's signature and the VeltranaReadDocument pointer type drift
// apart.
static_assert(std::is_same_v<decltype(&veltrana_read_document), VeltranaReadDocument>);
