// libFuzzer target for the PDF route: arbitrary bytes read as a PDF, through
// the bounds of its decompression and poppler's text extraction. A refusal
// (EDocumentFault) is the user's error; anything else escaping, a crash, a
// sanitizer report or a misshapen text is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/module/document_fault.h"
#include "readers/module/pdf_to_text.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        CheckReaderText(veltrana::PdfToText(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const veltrana::EDocumentFault&) {
    }
    return 0;
}
