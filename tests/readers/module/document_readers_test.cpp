// The readers' rules, each shown by a small document: what counts as text in
// a .docx, an .odt, an EPUB's XHTML and Markdown, and the shape of the
// analysis text (Windows-1252, CR LF lines, TAB-separated cells).
#include <gtest/gtest.h>

#include "doc_fixtures.h"
#include "readers/module/docx_to_text.h"
#include "readers/module/epub_to_text.h"
#include "readers/module/markdown_to_text.h"
#include "readers/module/odt_to_text.h"
#include "readers/module/zip_xml.h"

namespace veltrana {
namespace {

// One case of a rule table. What input holds depends on the test: body markup for Word and
// OpenDocument, which MakeDocx and MakeOdt put into a package, a whole XHTML document, or Markdown
// source. The expected text is compared byte by byte, line ends included.
struct TRow {
    const char* name;
    std::string input;
    std::string text;
};

// A run of text. The preserve attribute marks spaces at the edges as text, which rows rely on when
// they join runs: "Hello " and "world." must give "Hello world." The text is inserted unescaped.
std::string WRun(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Takes any markup that may stand in a paragraph, not only runs, so rows can nest deletions,
// fields or text boxes in it.
std::string Para(const std::string& runs) {
    return "<w:p>" + runs + "</w:p>";
}

// The nested field row shows why a reader must track each open field. The inner field ends before
// the outer one reaches its separator, so the inner result is still part of the outer instruction
// and "inner" is dropped. Only "outer", after the outer separator, is text. With the link and the
// simple field before it, this gives "link text 7 outer".
TEST(DocxToText, Rules) {
    // In the table row, a TAB stands between cells and CR LF ends the row, while the last
    // paragraph of a cell adds no line end. So a, the cell with b1 and b2, and the empty cell give
    // "a\tb1\r\nb2\t\r\n". The nested table writes its own line "n1\tn2\r\n"; the empty paragraph
    // after it adds nothing, and the TAB before d follows directly.
    const TRow rows[] = {
        {"paragraphs and runs", Para(WRun("Hello ") + WRun("world.")) + Para(WRun("Next")), "Hello world.\r\nNext\r\n"},
        {"an empty paragraph keeps its line", "<w:p/>" + Para(WRun("x")), "\r\nx\r\n"},
        {"tab stops of the paragraph are no tabs; tabs and breaks in runs are",
         "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
         "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:br w:type=\"page\"/><w:t>d</w:t></w:r></w:p>",
         "a\tb\r\nc\r\nd\r\n"},
        {"deleted and moved-away text is left out, inserted text kept",
         Para(WRun("kept ") + "<w:del w:id=\"1\"><w:r><w:delText>gone </w:delText></w:r></w:del>" +
              "<w:ins w:id=\"2\">" + WRun("added") + "</w:ins><w:moveFrom>" + WRun("moved") + "</w:moveFrom>"),
         "kept added\r\n"},
        {"hidden runs are left out; a hidden paragraph mark or formerly hidden run hides nothing",
         "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr>"
         "<w:r><w:rPr><w:vanish/></w:rPr><w:t>secret</w:t></w:r>"
         "<w:r><w:rPr><w:vanish w:val=\"false\"/></w:rPr><w:t>shown</w:t></w:r>"
         "<w:r><w:rPr><w:b/><w:rPrChange w:id=\"3\"><w:rPr><w:vanish/></w:rPr></w:rPrChange></w:rPr>"
         "<w:t> and</w:t></w:r>" +
             WRun(" too") + "</w:p>",
         "shown and too\r\n"},
        {"fields give their result, not their instruction, nested ones too",
         Para("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> HYPERLINK \"http://x\" "
              "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
              WRun("link text") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + "<w:fldSimple w:instr=\" PAGE \">" +
              WRun(" 7 ") + "</w:fldSimple>" +
              "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>IF </w:instrText></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>DATE</w:instrText></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
              WRun("inner") +
              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
              WRun("outer") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"),
         "link text 7 outer\r\n"},
        {"hyperlinks and content controls give their text",
         "<w:p><w:hyperlink w:anchor=\"x\">" + WRun("click here") + "</w:hyperlink></w:p>" +
             "<w:sdt><w:sdtPr><w:alias w:val=\"alias\"/></w:sdtPr><w:sdtContent>" + Para(WRun("inside")) +
             "</w:sdtContent></w:sdt>",
         "click here\r\ninside\r\n"},
        {"table rows, several paragraphs in a cell, an empty last cell and a nested table",
         "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:tcPr/>" + Para(WRun("a")) + "</w:tc><w:tc>" + Para(WRun("b1")) +
             Para(WRun("b2")) + "</w:tc><w:tc><w:p/></w:tc></w:tr><w:tr><w:tc><w:tbl><w:tr><w:tc>" + Para(WRun("n1")) +
             "</w:tc><w:tc>" + Para(WRun("n2")) + "</w:tc></w:tr></w:tbl><w:p/></w:tc><w:tc>" + Para(WRun("d")) +
             "</w:tc></w:tr></w:tbl>" + Para(WRun("after")),
         "a\tb1\r\nb2\t\r\nn1\tn2\r\n\td\r\nafter\r\n"},
        {"a text box is read once: the drawing's fallback copy is skipped",
         Para(WRun("Before ") +
              "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:txbx><w:txbxContent>" +
              Para(WRun("boxed")) +
              "</w:txbxContent></wps:txbx></w:drawing></mc:Choice><mc:Fallback><w:pict><w:txbxContent>" +
              Para(WRun("boxed")) + "</w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r>" +
              WRun("after")),
         "Before boxed\r\nafter\r\n"},
        {"characters become Windows-1252, '?' when they have no byte",
         Para(WRun("caf\xC3\xA9 \xE2\x82\xAC \xC4\x81 \xF0\x9F\x98\x80 well") + "<w:r><w:noBreakHyphen/>" +
              "<w:t>known</w:t><w:softHyphen/></w:r>"),
         "caf\xE9 \x80 ? ? well-known\r\n"},
        {"note and comment references leave no marks",
         Para(WRun("Text") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r><w:r><w:commentReference w:id=\"0\"/></w:r>" +
              WRun(".")) +
             "<w:sectPr><w:headerReference w:type=\"default\"/></w:sectPr>",
         "Text.\r\n"},
    };
    for (const TRow& row : rows) {
        // Adds the row's name to a failure message, since the failing line is the same for the
        // whole table.
        SCOPED_TRACE(row.name);
        // MakeDocx builds a new package for each row, so the unpacking is exercised along with the
        // rules and no row can affect another.
        EXPECT_EQ(DocxToText(MakeDocx(row.input)), row.text);
    }
}

TEST(DocxToText, MainPartNamedByThePackage) {
    // The package relationships point to the main part. The target begins with a slash, so it
    // counts from the root of the package and means the entry word/main.xml.
    const std::string rels =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"/word/main.xml\"/></Relationships>";
    // Written out in full because the part needs a name of its own; the root element has to
    // declare the w prefix that Para and WRun use.
    const std::string document =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        Para(WRun("main part")) + "</w:body></w:document>";
    // The usual name word/document.xml is present as a decoy without any text. A reader that
    // opened it by habit, instead of following the relationship, could not return "main part".
    const std::string bytes = MakeZip({{"[Content_Types].xml", kDocxTypes},
                                       {"_rels/.rels", rels},
                                       {"word/document.xml", "<not-this/>"},
                                       {"word/main.xml", document}});
    EXPECT_EQ(DocxToText(bytes), "main part\r\n");
}

TEST(OdtToText, Rules) {
    // Literal white space collapses across element borders: the blanks around the span and the
    // newline each shrink to one space, and those at the paragraph's edges go. Spaces given by
    // text:s are exempt, so a count of 3 yields three, and no count yields one. In the frame row
    // the box breaks the paragraph: "see" ends its line, "box" gets its own, and "it" starts the
    // next without its leading space. The frame with only a description adds no line.
    const TRow rows[] = {
        {"headings, paragraphs and spans; white space runs count as one space",
         "<text:h text:outline-level=\"1\">Title</text:h><text:p>  Hello   <text:span>big</text:span>\n world "
         "</text:p>",
         "Title\r\nHello big world\r\n"},
        {"spaces, tabs and line breaks",
         "<text:p>a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>d<text:s/>e</text:p>", "a   b\tc\r\nd e\r\n"},
        {"list items without their labels",
         "<text:list><text:list-item><text:number>1.</text:number><text:p>one</text:p></text:list-item>"
         "<text:list-item><text:p>two</text:p></text:list-item></text:list>",
         "one\r\ntwo\r\n"},
        {"annotations, notes, tracked deletions and hidden text and sections are left out",
         "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:deletion><text:p>deleted</text:p>"
         "</text:deletion></text:changed-region></text:tracked-changes>"
         "<text:p>A<office:annotation><text:p>comment</text:p></office:annotation>B"
         "<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
         "<text:p>footnote</text:p></text:note-body></text:note>C<text:hidden-text text:string-value=\"h\" "
         "text:is-hidden=\"true\">hidden</text:hidden-text></text:p>"
         "<text:section text:name=\"S\" text:display=\"none\"><text:p>secret</text:p></text:section>"
         "<text:section text:name=\"T\"><text:p>open</text:p></text:section>",
         "ABC\r\nopen\r\n"},
        {"tables, a spanned cell's covered neighbour is no cell",
         "<table:table><table:table-column/><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
         "<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row><table:table-row>"
         "<table:table-cell table:number-columns-spanned=\"2\"><text:p>wide</text:p></table:table-cell>"
         "<table:covered-table-cell/></table:table-row></table:table>",
         "a\tb\r\nwide\r\n"},
        {"a frame's text is a line of its own; a drawing's description is not text",
         "<text:p>see<draw:frame><draw:text-box><text:p>box</text:p></draw:text-box></draw:frame> it"
         "<draw:frame><svg:desc>alt text</svg:desc></draw:frame></text:p>",
         "see\r\nbox\r\nit\r\n"},
        {"characters become Windows-1252", "<text:p>na\xC3\xAFve \xE2\x80\x93 \xC4\x81</text:p>",
         "na\xEFve \x96 ?\r\n"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The same path as a real file: MakeOdt packs the markup and the reader has to unpack it
        // first.
        EXPECT_EQ(OdtToText(MakeOdt(row.input)), row.text);
    }
}

TEST(XhtmlToText, Rules) {
    // A no-break space is a character of its own (A0) and does not collapse with the blank before
    // it. An unknown entity becomes '?', whereas the Markdown reader leaves it as written. A
    // paragraph inside a table cell does not end the line, so c1 and c2 stay joined by a TAB. The
    // expected "a\x97" is split from "b" because a hex escape would otherwise take the b as a
    // further digit.
    const TRow rows[] = {
        {"block elements end a line, inline ones join, white space collapses",
         Xhtml("<h1>Title</h1><div><p>One <em>two</em>\n  three.</p><p>Four</p></div>"),
         "Title\r\nOne two three.\r\nFour\r\n"},
        {"the head, scripts and styles are left out",
         Xhtml("<p>a</p><script>var x = 1;</script><style>b{}</style><p>b</p>"), "a\r\nb\r\n"},
        {"named and numeric entities", Xhtml("<p>caf&eacute; &amp; &#233;&#x20AC; &nbsp;x &hellip; &lt;&unknown;</p>"),
         "caf\xE9 & \xE9\x80 \xA0x \x85 <?\r\n"},
        {"entities under an XHTML document type, which is never fetched",
         "<?xml version=\"1.0\"?><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
         "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\"><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>"
         "<p>a&mdash;b</p></body></html>",
         "a\x97"
         "b\r\n"},
        {"line breaks, list items and table cells",
         Xhtml("<ul><li>one</li><li>two<br/>lines</li></ul><table><tr><th>h1</th><th>h2</th></tr>"
               "<tr><td><p>c1</p></td><td>c2</td></tr></table>"),
         "one\r\ntwo\r\nlines\r\nh1\th2\r\nc1\tc2\r\n"},
        {"preformatted text keeps its lines", Xhtml("<pre>line one\n  line two</pre>"), "line one\r\nline two\r\n"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The document goes in directly, without an archive. Rows call Xhtml themselves because
        // one of them needs its own document type.
        EXPECT_EQ(XhtmlToText(row.input), row.text);
    }
}

TEST(EpubToText, SpineOrderEachDocumentOnce) {
    // The manifest lists c2 first, so the order of the result can only come from the spine. There
    // c1 gives "First", "missing" matches no item and is passed over, c2 gives "Second", and the
    // repeated c1 adds nothing. The notes are in the manifest but not in the spine. The hrefs also
    // carry an encoded space and a fragment, which must not keep the entries from being found.
    const std::string epub = MakeEpub({{"c2", "Text/ch%202.xhtml", Xhtml("<p>Second</p>")},
                                       {"c1", "Text/ch1.xhtml#start", Xhtml("<p>First</p>")},
                                       {"notes", "notes.xhtml", Xhtml("<p>Not in the spine</p>")}},
                                      {"c1", "missing", "c2", "c1"});
    EXPECT_EQ(EpubToText(epub), "First\r\nSecond\r\n");
}

TEST(EpubToText, HrefsResolvedInsideTheArchive) {
    struct {
        // The base is a directory ending in a slash, or empty for the root of the archive. An
        // empty entry means that the href names nothing inside the archive. In the second row the
        // fragment is dropped, the first ".." leaves Text, Styles is entered and left again, and
        // %20 becomes a space, which gives "OEBPS/b c.xhtml". Two steps up from OEBPS/ would leave
        // the archive, so that href yields the empty entry.
        const char *base, *href, *entry;
    } rows[] = {
        {"OEBPS/", "Text/a.xhtml", "OEBPS/Text/a.xhtml"},
        {"OEBPS/Text/", "../Styles/../b%20c.xhtml#frag", "OEBPS/b c.xhtml"},
        {"OEBPS/", "./d/./e.xhtml", "OEBPS/d/e.xhtml"},
        {"OEBPS/", "../../etc/passwd", ""},
        {"", "/root.xhtml", "root.xhtml"},
        {"OEBPS/", "http://example.com/x.xhtml", ""},
        {"OEBPS/", "#only-a-fragment", ""},
    };
    for (const auto& row : rows) {
        // The rows have no name, so the href identifies the failing one.
        SCOPED_TRACE(row.href);
        EXPECT_EQ(ResolveHref(row.base, row.href), row.entry);
    }
}

TEST(EpubToText, MissingContainerOrPackageIsDamaged) {
    // Only the mimetype is there, so the reader finds no container file to start from.
    const std::string noContainer = MakeZip({{"mimetype", "application/epub+zip", true}});
    // Here the container exists but points to gone.opf, which is not in the archive, so the
    // failure comes one step later.
    const std::string noPackage = MakeZip({{"mimetype", "application/epub+zip", true},
                                           {"META-INF/container.xml",
                                            "<container><rootfiles><rootfile full-path=\"gone.opf\"/></rootfiles>"
                                            "</container>"}});
    for (const std::string& bytes : {noContainer, noPackage}) {
        try {
            EpubToText(bytes);
            ADD_FAILURE() << "no fault";
        } catch (const EDocumentFault& fault) {
            // The kind is compared and not the wording, so the two cases may carry different
            // messages.
            EXPECT_EQ(fault.Kind, EDocumentFault::TKind::Damaged);
        }
    }
}

TEST(MarkdownToText, Rules) {
    // Whether an opening "---" starts front matter depends on the next line: followed by "title:
    // X" it does, and the text up to "..." is dropped; followed by a blank line it is a rule, and
    // "Text" must survive. A lone E9 byte is not valid UTF-8, so that file is read as
    // Windows-1252, while the pair C3 AF in another row is decoded to EF. Where an image is
    // removed, the blanks on both sides become one.
    const TRow rows[] = {
        {"a paragraph is one line however the source wrapped it", "One\ntwo\n  three.\n\nNext para.",
         "One two three.\r\nNext para.\r\n"},
        {"headings, list items and block quotes",
         "# Title\n\n- a\n- b\n\n1. c\n\n   more c\n\n> quoted\n> text\n\nSetext\n===\n",
         "Title\r\na\r\nb\r\nc\r\nmore c\r\nquoted text\r\nSetext\r\n"},
        {"link text without the URL; images are left out",
         "See [the site](http://example.com \"title\") and ![logo](l.png) [ref][r] now.\n\n[r]: http://r.example\n",
         "See the site and ref now.\r\n"},
        {"code blocks, HTML blocks, inline HTML and comments are left out; code spans stay",
         "Text `code` here.\n\n```\nfenced();\n```\n\n    indented();\n\n<div>\nhtml block\n</div>\n\n"
         "<!-- comment -->\n\nEnd <b>bold</b>.",
         "Text code here.\r\nEnd bold.\r\n"},
        {"YAML front matter is left out", "---\ntitle: X\nauthor: Y\n...\nBody\n", "Body\r\n"},
        {"a rule followed by a blank line is no front matter", "---\n\nText\n\n---\n", "Text\r\n"},
        {"table cells", "| a | b |\n|---|:-:|\n| 1 | 2 |\n| | x |\n", "a\tb\r\n1\t2\r\n\tx\r\n"},
        {"entities and characters become Windows-1252", "caf&eacute; &amp; &#8364; &bogus; na\xC3\xAFve \xC4\x81\n",
         "caf\xE9 & \x80 &bogus; na\xEFve ?\r\n"},
        {"a file in Windows-1252 reads as such", "caf\xE9 \x93q\x94\n", "caf\xE9 \x93q\x94\r\n"},
        {"a hard line break ends the line", "one  \ntwo\\\nthree\n", "one\r\ntwo\r\nthree\r\n"},
        {"a NUL byte becomes '?'", std::string("a\0b", 3), "a?b\r\n"},
        {"a byte order mark is no text", "\xEF\xBB\xBFHi", "Hi\r\n"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Markdown has no package, so the row's bytes are the whole file. The NUL row is built
        // with its length, 3, to keep the byte and what follows it.
        EXPECT_EQ(MarkdownToText(row.input), row.text);
    }
}

}  // namespace
}  // namespace veltrana
