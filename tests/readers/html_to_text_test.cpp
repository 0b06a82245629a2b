/*
 * Checks that HtmlToText rewrites a string of HTML into plain text in place. The first test
 * compares exact results for small pieces of markup, including malformed ones, so its rows record
 * even the odd spacing the converter produces. The second cuts one piece of markup at each length
 * and bounds the size of the result. The tests share no state, and each conversion starts from a
 * fresh string.
 */
#include "readers/html_to_text.h"

#include <gtest/gtest.h>

namespace veltrana {
namespace {

TEST(HtmlToText, ConvertsMarkupEntitiesAndWhiteSpace) {
    struct Row {
        const char* name;
        std::string html, text;
    };
    // Some rows depend on order. "&lt;b&gt; tag" must give "<b> tag": if entities were replaced
    // before tags are removed, the new <b> would vanish as a tag.
    const Row rows[] = {
        {"empty stays empty", "", ""},
        {"inline tags vanish", "Hello <b>world</b>!", "Hello world!"},
        {"line break becomes a space", "line one\r\nline two", "line one line two"},
        {"blank lines collapse", "a\r\n\r\nb", "a b"},
        {"paragraphs and breaks", "<p>Para one.</p>\r\n<p>Para two.<br>Next</p>",
         "\r\n\r\nPara one.\r\n\r\nPara two.\r\nNext"},
        {"tags in capitals", "<BR>X<P>Y", "\r\nX\r\n\r\nY"},
        {"table rows", "<table border=1><tr><td>A</td></tr></table>end", "A\r\n\r\nend"},
        {"CR after a tag is dropped", "<td>A</td>\r\n<td>B</td>", "AB"},
        {"long tag is no paragraph", "<p class=x>Hi", "Hi"},
        {"only the short forms break", "<br/>x<br >y", "xy"},
        {"lone angle brackets", "a < b and c > d", "a  d"},
        {"unclosed tag drops the rest", "tail <unclosed", "tail"},
        {"leading space kept once", "  lead   spaces  ", " lead spaces"},
        {"spaces around a line break", "x  \r\n  y", "x  y"},
        {"entities", "x &amp; y &AMP; z &foo; w & v", "x & y & z &foo; w & v"},
        {"em dash swallows a hyphen", "em&#151;-dash", "em - dash"},
        {"em dash alone", "&#151;", " -"},
        {"nbsp keeps the next space", "a &nbsp; b", "a   b"},
        {"euro sign trims at the end", "price 5&#8364;", "price 5,"},
        {"converted text is not parsed again", "&lt;b&gt; tag", "<b> tag"},
        {"unknown entity token taken whole", "x&amp y;z", "x&amp y;z"},
        {"comment", "a <!-- note --> b", "a  b"},
        {"comment ends at the first >", "x<!-- a > b -->y", "x b -->y"},
        {"script text stays", "<script>if (a > b) go();</script>done", "if (a > b) go();done"},
        {"quotes and apostrophes", "&#8217;s &#146;t &quot;q&quot;", "\"s 't \"q\""},
        {"symbols", "&copy; &reg; &trade; &#8230; &minus; &lowast; &tilde;", "(c) (R) TM ...  -  * ~"},
        {"entity inside a tag is not replaced", "<a title=\"&amp;\">x</a>", "x"},
        {"tag opened inside a tag", "<a href=z <br>x", "\r\nx"},
        {"ampersand without semicolon in reach", "AT&T rocks and rolls", "AT&T rocks and rolls"},
        {"hex references stay", "&#x41;", "&#x41;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The converter overwrites its argument, so it works on a copy and the row stays as
        // written.
        std::string text = row.html;
        HtmlToText(text);
        EXPECT_EQ(text, row.text);
    }
}

TEST(HtmlToText, NeverReadsPastTheEnd) {
    // Markup cut off at every length ends cleanly; the sanitizer build
    // checks the reads.
    const std::string html = "<p>a &amp; b<br>c &#151;- d &nbsp;<table></table>&lt;x&gt;</p>";
    // The bound is inclusive, so the lengths run from the empty string to the whole markup.
    for (size_t len = 0; len <= html.size(); ++len) {
        std::string text = html.substr(0, len);
        HtmlToText(text);
        // The text can outgrow its source: "<p>" has three characters but becomes CR LF CR LF,
        // which has four. The margin of 4 allows for this while still catching runaway output.
        EXPECT_LE(text.size(), len + 4) << len;
    }
}

}  // namespace
}  // namespace veltrana
