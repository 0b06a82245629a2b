// CSV fields as RFC 4180 quotes them, for every table the program writes.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

// Appends field to out, in double quotes (a quote inside doubled) when it
// holds a comma, a quote or a line break.
inline void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace veltrana
