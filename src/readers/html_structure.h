// The structured text (text_blocks.h) of an HTML document, parsed by gumbo
// as browsers parse it: block elements end a block (html_blocks.h), <br> in
// any spelling is a line break, every named and numeric character reference
// is decoded, script, style, template, noscript, the head and comments are
// left out, and white space between inline elements separates words. The
// document is read as UTF-8 when it is valid UTF-8 and as Windows-1252
// otherwise. Nesting depth costs no stack, and a document nested deeper
// than any real page (thousands of elements) is refused before the parse,
// whose time grows with the square of the depth.
#pragma once

#include <string>
#include <string_view>

#include "base/text_blocks.h"

namespace veltrana {

// Throws EDamagedDocument, naming the document by name, for one nested too
// deeply.
TStructuredText HtmlStructure(std::string_view html, const std::string& name);

}  // namespace veltrana
