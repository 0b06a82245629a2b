// Builds a structured text (text_blocks.h) from the events of a reader:
// blocks opened and closed as the document nests them, text, line breaks.
// Readers of every format share it, so that the rules of the structured
// text hold the same everywhere: white space collapsed (kept in code),
// no empty blocks (an empty table cell excepted, as it keeps its column),
// a paragraph inside a list item, table cell, quote or caption is a line of
// that block, and a block opened inside another ends the outer block's text
// so far, which goes on in a block of its own after it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_blocks.h"

namespace veltrana {

class TBlockBuilder {
  public:
    // A builder that is off ignores every event and gives nothing, so that a
    // reader can feed one unconditionally when the structure is not wanted.
    explicit TBlockBuilder(bool enabled = true) : enabled_(enabled) {}

    bool Enabled() const { return enabled_; }

    // Hands each finished block to sink, in text order, instead of keeping
    // it: a reader fed in pieces then never holds the whole structured text
    // (Take then gives the warnings only).
    void SetSink(std::function<void(TTextBlock&&)> sink) { sink_ = std::move(sink); }

    // Text from here to the matching Close goes into a block of this kind.
    void Open(TBlockKind kind, int level = 0);
    void Close();
    // Closes every open block (the end of a chapter or a page).
    void CloseAll();

    // UTF-8 text; a byte that does not start valid UTF-8 is read as
    // Windows-1252.
    void Text(std::string_view utf8);
    void Char(char32_t cp);
    // A line break inside the block.
    void Break();
    // A separation between words (a tab, say) that never glues them.
    void Space();

    // Ends the open blocks and adds the blocks and warnings of a part read
    // apart (a chapter).
    void Append(TStructuredText part);

    // Something of the document that was left out, named for the user;
    // kept also when the builder is off, as the classic scan reports it too.
    void Warn(std::string message);

    // A table row: the cells opened by OpenNested until its end count their
    // columns from 0. Rows nest with their tables.
    void BeginRow() { rows_.push_back(0); }
    void EndRow() {
        if (!rows_.empty()) rows_.pop_back();
    }
    // Open, but a list item's level is its depth among the open list items
    // and a table cell's its column in the row.
    void OpenNested(TBlockKind kind, int level = 0);

    TStructuredText Take();

  private:
    struct TOpenBlock {
        TBlockKind Kind;
        int Level;
        bool Merged;  // a paragraph that is a line of its container's block
    };

    const TOpenBlock* Owner() const;
    bool Collapsing() const;
    void Flush(bool keepEmpty);
    void Put(char32_t cp);

    bool enabled_;
    std::vector<TOpenBlock> open_;
    std::string text_;  // of the block being filled
    bool pendingSpace_ = false;
    bool cellPending_ = false;  // the innermost open table cell has given no block yet
    int listDepth_ = 0;
    std::vector<int> rows_;  // per open table row: the column of its next cell
    TStructuredText out_;
    std::function<void(TTextBlock&&)> sink_;
};

// The UTF-8 text of a structured text as `veltrana-cli --text` prints it:
// blocks separated by one blank line, the cells of a table row (a run of
// table cells that starts at column 0) on one line, separated by tabs.
std::string StructuredTextPlain(const TStructuredText& text);

// StructuredTextPlain of blocks that come one at a time, appended to out as
// they come (a caller may write out away and empty it between blocks).
class TStructuredTextPrinter {
  public:
    explicit TStructuredTextPrinter(std::string& out) : out_(out) {}

    void Add(const TTextBlock& block);
    // Ends the last table row.
    void Finish();

  private:
    std::string& out_;
    bool any_ = false;    // a block has come
    bool inRow_ = false;  // the last block was a table cell, whose row may go on
};

}  // namespace veltrana
