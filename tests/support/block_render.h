// A structured text written on one line for the tests' tables: blocks as
// "kind:text" joined by " | ", the kind with its level where it has one
// ("h2", "li1", "td0"), line breaks inside a block as "/".
#pragma once

#include <string>

#include "base/text_blocks.h"

namespace veltrana {

inline std::string RenderBlocks(const TStructuredText& text) {
    std::string out;
    for (const TTextBlock& block : text.Blocks) {
        if (!out.empty()) out += " | ";
        switch (block.Kind) {
            case TBlockKind::Paragraph:
                out += "p";
                break;
            case TBlockKind::Heading:
                out += "h" + std::to_string(block.Level);
                break;
            case TBlockKind::ListItem:
                out += "li" + std::to_string(block.Level);
                break;
            case TBlockKind::TableCell:
                out += "td" + std::to_string(block.Level);
                break;
            case TBlockKind::Quote:
                out += "quote";
                break;
            case TBlockKind::Caption:
                out += "caption";
                break;
            case TBlockKind::Code:
                out += "code";
                break;
            case TBlockKind::Other:
                out += "other";
                break;
        }
        out += ':';
        for (char c : block.Text) out += c == '\n' ? '/' : c;
    }
    return out;
}

}  // namespace veltrana
