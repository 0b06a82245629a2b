// The structured text of a document (see base/text_blocks.h) from its path or
// its bytes: this simple form splits the document's text into paragraphs at
// blank lines and keeps the lines inside a paragraph with "\n". The text is
// UTF-8 (a Windows-1252 text is converted). Other formats are read as the
// scan reads them, and their text is split the same way.
#pragma once

#include <string>
#include <string_view>

#include "base/text_blocks.h"

namespace veltrana {

// Throws what a scan of the document throws (EFOpenError, EReadError,
// EDamagedDocument, ENotTextDocument).
TStructuredText ReadStructuredText(const std::string& path);

// The same for a document held in memory; ext (".txt", ".html", ... or "")
// chooses the route as a file name's extension would, and name is what error
// messages call it.
TStructuredText StructuredTextOfBytes(std::string_view bytes, std::string_view ext, const std::string& name);

}  // namespace veltrana
