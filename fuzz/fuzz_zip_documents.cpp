// libFuzzer target for the ZIP documents: arbitrary bytes read as a .docx,
// .odt or .epub (the archive decides which), through the ZIP limits and the
// XML readers. A refusal (EDocumentFault) is the user's error; anything else
// escaping, a crash, a sanitizer report or a misshapen text is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/block_builder.h"
#include "readers/module/zip_document.h"
#include "readers/module/zip_xml.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const std::string text = veltrana::ZipDocumentToText(bytes);
        CheckReaderText(text);
        // The structured text beside it leaves the analysis text as it is.
        veltrana::TBlockBuilder blocks;
        if (veltrana::ZipDocumentToText(bytes, blocks) != text) __builtin_trap();
        CheckStructuredText(blocks.Take());
    } catch (const veltrana::EDocumentFault&) {
    }
    return 0;
}
