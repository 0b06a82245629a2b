/*
 * Picks the converter for a ZIP document and passes on the reader that checked its type, so both
 * steps draw on one inflation budget.
 */
#include "analysis/zip_document.h"

#include "analysis/document_signatures.h"
#include "analysis/docx_to_text.h"
#include "analysis/epub_to_text.h"
#include "analysis/odt_to_text.h"
#include "analysis/zip_xml.h"

namespace veltrana {

std::string ZipDocumentToText(std::string_view bytes) {
    TZipReader zip(bytes);
    if (auto type = zip.Read("mimetype")) {
        if (*type == kOdtMimeType) return OdtToText(zip);
        if (*type == kEpubMimeType) return EpubToText(zip);
    }
    // A mimetype entry with any other content also ends up here.
    if (IsDocxPackage(zip)) return DocxToText(zip);
    throw EDocumentFault(EDocumentFault::TKind::NotText, "ZIP archive without a text document");
}

}  // namespace veltrana
