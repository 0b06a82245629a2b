// Which HTML elements make blocks of the structured text, and of what kind;
// shared by the HTML reader and the EPUB reader's XHTML, so that a chapter
// and a web page give the same structure. Names are lower case, without a
// namespace.
#pragma once

#include <optional>
#include <string_view>

#include "base/text_blocks.h"

namespace veltrana {

// The kind of block the element opens, or nullopt for an inline element.
// level is the heading level for h1 to h6 and 0 otherwise; a list item's
// depth and a cell's column are the caller's to count.
std::optional<TBlockKind> HtmlBlockKind(std::string_view tag, int& level);

// Elements whose content is never text: script, style, template, noscript,
// the head, and ruby annotations.
bool IsHtmlHiddenElement(std::string_view tag);

}  // namespace veltrana
