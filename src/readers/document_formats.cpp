/*
 * Derives the extension list, the filter entries, the MIME list and the file name check from
 * kDocumentFormats, so a new table row reaches them all. Nothing is cached: each call walks the
 * table again. The extension views handed out point into the table's literals, so they stay valid
 * for the whole run. A file name is judged by cutting out its type name, which DocumentTypeExt
 * then looks up.
 */
#include "readers/document_formats.h"

#include <algorithm>

namespace veltrana {

namespace {

constexpr std::string_view kAllDocumentsCaption = "All Documents";

// The patterns of extensions ("*.htm", "*.html") joined by the separator.
std::string JoinPatterns(const std::vector<std::string_view>& extensions, std::string_view separator) {
    std::string joined;
    for (std::string_view ext : extensions) {
        if (!joined.empty()) joined += separator;
        joined += "*";
        joined += ext;
    }
    return joined;
}

// A filter entry over the extensions: "Caption (*.a, *.b)" with "*.a;*.b".
TDocumentFilter MakeFilter(std::string_view caption, const std::vector<std::string_view>& extensions) {
    return {std::string(caption) + " (" + JoinPatterns(extensions, ", ") + ")", JoinPatterns(extensions, ";")};
}

std::vector<std::string_view> ExtensionsOf(const TDocumentFormat& format) {
    std::vector<std::string_view> extensions;
    for (std::string_view ext : format.Extensions) {
        // An unused place is an empty view; kept, it would turn into a bare "*" pattern.
        if (!ext.empty()) extensions.push_back(ext);
    }
    return extensions;
}

}  // namespace

std::vector<std::string_view> DocumentExtensions() {
    std::vector<std::string_view> extensions;
    for (const TDocumentFormat& format : kDocumentFormats) {
        for (std::string_view ext : ExtensionsOf(format)) extensions.push_back(ext);
    }
    return extensions;
}

std::string DocumentTypeExt(std::string_view typeName) {
    std::string ext = ".";
    // Folds only A to Z, whatever the locale: "HTML" gives ".html". A name passed with its dot
    // becomes "..html", which is not found, so the result is "".
    for (char c : typeName) ext += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return FindDocumentFormat(ext) != nullptr ? ext : "";
}

bool IsDocumentFileName(std::string_view name) {
    const size_t slash = name.rfind('/');
    // Makes the test for position 0 below work on paths: in "dir/.txt" the dot is at 4, and the
    // name would pass as a text file.
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    return !DocumentTypeExt(name.substr(dot + 1)).empty();
}

std::vector<TDocumentFilter> DocumentFilters() {
    std::vector<std::string_view> all = DocumentExtensions();
    std::sort(all.begin(), all.end());
    std::vector<const TDocumentFormat*> byPlace;
    for (const TDocumentFormat& format : kDocumentFormats) byPlace.push_back(&format);
    // The places are distinct, so an unstable sort has only one outcome.
    std::sort(byPlace.begin(), byPlace.end(),
              [](const TDocumentFormat* a, const TDocumentFormat* b) { return a->FilterPlace < b->FilterPlace; });

    std::vector<TDocumentFilter> filters = {MakeFilter(kAllDocumentsCaption, all)};
    for (const TDocumentFormat* format : byPlace)
        filters.push_back(MakeFilter(format->FilterCaption, ExtensionsOf(*format)));
    return filters;
}

std::string DesktopMimeTypes() {
    std::string types;
    for (const TDocumentFormat& format : kDocumentFormats) {
        for (std::string_view type : format.MimeTypes) {
            // Plain text fills one place of two; the empty one would add a stray ';'.
            if (type.empty()) continue;
            types += type;
            types += ';';
        }
    }
    return types;
}

}  // namespace veltrana
