/*
 * Classifies HTML elements by name for readers that build structured text: which block an element
 * opens, and whether its content is hidden. Both lookups are binary searches over constant tables,
 * so they share no changing state and can be called in any order. Names are compared byte for
 * byte, so an upper-case or prefixed name is not found.
 */
#include "base/html_blocks.h"

#include <algorithm>
#include <iterator>

namespace veltrana {

namespace {

struct THtmlBlockTag {
    std::string_view Tag;
    TBlockKind Kind;
};

// Sorted by tag.
constexpr THtmlBlockTag kBlockTags[] = {
    {"address", TBlockKind::Paragraph},  {"article", TBlockKind::Paragraph}, {"aside", TBlockKind::Paragraph},
    {"blockquote", TBlockKind::Quote},   {"body", TBlockKind::Paragraph},    {"caption", TBlockKind::Caption},
    {"center", TBlockKind::Paragraph},   {"dd", TBlockKind::Paragraph},      {"details", TBlockKind::Paragraph},
    {"dialog", TBlockKind::Paragraph},   {"dir", TBlockKind::Paragraph},     {"div", TBlockKind::Paragraph},
    {"dl", TBlockKind::Paragraph},       {"dt", TBlockKind::Paragraph},      {"fieldset", TBlockKind::Paragraph},
    {"figcaption", TBlockKind::Caption}, {"figure", TBlockKind::Paragraph},  {"footer", TBlockKind::Paragraph},
    {"form", TBlockKind::Paragraph},     {"h1", TBlockKind::Heading},        {"h2", TBlockKind::Heading},
    {"h3", TBlockKind::Heading},         {"h4", TBlockKind::Heading},        {"h5", TBlockKind::Heading},
    {"h6", TBlockKind::Heading},         {"header", TBlockKind::Paragraph},  {"hgroup", TBlockKind::Paragraph},
    {"hr", TBlockKind::Paragraph},       {"legend", TBlockKind::Caption},    {"li", TBlockKind::ListItem},
    {"listing", TBlockKind::Code},       {"main", TBlockKind::Paragraph},    {"menu", TBlockKind::Paragraph},
    {"nav", TBlockKind::Paragraph},      {"ol", TBlockKind::Paragraph},      {"p", TBlockKind::Paragraph},
    {"plaintext", TBlockKind::Code},     {"pre", TBlockKind::Code},          {"section", TBlockKind::Paragraph},
    {"summary", TBlockKind::Paragraph},  {"table", TBlockKind::Paragraph},   {"td", TBlockKind::TableCell},
    {"th", TBlockKind::TableCell},       {"tr", TBlockKind::Paragraph},      {"ul", TBlockKind::Paragraph},
    {"xmp", TBlockKind::Code},
};

// std::binary_search needs this byte order; a name added out of place could make it miss entries.
constexpr std::string_view kHiddenTags[] = {"head", "noscript", "rp", "rt", "script", "style", "template", "title"};

}  // namespace

std::optional<TBlockKind> HtmlBlockKind(std::string_view tag, int& level) {
    level = 0;
    // Finds the first entry not less than tag, which need not be tag itself: "span" lands on
    // "summary", and a name after "xmp" gives the end. Hence both checks below.
    auto it = std::lower_bound(std::begin(kBlockTags), std::end(kBlockTags), tag,
                               [](const THtmlBlockTag& entry, std::string_view name) { return entry.Tag < name; });
    if (it == std::end(kBlockTags) || it->Tag != tag) return std::nullopt;
    // Relies on each Heading entry being "h" and one digit: "h3" gives '3' - '0' = 3. A heading
    // tag of another form would need its own level.
    if (it->Kind == TBlockKind::Heading) level = tag[1] - '0';
    return it->Kind;
}

bool IsHtmlHiddenElement(std::string_view tag) {
    return std::binary_search(std::begin(kHiddenTags), std::end(kHiddenTags), tag);
}

}  // namespace veltrana
