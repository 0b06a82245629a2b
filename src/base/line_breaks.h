// Line breaks: an analysis text is a list of lines, each ended by CR LF.
// Splitting breaks at CR LF, at a lone CR and at a lone LF and stops at the
// first NUL byte; joining puts CR LF after every line, the last one included.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace veltrana {

using TLineList = std::vector<std::string>;

// Calls fn with each line of text as SplitLines splits it, without copying.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\r' && *q != '\n') ++q;
        fn(std::string_view(p, static_cast<size_t>(q - p)));
        if (q == end) break;
        // A LF right after a CR belongs to that CR's line break.
        p = q + ((*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1);
    }
}

TLineList SplitLines(std::string_view text);
std::string JoinLines(const TLineList& lines);

// JoinLines(SplitLines(text)) in one pass: every line break becomes CR LF, a
// last line without one gets one, and the text ends at its first NUL.
std::string NormalizeLineBreaks(std::string_view text);

// True when text already is what NormalizeLineBreaks makes of it apart from a
// missing break at the end: no NUL, and every CR and LF part of a CR LF.
bool HasOnlyCrLfBreaks(std::string_view text);

// Makes text what NormalizeLineBreaks would make of it, without a copy when
// it is that already.
void NormalizeLineBreaksInPlace(std::string& text);

// Normalises line breaks piece by piece, as a file is read: every CR, LF and
// CR LF becomes CR LF, the text ends at its first NUL, and Finish() ends a
// last line that has no break.
class TLineBreakNormalizer {
  public:
    explicit TLineBreakNormalizer(std::string& out) : out_(out) {}

    // False once the text has ended at a NUL: nothing more is taken.
    bool Feed(std::string_view piece);

    void Finish() {
        if (!out_.empty() && !afterBreak_) out_ += "\r\n";
    }

  private:
    std::string& out_;
    bool afterCr_ = false;
    bool afterBreak_ = false;
    bool stopped_ = false;
};

}  // namespace veltrana
