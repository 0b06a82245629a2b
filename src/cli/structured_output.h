// The JSON output of `veltrana-cli --text --json`: a document's structured
// text as one line, {"file", "blocks": [{"kind", "level", "text"}]}. (The
// text output is StructuredTextPlain of base/block_builder.h.)
#pragma once

#include <string>

#include "analysis/json_writer.h"
#include "base/text_blocks.h"

namespace veltrana {

void AppendStructuredJson(std::string& out, const std::string& file, const TStructuredText& text);

// The same for blocks that come one at a time, appended to out as they come
// (a caller may write out away and empty it between blocks).
class TStructuredJsonPrinter {
  public:
    TStructuredJsonPrinter(std::string& out, const std::string& file);

    void Add(const TTextBlock& block);
    void Finish();

  private:
    std::string& out_;
    TJsonWriter json_;
};

}  // namespace veltrana
