#include "readers/module/pdf_to_text.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <limits>
#include <memory>

#include "readers/module/document_fault.h"
#include "readers/module/pdf_budget.h"
#include "readers/module/text_out.h"

namespace veltrana {

namespace {

void Quiet(const std::string&, void*) {}

}  // namespace

std::string PdfToText(std::string_view bytes) {
    // poppler writes its complaints about damaged files to the standard
    // error; the user sees the program's own message instead.
    static const bool quiet = (poppler::set_debug_error_function(Quiet, nullptr), true);
    (void)quiet;
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw EDocumentFault(EDocumentFault::TKind::NotText, "PDF too large");
    CheckPdfInflation(bytes);
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document) throw EDocumentFault(EDocumentFault::TKind::NotText, "unreadable PDF");
    // unlock() answers whether the document is still locked; is_locked() is
    // asked again, as a locked document must not be read at all.
    if (document->is_locked()) document->unlock("", "");
    if (document->is_locked()) throw EDocumentFault(EDocumentFault::TKind::Locked, "PDF needs a password");

    TTextOut out;
    const int pages = document->pages();
    for (int index = 0; index < pages; ++index) {
        std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page) continue;
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        std::string_view text(utf8.data(), utf8.size());
        // poppler ends every block with an empty line and the page with a
        // form feed; the page's last line ends it here instead.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\f'))
            text.remove_suffix(1);
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n' && text[i] != '\r' && text[i] != '\f') continue;
            out.Text(text.substr(start, i - start));
            if (i < text.size() && text[i] != '\f') {
                // CR LF counts once.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out.Break();
            }
            start = i + 1;
        }
        out.EndBlock();
    }
    return out.Take();
}

}  // namespace veltrana
