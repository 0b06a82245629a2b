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
