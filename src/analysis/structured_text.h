// The structured text (base/text_blocks.h) of a document, as every reader
// gives it: the route is chosen as for a scan, the module's readers give it
// beside their analysis text, plain text, HTML (parsed as browsers do) and
// RTF have readers of their own here. `veltrana-cli --text` prints it.
#pragma once

#include <string>
#include <string_view>

#include "base/text_blocks.h"

namespace veltrana {

// The structured text of the document at path; throws what a scan of it
// throws (EFOpenError, EReadError, ENotTextDocument, EDamagedDocument, ...).
TStructuredText ReadStructuredText(const std::string& path);

// The same for a document held in memory; ext is its extension, lower case,
// dot included ("" for standard input); name names it in messages.
TStructuredText StructuredTextOfBytes(std::string_view bytes, std::string_view ext, const std::string& name);

}  // namespace veltrana
