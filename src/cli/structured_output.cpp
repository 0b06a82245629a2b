/*
 * Writes a document's text blocks as one JSON object, all at once or block by block. The printer's
 * constructor opens the object and its array, so Finish must be called once, after the last Add,
 * to close both.
 */
#include "cli/structured_output.h"

#include "base/encoding.h"

namespace veltrana {

void AppendStructuredJson(std::string& out, const std::string& file, const TStructuredText& text) {
    TStructuredJsonPrinter printer(out, file);
    for (const TTextBlock& block : text.Blocks) printer.Add(block);
    printer.Finish();
}

// Keeps out by reference, so the string must outlive the printer.
TStructuredJsonPrinter::TStructuredJsonPrinter(std::string& out, const std::string& file) : out_(out), json_(out) {
    json_.BeginObject();
    json_.Key("file");
    json_.String(DisplayTextUtf8(file));
    json_.Key("blocks");
    json_.BeginArray();
}

void TStructuredJsonPrinter::Add(const TTextBlock& block) {
    json_.BeginObject();
    json_.Key("kind");
    json_.String(BlockKindName(block.Kind));
    json_.Key("level");
    json_.Integer(block.Level);
    json_.Key("text");
    json_.String(block.Text);
    json_.EndObject();
}

void TStructuredJsonPrinter::Finish() {
    json_.EndArray();
    json_.EndObject();
    out_ += '\n';
}

}  // namespace veltrana
