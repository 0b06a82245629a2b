// The document types the program reads, in one table: their file extensions,
// the route each takes, their MIME types, the window's filter entry and
// whether the readers' module reads them. A folder walk takes the files with
// one of these extensions; a type name (the extension without its dot, as in
// "html") tells which route a document without a file name, such as standard
// input, takes. Every other file named directly is still read, as plain text.
// The lists the programs show (the CLI's help, the window's filter entries,
// the desktop entry's MIME types) are made from this table.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "readers/document_route.h"
#include "readers/document_signatures.h"

namespace veltrana {

// No format has more extensions or MIME types than these; the unused places
// stay empty.
inline constexpr size_t kMaxFormatExtensions = 2;
inline constexpr size_t kMaxFormatMimeTypes = 2;

struct TDocumentFormat {
    // The route that the extension suggests (the content has the last word,
    // see ChooseRoute).
    TDocumentRoute Route;
    // Lower case, dot included.
    std::array<std::string_view, kMaxFormatExtensions> Extensions;
    std::array<std::string_view, kMaxFormatMimeTypes> MimeTypes;
    // The window's filter entry, without the patterns that follow it.
    std::string_view FilterCaption;
    // The entry's place in the window's filter box, counted from 1 after
    // "All Documents".
    int FilterPlace;
    // Read by the readers' module (see readers_loader.h) rather than in the
    // programs.
    bool NeedsReadersModule;
};

// In the order the CLI's help and the desktop entry list them.
inline constexpr TDocumentFormat kDocumentFormats[] = {
    {TDocumentRoute::Plain, {".txt"}, {"text/plain"}, "Text Documetns", 3, false},
    {TDocumentRoute::Html, {".htm", ".html"}, {"text/html"}, "HTML Documents", 1, false},
    {TDocumentRoute::Rtf, {".rtf"}, {"application/rtf", "text/rtf"}, "Rich Text Format", 2, false},
    {TDocumentRoute::Docx,
     {".docx"},
     {"application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
     "Word Documents",
     4,
     true},
    {TDocumentRoute::Odt, {".odt"}, {kOdtMimeType}, "OpenDocument Text", 5, true},
    {TDocumentRoute::Epub, {".epub"}, {kEpubMimeType}, "E-books", 6, true},
    {TDocumentRoute::Markdown, {".md", ".markdown"}, {"text/markdown"}, "Markdown", 7, true},
    {TDocumentRoute::Pdf, {".pdf"}, {"application/pdf"}, "PDF Documents", 8, true},
};

// The filter places are 1 to the number of formats, each once.
constexpr bool FilterPlacesAreDistinct() {
    constexpr size_t count = std::size(kDocumentFormats);
    std::array<bool, count + 1> taken{};
    for (const TDocumentFormat& format : kDocumentFormats) {
        if (format.FilterPlace < 1 || static_cast<size_t>(format.FilterPlace) > count) return false;
        if (taken[format.FilterPlace]) return false;
        taken[format.FilterPlace] = true;
    }
    return true;
}
static_assert(FilterPlacesAreDistinct());

// The format of an extension (lower case, dot included), or nullptr when the
// program reads no such type.
constexpr const TDocumentFormat* FindDocumentFormat(std::string_view ext) {
    if (ext.empty()) return nullptr;
    for (const TDocumentFormat& format : kDocumentFormats) {
        for (std::string_view known : format.Extensions) {
            if (known == ext) return &format;
        }
    }
    return nullptr;
}

// Every extension of the table, in its order.
std::vector<std::string_view> DocumentExtensions();

// The extension for a type name ("rtf" -> ".rtf", letter case ignored), or ""
// when the program reads no such type.
std::string DocumentTypeExt(std::string_view typeName);

// True when the file name ends in the extension of a type the program reads
// (letter case ignored). A name that is only an extension (".txt") has none.
bool IsDocumentFileName(std::string_view name);

// One choice of the window's filter box: what it shows and the patterns,
// separated by ';', that it gives the file list.
struct TDocumentFilter {
    std::string Caption;
    std::string Patterns;
};

// The filter box's choices: "All Documents" with every extension in
// alphabetical order, then one per format in the order of its FilterPlace.
std::vector<TDocumentFilter> DocumentFilters();

// The MIME types of the desktop entry: each followed by ';'.
std::string DesktopMimeTypes();

}  // namespace veltrana
