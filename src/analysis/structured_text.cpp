#include "analysis/structured_text.h"

#include "analysis/document.h"
#include "base/encoding.h"

namespace veltrana {

namespace {

// Paragraphs at blank lines; the lines inside one are kept with "\n", each
// run of white space inside a line made one space.
TStructuredText SplitParagraphs(std::string_view utf8) {
    TStructuredText out;
    std::string paragraph;
    const auto flush = [&] {
        if (!paragraph.empty()) out.Blocks.push_back({TBlockKind::Paragraph, 0, std::move(paragraph)});
        paragraph.clear();
    };
    size_t pos = 0;
    while (pos <= utf8.size()) {
        size_t end = utf8.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = utf8.size();
        std::string line;
        bool blank = false;
        for (char c : utf8.substr(pos, end - pos)) {
            if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0') {
                blank = true;
                continue;
            }
            if (blank && !line.empty()) line += ' ';
            blank = false;
            line += c;
        }
        if (line.empty()) {
            flush();
        } else {
            if (!paragraph.empty()) paragraph += '\n';
            paragraph += line;
        }
        if (end >= utf8.size()) break;
        pos = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    flush();
    return out;
}

TStructuredText OfScan(TAnalysis& analysis, bool isAnsi) {
    const std::string_view text = analysis.KeptText();
    if (!isAnsi && IsValidUtf8(text)) return SplitParagraphs(text);
    return SplitParagraphs(Cp1252ToUtf8(text));
}

}  // namespace

TStructuredText ReadStructuredText(const std::string& path) {
    TAnalysis analysis("");
    analysis.RunScan(path, TScratch::Memory);
    return OfScan(analysis, analysis.DocIsAnsi);
}

TStructuredText StructuredTextOfBytes(std::string_view bytes, std::string_view ext, const std::string& name) {
    TAnalysis analysis("");
    analysis.RunScanBytes(std::string(bytes), name, std::string(ext), TScratch::Memory);
    return OfScan(analysis, analysis.DocIsAnsi);
}

}  // namespace veltrana
