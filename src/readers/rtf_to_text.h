// The RTF reader: the visible text of an RTF document as Windows-1252 bytes,
// CR LF between paragraphs and after table rows, TAB between table cells, with
// no control words, groups or formatting. Bytes in the document's or a font's
// code page are decoded; a character without a Windows-1252 byte becomes "?".
// Font, colour and style tables, document properties, pictures, objects,
// headers and footers, notes, field instructions, bookmarks, index entries,
// list numbers and hidden text are left out; a field gives its result.
//
// One linear pass with an explicit group stack; memory stays bounded by the
// input size and a malformed or truncated file ends with the text read so far.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

// True when the bytes start with "{\rtf" (the only files read as RTF).
bool LooksLikeRtf(std::string_view bytes);

// The visible text of rtf, never longer than rtf. It ends as the document
// does: no line break is added after the last paragraph. Reading stops at
// the brace that closes the document's root group. Empty when rtf does not
// start with "{\rtf".
std::string RtfToText(std::string_view rtf);

// The same text as UTF-8, every character kept (for the structured text).
std::string RtfToUtf8Text(std::string_view rtf);

}  // namespace veltrana
