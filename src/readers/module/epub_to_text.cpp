/*
 * Turns an EPUB archive into plain text and structured blocks through a chain of XML parses: the
 * container yields the package path, the package yields a manifest and a spine, and the spine
 * picks the chapters to parse. Manifest paths go through ResolveHref, which gives the names used
 * to look up archive entries and to spot repeats. During a chapter parse one handler feeds two
 * sinks side by side, a TTextOut for the flat text and a TBlockBuilder for the blocks. Both belong
 * to that chapter alone and are joined to the book's result only after the parse succeeded.
 */
#include "readers/module/epub_to_text.h"

#include <map>
#include <set>
#include <vector>

#include "base/block_builder.h"
#include "base/html_blocks.h"
#include "readers/module/text_out.h"
#include "readers/module/zip_xml.h"

namespace veltrana {

namespace {

// Keeps the first rootfile whose media type is absent or the OEBPS package type. An empty
// full-path leaves RootFile empty, so a later rootfile can still fill it.
class TContainerHandler : public TXmlHandler {
  public:
    std::string RootFile;
    void StartElement(std::string_view name, const char** attributes) override {
        if (!RootFile.empty() || LocalName(name) != "rootfile") return;
        const char* type = FindAttribute(attributes, "media-type");
        const char* path = FindAttribute(attributes, "full-path");
        if (path != nullptr && (type == nullptr || std::string_view(type) == "application/oebps-package+xml"))
            RootFile = path;
    }
    void EndElement(std::string_view) override {}
    void CharacterData(std::string_view) override {}
};

// Collects the manifest and the spine separately. They are joined by id only after the parse, so
// the order of the two in the file does not matter.
class TPackageHandler : public TXmlHandler {
  public:
    std::map<std::string, std::string, std::less<>> Documents;  // manifest id -> href of XHTML items
    std::vector<std::string> Spine;                             // idrefs in reading order

    void StartElement(std::string_view name, const char** attributes) override {
        const std::string_view local = LocalName(name);
        if (local == "item") {
            const char* id = FindAttribute(attributes, "id");
            const char* href = FindAttribute(attributes, "href");
            const char* type = FindAttribute(attributes, "media-type");
            // Items of other media types are dropped here, so a spine entry that refers to one
            // finds no document later. On a duplicate id, emplace keeps the first href.
            if (id != nullptr && href != nullptr && type != nullptr &&
                std::string_view(type) == "application/xhtml+xml")
                Documents.emplace(id, href);
        } else if (local == "itemref") {
            if (const char* idref = FindAttribute(attributes, "idref")) Spine.emplace_back(idref);
        }
    }
    void EndElement(std::string_view) override {}
    void CharacterData(std::string_view) override {}
};

bool Is(std::string_view local, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (local == n) return true;
    return false;
}

// Elements that end the current line at both their start and end tags. Table cells and rows are
// missing from the list because TXhtmlHandler gives them calls of their own.
bool IsBlock(std::string_view local) {
    return Is(local, {"p",     "div",    "h1",     "h2",     "h3",       "h4",         "h5",      "h6",      "li",
                      "dt",    "dd",     "ul",     "ol",     "dl",       "blockquote", "pre",     "section", "article",
                      "aside", "header", "footer", "nav",    "figure",   "figcaption", "table",   "caption", "address",
                      "hr",    "main",   "body",   "center", "fieldset", "legend",     "details", "summary", "hgroup"});
}

class TXhtmlHandler : public TXmlHandler {
  public:
    TXhtmlHandler(TTextOut& out, TBlockBuilder& blocks) : out_(out), blocks_(blocks) {}

    void StartElement(std::string_view name, const char**) override {
        // Depth counts skipped elements too; otherwise EndElement could not tell which end tag
        // closes the skipped subtree.
        ++depth_;
        if (skipUntil_ != 0) return;
        const std::string_view local = LocalName(name);
        // With head at depth 2, skipUntil_ becomes 2; the end of a title inside it has depth 3 and
        // changes nothing, and the end of head has depth 2 and resumes reading. Ruby readings (rt,
        // rp) are skipped so that they do not mix into the base text.
        if (Is(local, {"head", "script", "style", "template", "rt", "rp", "noscript"})) {
            skipUntil_ = depth_;
            return;
        }
        OpenBlock(local);
        if (local == "br") {
            out_.Break();
        } else if (local == "td" || local == "th") {
            out_.BeginCell();
        } else if (IsBlock(local)) {
            out_.EndBlock();
            if (local == "pre") ++inPre_;
        }
    }

    void EndElement(std::string_view name) override {
        const int depth = depth_--;
        // The end tag of the skipped element itself returns here as well, because its start tag
        // returned before opening a block.
        if (skipUntil_ != 0) {
            if (depth == skipUntil_) skipUntil_ = 0;
            return;
        }
        const std::string_view local = LocalName(name);
        CloseBlock(local);
        if (local == "td" || local == "th") {
            out_.EndCell();
        } else if (local == "tr") {
            out_.EndRow();
        } else if (IsBlock(local)) {
            out_.EndBlock();
            if (local == "pre" && inPre_ > 0) --inPre_;
        }
    }

    void CharacterData(std::string_view text) override {
        if (skipUntil_ != 0) return;
        // The builder gets the text untouched, line feeds included; only the flat text needs the
        // split below.
        blocks_.Text(text);
        if (inPre_ == 0) return out_.Text(text);
        // Preformatted text keeps its lines.
        size_t start = 0;
        // In "pre", "a\nb" becomes Text("a"), Break, Text("b"). No state is kept between calls, so
        // it does not matter where the parser cuts the character data.
        for (size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1) {
            out_.Text(text.substr(start, nl - start));
            out_.Break();
        }
        out_.Text(text.substr(start));
    }

    void SkippedEntity(std::string_view entity) override {
        if (skipUntil_ != 0) return;
        // NamedEntity gives 0 for a name it does not know; the replacement character then marks
        // the place in both texts.
        const char32_t cp = NamedEntity(entity);
        out_.Char(cp != 0 ? cp : U'\uFFFD');
        blocks_.Char(cp != 0 ? cp : U'\uFFFD');
    }

  private:
    void OpenBlock(std::string_view local) {
        if (local == "br") return blocks_.Break();
        // The row has to begin before its first cell opens; CloseBlock keeps the mirror order and
        // ends the row last.
        if (local == "tr") blocks_.BeginRow();
        int level = 0;
        if (const std::optional<TBlockKind> kind = HtmlBlockKind(local, level)) blocks_.OpenNested(*kind, level);
    }

    void CloseBlock(std::string_view local) {
        int level = 0;
        // Asks the same question as OpenBlock, so a block is closed for the elements that opened
        // one.
        if (HtmlBlockKind(local, level)) blocks_.Close();
        if (local == "tr") blocks_.EndRow();
    }

    TTextOut& out_;
    TBlockBuilder& blocks_;
    int depth_ = 0;
    // Depth of the element whose subtree is being skipped, or 0 when reading. Depths start at 1,
    // so 0 cannot be mistaken for an element.
    int skipUntil_ = 0;
    // A count rather than a flag, so that the end of an inner "pre" does not end the outer one.
    int inPre_ = 0;
};

// XHTML may use HTML's named entities. With a document type that names an
// external subset (never read), expat reports them as skipped instead of
// failing; a document without one gets one, and HTML5's bare
// "<!DOCTYPE html>" (EPUB 3's usual chapter) is given one.
std::string WithDoctype(std::string_view xhtml) {
    constexpr std::string_view kDoctype = "<!DOCTYPE html SYSTEM \"about:legacy-compat\">";
    std::string out;
    const size_t doctype = xhtml.find("<!DOCTYPE");
    if (doctype != std::string_view::npos) {
        const size_t end = xhtml.find('>', doctype);
        if (end == std::string_view::npos) return std::string(xhtml);
        // Quotes mean a public or system identifier, a bracket means an internal subset. Only a
        // bare declaration is replaced, since a document may have just one.
        const std::string_view declaration = xhtml.substr(doctype, end + 1 - doctype);
        // One with an identifier or an internal subset is the parser's to judge.
        if (declaration.find_first_of("[\"'") != std::string_view::npos) return std::string(xhtml);
        out.reserve(xhtml.size() + kDoctype.size());
        out.append(xhtml.substr(0, doctype)).append(kDoctype).append(xhtml.substr(end + 1));
        return out;
    }
    // The insertion point lies after a byte order mark and the XML declaration, because XML allows
    // nothing else ahead of that declaration.
    size_t at = 0;
    if (xhtml.starts_with("\xEF\xBB\xBF")) at = 3;
    if (xhtml.substr(at).starts_with("<?xml")) {
        const size_t end = xhtml.find("?>", at);
        if (end != std::string_view::npos) at = end + 2;
    }
    out.reserve(xhtml.size() + kDoctype.size());
    out.append(xhtml.substr(0, at));
    out.append(kDoctype);
    out.append(xhtml.substr(at));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The closing calls finish a last line or block that the markup left open. A parse that throws
// skips them, and EpubToText then discards both chapter sinks.
void ReadXhtml(std::string_view xhtml, TTextOut& out, TBlockBuilder& blocks) {
    TXhtmlHandler handler(out, blocks);
    ParseXml(WithDoctype(xhtml), handler);
    out.EndBlock();
    blocks.CloseAll();
}

}  // namespace

std::string ResolveHref(std::string_view base, std::string_view href) {
    href = href.substr(0, href.find('#'));
    // A colon marks a scheme such as "http:". A link that is only a fragment, like "#top", is
    // empty after the cut and ends here too.
    if (href.empty() || href.find(':') != std::string_view::npos) return {};
    std::string path;
    // A leading slash starts from the archive root, so base is ignored.
    if (href.front() != '/') path = base;
    for (size_t i = 0; i < href.size(); ++i) {
        // Needs two more characters after the percent sign. "%20" gives 2 * 16 + 0 = 32, a space;
        // "%zz" or a "%2" at the end is copied as it stands.
        const int hi = href[i] == '%' && i + 2 < href.size() ? HexDigit(href[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigit(href[i + 2]) : -1;
        if (lo >= 0) {
            path += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            path += href[i];
        }
    }
    // The parts are views into path, which must not change from here on. Splitting after decoding
    // makes an encoded dot or slash count like a plain one: "OEBPS/" with "../Text/a%2Exhtml"
    // gives "Text/a.xhtml".
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Climbing above the root, as "../../a.xhtml" does from "OEBPS/", gives the empty name
            // that callers take as unusable.
            if (parts.empty()) return {};
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    std::string name;
    for (std::string_view part : parts) {
        if (!name.empty()) name += '/';
        name += part;
    }
    return name;
}

std::string XhtmlToText(std::string_view xhtml, TBlockBuilder& blocks) {
    TTextOut out(true);
    ReadXhtml(xhtml, out, blocks);
    return out.Take();
}

std::string XhtmlToText(std::string_view xhtml) {
    TBlockBuilder blocks(false);
    return XhtmlToText(xhtml, blocks);
}

std::string EpubToText(const TZipReader& zip, TBlockBuilder& blocks) {
    auto container = zip.Read("META-INF/container.xml");
    if (!container) ThrowDamaged("no META-INF/container.xml");
    TContainerHandler rootHandler;
    ParseXml(*container, rootHandler);
    auto package = zip.Read(rootHandler.RootFile);
    if (rootHandler.RootFile.empty() || !package) ThrowDamaged("no package file");
    TPackageHandler packageHandler;
    ParseXml(*package, packageHandler);

    const size_t slash = rootHandler.RootFile.rfind('/');
    // The base keeps its trailing slash so that an href can simply be appended:
    // "OEBPS/content.opf" gives "OEBPS/", and a package file at the root gives "".
    const std::string base = slash == std::string::npos ? "" : rootHandler.RootFile.substr(0, slash + 1);
    std::string text;
    // An entry is read once, however often a hostile spine or manifest
    // lists it and however its path is spelt.
    std::set<std::string, std::less<>> read;
    for (const std::string& idref : packageHandler.Spine) {
        auto it = packageHandler.Documents.find(idref);
        if (it == packageHandler.Documents.end()) continue;
        const std::string entry = ResolveHref(base, it->second);
        // The name is recorded before the read, so a missing or damaged entry is not tried again.
        // "a.xhtml#x" and "a.xhtml#y" resolve to the same entry.
        if (entry.empty() || !read.insert(entry).second) continue;
        auto xhtml = zip.Read(entry);
        if (!xhtml) continue;
        // A chapter that cannot be parsed is left out with a warning; the
        // rest of the book is still read.
        TTextOut chapter(true);
        TBlockBuilder chapterBlocks(blocks.Enabled());
        try {
            ReadXhtml(*xhtml, chapter, chapterBlocks);
        } catch (const EDocumentFault& fault) {
            // Only damage is confined to its chapter; a fault of any other kind ends the whole
            // book.
            if (fault.Kind != EDocumentFault::TKind::Damaged) throw;
            blocks.Warn("chapter " + entry + " left out: " + fault.what());
            continue;
        }
        // Frees the chapter's source before the book's text grows.
        xhtml.reset();
        // The whole book's text is bounded as one archive entry is.
        if (text.size() + chapter.Size() > kZipMaxEntrySize) ThrowDamaged("EPUB text too large");
        text += chapter.Take();
        blocks.Append(chapterBlocks.Take());
    }
    return text;
}

std::string EpubToText(std::string_view bytes) {
    TZipReader zip(bytes);
    TBlockBuilder blocks(false);
    return EpubToText(zip, blocks);
}

}  // namespace veltrana
