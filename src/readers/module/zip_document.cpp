/*
 * Chooses the reader by what the archive holds and passes it the open TZipReader, so the entries
 * read here and there count toward one inflation total. A "mimetype" that names neither format
 * falls through to the Word check, and failing that ends as NotText.
 */
#include "readers/module/zip_document.h"

#include "base/block_builder.h"
#include "readers/document_signatures.h"
#include "readers/module/docx_to_text.h"
#include "readers/module/epub_to_text.h"
#include "readers/module/odt_to_text.h"
#include "readers/module/zip_xml.h"

namespace veltrana {

std::string ZipDocumentToText(std::string_view bytes) {
    TBlockBuilder blocks(false);
    return ZipDocumentToText(bytes, blocks);
}

std::string ZipDocumentToText(std::string_view bytes, TBlockBuilder& blocks) {
    TZipReader zip(bytes);
    if (auto type = zip.Read("mimetype")) {
        if (*type == kOdtMimeType) {
            // An encrypted OpenDocument keeps its parts as ciphertext and
            // says so in its manifest.
            const auto manifest = zip.Read("META-INF/manifest.xml");
            // Tested before OdtToText, so a document marked as encrypted ends as Locked before its
            // parts are read.
            if (manifest && manifest->find("encryption-data") != std::string::npos)
                throw EDocumentFault(EDocumentFault::TKind::Locked, "encrypted OpenDocument");
            return OdtToText(zip, blocks);
        }
        if (*type == kEpubMimeType) return EpubToText(zip, blocks);
    }
    if (IsDocxPackage(zip)) return DocxToText(zip, blocks);
    throw EDocumentFault(EDocumentFault::TKind::NotText, "ZIP archive without a text document");
}

}  // namespace veltrana
