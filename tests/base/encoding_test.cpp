// The check of UTF-8 that comes in pieces.
#include "base/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrana {
namespace {

// Whatever the cuts, the pieces are valid UTF-8 together exactly when the
// whole text is.
TEST(Utf8Check, PiecesCutAnywhereJudgedAsTheWholeText) {
    const std::string texts[] = {
        "plain ASCII",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",  // two, three and four bytes
        "caf\xE9 au lait",                                  // Windows-1252
        "cut short \xE2\x82",                               // a character without its end
        "\x80 a lone continuation byte",
        "\xF0\x9F\x98\x80\x80 one continuation byte too many",
        "\xC0\xAF overlong",
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const bool whole = IsValidUtf8(text);
        for (size_t a = 0; a <= text.size(); ++a) {
            for (size_t b = a; b <= text.size(); ++b) {
                TUtf8Check check;
                check.Add(text.substr(0, a));
                check.Add(text.substr(a, b - a));
                check.Add(text.substr(b));
                EXPECT_EQ(check.Valid(), whole) << "cut at " << a << " and " << b;
            }
        }
    }
}

}  // namespace
}  // namespace veltrana
