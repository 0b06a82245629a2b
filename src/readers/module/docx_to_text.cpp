#include "readers/module/docx_to_text.h"

#include <algorithm>
#include <vector>

#include "readers/module/text_out.h"
#include "readers/module/zip_xml.h"

namespace veltrana {

namespace {

bool IsWordNamespace(std::string_view ns) {
    return ns == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
           ns == "http://purl.oclc.org/ooxml/wordprocessingml/main";
}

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
        if (!Target.empty() || LocalName(name) != "Relationship") return;
        const char* type = FindAttribute(attributes, "Type");
        const char* target = FindAttribute(attributes, "Target");
        if (type == nullptr || target == nullptr) return;
        if (std::string_view(type).ends_with("/officeDocument")) Target = target;
    }
    void EndElement(std::string_view) override {}
    void CharacterData(std::string_view) override {}
};

class TDocxHandler : public TXmlHandler {
  public:
    TTextOut Out;

    void StartElement(std::string_view name, const char** attributes) override {
        ++depth_;
        if (skipUntil_ != 0) return;
        const std::string_view local = LocalName(name);
        const std::string_view ns = NamespaceOf(name);
        if (ns == "http://schemas.openxmlformats.org/markup-compatibility/2006") {
            // A drawing comes once as the modern choice and again as an old
            // fallback; only the choice is read.
            if (local == "Fallback") skipUntil_ = depth_;
            return;
        }
        if (!IsWordNamespace(ns)) return;
        if (local == "pPr" || local == "sectPr" || local == "del" || local == "moveFrom" || local == "instrText" ||
            local == "delText" || local == "delInstrText" || local == "sdtPr" || local == "tblPr" ||
            local == "tblGrid" || local == "trPr" || local == "tcPr" || local == "sym" ||
            local == "footnoteReference" || local == "endnoteReference" || local == "commentReference" ||
            local == "rPrChange") {
            skipUntil_ = depth_;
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
        } else if (local == "fldChar") {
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
            } else if (local == "br" || local == "cr") {
                Out.Break();
            } else if (local == "noBreakHyphen") {
                Out.Char('-');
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
        } else if (local == "tc") {
            Out.EndCell();
        } else if (local == "tr") {
            Out.EndRow();
        }
    }

    void CharacterData(std::string_view text) override {
        if (inText_ && skipUntil_ == 0 && Visible()) Out.Text(text);
    }

  private:
    // A field nested in another field's instruction belongs to that
    // instruction, result and all.
    bool Visible() const { return !runHidden_ && std::find(fields_.begin(), fields_.end(), true) == fields_.end(); }

    int depth_ = 0;
    int skipUntil_ = 0;  // the depth of the element being skipped, 0 for none
    int inRun_ = 0;
    bool inRunProps_ = false;
    bool runHidden_ = false;
    bool inText_ = false;
    std::vector<bool> fields_;  // per open field: true while in its instruction
};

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
    auto types = zip.Read("[Content_Types].xml");
    if (!types) return false;
    // The content type of the main part: document, template or their
    // macro-enabled forms.
    return types->find("wordprocessingml.document.main+xml") != std::string::npos ||
           types->find("wordprocessingml.template.main+xml") != std::string::npos ||
           types->find("ms-word.document.macroEnabled.main+xml") != std::string::npos ||
           types->find("ms-word.template.macroEnabledTemplate.main+xml") != std::string::npos;
}

std::string DocxXmlToText(std::string_view xml) {
    TDocxHandler handler;
    ParseXml(xml, handler);
    return handler.Out.Take();
}

std::string DocxToText(const TZipReader& zip) {
    auto document = zip.Read(MainPartName(zip));
    if (!document) throw EDocumentFault(EDocumentFault::TKind::NotText, "no Word document part");
    return DocxXmlToText(*document);
}

std::string DocxToText(std::string_view bytes) {
    TZipReader zip(bytes);
    return DocxToText(zip);
}

}  // namespace veltrana
