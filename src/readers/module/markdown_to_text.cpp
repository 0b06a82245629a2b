#include "readers/module/markdown_to_text.h"

#include <md4c.h>

#include <limits>
#include <optional>
#include <vector>

#include "base/block_builder.h"
#include "readers/module/text_out.h"

namespace veltrana {

namespace {

struct TMarkdownState {
    explicit TMarkdownState(TBlockBuilder& blocks) : Blocks(blocks) {}

    TTextOut Out{true};
    TBlockBuilder& Blocks;
    const char* Begin = nullptr;  // the source as md4c reads it
    const char* End = nullptr;
    const char* Padded = nullptr;  // the end of the zero bytes after it
    int Hidden = 0;                // open HTML blocks and images: neither text has them
    int Code = 0;                  // open code blocks: only the structured text has them
};

// The block of the structured text that a Markdown block opens, if any.
std::optional<TBlockKind> StructuredKind(MD_BLOCKTYPE type, void* detail, int& level) {
    level = 0;
    switch (type) {
        case MD_BLOCK_P:
            return TBlockKind::Paragraph;
        case MD_BLOCK_H:
            level = static_cast<int>(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
            return TBlockKind::Heading;
        case MD_BLOCK_LI:
            return TBlockKind::ListItem;
        case MD_BLOCK_QUOTE:
            return TBlockKind::Quote;
        case MD_BLOCK_CODE:
            return TBlockKind::Code;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            return TBlockKind::TableCell;
        default:
            return std::nullopt;
    }
}

int EnterBlock(MD_BLOCKTYPE type, void* detail, void* data) {
    auto& state = *static_cast<TMarkdownState*>(data);
    switch (type) {
        case MD_BLOCK_CODE:
            ++state.Code;
            break;
        case MD_BLOCK_HTML:
            ++state.Hidden;
            break;
        case MD_BLOCK_TR:
            state.Blocks.BeginRow();
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            state.Out.BeginCell();
            break;
        default:
            break;
    }
    int level = 0;
    if (const std::optional<TBlockKind> kind = StructuredKind(type, detail, level))
        state.Blocks.OpenNested(*kind, level);
    return 0;
}

int LeaveBlock(MD_BLOCKTYPE type, void* detail, void* data) {
    auto& state = *static_cast<TMarkdownState*>(data);
    int level = 0;
    if (StructuredKind(type, detail, level)) state.Blocks.Close();
    switch (type) {
        case MD_BLOCK_CODE:
            --state.Code;
            break;
        case MD_BLOCK_HTML:
            --state.Hidden;
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            state.Out.EndCell();
            break;
        case MD_BLOCK_TR:
            state.Out.EndRow();
            state.Blocks.EndRow();
            break;
        case MD_BLOCK_P:
        case MD_BLOCK_H:
        case MD_BLOCK_LI:
            // A tight list item holds its text without a paragraph.
            state.Out.EndBlock();
            break;
        default:
            break;
    }
    return 0;
}

int EnterSpan(MD_SPANTYPE type, void*, void* data) {
    if (type == MD_SPAN_IMG) ++static_cast<TMarkdownState*>(data)->Hidden;
    return 0;
}

int LeaveSpan(MD_SPANTYPE type, void*, void* data) {
    if (type == MD_SPAN_IMG) --static_cast<TMarkdownState*>(data)->Hidden;
    return 0;
}

// The structured text's share of a piece of text.
void StructuredText(MD_TEXTTYPE type, std::string_view piece, TBlockBuilder& blocks) {
    switch (type) {
        case MD_TEXT_NORMAL:
        case MD_TEXT_CODE:
        case MD_TEXT_LATEXMATH:
            blocks.Text(piece);
            break;
        case MD_TEXT_NULLCHAR:
            blocks.Char(U'\uFFFD');
            break;
        case MD_TEXT_BR:
            blocks.Break();
            break;
        case MD_TEXT_SOFTBR:
            blocks.Space();
            break;
        case MD_TEXT_ENTITY: {
            const char32_t cp = EntityReference(piece);
            if (cp != 0)
                blocks.Char(cp);
            else
                blocks.Text(piece);
            break;
        }
        case MD_TEXT_HTML:
            break;
    }
}

int Text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* data) {
    auto& state = *static_cast<TMarkdownState*>(data);
    if (state.Hidden > 0) return 0;
    std::string_view piece(text, size);
    // A piece of the source never reaches past its end, even if the parser
    // should say so; pieces elsewhere are the parser's own constants.
    if (text >= state.Begin && text <= state.Padded) piece = piece.substr(0, text < state.End ? state.End - text : 0);
    StructuredText(type, piece, state.Blocks);
    if (state.Code > 0) return 0;
    switch (type) {
        case MD_TEXT_NORMAL:
        case MD_TEXT_CODE:
        case MD_TEXT_LATEXMATH:
            state.Out.Text(piece);
            break;
        case MD_TEXT_NULLCHAR:
            state.Out.Char(U'\uFFFD');
            break;
        case MD_TEXT_BR:
            state.Out.Break();
            break;
        case MD_TEXT_SOFTBR:
            state.Out.Char(' ');
            break;
        case MD_TEXT_ENTITY: {
            const char32_t cp = EntityReference(piece);
            if (cp != 0)
                state.Out.Char(cp);
            else
                state.Out.Text(piece);
            break;
        }
        case MD_TEXT_HTML:
            break;
    }
    return 0;
}

// The length of a YAML front matter block at the start: a "---" line, then
// lines up to one that is "---" or "..."; 0 without one.
size_t FrontMatterLength(std::string_view text) {
    auto lineEnd = [&](size_t from) {
        const size_t nl = text.find('\n', from);
        return nl == std::string_view::npos ? text.size() : nl + 1;
    };
    auto lineIs = [&](size_t from, size_t end, std::string_view what) {
        std::string_view line = text.substr(from, end - from);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        return line == what;
    };
    size_t end = lineEnd(0);
    if (!lineIs(0, end, "---") || end == text.size()) return 0;
    // A "---" directly followed by a blank line is a rule, not front matter.
    if (text[end] == '\n' || text[end] == '\r') return 0;
    for (size_t at = end; at < text.size(); at = end) {
        end = lineEnd(at);
        if (lineIs(at, end, "---") || lineIs(at, end, "...")) return end;
    }
    return 0;
}

}  // namespace

std::string MarkdownToText(std::string_view markdown, TBlockBuilder& blocks) {
    if (markdown.starts_with("\xEF\xBB\xBF")) markdown.remove_prefix(3);
    markdown.remove_prefix(FrontMatterLength(markdown));
    // md4c counts in unsigned; a longer text is cut (no text file gets there).
    if (markdown.size() > std::numeric_limits<MD_SIZE>::max())
        markdown = markdown.substr(0, std::numeric_limits<MD_SIZE>::max());

    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
    parser.enter_block = EnterBlock;
    parser.leave_block = LeaveBlock;
    parser.enter_span = EnterSpan;
    parser.leave_span = LeaveSpan;
    parser.text = Text;
    // The parser gets a copy with zero bytes after it, so that a read past
    // the end stays inside memory of our own.
    constexpr size_t kPadding = 64;
    std::string source;
    source.reserve(markdown.size() + kPadding);
    source.append(markdown).append(kPadding, '\0');
    TMarkdownState state(blocks);
    state.Begin = source.data();
    state.End = source.data() + markdown.size();
    state.Padded = source.data() + source.size();
    md_parse(state.Begin, static_cast<MD_SIZE>(markdown.size()), &parser, &state);
    return state.Out.Take();
}

}  // namespace veltrana

namespace veltrana {

std::string MarkdownToText(std::string_view markdown) {
    TBlockBuilder blocks(false);
    return MarkdownToText(markdown, blocks);
}

}  // namespace veltrana
