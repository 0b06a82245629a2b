// The shape that every reader's text keeps, checked by the fuzz targets: no
// control byte but TAB, and CR and LF only as CR LF pairs.
#pragma once

#include <string_view>

inline void CheckReaderText(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') __builtin_trap();
            ++i;
        } else if (b < 0x20 && b != '\t') {
            __builtin_trap();
        }
    }
}

// The shape of every structured text: UTF-8 with no NUL, CR or TAB, no
// block that starts or ends with a space or a line break (code may start
// with spaces), no empty block but a table cell.
#include "base/encoding.h"
#include "base/text_blocks.h"

inline void CheckStructuredText(const veltrana::TStructuredText& structured) {
    for (const veltrana::TTextBlock& block : structured.Blocks) {
        const std::string_view text = block.Text;
        if (!veltrana::IsValidUtf8(text)) __builtin_trap();
        if (text.find_first_of(std::string_view("\0\r\t", 3)) != std::string_view::npos) __builtin_trap();
        if (text.empty()) {
            if (block.Kind != veltrana::TBlockKind::TableCell) __builtin_trap();
            continue;
        }
        if (text.back() == ' ' && block.Kind != veltrana::TBlockKind::Code) __builtin_trap();
        if (text.back() == '\n' || text.front() == '\n') __builtin_trap();
        if (text.front() == ' ' && block.Kind != veltrana::TBlockKind::Code) __builtin_trap();
    }
}
