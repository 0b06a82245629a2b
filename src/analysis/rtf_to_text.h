// The RTF reader: the visible text of an RTF document as Windows-1252 bytes,
// CR LF between paragraphs, with no control words, groups or formatting.
// One linear pass with an explicit group stack; memory stays bounded by the
// input size and a malformed or truncated file ends with the text read so far.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

// True when the bytes start with "{\rtf" (the only files read as RTF).
bool LooksLikeRtf(std::string_view bytes);

// The visible text of rtf, which must start with "{\rtf".
std::string RtfToText(std::string_view rtf);

}  // namespace veltrana
