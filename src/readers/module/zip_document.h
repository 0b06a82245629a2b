// A ZIP document read as what its archive holds: an OpenDocument text or an
// EPUB by its "mimetype" entry, else a Word document by its content types,
// whatever the file's extension or head suggested.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

class TBlockBuilder;

// The analysis text of the document (see text_out.h), and with blocks its
// structured text. Throws EDocumentFault: NotText for an archive that holds
// no text document.
std::string ZipDocumentToText(std::string_view bytes);
std::string ZipDocumentToText(std::string_view bytes, TBlockBuilder& blocks);

}  // namespace veltrana
