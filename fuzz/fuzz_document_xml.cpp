// libFuzzer target for the XML readers without the ZIP layer: the first byte
// picks the reader (Word document part, OpenDocument content, EPUB XHTML),
// the rest is its XML. Malformed or hostile XML must end in EDocumentFault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/module/docx_to_text.h"
#include "readers/module/epub_to_text.h"
#include "readers/module/odt_to_text.h"
#include "readers/module/zip_xml.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view xml(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
            case 0:
                CheckReaderText(veltrana::DocxXmlToText(xml));
                break;
            case 1:
                CheckReaderText(veltrana::OdtXmlToText(xml));
                break;
            default:
                CheckReaderText(veltrana::XhtmlToText(xml));
                break;
        }
    } catch (const veltrana::EDocumentFault&) {
    }
    return 0;
}
