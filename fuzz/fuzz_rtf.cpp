// libFuzzer target for the RTF reader. Inputs that do not open like RTF get
// an RTF opening, so every input exercises the parser. Besides crashes and
// sanitizer reports it traps on text longer than its input, on control bytes
// other than TAB, CR and LF, and on a CR or LF outside a CR LF pair; the
// UTF-8 text of the structured text must be valid UTF-8 and give blocks of
// the shape every structured text keeps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/encoding.h"
#include "readers/plain_structure.h"
#include "readers/rtf_to_text.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string rtf;
    if (!veltrana::LooksLikeRtf(bytes)) rtf = "{\\rtf1 ";
    rtf.append(bytes);
    std::string text = veltrana::RtfToText(rtf);
    if (text.size() > rtf.size()) __builtin_trap();
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) __builtin_trap();
        if (b == '\n' && (i == 0 || text[i - 1] != '\r')) __builtin_trap();
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n') __builtin_trap();
    }
    const std::string utf8 = veltrana::RtfToUtf8Text(rtf);
    if (!veltrana::IsValidUtf8(utf8)) __builtin_trap();
    CheckStructuredText(veltrana::ReaderLinesStructure(utf8));
    return 0;
}
