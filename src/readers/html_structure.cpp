#include "readers/html_structure.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "base/block_builder.h"
#include "base/encoding.h"
#include "base/errors.h"
#include "base/html_blocks.h"

namespace veltrana {

namespace {

// The parser's time grows with the square of the nesting depth (its scope
// checks walk the open elements); a document nested deeper than this is
// refused before it is parsed.
constexpr int kMaxHtmlDepth = 2048;

bool IsTagNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Elements that hold nothing, or that the next of their kind closes: they
// add no depth.
bool AddsNoDepth(std::string_view tag) {
    constexpr std::string_view kFlat[] = {"area", "base",  "br",    "col",   "colgroup", "dd",    "dt",     "embed",
                                          "hr",   "img",   "input", "li",    "link",     "meta",  "option", "optgroup",
                                          "p",    "param", "rp",    "rt",    "source",   "tbody", "td",     "tfoot",
                                          "th",   "thead", "tr",    "track", "wbr"};
    for (std::string_view flat : kFlat)
        if (tag.size() == flat.size() &&
            std::equal(tag.begin(), tag.end(), flat.begin(), [](char a, char b) { return (a | 0x20) == b; }))
            return true;
    return false;
}

// An estimate of the deepest nesting, from start and end tags alone, which
// never guesses low for the cases that cost: elements opened and never
// closed.
int NestingDepth(std::string_view html) {
    int depth = 0, deepest = 0;
    for (size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        if (at + 1 >= html.size()) break;
        if (html[at + 1] == '/') {
            depth = std::max(depth - 1, 0);
            continue;
        }
        size_t end = at + 1;
        while (end < html.size() && IsTagNameChar(html[end])) ++end;
        if (end == at + 1) continue;
        const size_t close = html.find('>', end);
        const bool selfClosing = close != std::string_view::npos && close > end && html[close - 1] == '/';
        if (selfClosing || AddsNoDepth(html.substr(at + 1, end - at - 1))) continue;
        deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

struct TGumboOutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// The tag's name in lower case: gumbo's own for the elements it knows, the
// source's for the others.
std::string_view TagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    return {};
}

class THtmlWalk {
  public:
    explicit THtmlWalk(TBlockBuilder& blocks) : blocks_(blocks) {}

    // Depth first without recursion: a document nested a million deep
    // needs no more than its tree's memory.
    void Run(const GumboNode* root) {
        struct TFrame {
            const GumboNode* Node;
            unsigned Next;
        };
        std::vector<TFrame> stack;
        if (!Enter(root)) return;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            TFrame& top = stack.back();
            const GumboVector& children = top.Node->v.element.children;
            if (top.Next == children.length) {
                Leave(top.Node);
                stack.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children.data[top.Next++]);
            if (Enter(child)) stack.push_back({child, 0});
        }
    }

  private:
    // Handles the node's start; true when its children are to be walked.
    bool Enter(const GumboNode* node) {
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_WHITESPACE:
                blocks_.Text(node->v.text.text);
                return false;
            case GUMBO_NODE_DOCUMENT:
                return false;
            case GUMBO_NODE_COMMENT:
                return false;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                break;
        }
        if (node->type == GUMBO_NODE_TEMPLATE) return false;
        const std::string_view tag = TagName(node->v.element);
        if (IsHtmlHiddenElement(tag)) return false;
        if (tag == "br") {
            blocks_.Break();
            return false;
        }
        if (tag == "tr") blocks_.BeginRow();
        int level = 0;
        if (const std::optional<TBlockKind> kind = HtmlBlockKind(tag, level)) blocks_.OpenNested(*kind, level);
        return true;
    }

    void Leave(const GumboNode* node) {
        const std::string_view tag = TagName(node->v.element);
        int level = 0;
        if (HtmlBlockKind(tag, level)) blocks_.Close();
        if (tag == "tr") blocks_.EndRow();
    }

    TBlockBuilder& blocks_;
};

}  // namespace

TStructuredText HtmlStructure(std::string_view html, const std::string& name) {
    if (NestingDepth(html) > kMaxHtmlDepth) throw EDamagedDocument(name);
    const std::string utf8 = DisplayTextUtf8(html);
    GumboOptions options = kGumboDefaultOptions;
    // The parse errors are not looked at: none is kept.
    options.max_errors = 0;
    std::unique_ptr<GumboOutput, TGumboOutputDeleter> output(
        gumbo_parse_with_options(&options, utf8.data(), utf8.size()));
    if (!output) throw std::bad_alloc();
    TBlockBuilder blocks;
    THtmlWalk(blocks).Run(output->root);
    return blocks.Take();
}

}  // namespace veltrana
