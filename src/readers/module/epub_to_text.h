// The .epub reader (EPUB 2 and 3): the XHTML documents of the book's spine in
// reading order, found through META-INF/container.xml and the package file,
// each read by a real XML parse into analysis text (see text_out.h). Block
// elements end a line, table cells are separated by TAB, white space runs
// count as one space (kept in "pre"), script, style and the head are left
// out, and every HTML named and numeric entity is decoded.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

class TBlockBuilder;
class TZipReader;

// The text of the book in bytes. Throws EDocumentFault. Each archive entry
// is read once, however often the spine lists it; a chapter that cannot be
// parsed is left out and named in a warning of blocks; the whole text is
// bounded as one archive entry is (kZipMaxEntrySize).
std::string EpubToText(std::string_view bytes);
std::string EpubToText(const TZipReader& zip, TBlockBuilder& blocks);

// The text of one XHTML document, as read for an EPUB. Throws
// EDocumentFault for malformed or unsafe XML. With blocks, the structured
// text goes there too (see html_blocks.h).
std::string XhtmlToText(std::string_view xhtml);
std::string XhtmlToText(std::string_view xhtml, TBlockBuilder& blocks);

// The entry name of href relative to the folder base ("OEBPS/"): fragment
// cut, %XX decoded, "." and ".." resolved. Empty when it leaves the archive
// or is no local file.
std::string ResolveHref(std::string_view base, std::string_view href);

}  // namespace veltrana
