// libFuzzer target for the XML readers without the ZIP layer: the first byte
// picks the reader (Word document part, OpenDocument content, EPUB XHTML),
// the rest is its XML. Malformed or hostile XML must end in EDocumentFault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/block_builder.h"
#include "readers/module/docx_to_text.h"
#include "readers/module/epub_to_text.h"
#include "readers/module/odt_to_text.h"
#include "readers/module/zip_xml.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view xml(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        // Each reader alone, then with the structured text beside it, which
        // must leave the analysis text as it is.
        using TRead = std::string (*)(std::string_view, veltrana::TBlockBuilder&);
        constexpr TRead kReaders[] = {veltrana::DocxXmlToText, veltrana::OdtXmlToText, veltrana::XhtmlToText};
        const TRead read = kReaders[data[0] % 3];
        veltrana::TBlockBuilder off(false), blocks;
        const std::string text = read(xml, off);
        CheckReaderText(text);
        if (read(xml, blocks) != text) __builtin_trap();
        CheckStructuredText(blocks.Take());
    } catch (const veltrana::EDocumentFault&) {
    }
    return 0;
}
