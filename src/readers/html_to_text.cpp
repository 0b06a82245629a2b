/*
 * Turns HTML source into plain text in one scan, without building a tree. At each read position
 * HtmlToText picks a token length and a replacement, and the replacement reaches the output only
 * while no tag is open; FindEntity and TagIs tell which short tokens get a text of their own.
 * CutHtmlBody is apart from that scan: it only cuts, so its result still holds tags and entities.
 */
#include "readers/html_to_text.h"

#include <string_view>

#include "base/text_search.h"

namespace veltrana {

namespace {

struct TEntity {
    std::string_view Name;
    std::string_view Text;
};

// Looked up with the whole lower-cased token, from "&" to the first ";".
constexpr TEntity kEntities[] = {
    {"&#145;", "'"},   {"&#146;", "'"},   {"&quot;", "\""},  {"&#34;", "\""},   {"&bdquo;", "\""},  {"&ldquo;", "\""},
    {"&lsquo;", "\""}, {"&rdquo;", "\""}, {"&rsquo;", "\""}, {"&sbquo;", "\""}, {"&#8216;", "\""},  {"&#8217;", "\""},
    {"&#8218;", "\""}, {"&#8220;", "\""}, {"&#8221;", "\""}, {"&#8222;", "\""}, {"&#147;", "\""},   {"&#148;", "\""},
    {"&amp;", "&"},    {"&gt;", ">"},     {"&rang;", ">"},   {"&#9002;", ">"},  {"&lt;", "<"},      {"&lang;", "<"},
    {"&#9001;", "<"},  {"&nbsp;", " "},   {"&#151;", " - "}, {"&#150;", " - "}, {"&minus;", " - "}, {"&#8722;", " - "},
    {"&lowast;", "*"}, {"&#8727;", "*"},  {"&trade;", "TM"}, {"&#8482;", "TM"}, {"&copy;", "(c)"},  {"&#169;", "(c)"},
    {"&tilde;", "~"},  {"&#732;", "~"},   {"&reg;", "(R)"},  {"&#174;", "(R)"}, {"&#8230;", "..."}, {"&#133;", "..."},
    {"&#8364;", ", "},
};

const TEntity* FindEntity(std::string_view lowerToken) {
    for (const TEntity& e : kEntities) {
        if (e.Name == lowerToken) return &e;
    }
    return nullptr;
}

// Only token is lowered, so tag must be given in lower case. The match is exact: "<P>" matches
// "<p>", "<p class=x>" does not.
bool TagIs(std::string_view token, std::string_view tag) {
    if (token.size() != tag.size()) return false;
    for (size_t k = 0; k < token.size(); ++k) {
        if (AsciiLower(token[k]) != tag[k]) return false;
    }
    return true;
}

}  // namespace

void HtmlToText(std::string& text) {
    if (text.empty()) return;
    // Thirty spaces give every look-ahead window room at the end of the text.
    text.append(30, ' ');
    const size_t n = text.size();
    std::string out;
    out.reserve(n);
    bool inTag = false;
    size_t pos = 0;  // 0-based read position
    char lower[16];
    while (pos < n) {
        const char c = text[pos];
        const bool hasPrev = pos > 0;
        // Read from the source, not from out, so a space right behind a removed tag is kept.
        const char prev = hasPrev ? text[pos - 1] : '\0';
        size_t tokenLen = 1;
        std::string_view replacement(&text[pos], 1);

        if (c == '\n') {
            replacement = {};
        } else if (c == '\r') {
            // The CR stands for the whole CR LF pair, whose LF is dropped above: "a", CR LF, "b"
            // gives "a b".
            replacement = (hasPrev && (prev == '\r' || prev == '\n' || prev == '>')) ? std::string_view{} : " ";
        } else if (c == '<') {
            inTag = true;
            // Eight bytes just hold "</table>", the longest tag compared below.
            const std::string_view window = std::string_view(text).substr(pos, 8);
            const size_t close = window.find('>');
            if (close != std::string_view::npos) {
                const std::string_view token = window.substr(0, close + 1);
                tokenLen = token.size();
                replacement = token;
                if (TagIs(token, "</tr>") || TagIs(token, "<br>") || TagIs(token, "</table>")) {
                    replacement = "\r\n";
                    inTag = false;
                } else if (TagIs(token, "<p>")) {
                    replacement = "\r\n\r\n";
                    inTag = false;
                }
            } else {
                // The tag is longer than the window: inTag stays set and the rest is dropped until
                // a step ends on ">".
                tokenLen = window.size();
            }
        } else if (c == ' ') {
            if (hasPrev && (prev == ' ' || prev == '\r' || prev == '\n')) replacement = {};
        } else if (c == '&' && !inTag) {
            // Not done inside a tag, where a token running from "&" past the ">" would hide the
            // tag's end from the check at the foot of the loop.
            const std::string_view window = std::string_view(text).substr(pos, 12);
            const size_t semi = window.find(';');
            if (semi != std::string_view::npos) {
                const std::string_view token = window.substr(0, semi + 1);
                tokenLen = token.size();
                // An unknown entity is copied as written. Replacements are not read again, so
                // "&amp;lt;" becomes "&lt;" and not "<".
                replacement = token;
                for (size_t k = 0; k < token.size(); ++k) lower[k] = AsciiLower(token[k]);
                if (const TEntity* e = FindEntity(std::string_view(lower, token.size()))) {
                    replacement = e->Text;
                    // An em dash written before a hyphen swallows the hyphen.
                    if (e->Name == "&#151;" && pos + tokenLen < n && text[pos + tokenLen] == '-') ++tokenLen;
                }
            }
        }

        if (!inTag) out.append(replacement);
        pos += tokenLen;
        if (inTag && text[pos - 1] == '>') inTag = false;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\r' || out.back() == '\n')) out.pop_back();
    text = std::move(out);
}

std::string CutHtmlBody(std::string_view text) {
    // Positions count from 1, so the position of ">" is also the 0-based index of the byte after
    // it. In "<body>Hi</body>" a is 6 and end is 9: the count is 9 - 6 - 1 = 2, from index 6.
    int32_t a = PosFrom("<body", text, 1, 0);
    a = PosFrom(">", text, a, 0);
    const int32_t end = PosFrom("</body", text, 1, 0);
    // HTML lets the end tag be left out: the body then runs to the end.
    const int64_t b = end > 0 ? end : static_cast<int64_t>(text.size()) + 1;
    const int64_t count = b - a - 1;
    if (count <= 0) return {};
    return std::string(text.substr(static_cast<size_t>(a), static_cast<size_t>(count)));
}

}  // namespace veltrana
