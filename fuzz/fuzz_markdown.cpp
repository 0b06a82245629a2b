// libFuzzer target for the Markdown route: every byte string is Markdown, so
// the reader must always return a well-shaped text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "readers/module/markdown_to_text.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckReaderText(veltrana::MarkdownToText(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
