// The HTML route of a scan on arbitrary bytes: line breaks made CR LF, the
// ten-space tail, the body cut out, the markup converted, then the
// statistics, the word lists and an occurrence search on the result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_io.h"
#include "readers/html_to_text.h"
#include "scan/occurrences.h"
#include "scan/statistics.h"
#include "scan/word_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = veltrana::NormalizeLineBreaks(std::string_view(reinterpret_cast<const char*>(data), size));
    text += std::string(10, ' ');
    text = veltrana::CutHtmlBody(text);
    veltrana::HtmlToText(text);
    const std::string rawdoc = veltrana::NormalizeLineBreaks(text);
    if (text.size() > 3) veltrana::ScanStatistics(text, size % 2 == 0);
    veltrana::MakeWordLists(rawdoc);
    veltrana::FindOccurrencesInLines(veltrana::SplitLines(rawdoc), "the", 5);
    return 0;
}
