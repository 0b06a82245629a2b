#include "readers/module/odt_to_text.h"

#include <algorithm>
#include <cstdlib>

#include "readers/module/text_out.h"
#include "readers/module/zip_xml.h"

namespace veltrana {

namespace {

constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

class TOdtHandler : public TXmlHandler {
  public:
    TTextOut Out{true};

    void StartElement(std::string_view name, const char** attributes) override {
        ++depth_;
        if (skipUntil_ != 0) return;
        const std::string_view ns = NamespaceOf(name);
        const std::string_view local = LocalName(name);
        if (ns == kOffice) {
            if (local == "body") inBody_ = true;
            if (local == "annotation" || local == "forms") skipUntil_ = depth_;
            return;
        }
        if (!inBody_) return;
        if (ns == kSvg) {
            if (local == "desc" || local == "title") skipUntil_ = depth_;
        } else if (ns == kTable) {
            if (local == "table-cell") Out.BeginCell();
            if (local == "covered-table-cell") skipUntil_ = depth_;
        } else if (ns == kText) {
            if (local == "note" || local == "tracked-changes" || local == "hidden-paragraph" ||
                local == "hidden-text" || local == "sequence-decls" || local == "variable-decls" ||
                local == "user-field-decls" || local == "number" || local == "deletion") {
                skipUntil_ = depth_;
            } else if (local == "section") {
                const char* display = FindAttribute(attributes, "display");
                if (display != nullptr && std::string_view(display) == "none") skipUntil_ = depth_;
            } else if (local == "p" || local == "h") {
                // A paragraph inside another (in a frame) starts a line of its own.
                if (inParagraph_ > 0) Out.EndBlock();
                ++inParagraph_;
            } else if (inParagraph_ > 0) {
                if (local == "s") {
                    const char* count = FindAttribute(attributes, "c");
                    const long n = count != nullptr ? std::strtol(count, nullptr, 10) : 1;
                    Out.Spaces(static_cast<int>(std::clamp(n, 1L, 1000L)));
                } else if (local == "tab") {
                    Out.Tab();
                } else if (local == "line-break") {
                    Out.Break();
                }
            }
        }
    }

    void EndElement(std::string_view name) override {
        const int depth = depth_--;
        if (skipUntil_ != 0) {
            if (depth == skipUntil_) skipUntil_ = 0;
            return;
        }
        const std::string_view ns = NamespaceOf(name);
        const std::string_view local = LocalName(name);
        if (ns == kOffice && local == "body") inBody_ = false;
        if (!inBody_) return;
        if (ns == kText && (local == "p" || local == "h")) {
            if (inParagraph_ > 0) --inParagraph_;
            Out.EndParagraph();
        } else if (ns == kTable && local == "table-cell") {
            Out.EndCell();
        } else if (ns == kTable && local == "table-row") {
            Out.EndRow();
        }
    }

    void CharacterData(std::string_view text) override {
        if (skipUntil_ == 0 && inBody_ && inParagraph_ > 0) Out.Text(text);
    }

  private:
    int depth_ = 0;
    int skipUntil_ = 0;
    int inParagraph_ = 0;
    bool inBody_ = false;
};

}  // namespace

std::string OdtXmlToText(std::string_view xml) {
    TOdtHandler handler;
    ParseXml(xml, handler);
    return handler.Out.Take();
}

std::string OdtToText(const TZipReader& zip) {
    auto content = zip.Read("content.xml");
    if (!content) ThrowDamaged("no content.xml");
    return OdtXmlToText(*content);
}

std::string OdtToText(std::string_view bytes) {
    TZipReader zip(bytes);
    return OdtToText(zip);
}

}  // namespace veltrana
