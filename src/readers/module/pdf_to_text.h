// The PDF reader: the text of every page in reading order as analysis text
// (see text_out.h), through poppler's C++ interface: a line per text line, a
// hyphen at a line end kept as it is, every page ending its last line.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

class TBlockBuilder;

// Throws EDocumentFault: NotText when poppler cannot load the bytes, Locked
// when the document needs a password. With blocks, the structured text goes
// there too: each of poppler's text blocks a paragraph, its lines joined and
// words hyphenated at a line end made whole again, a line that starts with
// a bullet a list item.
std::string PdfToText(std::string_view bytes);
std::string PdfToText(std::string_view bytes, TBlockBuilder& blocks);

}  // namespace veltrana
