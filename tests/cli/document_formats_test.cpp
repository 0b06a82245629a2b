// The lists made from the formats' table: the type names of --type, the
// folder walk's extension test, the window's filter entries and the desktop
// entry's MIME types.
#include "readers/document_formats.h"

#include <gtest/gtest.h>

namespace veltrana {
namespace {

// The lookup ignores case and returns the extension in lower case with its dot, so "HTML" gives
// ".html". The name must match in full: a leading dot, a trailing space or a mere beginning such
// as "tx" gives the empty string.
TEST(DocumentFormats, TypeNamesAreExtensionsWithoutTheDot) {
    struct TRow {
        std::string_view TypeName;
        std::string Ext;  // "" for no document type
    };
    const TRow rows[] = {
        {"txt", ".txt"}, {"rtf", ".rtf"}, {"HTML", ".html"}, {"Htm", ".htm"}, {"markdown", ".markdown"},
        {"md", ".md"},   {"pdf", ".pdf"}, {"DOCX", ".docx"}, {"", ""},        {".txt", ""},
        {"tx", ""},      {"txt ", ""},    {"doc", ""},       {"exe", ""},
    };
    for (const TRow& row : rows) EXPECT_EQ(DocumentTypeExt(row.TypeName), row.Ext) << row.TypeName;
}

// The last dot of the last path part decides: "c.tar.epub" is a document, "a.txt.bak" is not, and
// in "x.txt/readme" the dot belongs to the folder. A name that is nothing but an extension, such
// as ".txt", is not taken.
TEST(DocumentFormats, FolderWalkTakesTheDocumentsByExtension) {
    struct TRow {
        std::string_view Name;
        bool Document;
    };
    const TRow rows[] = {
        {"a.txt", true}, {"notes/A.PDF", true}, {"b.markdown", true},    {"c.tar.epub", true},
        {".txt", false}, {"notes/.md", false},  {"a.txt.bak", false},    {"README", false},
        {"a.", false},   {"a.doc", false},      {"x.txt/readme", false}, {"", false},
    };
    for (const TRow& row : rows) EXPECT_EQ(IsDocumentFileName(row.Name), row.Document) << row.Name;
}

TEST(DocumentFormats, ReadersModuleColumnMatchesTheReaderRoutes) {
    // The reference matters: the lookup below is compared by address with the table's own row,
    // which a copy would not have.
    for (const TDocumentFormat& format : kDocumentFormats) {
        SCOPED_TRACE(format.FilterCaption);
        EXPECT_EQ(format.NeedsReadersModule, IsReaderRoute(format.Route));
        for (std::string_view ext : format.Extensions) {
            // Empty entries are unused places in a row's extension list.
            if (ext.empty()) continue;
            // Finding this very row also means that no other row claims the extension first.
            EXPECT_EQ(FindDocumentFormat(ext), &format) << ext;
        }
    }
    // An empty extension must find nothing, although empty entries occur in the lists.
    EXPECT_EQ(FindDocumentFormat(""), nullptr);
    EXPECT_EQ(FindDocumentFormat(".TXT"), nullptr);  // the callers lower the case
}

TEST(DocumentFormats, WindowFilterEntries) {
    // The first entry joins the extensions of all formats in alphabetical order, while the others
    // keep their own, as "*.md, *.markdown" shows. Captions separate with a comma and a space,
    // patterns with a semicolon alone.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"All Documents (*.docx, *.epub, *.htm, *.html, *.markdown, *.md, *.odt, *.pdf, *.rtf, *.txt)",
         "*.docx;*.epub;*.htm;*.html;*.markdown;*.md;*.odt;*.pdf;*.rtf;*.txt"},
        {"HTML Documents (*.htm, *.html)", "*.htm;*.html"},
        {"Rich Text Format (*.rtf)", "*.rtf"},
        {"Text Documetns (*.txt)", "*.txt"},
        {"Word Documents (*.docx)", "*.docx"},
        {"OpenDocument Text (*.odt)", "*.odt"},
        {"E-books (*.epub)", "*.epub"},
        {"Markdown (*.md, *.markdown)", "*.md;*.markdown"},
        {"PDF Documents (*.pdf)", "*.pdf"},
    };
    std::vector<std::pair<std::string, std::string>> made;
    for (const TDocumentFilter& filter : DocumentFilters()) made.emplace_back(filter.Caption, filter.Patterns);
    EXPECT_EQ(made, expected);
}

TEST(DocumentFormats, DesktopEntryMimeTypes) {
    // Every type ends with a semicolon, the last one too, as lists in desktop entries do. A format
    // can give more than one type: RTF has two.
    EXPECT_EQ(DesktopMimeTypes(),
              "text/plain;text/html;application/rtf;text/rtf;"
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document;"
              "application/vnd.oasis.opendocument.text;application/epub+zip;text/markdown;application/pdf;");
}

}  // namespace
}  // namespace veltrana
