// The JSON output of `veltrana-cli --text --json`: a document's structured
// text as one line, {"file", "blocks": [{"kind", "level", "text"}]}. (The
// text output is StructuredTextPlain of base/block_builder.h.)
#pragma once

#include <string>

#include "base/text_blocks.h"

namespace veltrana {

void AppendStructuredJson(std::string& out, const std::string& file, const TStructuredText& text);

}  // namespace veltrana
