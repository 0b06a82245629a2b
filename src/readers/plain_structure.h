// The structured text (text_blocks.h) of plain text. Paragraphs are
// separated by blank lines; the lines inside one are wrapped text, kept as
// its line breaks. A line that starts with a bullet ("-", "*", "+", "•") or
// a number ("1.", "2)") and a space starts a list item, its depth by its
// indent, and the lines after it go on with that item. A paragraph of one
// short line that ends in no punctuation and is followed by a blank line is
// a heading. The text is read as UTF-8 when it is valid UTF-8 and as
// Windows-1252 otherwise.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/block_builder.h"
#include "base/text_blocks.h"

namespace veltrana {

TStructuredText PlainTextStructure(std::string_view text);

// PlainTextStructure of a text that comes in pieces cut anywhere (inside a
// line, a character or a CR LF): the same blocks, given to blocks as their
// paragraphs end, with only the paragraph being read held here. The text is
// read as UTF-8 unless ansi says it is Windows-1252; PlainTextStructure
// reads a text that is not valid UTF-8 as a whole as Windows-1252, so a
// stream in UTF-8 that meets a line that is not UTF-8 stops: Add then gives
// false, and the text must be read again from its start with ansi.
class TPlainStructureStream {
  public:
    TPlainStructureStream(TBlockBuilder& blocks, bool ansi) : blocks_(blocks), ansi_(ansi) {}

    // False once the text has turned out not to be UTF-8 (never with ansi).
    bool Add(std::string_view piece);
    // Ends the text: its last line and paragraph.
    bool Finish();

  private:
    bool EndLine(std::string_view line);
    void EndParagraph(bool blankAfter);

    TBlockBuilder& blocks_;
    bool ansi_;
    bool failed_ = false;
    bool started_ = false;                          // the first line has come (its byte order mark is dropped)
    bool skipLineFeed_ = false;                     // the last piece ended in CR: an LF first is the same break
    std::string line_;                              // the line being read, as its bytes came
    std::string paragraph_;                         // the UTF-8 lines of the paragraph being read
    std::vector<std::pair<size_t, size_t>> lines_;  // their offsets and lengths in paragraph_
};

// The structured text of a reader's UTF-8 text in lines (the RTF
// reader's): each line a paragraph, a list item when it starts with a
// bullet and a tab, or, with other TABs, a table row.
TStructuredText ReaderLinesStructure(std::string_view utf8);

}  // namespace veltrana
