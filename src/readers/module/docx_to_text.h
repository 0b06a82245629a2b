// The .docx reader: the text of word/document.xml (or whichever part the
// package names as its main document) as analysis text (see text_out.h).
// Paragraphs, runs, tabs, breaks, tables (nested too), hyperlink text, field
// results and text boxes are read; deleted and moved-away revisions, hidden
// runs, field instructions and the alternative copies of drawings are not,
// and comments, headers, footers and notes live in parts that are never read.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

class TBlockBuilder;
class TZipReader;

// True when the archive holds a Word document.
bool IsDocxPackage(const TZipReader& zip);

// The text of the document in bytes. Throws EDocumentFault. With blocks,
// the structured text goes there too: a paragraph's kind comes from its
// style, list numbering or outline level.
std::string DocxToText(std::string_view bytes);
std::string DocxToText(const TZipReader& zip, TBlockBuilder& blocks);

// The text of a main document part's XML alone.
std::string DocxXmlToText(std::string_view xml);
std::string DocxXmlToText(std::string_view xml, TBlockBuilder& blocks);

}  // namespace veltrana
