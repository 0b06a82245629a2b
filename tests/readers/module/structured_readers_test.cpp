// The structured text of the module's readers, each rule shown by a small
// document: block kinds and levels, no word glued to its neighbour, every
// character kept; and the EPUB reader's chapters: read with an HTML document
// type and HTML entities, left out with a warning when they cannot be
// parsed, each archive entry read once.
#include <gtest/gtest.h>

#include <cstdio>

#include "base/block_builder.h"
#include "block_render.h"
#include "doc_fixtures.h"
#include "hostile_documents.h"
#include "readers/module/docx_to_text.h"
#include "readers/module/epub_to_text.h"
#include "readers/module/markdown_to_text.h"
#include "readers/module/odt_to_text.h"
#include "readers/module/pdf_to_text.h"
#include "readers/module/zip_document.h"
#include "readers/module/zip_xml.h"

namespace veltrana {
namespace {

// One row of a table of cases: name labels a failure, input is a whole document or the body a
// fixture wraps, and blocks is the expected RenderBlocks text. There " | " separates blocks, the
// prefix gives kind and level or column ("li2", "td0"), and "/" marks a line break inside a block.
struct TRow {
    const char* name;
    std::string input;
    std::string blocks;
};

// Runs one reader on a builder made for this call, so no block carries over from one row to the
// next.
template <typename TRead>
std::string Blocks(TRead read, const std::string& input) {
    TBlockBuilder blocks;
    // The reader's return value is dropped: the rows compare only what it put into the builder.
    read(input, blocks);
    return RenderBlocks(blocks.Take());
}

TEST(MarkdownStructure, Rules) {
    // Indentation decides several rows. Three spaces keep the fenced code inside the list item.
    // Four spaces make an indented code block and are stripped, so the six before "y = 2" leave
    // two in the expected text.
    const TRow rows[] = {
        {"headings and a paragraph on one line however wrapped", "# Title\n\nOne\ntwo.\n\n### Sub",
         "h1:Title | p:One two. | h3:Sub"},
        {"a list item and its nested list keep their words apart",
         "- Supported platforms\n  - Input\n  - Output\n- Next",
         "li1:Supported platforms | li2:Input | li2:Output | li1:Next"},
        {"text after a code block inside a list item is a block of its own",
         "1. Build it:\n\n   ```\n   make all\n   ```\n\n   then run.\n",
         "li1:Build it: | code:make all | li1:then run."},
        {"code blocks are blocks of kind code, their lines kept", "Text.\n\n    x = 1\n      y = 2\n",
         "p:Text. | code:x = 1/  y = 2"},
        {"quotes, tables, hard breaks", "> quoted\n> more\n\n| a | b |\n|---|---|\n| c | d |\n\nline  \nbreak",
         "quote:quoted more | td0:a | td1:b | td0:c | td1:d | p:line/break"},
        {"HTML blocks and images are left out, link text kept",
         "<div>html</div>\n\nSee ![alt](i.png) [the site](http://x).", "p:See the site."},
        {"entities decoded", "caf&eacute; &#x1F600;", "p:caf\xC3\xA9 \xF0\x9F\x98\x80"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Blocks([](const std::string& in, TBlockBuilder& b) { MarkdownToText(in, b); }, row.input),
                  row.blocks);
    }
}

// Both arguments go into the XML unescaped, so props must be well-formed elements and text must
// have its special characters escaped. xml:space="preserve" marks repeated spaces as significant,
// which the "x  = 1" row relies on.
std::string WPara(const std::string& props, const std::string& text) {
    return "<w:p><w:pPr>" + props + "</w:pPr><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

TEST(DocxStructure, Rules) {
    // The same cell serves all three places in the table row, so only the column number in the
    // expected text tells them apart.
    const std::string cell = "<w:tc><w:tcPr/>" + WPara("", "c") + "</w:tc>";
    // Word counts outline and numbering levels from 0, so outlineLvl 0 is expected as h1 and ilvl
    // 1 as li2, while the style name Heading2 already carries the level 2.
    const TRow rows[] = {
        {"headings by style and outline level",
         WPara("<w:pStyle w:val=\"Heading2\"/>", "Sub") + WPara("<w:pStyle w:val=\"Title\"/>", "Book") +
             WPara("<w:outlineLvl w:val=\"0\"/>", "Top"),
         "h2:Sub | h1:Book | h1:Top"},
        {"list items by numbering level",
         WPara("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>", "one") +
             WPara("<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr>", "inner"),
         "li1:one | li2:inner"},
        {"code, quote and caption styles",
         WPara("<w:pStyle w:val=\"SourceCode\"/>", "x  = 1") + WPara("<w:pStyle w:val=\"BlockText\"/>", "q") +
             WPara("<w:pStyle w:val=\"ImageCaption\"/>", "Fig 1"),
         "code:x  = 1 | quote:q | caption:Fig 1"},
        {"table cells by column, rows start again at 0",
         "<w:tbl><w:tr>" + cell + cell + "</w:tr><w:tr>" + cell + "</w:tr></w:tbl>", "td0:c | td1:c | td0:c"},
        {"a tab separates words, a break is a line break",
         "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>", "p:a b/c"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // ZipDocumentToText gets only the archive's bytes and no format; the ODT and EPUB tests
        // below call the same function.
        EXPECT_EQ(
            Blocks([](const std::string& in, TBlockBuilder& b) { ZipDocumentToText(MakeDocx(in), b); }, row.input),
            row.blocks);
    }
}

TEST(OdtStructure, Rules) {
    // ODF counts outline levels from 1, so 2 stays h2. In the last row _20_ is ODF's escape for a
    // space in a style name, and text:s with text:c="2" stands for two spaces, which the code
    // block must keep.
    const TRow rows[] = {
        {"headings by outline level, paragraphs",
         "<text:h text:outline-level=\"2\">Sub</text:h><text:p>Body <text:span>text</text:span></text:p>",
         "h2:Sub | p:Body text"},
        {"nested lists",
         "<text:list><text:list-item><text:p>one</text:p><text:list><text:list-item><text:p>inner</text:p>"
         "</text:list-item></text:list></text:list-item></text:list>",
         "li1:one | li2:inner"},
        {"tables and preformatted text",
         "<table:table><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
         "<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row></table:table>"
         "<text:p text:style-name=\"Preformatted_20_Text\">x<text:s text:c=\"2\"/>= 1</text:p>",
         "td0:a | td1:b | code:x  = 1"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Blocks([](const std::string& in, TBlockBuilder& b) { ZipDocumentToText(MakeOdt(in), b); }, row.input),
                  row.blocks);
    }
}

// An EPUB 3 chapter as pandoc and most tools write it.
std::string Html5Chapter(const std::string& body) {
    // The document type names no DTD, so nothing in the chapter declares entities such as &nbsp;,
    // and XML itself predefines only five. The body is inserted as it stands, which lets a test
    // pass broken markup.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><title>t</title></head><body>" +
           body + "</body></html>";
}

TEST(XhtmlStructure, ChapterWithAnHtmlDoctypeAndHtmlEntities) {
    const std::string chapter = Html5Chapter("<h2>One&nbsp;two</h2><p>it&rsquo;s<br/>here</p><ol><li>a</li></ol>");
    // The classic text is in Windows-1252 with CRLF line ends: the no-break space is the byte A0
    // and the right quote the byte 92. The blocks below hold the same characters in UTF-8, as C2
    // A0 and E2 80 99.
    EXPECT_EQ(XhtmlToText(chapter), "One\xA0two\r\nit\x92s\r\nhere\r\na\r\n");
    EXPECT_EQ(Blocks([](const std::string& in, TBlockBuilder& b) { XhtmlToText(in, b); }, chapter),
              "h2:One\xC2\xA0two | p:it\xE2\x80\x99s/here | li1:a");
}

TEST(EpubStructure, ChapterThatCannotBeParsedIsLeftOutWithAWarning) {
    // In c2 the p closes while its b is still open, which is not well-formed XML. It stands
    // between two sound chapters, so the test also shows that reading goes on after the failure.
    const std::string epub = MakeEpub({{"c1", "one.xhtml", Html5Chapter("<p>First</p>")},
                                       {"c2", "bad.xhtml", Html5Chapter("<p>Broken <b>nesting</p></b>")},
                                       {"c3", "three.xhtml", Xhtml("<p>Third</p>")}},
                                      {"c1", "c2", "c3"});
    TBlockBuilder blocks;
    EXPECT_EQ(ZipDocumentToText(epub, blocks), "First\r\nThird\r\n");
    // Taken once and kept, because both the blocks and the warnings are checked, the latter again
    // against the classic reading.
    const TStructuredText text = blocks.Take();
    EXPECT_EQ(RenderBlocks(text), "p:First | p:Third");
    ASSERT_EQ(text.Warnings.size(), 1u);
    // The warning must name the entry by its full path in the archive, not by the bare bad.xhtml
    // given to the fixture.
    EXPECT_NE(text.Warnings[0].find("OEBPS/bad.xhtml"), std::string::npos) << text.Warnings[0];
    // The classic reading gives the warning too, for the front ends to show.
    TBlockBuilder classic(false);
    ZipDocumentToText(epub, classic);
    EXPECT_EQ(classic.Take().Warnings, text.Warnings);
}

TEST(EpubStructure, EachEntryReadOnceWhateverItsIdsOrSpelling) {
    // A small book whose manifest names one large chapter under many ids and
    // spellings: read once, not once per id.
    constexpr int kIds = 480;
    // Just under the size from which the archive's ratio limit applies, so
    // that the chapter compresses to a few kilobytes.
    std::string words;
    while (words.size() + 5 < kZipRatioFloor - 200) words += "word ";
    // The marker occurs once in the chapter, so counting it in the output counts the readings. The
    // loop stops more than 200 bytes below the floor, which leaves room for these three bytes and
    // the markup around the words.
    words += "end";
    const std::string chapter = Xhtml("<p>" + words + "</p>");
    std::string manifest, spine;
    // All five resolve to OEBPS/c1.xhtml once dot segments are folded and the fragment is dropped.
    // With 480 ids, each spelling is used 96 times.
    const std::string spellings[] = {"c1.xhtml", "./c1.xhtml", "a/../c1.xhtml", "./a/../c1.xhtml", "c1.xhtml#x"};
    for (int i = 0; i < kIds; ++i) {
        const std::string id = "i" + std::to_string(i);
        manifest += "<item id=\"" + id + "\" href=\"" + spellings[i % std::size(spellings)] +
                    "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
    }
    // Built entry by entry because the manifest needs its own spellings of the href. The mimetype
    // entry comes first, as the EPUB container format requires.
    const std::string epub = MakeZip(
        {{"mimetype", "application/epub+zip", true},
         {"META-INF/container.xml",
          "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
          "media-type=\"application/oebps-package+xml\"/></rootfiles></container>"},
         {"OEBPS/content.opf", "<package><manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>"},
         {"OEBPS/c1.xhtml", chapter}});
    // Checks the premise of the test: the archive is small although its spine asks for the large
    // chapter 480 times.
    EXPECT_LT(epub.size(), 16u << 10);
    TBlockBuilder blocks;
    const std::string classic = ZipDocumentToText(epub, blocks);
    // Equal first and last positions mean the marker is not repeated. The size bound below allows
    // 16 bytes for line ends, far less than a second copy of the words would add.
    EXPECT_EQ(classic.find("end"), classic.rfind("end"));
    EXPECT_LT(classic.size(), words.size() + 16);
    const TStructuredText text = blocks.Take();
    ASSERT_EQ(text.Blocks.size(), 1u);
    EXPECT_LT(text.Blocks[0].Text.size(), words.size() + 16);
}

// A one-page PDF with the lines of text at the given heights (points from
// the bottom), in Helvetica at 12 points.
std::string MakePdf(const std::vector<std::pair<int, std::string>>& lines) {
    // Each line gets its own BT and ET, which resets the text position, so Td takes y from the
    // page's origin and not from the line before. The text is not escaped: a backslash or an
    // unbalanced parenthesis would break the PDF string.
    std::string content;
    for (const auto& [y, text] : lines)
        content += "BT /F1 12 Tf 72 " + std::to_string(y) + " Td (" + text + ") Tj ET\n";
    // The order matters: the element at index i becomes object i + 1, and references such as "5 0
    // R" are written to match. Length counts the content with its last newline, which also puts
    // endstream on a line of its own.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < std::size(objects); ++i) {
        // The offset is taken before the object is appended, so it points at the object's number.
        // The first is 9, the length of the header line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The table has one entry more than there are objects, "0 6" for these five, because entry 0
    // is the head of the free list, with generation 65535.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        // A cross-reference entry must be exactly 20 bytes, hence the ten padded digits and the
        // space before the newline. The first object gives "0000000009 00000 n ".
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(PdfStructure, LinesJoinedIntoParagraphsHyphenatedWordsWholeBulletsListItems) {
    const std::string pdf = MakePdf({{700, "The first paragraph is recog-"},
                                     {686, "nised across its lines, and"},
                                     {672, "goes on here."},
                                     {560, "A second paragraph:"},
                                     {546, "- a listed item"},
                                     {532, "wrapped, and"},
                                     {518, "- another."}});
    TBlockBuilder blocks;
    const std::string classic = PdfToText(pdf, blocks);
    EXPECT_EQ(RenderBlocks(blocks.Take()),
              "p:The first paragraph is recognised across its lines, and goes on here. | p:A second paragraph: | "
              "li1:a listed item wrapped, and | li1:another.");
    // The analysis text keeps a line per text line.
    EXPECT_NE(classic.find("and\r\ngoes"), std::string::npos) << classic;
}

// In this process poppler reads its character maps: the text of a Japanese
// font that has no map of its own comes out (see the sandbox's tests for the
// same in the readers' children).
TEST(PdfStructure, TextThroughPopplersCharacterMaps) {
    TBlockBuilder blocks;
    PdfToText(CjkPdf(), blocks);
    // The whole text is expected as a single paragraph, so an extra block would fail the test as
    // surely as a missing character.
    EXPECT_EQ(RenderBlocks(blocks.Take()), std::string("p:") + kCjkPdfText);
}

}  // namespace
}  // namespace veltrana
