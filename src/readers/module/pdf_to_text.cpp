#include "readers/module/pdf_to_text.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <limits>
#include <memory>
#include <vector>

#include "base/block_builder.h"
#include "base/encoding.h"
#include "readers/module/document_fault.h"
#include "readers/module/pdf_budget.h"
#include "readers/module/text_out.h"

namespace veltrana {

namespace {

void Quiet(const std::string&, void*) {}

// The code point that ends (or starts) text, 0 for none.
char32_t LastCodePoint(std::string_view text) {
    size_t at = text.size();
    while (at > 0 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80) --at;
    if (at == 0) return 0;
    --at;
    char32_t cp = static_cast<unsigned char>(text[at]);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    if (cp >= 0x80 && DecodeUtf8(p, reinterpret_cast<const unsigned char*>(text.data()) + text.size(), cp) == 0)
        return 0;
    return cp;
}

char32_t FirstCodePoint(std::string_view text) {
    if (text.empty()) return 0;
    char32_t cp = static_cast<unsigned char>(text[0]);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (cp >= 0x80 && DecodeUtf8(p, p + text.size(), cp) == 0) return 0;
    return cp;
}

bool IsLetter(char32_t cp) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7);
}

// Lower-case letters of the Latin, Greek and Cyrillic scripts: a word that
// goes on after a hyphen at a line end starts with one.
bool IsLowerCase(char32_t cp) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 0xDF && cp <= 0xFF && cp != 0xF7) || (cp >= 0x3AC && cp <= 0x3CE) ||
           (cp >= 0x430 && cp <= 0x45F);
}

// Lines of one of poppler's text blocks as one block: lines joined by a
// space, a word hyphenated at a line end ("recog-" + "nised") joined again
// without its hyphen; a soft hyphen at a line end always goes.
void AddBlock(TBlockKind kind, const std::vector<std::string_view>& lines, TBlockBuilder& blocks) {
    constexpr std::string_view kSoftHyphen = "\xC2\xAD";
    std::string paragraph;
    for (std::string_view line : lines) {
        if (!paragraph.empty()) {
            const bool soft = paragraph.ends_with(kSoftHyphen);
            const bool hyphen = paragraph.ends_with('-') && paragraph.size() >= 2 &&
                                IsLetter(LastCodePoint(std::string_view(paragraph).substr(0, paragraph.size() - 1)));
            if (soft) {
                paragraph.resize(paragraph.size() - kSoftHyphen.size());
            } else if (hyphen && IsLowerCase(FirstCodePoint(line))) {
                paragraph.pop_back();
            } else {
                paragraph += ' ';
            }
        }
        paragraph.append(line);
    }
    blocks.Open(kind, kind == TBlockKind::ListItem ? 1 : 0);
    blocks.Text(paragraph);
    blocks.Close();
}

// The length of the bullet and its space that start a list item's line, or 0.
size_t BulletLength(std::string_view line) {
    constexpr std::string_view kBullets[] = {"\u2022 ", "\u25E6 ", "\u25AA ", "\u2013 ", "\u2014 ", "- ", "* "};
    for (std::string_view bullet : kBullets)
        if (line.starts_with(bullet)) return bullet.size();
    return 0;
}

// The page's text as paragraphs, poppler's layout ending each of its text
// blocks with an empty line; a line that starts with a bullet starts a list
// item, which the lines after it go on.
void AddPageBlocks(std::string_view text, TBlockBuilder& blocks) {
    std::vector<std::string_view> lines;
    TBlockKind kind = TBlockKind::Paragraph;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r' && text[i] != '\f') continue;
        std::string_view line = text.substr(start, i - start);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        const size_t bullet = BulletLength(line);
        if (line.empty() || bullet > 0) {
            if (!lines.empty()) AddBlock(kind, lines, blocks);
            lines.clear();
            kind = bullet > 0 ? TBlockKind::ListItem : TBlockKind::Paragraph;
        }
        line.remove_prefix(bullet);
        if (!line.empty()) lines.push_back(line);
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (!lines.empty()) AddBlock(kind, lines, blocks);
}

}  // namespace

std::string PdfToText(std::string_view bytes) {
    TBlockBuilder blocks(false);
    return PdfToText(bytes, blocks);
}

std::string PdfToText(std::string_view bytes, TBlockBuilder& blocks) {
    // poppler writes its complaints about damaged files to the standard
    // error; the user sees the program's own message instead.
    static const bool quiet = (poppler::set_debug_error_function(Quiet, nullptr), true);
    (void)quiet;
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw EDocumentFault(EDocumentFault::TKind::NotText, "PDF too large");
    CheckPdfBudget(bytes);
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document) throw EDocumentFault(EDocumentFault::TKind::NotText, "unreadable PDF");
    // unlock() answers whether the document is still locked; is_locked() is
    // asked again, as a locked document must not be read at all.
    if (document->is_locked()) document->unlock("", "");
    if (document->is_locked()) throw EDocumentFault(EDocumentFault::TKind::Locked, "PDF needs a password");

    TTextOut out;
    const int pages = document->pages();
    for (int index = 0; index < pages; ++index) {
        std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page) continue;
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        std::string_view text(utf8.data(), utf8.size());
        if (blocks.Enabled()) AddPageBlocks(text, blocks);
        // poppler ends every block with an empty line and the page with a
        // form feed; the page's last line ends it here instead.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\f'))
            text.remove_suffix(1);
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n' && text[i] != '\r' && text[i] != '\f') continue;
            out.Text(text.substr(start, i - start));
            if (i < text.size() && text[i] != '\f') {
                // CR LF counts once.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out.Break();
            }
            start = i + 1;
        }
        out.EndBlock();
    }
    return out.Take();
}

}  // namespace veltrana
