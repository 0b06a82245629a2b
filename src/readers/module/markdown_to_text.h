// The Markdown reader: the text of a CommonMark document (with tables and
// strikethrough) as analysis text (see text_out.h), parsed by md4c. Headings,
// paragraphs, list items, block quotes and table cells are read, a paragraph
// on one line however the source wrapped it, and link text without its URL;
// code blocks, HTML blocks and inline HTML, image descriptions and YAML
// front matter are left out. The source is UTF-8; bytes that are not valid
// UTF-8 are taken as Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

class TBlockBuilder;

// Never fails: every byte string is some Markdown. With blocks, the
// structured text goes there too, code blocks included (as blocks of kind
// code); a nested list or a block inside a list item is a block of its own.
std::string MarkdownToText(std::string_view markdown);
std::string MarkdownToText(std::string_view markdown, TBlockBuilder& blocks);

}  // namespace veltrana
