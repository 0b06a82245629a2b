// The structured text (text_blocks.h) of plain text. Paragraphs are
// separated by blank lines; the lines inside one are wrapped text, kept as
// its line breaks. A line that starts with a bullet ("-", "*", "+", "•") or
// a number ("1.", "2)") and a space starts a list item, its depth by its
// indent, and the lines after it go on with that item. A paragraph of one
// short line that ends in no punctuation and is followed by a blank line is
// a heading. The text is read as UTF-8 when it is valid UTF-8 and as
// Windows-1252 otherwise.
#pragma once

#include <string_view>

#include "base/text_blocks.h"

namespace veltrana {

TStructuredText PlainTextStructure(std::string_view text);

// The structured text of a reader's UTF-8 text in lines (the RTF
// reader's): each line a paragraph, a list item when it starts with a
// bullet and a tab, or, with other TABs, a table row.
TStructuredText ReaderLinesStructure(std::string_view utf8);

}  // namespace veltrana
