// The analysis text that the document readers write: Windows-1252 bytes
// ("?" for a character that Windows-1252 lacks), CR LF after every
// paragraph, heading, list item and line break, the cells of a table row
// separated by TAB and the row ended by CR LF. The readers feed it UTF-8
// text and structure events; it never writes NUL or a lone CR or LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrana {

class TTextOut {
  public:
    // With collapse on, every run of white space in Text() becomes one space
    // and no space starts or ends a line (HTML's rule); off, spaces are kept
    // and a CR or LF inside a text becomes a space.
    explicit TTextOut(bool collapse = false) : collapse_(collapse) {}

    // Appends UTF-8 text; a byte that does not start valid UTF-8 is read as
    // Windows-1252, so a file saved in the old Windows encoding still reads.
    void Text(std::string_view utf8);
    // Appends one code point.
    void Char(char32_t cp);
    void Tab();
    // Spaces that are kept even with collapse on.
    void Spaces(int count);

    // A line break that always ends the line, an empty one too.
    void Break();
    // The end of a paragraph: a line break, except that inside a table cell
    // the break is only written when more text follows in the same cell.
    void EndParagraph();
    // The same, but only when the line holds text (for block elements whose
    // nesting would otherwise give empty lines).
    void EndBlock();

    void BeginCell();
    void EndCell();
    // Ends the row: its last cell's TAB gives way to CR LF.
    void EndRow();

    std::string Take() { return std::move(out_); }
    size_t Size() const { return out_.size(); }

  private:
    bool AtLineStart() const;
    void Flush();
    void Put(char32_t cp);

    std::string out_;
    bool collapse_;
    bool pendingSpace_ = false;
    bool pendingBreak_ = false;
    int cellDepth_ = 0;
    size_t cellTabEnd_ = std::string::npos;
};

// The code point of an HTML named entity (without "&" and ";"), or 0.
char32_t NamedEntity(std::string_view name);

// The code point of an entity reference such as "&amp;", "&#233;" or
// "&#xE9;", or 0 when it names none.
char32_t EntityReference(std::string_view ref);

}  // namespace veltrana
