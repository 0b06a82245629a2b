// The boundary between the analysis and the readers' module
// (veltrana-readers.so), which holds the .docx, .odt, .epub, Markdown and PDF
// readers with the format libraries under them. The programs load the module
// on first use, so that a start or a plain-text document never pays for
// loading and relocating those libraries. Only C types cross it, through one
// extern "C" entry point; the module catches every exception itself and
// answers with a status and a message.
#pragma once

#include <cstddef>

extern "C" {

// The version of this boundary, exported by the module as the int
// kReadersAbiSymbol; a module of another version is refused. Raise it
// whenever a code, the entry point or the sink changes meaning.
enum { VELTRANA_READERS_ABI = 4 };

// The document's route, as the route choice found it.
enum VeltranaReaderRoute {
    VELTRANA_ROUTE_DOCX = 1,
    VELTRANA_ROUTE_ODT = 2,
    VELTRANA_ROUTE_EPUB = 3,
    VELTRANA_ROUTE_MARKDOWN = 4,
    VELTRANA_ROUTE_PDF = 5,
};

// Or'ed into the route: the answer holds the structured text's blocks too.
enum { VELTRANA_ROUTE_WITH_BLOCKS = 0x100 };

// What became of the reading.
enum VeltranaReaderStatus {
    VELTRANA_READ_OK = 0,
    VELTRANA_READ_DAMAGED = 1,        // damaged, truncated or hostile
    VELTRANA_READ_NOT_TEXT = 2,       // no text document, or a route the module does not read
    VELTRANA_READ_LOCKED = 3,         // readable only with a password
    VELTRANA_READ_OUT_OF_MEMORY = 4,  // std::bad_alloc
    VELTRANA_READ_LENGTH_ERROR = 5,   // std::length_error: a string beyond its maximum size
    VELTRANA_READ_FAILED = 6,         // any other exception
    VELTRANA_READ_TOO_LARGE = 7,      // a sound document beyond the limits: the message is its size in bytes
    VELTRANA_READ_TOO_MUCH_WORK = 8,  // a document that would take more work than any real one
};

// Receives the reader's answer (VELTRANA_READ_OK: the analysis text, the
// blocks when asked for and the warnings, framed as reader_frame.h says) or
// the reader's own message (any other status), once at most, before the
// entry point returns. It must not throw.
typedef void (*VeltranaReaderSink)(void* context, const char* bytes, size_t size);

// The entry point: reads the document of size bytes on the route and gives a
// VeltranaReaderStatus.
typedef int (*VeltranaReadDocument)(int route, const char* bytes, size_t size, VeltranaReaderSink sink, void* context);

}  // extern "C"

namespace veltrana {

// The names that the module exports.
inline constexpr const char* kReadersAbiSymbol = "veltrana_readers_abi";
inline constexpr const char* kReadDocumentSymbol = "veltrana_read_document";

}  // namespace veltrana
