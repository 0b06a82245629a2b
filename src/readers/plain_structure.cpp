#include "readers/plain_structure.h"

#include <algorithm>
#include <vector>

#include "base/block_builder.h"
#include "base/encoding.h"

namespace veltrana {

namespace {

// A heading is a line of at most this many bytes.
constexpr size_t kMaxHeadingLength = 80;
// The list depth that indents count to.
constexpr int kMaxListDepth = 8;
// The indent, in spaces, of one list level deeper.
constexpr size_t kListIndent = 2;
constexpr size_t kMaxListNumberDigits = 3;

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool HasLetterOrDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\f\v") == std::string_view::npos;
}

// The length of the list marker with its space at the start of line (after
// its indent), 0 for none.
size_t MarkerLength(std::string_view line) {
    constexpr std::string_view kBullets[] = {"-", "*", "+", "\u2022", "\u2023", "\u25E6", "\u2043"};
    for (std::string_view bullet : kBullets)
        if (line.starts_with(bullet) && line.size() > bullet.size() && line[bullet.size()] == ' ')
            return bullet.size() + 1;
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || digits > kMaxListNumberDigits || digits + 1 >= line.size()) return 0;
    if ((line[digits] == '.' || line[digits] == ')') && line[digits + 1] == ' ') return digits + 2;
    return 0;
}

// Quotation marks and brackets that may close a sentence ("Yes." she said).
bool EndsWithCloser(std::string_view line, size_t& length) {
    constexpr std::string_view kClosers[] = {"\"", "'", ")", "]", "\u201D", "\u2019", "\u00BB", "\u300D"};
    for (std::string_view closer : kClosers) {
        if (line.ends_with(closer)) {
            length = closer.size();
            return true;
        }
    }
    return false;
}

// A list marker whose item holds a word: "* * *" is a separator.
size_t ListMarkerLength(std::string_view line) {
    const size_t marker = MarkerLength(line);
    return marker > 0 && HasLetterOrDigit(line.substr(marker)) ? marker : 0;
}

bool LooksLikeHeading(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty() || line.size() > kMaxHeadingLength) return false;
    // A line of dialogue is no heading.
    if (line.starts_with('"') || line.starts_with("\u201C") || line.starts_with("\u00AB")) return false;
    for (size_t closer = 0; EndsWithCloser(line, closer);) line.remove_suffix(closer);
    if (line.empty() || std::string_view(".,;:!?").find(line.back()) != std::string_view::npos) return false;
    // The full stops, commas and marks of Chinese and Japanese.
    constexpr std::string_view kWidePunctuation[] = {"\u3002", "\u3001", "\uFF0E", "\uFF0C",
                                                     "\uFF01", "\uFF1F", "\uFF1A", "\uFF1B"};
    for (std::string_view mark : kWidePunctuation)
        if (line.ends_with(mark)) return false;
    return HasLetterOrDigit(line);
}

// One paragraph: its lines, and whether a blank line follows it.
void AddParagraph(const std::vector<std::string_view>& lines, bool blankAfter, TBlockBuilder& blocks) {
    if (lines.size() == 1 && blankAfter && ListMarkerLength(lines[0].substr(lines[0].find_first_not_of(' '))) == 0 &&
        LooksLikeHeading(lines[0])) {
        blocks.Open(TBlockKind::Heading, 1);
        blocks.Text(lines[0]);
        blocks.Close();
        return;
    }
    bool inItem = false;
    bool open = false;
    for (std::string_view line : lines) {
        const size_t indent = line.find_first_not_of(" \t");
        const std::string_view rest = line.substr(indent);
        const size_t marker = ListMarkerLength(rest);
        if (marker > 0) {
            if (open) blocks.Close();
            const int depth = std::min(static_cast<int>(indent / kListIndent) + 1, kMaxListDepth);
            blocks.Open(TBlockKind::ListItem, depth);
            blocks.Text(rest.substr(marker));
            inItem = open = true;
            continue;
        }
        if (!open) {
            blocks.Open(TBlockKind::Paragraph);
            open = true;
        } else if (inItem) {
            // A wrapped list item goes on as one line.
            blocks.Space();
        } else {
            blocks.Break();
        }
        blocks.Text(line);
    }
    if (open) blocks.Close();
}

}  // namespace

TStructuredText PlainTextStructure(std::string_view text) {
    TBlockBuilder blocks;
    TPlainStructureStream stream(blocks, !IsValidUtf8(text));
    stream.Add(text);
    stream.Finish();
    return blocks.Take();
}

bool TPlainStructureStream::Add(std::string_view piece) {
    if (failed_) return false;
    if (skipLineFeed_ && !piece.empty() && piece.front() == '\n') piece.remove_prefix(1);
    if (!piece.empty()) skipLineFeed_ = false;
    while (!piece.empty()) {
        // (find_first_of looks each byte up in its set, a call a byte.)
        size_t end = 0;
        while (end < piece.size() && piece[end] != '\r' && piece[end] != '\n') ++end;
        if (end == piece.size()) {
            line_.append(piece);
            return true;
        }
        // A line within the piece needs no copy of its own.
        if (line_.empty()) {
            if (!EndLine(piece.substr(0, end))) return false;
        } else {
            line_.append(piece.substr(0, end));
            if (!EndLine(line_)) return false;
        }
        line_.clear();
        size_t next = end + 1;
        if (piece[end] == '\r') {
            if (next == piece.size()) {
                skipLineFeed_ = true;
            } else if (piece[next] == '\n') {
                ++next;
            }
        }
        piece.remove_prefix(next);
    }
    return true;
}

bool TPlainStructureStream::Finish() {
    if (failed_) return false;
    if (!line_.empty() && !EndLine(line_)) return false;
    line_.clear();
    EndParagraph(false);
    return true;
}

// The line read ends: a blank one ends the paragraph, any other goes into it.
bool TPlainStructureStream::EndLine(std::string_view line) {
    std::string decoded;
    if (ansi_) {
        decoded = Cp1252ToUtf8(line);
        line = decoded;
    } else if (!IsValidUtf8(line)) {
        failed_ = true;
        return false;
    }
    if (!started_ && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    started_ = true;
    if (IsBlank(line)) {
        EndParagraph(true);
    } else {
        lines_.emplace_back(paragraph_.size(), line.size());
        paragraph_.append(line);
    }
    return true;
}

void TPlainStructureStream::EndParagraph(bool blankAfter) {
    if (lines_.empty()) return;
    std::vector<std::string_view> lines;
    lines.reserve(lines_.size());
    for (const auto& [at, length] : lines_) lines.push_back(std::string_view(paragraph_).substr(at, length));
    AddParagraph(lines, blankAfter, blocks_);
    lines_.clear();
    paragraph_.clear();
}

// A bullet that a word processor writes as text before a list item's tab,
// with the depth it stands for; 0 for none.
int BulletDepth(std::string_view line, size_t& length) {
    constexpr std::pair<std::string_view, int> kBullets[] = {{"\u2022", 1}, {"\u00B7", 1}, {"\u25AA", 1}, {"-", 1},
                                                             {"\u2013", 2}, {"\u25E6", 2}, {"o", 2}};
    for (const auto& [bullet, depth] : kBullets) {
        if (line.size() > bullet.size() && line.starts_with(bullet) &&
            (line[bullet.size()] == '\t' || line[bullet.size()] == ' ')) {
            length = bullet.size() + 1;
            return depth;
        }
    }
    return 0;
}

TStructuredText ReaderLinesStructure(std::string_view utf8) {
    TBlockBuilder blocks;
    for (std::string_view line : SplitLines(utf8)) {
        if (IsBlank(line)) continue;
        size_t bullet = 0;
        if (const int depth = BulletDepth(line, bullet)) {
            blocks.Open(TBlockKind::ListItem, depth);
            blocks.Text(line.substr(bullet));
            blocks.Close();
            continue;
        }
        if (line.find('\t') == std::string_view::npos) {
            blocks.Open(TBlockKind::Paragraph);
            blocks.Text(line);
            blocks.Close();
            continue;
        }
        int column = 0;
        for (size_t start = 0;; ++column) {
            const size_t tab = line.find('\t', start);
            blocks.Open(TBlockKind::TableCell, column);
            blocks.Text(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            blocks.Close();
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
    }
    return blocks.Take();
}

}  // namespace veltrana
