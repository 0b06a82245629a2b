// The route of a document: chosen by content with the extension as a hint,
// then read through ScanDocument into the scratch file; binary files of no
// known format and damaged documents refused with the user's message.
#include "readers/document_route.h"

#include <gtest/gtest.h>

#include "analysis/document.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "doc_fixtures.h"
#include "readers/document_signatures.h"
#include "scan_fixture.h"

namespace veltrana {
namespace {

// Closes the expected scratch file: "Two." is stored as "Two.\r\n", then these ten blanks, then
// "\r\n". A document without text leaves only the blanks and their line end. DocumentToText,
// tested at the end, returns its text without this tail.
const std::string kTail(10, ' ');

// Puts the text into one paragraph with one run. It goes into the XML unescaped, so it must be
// UTF-8 and hold no '<' or '&'.
std::string SimpleDocx(const std::string& text) {
    return MakeDocx("<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>");
}

TEST(ChooseRoute, ContentFirstExtensionAsHint) {
    const std::string odt = MakeOdt("<text:p>x</text:p>");
    const std::string epub = MakeEpub({}, {});
    // The third field keeps the entry uncompressed, so the type can be read from the head of the
    // archive; here it names a format that is refused. The next archive omits the flag: its type
    // is not readable in the head, and it takes the same route as a ZIP without a mimetype, Docx.
    const std::string ods = MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true}});
    const std::string deflatedType = MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}});
    const std::string odtTemplate = MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text-template", true}});
    struct {
        const char* name;
        // Heads with a NUL byte need the constructor that takes a length, because a plain literal
        // ends at the first NUL: "text\0more" is passed with length 9, or only "text" would
        // arrive.
        std::string head;
        const char* ext;
        TDocumentRoute route;
    } rows[] = {
        {"plain text", "Hello", ".txt", TDocumentRoute::Plain},
        {"unknown extension", "Hello", ".log", TDocumentRoute::Plain},
        {"HTML by extension", "<p>x", ".html", TDocumentRoute::Html},
        {"RTF by extension and opening", "{\\rtf1 x}", ".rtf", TDocumentRoute::Rtf},
        {"an .rtf file that is not RTF", "x", ".rtf", TDocumentRoute::Plain},
        {"RTF content under another extension stays plain", "{\\rtf1 x}", ".txt", TDocumentRoute::Plain},
        {"Markdown by extension", "# x", ".md", TDocumentRoute::Markdown},
        {"the long Markdown extension", "# x", ".markdown", TDocumentRoute::Markdown},
        {"a ZIP without mimetype is tried as Word", SimpleDocx("x"), ".docx", TDocumentRoute::Docx},
        {"a Word file under a wrong extension", SimpleDocx("x"), ".txt", TDocumentRoute::Docx},
        {"OpenDocument text by its mimetype", odt, ".zip", TDocumentRoute::Odt},
        {"EPUB by its mimetype", epub, "", TDocumentRoute::Epub},
        {"a spreadsheet is no text document", ods, ".odt", TDocumentRoute::Binary},
        {"a compressed mimetype is left to the archive", deflatedType, ".odt", TDocumentRoute::Docx},
        {"nor is a text template", odtTemplate, ".odt", TDocumentRoute::Binary},
        {"PDF by its signature", "%PDF-1.7\n", ".dat", TDocumentRoute::Pdf},
        {"a .txt file that starts like a PDF", "%PDF-1.7 is a version of a format.", ".txt", TDocumentRoute::Plain},
        {"a .txt file that starts like a ZIP", "PK\x03\x04 are the first bytes of a ZIP.", ".txt",
         TDocumentRoute::Plain},
        {"a PDF with binary bytes under .txt", std::string("%PDF-1.7\n\0\x80", 11), ".txt", TDocumentRoute::Pdf},
        {"a .pdf file that is text", "Hello", ".pdf", TDocumentRoute::Plain},
        {"a .docx file that is text", "Hello", ".docx", TDocumentRoute::Plain},
        {"PNG image", "\x89PNG\r\n\x1A\nrest", ".txt", TDocumentRoute::Binary},
        {"JPEG image", "\xFF\xD8\xFF\xE0", ".txt", TDocumentRoute::Binary},
        {"GIF image", "GIF89a....", ".txt", TDocumentRoute::Binary},
        {"gzip file", "\x1F\x8B\x08", ".md", TDocumentRoute::Binary},
        {"old Word file", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", ".doc", TDocumentRoute::Binary},
        {"a NUL byte in the head", std::string("text\0more", 9), ".txt", TDocumentRoute::Binary},
        {"UTF-16 text has NUL bytes", std::string("\xFF\xFEh\0i\0", 6), ".txt", TDocumentRoute::Binary},
        {"a NUL byte in RTF", std::string("{\\rtf1 x}\0", 9), ".rtf", TDocumentRoute::Rtf},
        {"a NUL byte in an HTML head", std::string("<p>\0", 4), ".html", TDocumentRoute::Binary},
        {"empty file", "", ".txt", TDocumentRoute::Plain},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the first kRouteHeadSize bytes are passed, so a route may not depend on anything
        // later in an archive. For a shorter head substr simply gives what there is, down to the
        // empty file.
        EXPECT_EQ(ChooseRoute(std::string_view(row.head).substr(0, kRouteHeadSize), row.ext), row.route);
    }
}

// Adds nothing to the base; it gives these tests a suite name of their own. The analysis object,
// the document directory and the Scan and RawDoc helpers come from TScanFixture, and GoogleTest
// builds a new fixture for each test.
class DocumentRouteScan : public TScanFixture {};

TEST_F(DocumentRouteScan, ReadersFillTheScratchFileAndMarkTheirTextAsWindows1252) {
    struct {
        const char* name;
        // The bytes hold UTF-8 where the format does, while rawdoc is Windows-1252: the two bytes
        // C3 A9 in the Word row come out as the single byte E9. The Markdown row also shows that
        // an extension in capitals counts.
        std::string file, bytes, rawdoc;
    } rows[] = {
        {"Word", "a.docx", SimpleDocx("Caf\xC3\xA9 one."), "Caf\xE9 one.\r\n" + kTail + "\r\n"},
        {"Word under a text extension", "b.txt", SimpleDocx("Two."), "Two.\r\n" + kTail + "\r\n"},
        {"OpenDocument", "c.odt", MakeOdt("<text:p>Three.</text:p>"), "Three.\r\n" + kTail + "\r\n"},
        {"OpenDocument with a compressed mimetype", "c2.odt",
         MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                  {"content.xml",
                   "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>"
                   "<text:p>Deflated.</text:p></office:text></office:body></office:document-content>"}}),
         "Deflated.\r\n" + kTail + "\r\n"},
        {"EPUB", "d.epub", MakeEpub({{"c", "c.xhtml", Xhtml("<p>Four.</p>")}}, {"c"}), "Four.\r\n" + kTail + "\r\n"},
        {"Markdown", "e.MD", "# Five\n\nSix\nseven.\n", "Five\r\nSix seven.\r\n" + kTail + "\r\n"},
        {"an empty Word document", "f.docx", MakeDocx(""), kTail + "\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one analysis object. Without this reset, a flag left true by the row
        // before would satisfy the check below even if this scan never set it.
        analysis.DocIsAnsi = false;
        Scan(row.file, row.bytes);
        EXPECT_EQ(RawDoc(), row.rawdoc);
        EXPECT_TRUE(analysis.DocIsAnsi);
    }
    // The last row left the flag true, so this also shows that scanning plain text clears it.
    Scan("plain.txt", "plain");
    EXPECT_FALSE(analysis.DocIsAnsi);
}

TEST_F(DocumentRouteScan, RefusedDocumentsNameThePath) {
    struct {
        const char* name;
        // The message is given without the path, which is known only once the file is written. In
        // the NUL row the zero byte follows 8,000 letters, so it has offset 8000 and still lies
        // within the first 8,192 bytes.
        std::string file, bytes, message;
    } rows[] = {
        {"an image", "pic.txt", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR", "not a text document"},
        {"NUL bytes in the first 8 KiB", "data.txt", std::string(8000, 'a') + '\0', "not a text document"},
        {"a ZIP that holds no text document", "a.docx", MakeZip({{"readme.txt", "hello"}}), "not a text document"},
        {"a PDF that cannot be read", "x.pdf", "%PDF-1.4\nnothing else", "not a text document"},
        {"a cut ZIP", "cut.docx", SimpleDocx("text").substr(0, 200), "damaged or unsafe document"},
        {"malformed XML", "bad.docx",
         MakeZip({{"[Content_Types].xml", kDocxTypes}, {"word/document.xml", "<w:document"}}),
         "damaged or unsafe document"},
        {"an OpenDocument file without content", "empty.odt",
         MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text", true}}), "damaged or unsafe document"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = docs.Write(row.file, row.bytes);
        try {
            analysis.ScanDocument(path);
            // Reached only when the scan accepts the document. The failure is recorded without
            // leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const EVeltranaError& e) {
            EXPECT_EQ(std::string(e.what()), path + ": " + row.message);
        }
    }
}

TEST_F(DocumentRouteScan, RefusedDocumentLeavesThePreviousResults) {
    const std::string previous = Scan("full.txt", "It was the best. It was the worst.");
    // These must be copies: a reference to the statistics would compare the object with itself
    // after the refused scans and could not show a change.
    const TStatistics stats = analysis.Stats;
    const std::string rawdoc = RawDoc();
    // The refusals come at different points: the leading NUL byte already makes the route Binary,
    // whereas the two ZIPs are routed as Word and fail only when the archive is read. The old
    // results must survive either way.
    for (const std::string& bytes :
         {std::string("\0abc", 4), MakeZip({{"a.txt", "zip"}}), SimpleDocx("x").substr(0, 300)}) {
        // The file is refused under a new name and extension, so a path or extension assigned too
        // early would show in the checks of DocPath and DocExt.
        EXPECT_THROW(Scan("refused.docx", bytes), EVeltranaError);
        EXPECT_EQ(analysis.Stats, stats);
        EXPECT_EQ(analysis.DocPath, previous);
        EXPECT_EQ(analysis.DocExt, ".txt");
        EXPECT_EQ(RawDoc(), rawdoc);
    }
}

TEST_F(DocumentRouteScan, EncryptedPdf) {
    // Without a user password poppler reads it; with one it is refused as
    // password-protected.
    analysis.ScanDocument(DocsPath("owner_only_words.pdf"));
    EXPECT_EQ(RawDoc(), "Readable words\r\n" + kTail + "\r\n");
    const std::string locked = DocsPath("locked_hidden_words.pdf");
    try {
        analysis.ScanDocument(locked);
        ADD_FAILURE() << "no error";
    } catch (const ELockedDocument& e) {
        // The handler names the specific type, so an error of a more general type would not be
        // caught here and would fail the test, even with the same text.
        EXPECT_EQ(std::string(e.what()), locked + ": password-protected document");
    }
}

// The head of a compound file whose directory names the given stream: the
// 512-byte header, then the first directory sector.
std::string CompoundFile(const std::u16string& stream) {
    std::string file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // Zeros fill the rest of the 512-byte header, so the names below start exactly at the first
    // sector.
    file.resize(512, '\0');
    // The names are written as UTF-16 with the low byte first. The zero between them is a string
    // of its own, since a literal would end there. "Root Entry" and the zero take 11 units or 22
    // bytes, so the stream's name starts at offset 534. No other directory fields are filled in.
    for (char16_t c : u"Root Entry" + std::u16string(1, u'\0') + stream) {
        file += static_cast<char>(c & 0xFF);
        file += static_cast<char>(c >> 8);
    }
    // Pads the file to the header plus three sectors of 512 bytes.
    file.resize(2048, '\0');
    return file;
}

std::string EncryptedZipDocx() {
    TTempDir dir;
    const std::string path = dir.Path() + "/locked.docx";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    const std::string document = "<w:document/>";
    // The final 0 leaves the buffer with the caller. libzip reads it only when the archive is
    // closed, so the document string has to stay alive and unchanged until zip_close.
    zip_source_t* source = zip_source_buffer(archive, document.data(), document.size(), 0);
    const zip_int64_t index = zip_file_add(archive, "word/document.xml", source, 0);
    // Encryption is set for each entry on its own. Only the main part gets it; the content types
    // added below stay readable, so the archive opens normally and the lock shows only at the
    // entry.
    zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "secret");
    zip_source_t* types = zip_source_buffer(archive, kDocxTypes, std::char_traits<char>::length(kDocxTypes), 0);
    zip_file_add(archive, "[Content_Types].xml", types, 0);
    // The archive is written to disk here, so this has to come before the file is read back. The
    // bytes are then in the return value before the temporary directory object is destroyed.
    zip_close(archive);
    return ReadFileBytes(path);
}

TEST_F(DocumentRouteScan, HonestMessages) {
    // The encryption-data element under content.xml is what declares that entry encrypted. The
    // archive itself uses no ZIP encryption, unlike the locked .docx above.
    const std::string manifest =
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data/>"
        "</manifest:file-entry></manifest:manifest>";
    // The content is no XML at all, yet the expected message is the one for a password and not the
    // one for damage, so the manifest has to be taken into account before the content is judged.
    const std::string lockedOdt = MakeZip({{"mimetype", std::string(kOdtMimeType), true},
                                           {"META-INF/manifest.xml", manifest},
                                           {"content.xml", std::string("\x8F\x12\xFE ciphertext", 14)}});
    // The two compound files carry the same signature and differ only in the stream they name:
    // EncryptedPackage means a locked document, WordDocument an unsupported format. The messages
    // here include the colon that follows the path.
    const struct {
        const char* name;
        std::string file, bytes, message;
    } rows[] = {
        {"an encrypted .docx", "a.docx", CompoundFile(u"EncryptedPackage"), ": password-protected document"},
        {"a .docx with encrypted entries", "b.docx", EncryptedZipDocx(), ": password-protected document"},
        {"an encrypted .odt", "c.odt", lockedOdt, ": password-protected document"},
        {"an old Word file", "d.doc", CompoundFile(u"WordDocument"), ": not a text document"},
        {"a cut-off .docx", "e.docx", SimpleDocx("x").substr(0, 300), ": damaged or unsafe document"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path;
        try {
            // Scan returns the path only on success, so the expected one is put together
            // beforehand, and declared outside the try block for the handler to see.
            path = docs.Path() + "/" + row.file;
            Scan(row.file, row.bytes);
            ADD_FAILURE() << "no error";
        } catch (const EVeltranaError& e) {
            EXPECT_EQ(std::string(e.what()), path + row.message);
        }
    }
}

TEST(DocumentToText, ServesBytesWithoutAFile) {
    const std::string bytes = SimpleDocx("From standard input.");
    // With no extension the route rests on content alone. The "-" stands in for a path and is used
    // in messages, as the refusal below shows.
    EXPECT_EQ(DocumentToText(ChooseRoute(bytes, ""), bytes, "-"), "From standard input.\r\n");
    try {
        DocumentToText(TDocumentRoute::Binary, "x", "-");
        ADD_FAILURE() << "no error";
    } catch (const ENotTextDocument& e) {
        EXPECT_STREQ(e.what(), "-: not a text document");
    }
}

}  // namespace
}  // namespace veltrana
