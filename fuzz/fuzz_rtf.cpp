// libFuzzer target for the RTF reader. Inputs that do not open like RTF get
// an RTF opening, so every input exercises the parser. Besides crashes and
// sanitizer reports it traps on text longer than its input, on control bytes
// other than TAB, CR and LF, and on a CR or LF outside a CR LF pair.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/rtf_to_text.h"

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
    return 0;
}
