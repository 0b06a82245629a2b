// The bytes that the readers' module gives its sink for a document read
// (see readers_abi.h): the analysis text, the structured text's blocks when
// they were asked for, and the warnings, in one frame of our own, so that
// the answer stays one run of bytes that a process boundary can forward as
// it is. All numbers are little-endian; the decoder trusts nothing in it.
#pragma once

#include <string>
#include <string_view>

#include "base/text_blocks.h"

namespace veltrana {

struct TReaderResult {
    std::string Text;            // the analysis text (Windows-1252, CR LF lines)
    TStructuredText Structured;  // no blocks unless asked for
};

std::string EncodeReaderFrame(const TReaderResult& result);

// Throws std::runtime_error for bytes that are not a whole, well-formed frame.
TReaderResult DecodeReaderFrame(std::string_view frame);

}  // namespace veltrana
