#include "cli/structured_output.h"

#include "analysis/json_writer.h"
#include "base/encoding.h"

namespace veltrana {

void AppendStructuredJson(std::string& out, const std::string& file, const TStructuredText& text) {
    TJsonWriter json(out);
    json.BeginObject();
    json.Key("file");
    json.String(DisplayTextUtf8(file));
    json.Key("blocks");
    json.BeginArray();
    for (const TTextBlock& block : text.Blocks) {
        json.BeginObject();
        json.Key("kind");
        json.String(BlockKindName(block.Kind));
        json.Key("level");
        json.Integer(block.Level);
        json.Key("text");
        json.String(block.Text);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    out += '\n';
}

}  // namespace veltrana
