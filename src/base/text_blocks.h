// The structured text of a document, as every reader gives it beside the
// classic analysis text: a sequence of blocks, each with its kind and its
// text in UTF-8. The standard analysis reads it; `veltrana-cli --text`
// prints it.
//
// Inside a block, "\n" is a line break the document itself gives (<br>, a
// line of a wrapped paragraph, a line of code); it never ends the block.
// Text holds no NUL, no CR and no tab; runs of white space are collapsed
// except in blocks of kind Code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrana {

enum class TBlockKind : uint8_t {
    Paragraph,
    Heading,    // Level: 1 to 6
    ListItem,   // Level: the nesting depth, 1 for a top-level item
    TableCell,  // Level: the cell's column, 0 for the first cell of a row
    Quote,
    Caption,
    Code,
    Other,
};

struct TTextBlock {
    TBlockKind Kind = TBlockKind::Paragraph;
    int Level = 0;  // see TBlockKind; 0 where the kind has none
    std::string Text;

    bool operator==(const TTextBlock&) const = default;
};

struct TStructuredText {
    std::vector<TTextBlock> Blocks;
    // What was left out of a document that was still read (a chapter that
    // cannot be parsed, say), one message each, naming the part.
    std::vector<std::string> Warnings;
};

// A stretch of a structured text: byte offsets in the text of one block.
struct TTextPlace {
    uint32_t Block = 0;
    uint32_t Begin = 0;
    uint32_t End = 0;

    bool operator==(const TTextPlace&) const = default;
};

// The kind's name in JSON output: "paragraph", "heading", "listItem",
// "tableCell", "quote", "caption", "code", "other".
constexpr std::string_view BlockKindName(TBlockKind kind) {
    switch (kind) {
        case TBlockKind::Paragraph:
            return "paragraph";
        case TBlockKind::Heading:
            return "heading";
        case TBlockKind::ListItem:
            return "listItem";
        case TBlockKind::TableCell:
            return "tableCell";
        case TBlockKind::Quote:
            return "quote";
        case TBlockKind::Caption:
            return "caption";
        case TBlockKind::Code:
            return "code";
        case TBlockKind::Other:
            return "other";
    }
    return "other";
}

}  // namespace veltrana
