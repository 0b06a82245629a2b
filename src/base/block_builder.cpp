/*
 * Turns nested open and close events into a flat run of finished blocks. A stack holds the nesting
 * and one buffer the text of the block being filled; text, characters and breaks go into that
 * buffer under the white space rules of the innermost unmerged block. Opening or closing such a
 * block flushes the buffer, under the kind and level of the block on top before the stack changes,
 * to the sink or to the kept result. The printer at the end works on finished blocks and remembers
 * only whether a table row is still unfinished.
 */
#include "base/block_builder.h"

#include <algorithm>
#include <iterator>

#include "base/encoding.h"

namespace veltrana {

namespace {

// The spaces a tab in a code block becomes (the text holds no tab).
constexpr std::string_view kCodeTab = "    ";

// Kinds that take in a Paragraph or Other opened directly inside them; Open merges those instead
// of starting a block.
bool IsContainer(TBlockKind kind) {
    return kind == TBlockKind::ListItem || kind == TBlockKind::TableCell || kind == TBlockKind::Quote ||
           kind == TBlockKind::Caption;
}

// The no-break space U+00A0 is not among them, so it is never collapsed.
bool IsSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\f' || cp == '\v';
}

// Put must test this before IsDropped, whose range also holds U+0085.
bool IsLineSeparator(char32_t cp) {
    return cp == 0x2028 || cp == 0x2029 || cp == 0x85;
}

// Controls, the byte order mark and the non-characters of a decoding error.
bool IsDropped(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFEFF;
}

}  // namespace

// The block that text now belongs to: merged entries are skipped, as their text goes to their
// container. The pointer leads into open_, so it must not be used after a push or pop.
const TBlockBuilder::TOpenBlock* TBlockBuilder::Owner() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (!it->Merged) return &*it;
    return nullptr;
}

// Text outside every block counts as a paragraph, so it collapses too.
bool TBlockBuilder::Collapsing() const {
    const TOpenBlock* owner = Owner();
    return owner == nullptr || owner->Kind != TBlockKind::Code;
}

void TBlockBuilder::Open(TBlockKind kind, int level) {
    if (!enabled_) return;
    const TOpenBlock* owner = Owner();
    if ((kind == TBlockKind::Paragraph || kind == TBlockKind::Other) && owner != nullptr && IsContainer(owner->Kind)) {
        // Merged entries stay on the stack so that each Close finds its Open. In a list item, "a",
        // then a paragraph "b", gives "a\nb": both ends of the paragraph call Break, and Flush
        // strips the last line break.
        open_.push_back({kind, level, true});
        Break();
        return;
    }
    // Flushed before the push, while Owner still names the outer block that this text belongs to.
    Flush(false);
    open_.push_back({kind, level, false});
    if (kind == TBlockKind::ListItem) ++listDepth_;
    if (kind == TBlockKind::TableCell) cellPending_ = true;
}

void TBlockBuilder::OpenNested(TBlockKind kind, int level) {
    // Open raises listDepth_ only afterwards, so the outermost item gets level 1 and one nested in
    // it level 2.
    if (kind == TBlockKind::ListItem) level = listDepth_ + 1;
    // The column is taken, then advanced: the first two cells of a row get 0 and 1. A cell outside
    // any row gets 0.
    if (kind == TBlockKind::TableCell) level = rows_.empty() ? 0 : rows_.back()++;
    Open(kind, level);
}

void TBlockBuilder::Close() {
    if (!enabled_ || open_.empty()) return;
    if (open_.back().Merged) {
        open_.pop_back();
        Break();
        return;
    }
    const TBlockKind kind = open_.back().Kind;
    // Must come before the pop, since Flush reads kind and level from the stack. A cell that has
    // given no block yet is kept even when empty.
    Flush(kind == TBlockKind::TableCell && cellPending_);
    open_.pop_back();
    if (kind == TBlockKind::ListItem) --listDepth_;
    cellPending_ = false;
}

void TBlockBuilder::CloseAll() {
    while (enabled_ && !open_.empty()) Close();
    // Text that came outside every block is still in the buffer and becomes a paragraph of level
    // 0.
    Flush(false);
}

void TBlockBuilder::Flush(bool keepEmpty) {
    pendingSpace_ = false;
    // Code loses only its trailing line breaks; spaces at its end stay.
    const bool code = !Collapsing();
    while (!text_.empty() && (text_.back() == '\n' || (!code && text_.back() == ' '))) text_.pop_back();
    if (text_.empty() && !keepEmpty) return;
    const TOpenBlock* owner = Owner();
    TTextBlock block;
    block.Kind = owner != nullptr ? owner->Kind : TBlockKind::Paragraph;
    block.Level = owner != nullptr ? owner->Level : 0;
    // The swap also leaves text_ empty for the next block.
    block.Text.swap(text_);
    if (block.Kind == TBlockKind::TableCell) cellPending_ = false;
    if (sink_) {
        sink_(std::move(block));
    } else {
        out_.Blocks.push_back(std::move(block));
    }
}

// In code, a carriage return, form feed or vertical tab is dropped, so CR LF gives one line break.
void TBlockBuilder::Put(char32_t cp) {
    if (IsSpace(cp)) {
        if (Collapsing()) {
            pendingSpace_ = true;
        } else if (cp == '\n') {
            // A code block's lines keep their blank lines, but none comes
            // before its first line.
            if (!text_.empty()) text_ += '\n';
        } else if (cp == '\t') {
            text_ += kCodeTab;
        } else if (cp == ' ') {
            text_ += ' ';
        }
        return;
    }
    if (IsLineSeparator(cp)) return Break();
    if (IsDropped(cp)) return;
    // A collapsed space is written only when a character follows it, so none starts or ends a
    // block or follows a line break.
    if (pendingSpace_ && !text_.empty() && text_.back() != '\n') text_ += ' ';
    pendingSpace_ = false;
    AppendUtf8(text_, cp);
}

// Each call is decoded on its own, so a multi-byte character must come whole in one call.
void TBlockBuilder::Text(std::string_view utf8) {
    if (!enabled_) return;
    const bool collapsing = Collapsing();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (collapsing) {
            // The common case: printable ASCII, words and the single spaces
            // between them, goes in at once.
            const auto* run = p;
            while (run < end) {
                if (*run > ' ' && *run < 0x7F) {
                    ++run;
                } else if (*run == ' ' && run != p && run + 1 < end && run[1] > ' ' && run[1] < 0x7F) {
                    run += 2;
                } else {
                    break;
                }
            }
            if (run != p) {
                if (pendingSpace_ && !text_.empty() && text_.back() != '\n') text_ += ' ';
                pendingSpace_ = false;
                text_.append(reinterpret_cast<const char*>(p), static_cast<size_t>(run - p));
                p = run;
                continue;
            }
            if (*p == ' ') {
                pendingSpace_ = true;
                ++p;
                continue;
            }
        }
        char32_t cp = *p;
        int length = 1;
        if (cp >= 0x80) {
            length = DecodeUtf8(p, end, cp);
            if (length == 0) {
                // Not UTF-8: the byte is Windows-1252.
                const std::string decoded = Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), 1));
                const auto* d = reinterpret_cast<const unsigned char*>(decoded.data());
                if (DecodeUtf8(d, d + decoded.size(), cp) == 0) cp = *d;
                length = 1;
            }
        }
        Put(cp);
        p += length;
    }
}

void TBlockBuilder::Char(char32_t cp) {
    if (enabled_) Put(cp);
}

void TBlockBuilder::Break() {
    if (!enabled_) return;
    pendingSpace_ = false;
    if (Collapsing()) {
        while (!text_.empty() && text_.back() == ' ') text_.pop_back();
        // Collapsed text gets no empty lines: a break at its start or after another break adds
        // nothing.
        if (text_.empty() || text_.back() == '\n') return;
    } else if (text_.empty()) {
        return;
    }
    text_ += '\n';
}

void TBlockBuilder::Space() {
    if (!enabled_) return;
    if (Collapsing())
        pendingSpace_ = true;
    else
        text_ += ' ';
}

void TBlockBuilder::Warn(std::string message) {
    out_.Warnings.push_back(std::move(message));
}

void TBlockBuilder::Append(TStructuredText part) {
    if (enabled_) {
        // Closed first so that text already fed stays ahead of the part's blocks.
        CloseAll();
        if (sink_)
            for (TTextBlock& block : part.Blocks) sink_(std::move(block));
        else if (out_.Blocks.empty())
            out_.Blocks = std::move(part.Blocks);
        else
            std::move(part.Blocks.begin(), part.Blocks.end(), std::back_inserter(out_.Blocks));
    }
    std::move(part.Warnings.begin(), part.Warnings.end(), std::back_inserter(out_.Warnings));
}

TStructuredText TBlockBuilder::Take() {
    if (enabled_) CloseAll();
    return std::move(out_);
}

std::string StructuredTextPlain(const TStructuredText& text) {
    std::string out;
    TStructuredTextPrinter printer(out);
    for (const TTextBlock& block : text.Blocks) printer.Add(block);
    printer.Finish();
    return out;
}

// Cells "a" and "b" in columns 0 and 1, then a paragraph "c", print as "a\tb\n\nc\n". The row's
// line break is written only when the next block shows that the row is over.
void TStructuredTextPrinter::Add(const TTextBlock& block) {
    const bool cell = block.Kind == TBlockKind::TableCell;
    if (cell && block.Level > 0 && inRow_) {
        // A row: its cells up to the next first cell, separated by tabs.
        out_ += '\t';
    } else {
        if (inRow_) out_ += '\n';
        inRow_ = false;
        if (any_) out_ += '\n';
        any_ = true;
    }
    if (!cell) {
        out_ += block.Text;
        out_ += '\n';
        return;
    }
    // A line break inside a cell would split the row's line, so it becomes a space.
    for (char c : block.Text) out_ += c == '\n' ? ' ' : c;
    inRow_ = true;
}

void TStructuredTextPrinter::Finish() {
    if (inRow_) out_ += '\n';
    inRow_ = false;
}

}  // namespace veltrana
