/*
 * Reads the content.xml of an OpenDocument text in a single parse, sending each piece of text to a
 * flat TTextOut and to a TBlockBuilder at the same time. Automatic styles are gathered before the
 * body starts, because paragraphs in the body look up their block kind through them. A depth
 * counter and a skip mark cut out whole subtrees such as notes and tracked changes. The public
 * functions are thin layers that unpack the archive entry, run the handler and take its text.
 */
#include "readers/module/odt_to_text.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/block_builder.h"
#include "readers/module/text_out.h"
#include "readers/module/zip_xml.h"

namespace veltrana {

namespace {

// Elements are matched by namespace URI because a document is free to bind any prefix to it.
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr std::string_view kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";

// The kind of block a paragraph style gives, by the style names that
// LibreOffice and pandoc use ("Preformatted_20_Text", "Quotations").
TBlockKind StyleKind(std::string_view style, int& level) {
    level = 0;
    if (style == "Title" || style == "Subtitle") {
        level = style == "Title" ? 1 : 2;
        return TBlockKind::Heading;
    }
    if (style.starts_with("Preformatted") || style.starts_with("Source")) return TBlockKind::Code;
    if (style.starts_with("Quotations")) return TBlockKind::Quote;
    if (style.find("Caption") != std::string_view::npos || style == "Illustration" || style == "Table" ||
        style == "Figure")
        return TBlockKind::Caption;
    return TBlockKind::Paragraph;
}

class TOdtHandler : public TXmlHandler {
  public:
    explicit TOdtHandler(TBlockBuilder& blocks) : blocks_(blocks) {}

    TTextOut Out{true};

    void StartElement(std::string_view name, const char** attributes) override {
        // Counted before the skip test, so that start and end tags inside a skipped subtree still
        // balance.
        ++depth_;
        if (skipUntil_ != 0) return;
        const std::string_view ns = NamespaceOf(name);
        const std::string_view local = LocalName(name);
        if (ns == kStyle && local == "style" && !inBody_) {
            // An automatic style stands for the named style it derives from.
            const char* name = FindAttribute(attributes, "name");
            const char* parent = FindAttribute(attributes, "parent-style-name");
            // Only one step is stored: "P1" derived from "Quotations" maps to "Quotations". A
            // repeated name takes the later parent.
            if (name != nullptr && parent != nullptr) parents_[name] = parent;
            return;
        }
        if (ns == kOffice) {
            if (local == "body") inBody_ = true;
            // Annotations hold paragraphs of their own, which would otherwise land in the middle
            // of the sentence they comment on.
            if (local == "annotation" || local == "forms") skipUntil_ = depth_;
            return;
        }
        if (!inBody_) return;
        if (ns == kSvg) {
            // Descriptions and titles of drawings are not part of the running text.
            if (local == "desc" || local == "title") skipUntil_ = depth_;
        } else if (ns == kTable) {
            if (local == "table-cell") {
                Out.BeginCell();
                blocks_.OpenNested(TBlockKind::TableCell);
            }
            if (local == "table-row") blocks_.BeginRow();
            // The place hidden under a merged cell; skipped before any cell is begun, so it adds
            // none to the row.
            if (local == "covered-table-cell") skipUntil_ = depth_;
        } else if (ns == kText) {
            // These subtrees hold text that is not body text at this point, such as note contents,
            // deleted passages, declarations and generated list numbers.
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
                // A count, because a text frame can put a paragraph inside another; text after the
                // inner one still belongs to the outer.
                ++inParagraph_;
                OpenParagraph(local, attributes);
            } else if (local == "list") {
                ++lists_;
            } else if (local == "list-item" || local == "list-header") {
                // The level is the number of open lists, so an item of a list within a list gets
                // 2. An item outside any list still gets 1.
                blocks_.Open(TBlockKind::ListItem, std::max(lists_, 1));
            } else if (inParagraph_ > 0) {
                if (local == "s") {
                    const char* count = FindAttribute(attributes, "c");
                    // A missing count means one space. Zero, negative or unreadable counts are
                    // raised to 1 and huge ones cut to 1000, so a short attribute cannot swell the
                    // output: "3" gives 3 spaces, "5000000" gives 1000.
                    const long n = count != nullptr ? std::strtol(count, nullptr, 10) : 1;
                    const int spaces = static_cast<int>(std::clamp(n, 1L, 1000L));
                    Out.Spaces(spaces);
                    for (int i = 0; i < spaces; ++i) blocks_.Space();
                } else if (local == "tab") {
                    Out.Tab();
                    // The structured text has no tab here; a space keeps the words apart.
                    blocks_.Space();
                } else if (local == "line-break") {
                    Out.Break();
                    blocks_.Break();
                }
            }
        }
    }

    void EndElement(std::string_view name) override {
        const int depth = depth_--;
        // The skipped element's own end tag returns here too, which is right because nothing was
        // opened for it.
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
            // OpenParagraph opens exactly one block on each of its paths, so one Close balances
            // it.
            blocks_.Close();
        } else if (ns == kText && local == "list") {
            if (lists_ > 0) --lists_;
        } else if (ns == kText && (local == "list-item" || local == "list-header")) {
            blocks_.Close();
        } else if (ns == kTable && local == "table-cell") {
            Out.EndCell();
            blocks_.Close();
        } else if (ns == kTable && local == "table-row") {
            // The row ends after its last cell was closed, in both texts.
            Out.EndRow();
            blocks_.EndRow();
        }
    }

    void CharacterData(std::string_view text) override {
        // Text outside a paragraph is dropped, which removes the indentation between elements.
        // Spans and links need no handling of their own, since their text arrives here while the
        // paragraph is open.
        if (skipUntil_ == 0 && inBody_ && inParagraph_ > 0) {
            Out.Text(text);
            blocks_.Text(text);
        }
    }

  private:
    void OpenParagraph(std::string_view local, const char** attributes) {
        if (local == "h") {
            const char* level = FindAttribute(attributes, "outline-level");
            // Clamped to 1 to 6: a missing or unreadable level gives 1, and "9" gives 6.
            blocks_.Open(TBlockKind::Heading, std::clamp(level != nullptr ? std::atoi(level) : 1, 1, 6));
            return;
        }
        const char* style = FindAttribute(attributes, "style-name");
        if (style == nullptr) return blocks_.Open(TBlockKind::Paragraph);
        // A style with no recorded parent is taken as a named style and judged by its own name.
        auto parent = parents_.find(std::string_view(style));
        int level = 0;
        const TBlockKind kind = StyleKind(parent != parents_.end() ? parent->second : std::string(style), level);
        blocks_.Open(kind, level);
    }

    TBlockBuilder& blocks_;
    std::map<std::string, std::string, std::less<>> parents_;  // automatic style -> the style it derives from
    int lists_ = 0;                                            // open text:list elements

    int depth_ = 0;
    // Depth of the element being skipped, 0 when none is; the first element has depth 1.
    int skipUntil_ = 0;
    int inParagraph_ = 0;
    bool inBody_ = false;
};

}  // namespace

std::string OdtXmlToText(std::string_view xml, TBlockBuilder& blocks) {
    TOdtHandler handler(blocks);
    ParseXml(xml, handler);
    return handler.Out.Take();
}

std::string OdtXmlToText(std::string_view xml) {
    TBlockBuilder blocks(false);
    return OdtXmlToText(xml, blocks);
}

// The content entry is required, so an archive without it is reported as damaged instead of giving
// an empty text.
std::string OdtToText(const TZipReader& zip, TBlockBuilder& blocks) {
    auto content = zip.Read("content.xml");
    if (!content) ThrowDamaged("no content.xml");
    return OdtXmlToText(*content, blocks);
}

std::string OdtToText(std::string_view bytes) {
    TZipReader zip(bytes);
    // For callers that want only the flat text; the handler still needs a builder to write to, so
    // it gets a disabled one.
    TBlockBuilder blocks(false);
    return OdtToText(zip, blocks);
}

}  // namespace veltrana
