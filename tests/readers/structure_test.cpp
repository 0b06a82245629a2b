// The structured text of the readers that run in the programs: plain text,
// HTML by gumbo, RTF; and the frame in which the readers' module answers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "analysis/structured_text.h"
#include "base/errors.h"
#include "block_render.h"
#include "readers/html_structure.h"
#include "readers/plain_structure.h"
#include "readers/reader_frame.h"

namespace veltrana {
namespace {

// A row for the structure tests. The blocks are written as RenderBlocks prints them: a kind with
// its number, a colon and the text, joined by " | ", with "/" for a line break inside a block. The
// number is the level of a heading, the depth of a list item from 1, or the column of a cell from
// 0.
struct TRow {
    const char* name;
    std::string input;
    std::string blocks;
};

// Shared by the whole-text test and the streaming test, so a row added here is also checked at
// every cut. In the last row the stray \xEF makes the whole input Windows-1252, and the valid
// UTF-8 \xC3\xA9 of the first line then reads as two characters.
const std::vector<TRow>& PlainRows() {
    static const std::vector<TRow> rows = {
        {"paragraphs by blank lines, wrapped lines kept as line breaks",
         "One line\nwrapped here.\n\n  \t\nNext paragraph.\r\nStill it.",
         "p:One line/wrapped here. | p:Next paragraph./Still it."},
        {"a short line before a blank line is a heading", "Introduction\n\nThe text, at last.\n",
         "h1:Introduction | p:The text, at last."},
        {"no heading: ends in punctuation, is last, or is long",
         "Dear Sir,\n\nThanks.\n\n" + std::string(90, 'x') + "\n\nend",
         "p:Dear Sir, | p:Thanks. | p:" + std::string(90, 'x') + " | p:end"},
        {"bullets and numbers start list items, their indent the depth, wrapped lines go on",
         "- one\n  - nested\n    wrapped\n2. numbered\n\xE2\x80\xA2 bullet\n",
         "li1:one | li2:nested wrapped | li1:numbered | li1:bullet"},
        {"a lone list item is no heading", "- item\n\ntext.", "li1:item | p:text."},
        {"no heading: dialogue, or punctuation before a closing quote",
         "\"Bingley.\"\n\nHe said (so it goes.)\n\nthe end", "p:\"Bingley.\" | p:He said (so it goes.) | p:the end"},
        {"a line of markers is a separator, no list item", "* * * *\n", "p:* * * *"},
        {"no list: a dash without its space, a year", "-5 degrees\n1999. A year.", "p:-5 degrees/1999. A year."},
        {"Windows-1252 is decoded, a byte order mark dropped", "\xEF\xBB\xBFok.\n\n", "p:ok."},
        {"Windows-1252 text", "caf\xE9 \x93quoted\x94.", "p:caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D."},
        {"nothing", "\n \n", ""},
        {"lone CR, CR LF and LF breaks, a blank line of CRs", "One\rtwo\r\nthree\n\r\rNext one.",
         "p:One/two/three | p:Next one."},
        {"UTF-8 of two, three and four bytes", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80 ok.\n\nEnd.",
         "p:Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80 ok. | p:End."},
        {"UTF-8 but for a byte of the last line", "caf\xC3\xA9\n\nna\xEFve.",
         "h1:caf\xC3\x83\xC2\xA9 | p:na\xC3\xAFve."},
    };
    return rows;
}

// Establishes the expected blocks for whole texts; the streaming test below compares against this
// same function rather than against the table.
TEST(PlainTextStructure, Rules) {
    for (const TRow& row : PlainRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RenderBlocks(PlainTextStructure(row.input)), row.blocks);
    }
}

// The stream as a scan feeds it: in UTF-8 until a line turns out not to be,
// then again from the start as Windows-1252.
TStructuredText StreamInPieces(std::string_view text, const std::vector<size_t>& cuts) {
    // Each pass starts with a new builder and a new stream, so blocks gathered before UTF-8 was
    // ruled out can't mix with those of the second pass.
    for (const bool ansi : {false, true}) {
        TBlockBuilder blocks;
        TPlainStructureStream stream(blocks, ansi);
        // Stays true while the stream accepts its input. In the second pass it no longer speaks of
        // UTF-8 but just says that the stream hasn't stopped.
        bool utf8 = true;
        size_t at = 0;
        // Cuts have to ascend and stay within the text, because cut - at is unsigned and would
        // wrap otherwise.
        for (const size_t cut : cuts) {
            // The && keeps further pieces from a stream that has already refused one.
            utf8 = utf8 && stream.Add(text.substr(at, cut - at));
            at = cut;
        }
        // The last piece runs to the end and may be empty. Finish is part of the verdict, since
        // the stream can still refuse the text there, and it is called only if everything before
        // was accepted.
        utf8 = utf8 && stream.Add(text.substr(at)) && stream.Finish();
        if (utf8) return blocks.Take();
        // Reached in the first pass when the text isn't UTF-8, which is normal and leads to the
        // second; reached with ansi set, it is a failure.
        EXPECT_FALSE(ansi) << "a stream in Windows-1252 never stops";
    }
    // Only a second pass that stopped as well gets here, and its failure is already recorded.
    return {};
}

TEST(PlainStructureStream, PiecesCutAnywhereGiveTheBlocksOfTheWholeText) {
    for (const TRow& row : PlainRows()) {
        SCOPED_TRACE(row.name);
        const std::string whole = RenderBlocks(PlainTextStructure(row.input));
        // Every cut in two (inside a CR LF, a character, a line), and pieces
        // of one byte each.
        for (size_t cut = 0; cut <= row.input.size(); ++cut)
            EXPECT_EQ(RenderBlocks(StreamInPieces(row.input, {cut})), whole) << "cut at " << cut;
        std::vector<size_t> bytes;
        // Starts at 1 and ends before the size, so no piece is empty: an input of 3 bytes gets the
        // cuts 1 and 2.
        for (size_t k = 1; k < row.input.size(); ++k) bytes.push_back(k);
        EXPECT_EQ(RenderBlocks(StreamInPieces(row.input, bytes)), whole);
    }
}

// White space and block borders follow what a browser would show. An empty cell still gives a
// block, "td0:", so the "k" after it keeps column 1. References are decoded once, which turns
// "&amp;amp;" into "&amp;" and not into a bare ampersand.
TEST(HtmlStructure, Rules) {
    const TRow rows[] = {
        {"a line break after a tag separates words", "<p>alpha <b>beta</b>\ngamma</p>", "p:alpha beta gamma"},
        {"every spelling of br", "<p>a<br>b<br/>c<br />d<BR>e</p>", "p:a/b/c/d/e"},
        {"no word glued across block ends",
         "<ul><li>one</li><li>two</li></ul><table><tr><td>c1</td><td>c2</td></tr></table><h1>T</h1><div>d</div>",
         "li1:one | li1:two | td0:c1 | td1:c2 | h1:T | p:d"},
        {"named and numeric references", "<p>it&rsquo;s &#8217; &#39; &eacute; &mdash; &hellip; &amp;amp; &nbsp;x</p>",
         "p:it\xE2\x80\x99s \xE2\x80\x99 ' \xC3\xA9 \xE2\x80\x94 \xE2\x80\xA6 &amp; \xC2\xA0x"},
        {"script, style, template, noscript, comments and the head are left out",
         "<html><head><title>T</title><style>p{}</style></head><body><script>var x;</script><p>a<!-- c -->b</p>"
         "<template><p>t</p></template><noscript>n</noscript></body></html>",
         "p:ab"},
        {"white space between inline elements is kept", "<p><em>one</em> <strong>two</strong></p>", "p:one two"},
        {"nested lists, quotes, code, captions",
         "<ol><li>top<ul><li>inner</li></ul></li></ol><blockquote><p>q1</p><p>q2</p></blockquote>"
         "<pre>x = 1\n  y</pre><figure><figcaption>Fig</figcaption></figure>",
         "li1:top | li2:inner | quote:q1/q2 | code:x = 1/  y | caption:Fig"},
        {"cells count their columns per row; a paragraph in a cell is its line",
         "<table><tr><th>h</th><th><p>i</p><p>j</p></th></tr><tr><td></td><td>k</td></tr></table>",
         "td0:h | td1:i/j | td0: | td1:k"},
        {"an unclosed document and stray end tags", "<p>one<p>two</div></span> three", "p:one | p:two three"},
        {"a Windows-1252 page", "<p>caf\xE9</p>", "p:caf\xC3\xA9"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RenderBlocks(HtmlStructure(row.input, "-")), row.blocks);
    }
}

TEST(HtmlStructure, DeepNestingIsReadOrRefusedWithoutStackOrSquareTime) {
    // The tags are never closed, so each repetition of "<div><span>" adds two levels and the text
    // sits at the very bottom.
    auto nested = [](int depth, std::string_view open) {
        std::string html;
        for (int i = 0; i < depth; ++i) html += open;
        return html + "deep";
    };
    // As deep as real pages go, and beyond what a recursive walk's stack
    // would survive under the sanitizers.
    EXPECT_EQ(RenderBlocks(HtmlStructure(nested(1000, "<div><span>"), "-")), "p:deep");
    // 200,000 open elements must end in an exception that the caller can handle, not in an
    // exhausted stack.
    EXPECT_THROW(HtmlStructure(nested(100000, "<div><span>"), "deep.html"), EDamagedDocument);
    // Paragraphs and list items that are never closed nest nothing.
    EXPECT_EQ(RenderBlocks(HtmlStructure(nested(20000, "<li>"), "-")), "li1:deep");
}

// Content decides before the extension does: text under ".RTF" that lacks the RTF opening is read
// as plain text. Here the result is UTF-8, so characters that RtfToText would reduce to "?"
// survive, such as the pair -10179 and -8704, which makes U+1F600.
TEST(StructuredTextOfBytes, RoutesAsAScanDoes) {
    const TRow rows[] = {
        {"RTF by its content, a row's cells by its tabs", "{\\rtf1 Head\\par a\\cell b\\cell\\row}",
         "p:Head | td0:a | td1:b"},
        {"an .rtf file that is no RTF is plain text", "Plain\n\ntext.", "h1:Plain | p:text."},
        {"RTF keeps every character: Unicode, surrogate pairs, code pages",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}{\\f2\\fcharset128 MS Mincho;}}"
         "\\uc1\\u915?\\u955? caf\\'e9 \\u-10179?\\u-8704? {\\f1 \\'cf\\'f0\\'e8} {\\f2 \\'82\\'a0}\\par}",
         "p:\u0393\u03BB caf\u00E9 \U0001F600 \u041F\u0440\u0438 \u3042"},
        {"RTF bullets before a tab are list items", "{\\rtf1 \\bullet\\tab one\\par \\endash\\tab two\\par}",
         "li1:one | li2:two"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RenderBlocks(StructuredTextOfBytes(row.input, ".RTF", "-")), row.blocks);
    }
    // The same bytes give a line break with the .html extension and literal tags without one, so
    // HTML is recognised here by its extension and not by its content.
    EXPECT_EQ(RenderBlocks(StructuredTextOfBytes("<p>a<br>b", ".html", "-")), "p:a/b");
    EXPECT_EQ(RenderBlocks(StructuredTextOfBytes("<p>a<br>b", "", "-")), "p:<p>a<br>b");
    // The extension claims text, but the PNG signature at the start has to be refused all the
    // same.
    EXPECT_THROW(StructuredTextOfBytes(std::string("\x89PNG\r\n\x1A\n", 8), ".txt", "-"), ENotTextDocument);
}

// A result must come back from its frame unchanged, and damaged copies of that frame must throw.
// The round trip comes first, because it shows that the undamaged frame is accepted and the
// refusals are due to the damage.
TEST(ReaderFrame, RoundTripsAndRefusesDamage) {
    TReaderResult result;
    // The explicit length of 8 keeps the NUL and the "x" behind it, so a frame that treated the
    // text as a C string would lose them.
    result.Text = std::string("text\r\n\0x", 8);
    // The cell without text checks that a length of zero is carried over as well.
    result.Structured.Blocks = {{TBlockKind::Heading, 2, "T"}, {TBlockKind::TableCell, 3, ""}};
    result.Structured.Warnings = {"chapter a.xhtml left out"};
    const std::string frame = EncodeReaderFrame(result);
    const TReaderResult back = DecodeReaderFrame(frame);
    EXPECT_EQ(back.Text, result.Text);
    EXPECT_EQ(back.Structured.Blocks, result.Structured.Blocks);
    EXPECT_EQ(back.Structured.Warnings, result.Structured.Warnings);

    std::string badKind = frame;
    // The offset follows the frame's layout: a 4-byte mark, an 8-byte length, the text, an 8-byte
    // block count, then the kind of the first block. With 8 bytes of text that is index 28, and 9
    // must be refused as a kind.
    badKind[4 + 8 + result.Text.size() + 8] = 9;
    std::string hugeCount = frame;
    // Index 27 is the last byte of the block count. Setting it to 0x7F claims far more blocks than
    // the frame could hold, which has to throw the expected error rather than lead to a huge
    // allocation.
    hugeCount[4 + 8 + result.Text.size() + 7] = '\x7F';
    // The other copies are one byte short, one byte too long, marked with a different opening, and
    // empty. A surplus byte counts as damage, so the decoder has to account for the frame's full
    // length.
    for (const std::string& damaged : {frame.substr(0, frame.size() - 1), frame + "x",
                                       std::string("VRF0") + frame.substr(4), badKind, hugeCount, std::string()}) {
        EXPECT_THROW(DecodeReaderFrame(damaged), std::runtime_error);
    }
}

}  // namespace
}  // namespace veltrana
