// The .odt reader: the body of content.xml as analysis text (see
// text_out.h). Paragraphs, headings, list items, spans, links, spaces
// (text:s), tabs, line breaks, tables and text in frames are read, with
// OpenDocument's white-space rule (runs of white space count as one space);
// annotations, notes, tracked deletions, hidden sections, paragraphs and
// text, list labels and the descriptions of drawings are not.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

class TBlockBuilder;
class TZipReader;

// The text of the document in bytes. Throws EDocumentFault. With blocks,
// the structured text goes there too: headings by their outline level, list
// items by their nesting, code, quotes and captions by paragraph style.
std::string OdtToText(std::string_view bytes);
std::string OdtToText(const TZipReader& zip, TBlockBuilder& blocks);

// The text of a content.xml alone.
std::string OdtXmlToText(std::string_view xml);
std::string OdtXmlToText(std::string_view xml, TBlockBuilder& blocks);

}  // namespace veltrana
