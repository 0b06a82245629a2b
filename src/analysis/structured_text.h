// The structured text (base/text_blocks.h) of a document, as every reader
// gives it: the route is chosen as for a scan, the module's readers give it
// beside their analysis text, plain text, HTML (parsed as browsers do) and
// RTF have readers of their own here. `veltrana-cli --text` prints it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_blocks.h"

namespace veltrana {

// The structured text of the document at path; throws what a scan of it
// throws (EFOpenError, EReadError, ENotTextDocument, EDamagedDocument, ...).
TStructuredText ReadStructuredText(const std::string& path);

// The same for a document held in memory; ext is its extension, lower case,
// dot included ("" for standard input); name names it in messages.
TStructuredText StructuredTextOfBytes(std::string_view bytes, std::string_view ext, const std::string& name);

// ReadStructuredText block by block: each block goes to block as it ends,
// after opened has been called (once the document is open and known to be
// a text). A plain text file is read in pieces, twice (first to see whether
// it is UTF-8), and never held whole; any other document is read whole
// first. Gives the warnings.
std::vector<std::string> ReadStructuredBlocks(const std::string& path, const std::function<void()>& opened,
                                              const std::function<void(TTextBlock&&)>& block);

}  // namespace veltrana
