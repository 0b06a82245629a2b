// The structured text of arbitrary bytes read as HTML (gumbo's parse and the
// walk over its tree) and as plain text, checked for the shape every
// structured text keeps, then written as `veltrana-cli --text` prints it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/block_builder.h"
#include "base/errors.h"
#include "readers/html_structure.h"
#include "readers/plain_structure.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const veltrana::TStructuredText html = veltrana::HtmlStructure(bytes, "-");
        CheckStructuredText(html);
        veltrana::StructuredTextPlain(html);
    } catch (const veltrana::EDamagedDocument&) {
        // Nested too deeply: refused before the parse.
    }
    CheckStructuredText(veltrana::PlainTextStructure(bytes));
    return 0;
}
