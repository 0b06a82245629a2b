#include "readers/document_route.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "base/errors.h"
#include "base/file_io.h"
#include "readers/document_formats.h"
#include "readers/document_signatures.h"
#include "readers/reader_frame.h"
#include "readers/reader_sandbox.h"
#include "readers/readers_abi.h"
#include "readers/rtf_to_text.h"

namespace veltrana {

namespace {

// The compound file of the old Office format. A .docx encrypted with a
// password is one too, holding the stream "EncryptedPackage", whose name
// (UTF-16) the directory near the file's start gives.
constexpr std::string_view kCompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::string_view kEncryptedPackageName("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);

// Signatures of binary files that are no document: images, archives,
// compressed files, programs and the old Office format.
constexpr std::string_view kBinarySignatures[] = {
    std::string_view("\x89PNG\r\n\x1A\n", 8),
    std::string_view("\xFF\xD8\xFF", 3),
    "GIF87a",
    "GIF89a",
    std::string_view("\x1F\x8B", 2),
    std::string_view("\x7F"
                     "ELF",
                     4),
    kCompoundFileSignature,
    std::string_view("7z\xBC\xAF\x27\x1C", 6),
    std::string_view("Rar!\x1A\x07", 6),
    std::string_view("\xFD"
                     "7zXZ",
                     5),
    std::string_view("PK\x05\x06", 4),  // an empty ZIP archive
};

// The route of a ZIP document as its first entry tells it: OpenDocument and
// EPUB files start with a stored "mimetype" entry. Without one the archive
// is opened as a Word document, and its content decides.
TDocumentRoute ZipRoute(std::string_view head) {
    constexpr size_t kNameAt = 30;
    if (head.size() < kNameAt) return TDocumentRoute::Docx;
    auto u16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(head[at])) |
               static_cast<size_t>(static_cast<unsigned char>(head[at + 1])) << 8;
    };
    const size_t nameLength = u16(26);
    const size_t extraLength = u16(28);
    // A compressed "mimetype" is left to the archive to tell.
    if (head.substr(kNameAt, nameLength) != "mimetype" || u16(8) != 0) return TDocumentRoute::Docx;
    const std::string_view type = head.substr(kNameAt + nameLength + extraLength);
    if (type.starts_with(kEpubMimeType)) return TDocumentRoute::Epub;
    if (type.starts_with(kOdtMimeType) && !type.starts_with(std::string(kOdtMimeType) + "-"))
        return TDocumentRoute::Odt;
    return TDocumentRoute::Binary;
}

int ReaderRouteCode(TDocumentRoute route) {
    switch (route) {
        case TDocumentRoute::Docx:
            return VELTRANA_ROUTE_DOCX;
        case TDocumentRoute::Odt:
            return VELTRANA_ROUTE_ODT;
        case TDocumentRoute::Epub:
            return VELTRANA_ROUTE_EPUB;
        case TDocumentRoute::Markdown:
            return VELTRANA_ROUTE_MARKDOWN;
        case TDocumentRoute::Pdf:
            return VELTRANA_ROUTE_PDF;
        default:
            return 0;
    }
}

// The size that a reader gave with VELTRANA_READ_TOO_LARGE.
uint64_t TooLargeSize(const std::string& message) {
    return std::strtoull(message.c_str(), nullptr, 10);
}

}  // namespace

TDocumentRoute ChooseRoute(std::string_view head, std::string_view ext) {
    const TDocumentFormat* format = FindDocumentFormat(ext);
    const bool hasNul = head.substr(0, kRouteHeadSize).find('\0') != std::string_view::npos;
    // A file named as plain text whose head holds text is text, also when
    // it happens to start like a PDF or a ZIP archive: those hold NUL bytes
    // right away.
    const bool namedText = format != nullptr && format->Route == TDocumentRoute::Plain && !hasNul;
    if (LooksLikeZip(head) && !namedText) return ZipRoute(head);
    if (LooksLikePdf(head) && !namedText) return TDocumentRoute::Pdf;
    if (head.starts_with(kCompoundFileSignature) &&
        head.substr(0, kRouteHeadSize).find(kEncryptedPackageName) != std::string_view::npos)
        return TDocumentRoute::Locked;
    for (std::string_view signature : kBinarySignatures)
        if (head.starts_with(signature)) return TDocumentRoute::Binary;
    // The text formats go by the extension; the binary ones were known by
    // their signatures above, and with another content they are plain text.
    const TDocumentRoute hinted = format != nullptr ? format->Route : TDocumentRoute::Plain;
    // RTF is a text format whose reader copes with stray NUL bytes (WordPad
    // ends its files with one).
    if (hinted == TDocumentRoute::Rtf && LooksLikeRtf(head)) return TDocumentRoute::Rtf;
    if (hasNul) return TDocumentRoute::Binary;
    if (hinted == TDocumentRoute::Html || hinted == TDocumentRoute::Markdown) return hinted;
    return TDocumentRoute::Plain;
}

bool IsReaderRoute(TDocumentRoute route) {
    switch (route) {
        case TDocumentRoute::Docx:
        case TDocumentRoute::Odt:
        case TDocumentRoute::Epub:
        case TDocumentRoute::Markdown:
        case TDocumentRoute::Pdf:
            return true;
        default:
            return false;
    }
}

TReaderResult ReadDocument(TDocumentRoute route, std::string_view bytes, const std::string& name, bool withBlocks,
                           const std::function<bool()>& keepGoing) {
    if (!IsReaderRoute(route)) throw ENotTextDocument(name);
    const int code = ReaderRouteCode(route) | (withBlocks ? VELTRANA_ROUTE_WITH_BLOCKS : 0);
    TSandboxResult answer = ReadModuleInSandbox(code, bytes, ReaderBudgetFor(bytes.size()), keepGoing);
    switch (answer.End) {
        case TSandboxEnd::Answered:
            break;
        case TSandboxEnd::Unavailable:
            throw EReaderUnavailable(name, answer.Problem);
        case TSandboxEnd::OverBudget:
            throw EDamagedDocument::TooMuchWork(name);
        case TSandboxEnd::Cancelled:
            throw EReadCancelled(name);
        default:
            throw EDamagedDocument(name);
    }
    switch (answer.Status) {
        case VELTRANA_READ_OK:
            // An answer that is no whole frame cannot be told from a damaged
            // document.
            try {
                return DecodeReaderFrame(answer.Bytes);
            } catch (const std::runtime_error&) {
                throw EDamagedDocument(name);
            }
        case VELTRANA_READ_NOT_TEXT:
            throw ENotTextDocument(name);
        case VELTRANA_READ_LOCKED:
            throw ELockedDocument(name);
        case VELTRANA_READ_DAMAGED:
            throw EDamagedDocument(name);
        case VELTRANA_READ_TOO_LARGE:
            throw EReadError::TooLarge(name, TooLargeSize(answer.Bytes));
        case VELTRANA_READ_TOO_MUCH_WORK:
            throw EDamagedDocument::TooMuchWork(name);
        case VELTRANA_READ_OUT_OF_MEMORY:
            if (answer.MemoryIsBudget) throw EDamagedDocument::TooMuchWork(name);
            throw std::bad_alloc();
        case VELTRANA_READ_LENGTH_ERROR:
            throw std::length_error(answer.Bytes);
        default:
            throw std::runtime_error(answer.Bytes);
    }
}

TDocumentRoute ChooseRoute(const TReadFile& file, std::string_view ext) {
    return ChooseRoute(file.Prefix(kRouteHeadSize), ext);
}

std::string DocumentToText(TDocumentRoute route, std::string_view bytes, const std::string& name,
                           const std::function<bool()>& keepGoing) {
    return ReadDocument(route, bytes, name, false, keepGoing).Text;
}

}  // namespace veltrana
