// Comma-separated values as spreadsheets read them.
#pragma once

#include <string>
#include <string_view>

namespace veltrana {

// Appends field to out, quoted when it holds a comma, a quote or a line
// break (a quote inside is doubled).
void AppendCsvField(std::string& out, std::string_view field);

}  // namespace veltrana
