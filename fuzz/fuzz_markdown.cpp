// libFuzzer target for the Markdown route: every byte string is Markdown, so
// the reader must always return a well-shaped text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/block_builder.h"
#include "readers/module/markdown_to_text.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view markdown(reinterpret_cast<const char*>(data), size);
    const std::string text = veltrana::MarkdownToText(markdown);
    CheckReaderText(text);
    // The structured text beside it leaves the analysis text as it is.
    veltrana::TBlockBuilder blocks;
    if (veltrana::MarkdownToText(markdown, blocks) != text) __builtin_trap();
    CheckStructuredText(blocks.Take());
    return 0;
}
