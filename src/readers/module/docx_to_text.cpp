/*
 * Reads the text of a Word document out of its ZIP package. MainPartName finds the main part
 * through the package relationships, and TDocxHandler then walks that part's XML once, feeding two
 * outputs side by side: the flat text in Out and the structured blocks in the caller's
 * TBlockBuilder. What is not document text is passed over by remembering the depth at which a
 * skipped element began. The DocxToText and DocxXmlToText overloads all end in the one that takes
 * XML and a block builder.
 */
#include "readers/module/docx_to_text.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/block_builder.h"
#include "readers/module/text_out.h"
#include "readers/module/zip_xml.h"

namespace veltrana {

namespace {

// Accepts the transitional and the strict form of the namespace, so documents saved either way are
// read alike.
bool IsWordNamespace(std::string_view ns) {
    return ns == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
           ns == "http://purl.oclc.org/ooxml/wordprocessingml/main";
}

// A switch such as w:vanish is on by its mere presence, so a missing value does not count as off.
bool IsOff(const char* value) {
    if (value == nullptr) return false;
    const std::string_view v(value);
    return v == "0" || v == "false" || v == "off";
}

// Finds the target of the package's officeDocument relationship.
class TRelsHandler : public TXmlHandler {
  public:
    std::string Target;
    void StartElement(std::string_view name, const char** attributes) override {
        // The first matching relationship wins; later ones are ignored once Target is set.
        if (!Target.empty() || LocalName(name) != "Relationship") return;
        const char* type = FindAttribute(attributes, "Type");
        const char* target = FindAttribute(attributes, "Target");
        if (type == nullptr || target == nullptr) return;
        // Compared by its ending, because the part before it differs between the transitional and
        // the strict form.
        if (std::string_view(type).ends_with("/officeDocument")) Target = target;
    }
    void EndElement(std::string_view) override {}
    void CharacterData(std::string_view) override {}
};

// The kind of block a paragraph style gives, by the style's id as Word and
// pandoc name them ("Heading2", "ListParagraph", "SourceCode"); level is
// set for headings.
TBlockKind StyleKind(std::string_view style, int& level) {
    auto starts = [&](std::string_view prefix) { return style.starts_with(prefix); };
    // Exactly one digit is taken: "Heading2" gives level 2 and "Heading9" is held at 6, while
    // "Heading10" has nine characters and falls through to Paragraph.
    if (starts("Heading") && style.size() == 8 && style[7] >= '1' && style[7] <= '9') {
        level = std::min(style[7] - '0', 6);
        return TBlockKind::Heading;
    }
    if (style == "Title") {
        level = 1;
        return TBlockKind::Heading;
    }
    if (style == "Subtitle") {
        level = 2;
        return TBlockKind::Heading;
    }
    if (starts("List")) return TBlockKind::ListItem;
    if (style == "Quote" || style == "IntenseQuote" || style == "BlockText") return TBlockKind::Quote;
    if (style == "Caption" || style.ends_with("Caption")) return TBlockKind::Caption;
    if (style == "SourceCode" || style == "HTMLPreformatted" || starts("Code")) return TBlockKind::Code;
    return TBlockKind::Paragraph;
}

// Tracks where the parser stands in the document through depth counters and flags. Each piece of
// text must go to both Out and blocks_, or the flat and the structured text drift apart.
class TDocxHandler : public TXmlHandler {
  public:
    explicit TDocxHandler(TBlockBuilder& blocks) : blocks_(blocks) {}

    TTextOut Out;

    void StartElement(std::string_view name, const char** attributes) override {
        // Counted for skipped elements too, so that EndElement sees the same number for an element
        // as its start did.
        ++depth_;
        if (skipUntil_ != 0) {
            // The paragraph properties are skipped as text, yet their elements are still looked at
            // for the paragraph's kind.
            if (inParagraphProps_ > 0 && IsWordNamespace(NamespaceOf(name))) ParagraphProperty(name, attributes);
            return;
        }
        const std::string_view local = LocalName(name);
        const std::string_view ns = NamespaceOf(name);
        if (ns == "http://schemas.openxmlformats.org/markup-compatibility/2006") {
            // A drawing comes once as the modern choice and again as an old
            // fallback; only the choice is read.
            if (local == "Fallback") skipUntil_ = depth_;
            return;
        }
        // Only the element itself is ignored, not its children: Word text inside a drawing's
        // foreign elements is still reached.
        if (!IsWordNamespace(ns)) return;
        if (local == "pPr" || local == "sectPr" || local == "del" || local == "moveFrom" || local == "instrText" ||
            local == "delText" || local == "delInstrText" || local == "sdtPr" || local == "tblPr" ||
            local == "tblGrid" || local == "trPr" || local == "tcPr" || local == "sym" ||
            local == "footnoteReference" || local == "endnoteReference" || local == "commentReference" ||
            local == "rPrChange") {
            // Everything down to the matching end tag is left out. For w:moveFrom this keeps moved
            // text from being read twice, and for w:rPrChange it keeps a former w:vanish from
            // hiding the run.
            skipUntil_ = depth_;
            if (local == "pPr") inParagraphProps_ = depth_;
        } else if (local == "p") {
            // No block is opened yet, since the kind is known only after w:pPr; a paragraph
            // without text opens none.
            paragraphKind_ = TBlockKind::Paragraph;
            paragraphLevel_ = 0;
            paragraphOpen_ = false;
        } else if (local == "tr") {
            blocks_.BeginRow();
        } else if (local == "r") {
            ++inRun_;
            runHidden_ = false;
        } else if (local == "rPr") {
            inRunProps_ = inRun_ > 0;
        } else if (local == "vanish") {
            if (inRunProps_ && !IsOff(FindAttribute(attributes, "val"))) runHidden_ = true;
        } else if (local == "t") {
            inText_ = true;
        } else if (local == "tc") {
            Out.BeginCell();
            blocks_.OpenNested(TBlockKind::TableCell);
        } else if (local == "fldChar") {
            // Handled ahead of the Visible() branch on purpose: from "begin" to "separate"
            // Visible() is false, so a "separate" tested behind it would be missed and the field's
            // result would stay hidden.
            const char* type = FindAttribute(attributes, "fldCharType");
            const std::string_view t = type != nullptr ? type : "";
            if (t == "begin")
                fields_.push_back(true);
            else if (t == "separate" && !fields_.empty())
                fields_.back() = false;
            else if (t == "end" && !fields_.empty())
                fields_.pop_back();
        } else if (Visible()) {
            if (local == "tab" || local == "ptab") {
                Out.Tab();
                OpenParagraph();
                blocks_.Space();
            } else if (local == "br" || local == "cr") {
                // Unlike a tab or a hyphen, a break does not open the paragraph's block.
                Out.Break();
                blocks_.Break();
            } else if (local == "noBreakHyphen") {
                Out.Char('-');
                OpenParagraph();
                blocks_.Char('-');
            }
        }
    }

    void EndElement(std::string_view name) override {
        // The value before the decrement is the closing element's own depth. A w:pPr at depth 5
        // sets skipUntil_ to 5; its child ends at 6 and changes nothing, its own end at 5 stops
        // the skipping.
        const int depth = depth_--;
        if (skipUntil_ != 0) {
            if (depth == skipUntil_) skipUntil_ = 0;
            if (depth == inParagraphProps_) inParagraphProps_ = 0;
            return;
        }
        const std::string_view ns = NamespaceOf(name);
        if (!IsWordNamespace(ns)) return;
        const std::string_view local = LocalName(name);
        if (local == "t") {
            inText_ = false;
        } else if (local == "rPr") {
            inRunProps_ = false;
        } else if (local == "r") {
            if (inRun_ > 0) --inRun_;
            runHidden_ = false;
        } else if (local == "p") {
            Out.EndParagraph();
            // Closed only if some text opened it; otherwise this would close a block that belongs
            // to something else, such as the table cell around it.
            if (paragraphOpen_) blocks_.Close();
            paragraphOpen_ = false;
        } else if (local == "tc") {
            Out.EndCell();
            blocks_.Close();
        } else if (local == "tr") {
            Out.EndRow();
            blocks_.EndRow();
        }
    }

    void CharacterData(std::string_view text) override {
        // White space between elements also arrives here; only what stands inside w:t is text.
        if (inText_ && skipUntil_ == 0 && Visible()) {
            Out.Text(text);
            OpenParagraph();
            blocks_.Text(text);
        }
    }

  private:
    // What the paragraph's properties say of its kind: its style, its list
    // numbering and its outline level.
    void ParagraphProperty(std::string_view name, const char** attributes) {
        const std::string_view local = LocalName(name);
        const char* value = FindAttribute(attributes, "val");
        if (local == "pStyle" && value != nullptr) {
            const TBlockKind kind = StyleKind(value, paragraphLevel_);
            // A paragraph already known as a list item keeps that kind unless the style makes it a
            // heading.
            if (paragraphKind_ != TBlockKind::ListItem || kind == TBlockKind::Heading) paragraphKind_ = kind;
            if (kind == TBlockKind::ListItem) paragraphLevel_ = std::max(paragraphLevel_, 1);
        } else if (local == "ilvl" && value != nullptr && paragraphKind_ != TBlockKind::Heading) {
            // Numbering makes a list item of anything but a heading, so a numbered heading stays a
            // heading.
            paragraphKind_ = TBlockKind::ListItem;
            // The file counts list levels from 0, the blocks from 1: a value of 2 gives level 3,
            // and 12 is held at 8 and gives 9.
            paragraphLevel_ = std::clamp(std::atoi(value), 0, kMaxListLevel) + 1;
        } else if (local == "outlineLvl" && value != nullptr && paragraphKind_ == TBlockKind::Paragraph) {
            const int level = std::atoi(value);
            // Values 0 to 5 give headings 1 to 6; any other leaves an ordinary paragraph.
            if (level >= 0 && level < kMaxHeadingLevel) {
                paragraphKind_ = TBlockKind::Heading;
                paragraphLevel_ = level + 1;
            }
        }
    }

    // The paragraph's block opens with its first text, once its properties
    // have told its kind.
    void OpenParagraph() {
        if (paragraphOpen_) return;
        paragraphOpen_ = true;
        if (paragraphKind_ == TBlockKind::ListItem && paragraphLevel_ == 0) paragraphLevel_ = 1;
        blocks_.Open(paragraphKind_, paragraphKind_ == TBlockKind::Paragraph ? 0 : paragraphLevel_);
    }

    static constexpr int kMaxListLevel = 8;
    static constexpr int kMaxHeadingLevel = 6;

    TBlockBuilder& blocks_;
    TBlockKind paragraphKind_ = TBlockKind::Paragraph;
    int paragraphLevel_ = 0;
    bool paragraphOpen_ = false;
    int inParagraphProps_ = 0;  // the depth of the open w:pPr, 0 for none

    // A field nested in another field's instruction belongs to that
    // instruction, result and all.
    bool Visible() const { return !runHidden_ && std::find(fields_.begin(), fields_.end(), true) == fields_.end(); }

    int depth_ = 0;
    int skipUntil_ = 0;  // the depth of the element being skipped, 0 for none
    // A count and not a flag, because a run can hold a drawing whose text box has runs of its own.
    int inRun_ = 0;
    bool inRunProps_ = false;
    bool runHidden_ = false;
    bool inText_ = false;
    std::vector<bool> fields_;  // per open field: true while in its instruction
};

// Falls back to the usual name when the relationships are absent, name no main part or name one
// the archive lacks. A leading slash is cut because the lookup uses names without it:
// "/word/document2.xml" is sought as "word/document2.xml".
std::string MainPartName(const TZipReader& zip) {
    if (auto rels = zip.Read("_rels/.rels")) {
        TRelsHandler handler;
        ParseXml(*rels, handler);
        std::string target = handler.Target;
        while (!target.empty() && target.front() == '/') target.erase(0, 1);
        if (!target.empty() && zip.Has(target)) return target;
    }
    return "word/document.xml";
}

}  // namespace

bool IsDocxPackage(const TZipReader& zip) {
    // The part is searched as plain text, not parsed; an archive without it is no Word package.
    auto types = zip.Read("[Content_Types].xml");
    if (!types) return false;
    // The content type of the main part: document, template or their
    // macro-enabled forms.
    return types->find("wordprocessingml.document.main+xml") != std::string::npos ||
           types->find("wordprocessingml.template.main+xml") != std::string::npos ||
           types->find("ms-word.document.macroEnabled.main+xml") != std::string::npos ||
           types->find("ms-word.template.macroEnabledTemplate.main+xml") != std::string::npos;
}

std::string DocxXmlToText(std::string_view xml, TBlockBuilder& blocks) {
    TDocxHandler handler(blocks);
    ParseXml(xml, handler);
    return handler.Out.Take();
}

std::string DocxXmlToText(std::string_view xml) {
    // The blocks built here are dropped; only the flat text is returned.
    TBlockBuilder blocks(false);
    return DocxXmlToText(xml, blocks);
}

std::string DocxToText(const TZipReader& zip, TBlockBuilder& blocks) {
    // MainPartName may return the fallback name without checking that it exists, so a missing part
    // shows up here, as NotText rather than Damaged.
    auto document = zip.Read(MainPartName(zip));
    if (!document) throw EDocumentFault(EDocumentFault::TKind::NotText, "no Word document part");
    return DocxXmlToText(*document, blocks);
}

std::string DocxToText(std::string_view bytes) {
    TZipReader zip(bytes);
    TBlockBuilder blocks(false);
    return DocxToText(zip, blocks);
}

}  // namespace veltrana
