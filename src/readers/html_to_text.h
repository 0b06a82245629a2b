// HTML to plain text: one left-to-right pass with an in-tag flag and two
// short look-ahead windows (8 bytes for a tag, 12 for an entity). "<br>",
// "</tr>" and "</table>" become CR LF and "<p>" CR LF CR LF; every other tag
// disappears; source line breaks become spaces, repeated spaces collapse, a
// fixed table of entities becomes ASCII and white space at the end goes.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

// Converts text in place. An empty text stays empty.
void HtmlToText(std::string& text);

// The body of an HTML document: the text strictly between the ">" that
// closes "<body" and "</body", ignoring letter case. Without "<body" the cut
// starts after the first ">" of the text; without "</body" it runs to the end
// of the text, as HTML allows the end tag to be left out.
std::string CutHtmlBody(std::string_view text);

}  // namespace veltrana
