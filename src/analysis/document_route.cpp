#include "analysis/document_route.h"

#include "analysis/docx_to_text.h"
#include "analysis/epub_to_text.h"
#include "analysis/errors.h"
#include "analysis/line_list.h"
#include "analysis/markdown_to_text.h"
#include "analysis/odt_to_text.h"
#include "analysis/pdf_to_text.h"
#include "analysis/rtf_to_text.h"
#include "analysis/zip_xml.h"

namespace veltrana {

namespace {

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
    std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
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
    // A ZIP local file header has a fixed part of 30 bytes, and the entry's name follows it.
    constexpr size_t kNameAt = 30;
    // Past this check the header fields read below, at offsets 8, 26 and 28, lie inside the head.
    if (head.size() < kNameAt) return TDocumentRoute::Docx;
    auto u16 = [&](size_t at) {
        // ZIP numbers are little-endian: the bytes 08 00 give 8. The casts to unsigned char keep a
        // byte of 0x80 or more from becoming negative where char is signed.
        return static_cast<size_t>(static_cast<unsigned char>(head[at])) |
               static_cast<size_t>(static_cast<unsigned char>(head[at + 1])) << 8;
    };
    const size_t nameLength = u16(26);
    const size_t extraLength = u16(28);
    // A compressed "mimetype" is left to the archive to tell.
    if (head.substr(kNameAt, nameLength) != "mimetype" || u16(8) != 0) return TDocumentRoute::Docx;
    const std::string_view type = head.substr(kNameAt + nameLength + extraLength);
    if (type.starts_with(kEpubMimeType)) return TDocumentRoute::Epub;
    // The hyphen test turns away relatives such as the "-template" type, which share the text type
    // as their prefix.
    if (type.starts_with(kOdtMimeType) && !type.starts_with(std::string(kOdtMimeType) + "-"))
        return TDocumentRoute::Odt;
    // A stored "mimetype" that names anything else, such as a spreadsheet, is refused here and not
    // tried as a Word document.
    return TDocumentRoute::Binary;
}

std::string ZipDocumentToText(std::string_view bytes) {
    TZipReader zip(bytes);
    if (auto type = zip.Read("mimetype")) {
        if (*type == kOdtMimeType) return OdtToText(zip);
        if (*type == kEpubMimeType) return EpubToText(zip);
    }
    if (IsDocxPackage(zip)) return DocxToText(zip);
    throw EDocumentFault(EDocumentFault::TKind::NotText, "ZIP archive without a text document");
}

}  // namespace

TDocumentRoute ChooseRoute(std::string_view head, std::string_view ext) {
    if (LooksLikeZip(head)) return ZipRoute(head);
    if (LooksLikePdf(head)) return TDocumentRoute::Pdf;
    for (std::string_view signature : kBinarySignatures)
        if (head.starts_with(signature)) return TDocumentRoute::Binary;
    // RTF is a text format whose reader copes with stray NUL bytes (WordPad
    // ends its files with one).
    if (ext == ".rtf" && LooksLikeRtf(head)) return TDocumentRoute::Rtf;
    // UTF-16 text with ASCII letters has NUL bytes too and is therefore refused as binary.
    if (head.substr(0, kRouteHeadSize).find('\0') != std::string_view::npos) return TDocumentRoute::Binary;
    if (ext == ".htm" || ext == ".html") return TDocumentRoute::Html;
    if (ext == ".md" || ext == ".markdown") return TDocumentRoute::Markdown;
    // Mismatches end here as well: a ".docx" that is no ZIP, or an ".rtf" without RTF content, is
    // read as plain text if its head holds no NUL.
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

std::string DocumentToText(TDocumentRoute route, std::string_view bytes, const std::string& name) {
    try {
        switch (route) {
            case TDocumentRoute::Docx:
            case TDocumentRoute::Odt:
            case TDocumentRoute::Epub:
                return ZipDocumentToText(bytes);
            case TDocumentRoute::Markdown:
                return MarkdownToText(bytes);
            case TDocumentRoute::Pdf:
                return PdfToText(bytes);
            default:
                throw ENotTextDocument(name);
        }
    } catch (const EDocumentFault& fault) {
        switch (fault.Kind) {
            case EDocumentFault::TKind::NotText:
                throw ENotTextDocument(name);
            case EDocumentFault::TKind::Locked:
                throw EFOpenError(name);
            default:
                throw EDamagedDocument(name);
        }
    }
}

std::string ReadFileHead(const std::string& path) {
    return ReadFilePrefix(path, kRouteHeadSize);
}

}  // namespace veltrana
