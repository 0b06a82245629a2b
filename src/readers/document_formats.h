// The document types the program reads, named by their file extensions. A
// folder walk takes the files with one of these extensions; a type name (the
// extension without its dot, as in "html") tells which route a document
// without a file name, such as standard input, takes. Every other file named
// directly is still read, as plain text.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace veltrana {

// Lower case, dot included.
inline constexpr std::array<std::string_view, 10> kDocumentExtensions = {".txt", ".htm",  ".html", ".rtf",      ".docx",
                                                                         ".odt", ".epub", ".md",   ".markdown", ".pdf"};

// The extension for a type name ("rtf" -> ".rtf", letter case ignored), or ""
// when the program reads no such type.
inline std::string DocumentTypeExt(std::string_view typeName) {
    std::string ext = ".";
    for (char c : typeName) ext += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (std::string_view known : kDocumentExtensions) {
        if (known == ext) return ext;
    }
    return "";
}

// True when the file name ends in the extension of a type the program reads
// (letter case ignored). A name that is only an extension (".txt") has none.
inline bool IsDocumentFileName(std::string_view name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    return !DocumentTypeExt(name.substr(dot + 1)).empty();
}

}  // namespace veltrana
