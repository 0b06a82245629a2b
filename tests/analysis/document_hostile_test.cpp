// Hostile and damaged documents through the readers: ZIP bombs, entries that
// lie about their size or climb out of the archive, archives with too many
// entries, XML entity attacks and deep nesting are refused; cut and mutated
// files of every format end promptly, without a crash (the suite also runs
// under AddressSanitizer), with text or with the user's error.
#include <gtest/gtest.h>

#include <random>

#include "base/errors.h"
#include "doc_fixtures.h"
#include "readers/document_route.h"
#include "readers/module/zip_xml.h"

namespace veltrana {
namespace {

// The message that DocumentToText gives for the bytes, empty when it reads
// them.
std::string Refusal(std::string_view bytes, std::string_view ext = ".docx") {
    try {
        // "F" stands for the file name that begins the error message. Only EVeltranaError is
        // turned into a result; another exception escapes and fails the test.
        DocumentToText(ChooseRoute(bytes.substr(0, kRouteHeadSize), ext), bytes, "F");
        return "";
    } catch (const EVeltranaError& e) {
        return e.what();
    }
}

// Begins with the "F" that Refusal passes as the name; the two must change together.
const std::string kDamaged = "F: damaged or unsafe document";

// The caller gives the whole main part, root element and namespace included, so that broken or
// oversized XML goes into the archive as it is.
std::string DocxWithDocument(const std::string& document) {
    return MakeZip({{"[Content_Types].xml", kDocxTypes}, {"word/document.xml", document}});
}

// Sets the inflated size that the central directory gives for the entry.
void SetCentralSize(std::string& zip, const std::string& entry, uint32_t size) {
    // Walks the records of the central directory by their signature. The fixed offsets below count
    // from that signature: the inflated size at 24, the name length at 28, the name at 46.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        // The length is two bytes, low byte first: 0x11 0x00 gives 17, the length of
        // "word/document.xml". The casts keep a byte above 0x7F from turning negative.
        const size_t nameLength = static_cast<unsigned char>(zip[at + 28]) | static_cast<unsigned char>(zip[at + 29])
                                                                                 << 8;
        if (zip.compare(at + 46, nameLength, entry) != 0) continue;
        // Writes the size low byte first: 300 MiB is 0x12C00000 and becomes 00 00 C0 12. Only the
        // central record changes, so the entry's data and its local header stay as they were.
        for (int i = 0; i < 4; ++i) zip[at + 24 + i] = static_cast<char>(size >> (8 * i));
        return;
    }
    // FAIL returns from this helper only, and it needs a function that returns void; the calling
    // test runs on with the failure recorded.
    FAIL() << "no central entry " << entry;
}

TEST(DocumentHostile, ZipLimits) {
    // 3 MiB of one repeated six-byte element, about half a million paragraphs. The size must stay
    // above 1 MiB, below which a high compression ratio is accepted.
    std::string bomb = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    while (bomb.size() < (3u << 20)) bomb += "<w:p/>";
    bomb += "</w:body></w:document>";

    std::string claimsTooMuch = MakeDocx("<w:p/>");
    SetCentralSize(claimsTooMuch, "word/document.xml", 300u << 20);
    std::string claimsTooLittle = MakeDocx("<w:p><w:r><w:t>some words here</w:t></w:r></w:p>");
    SetCentralSize(claimsTooLittle, "word/document.xml", 40);

    std::vector<TZipEntry> crowd = {{"[Content_Types].xml", kDocxTypes}, {"word/document.xml", "<x/>"}};
    // The crowd starts with two entries and grows while it is within the limit, so it ends with
    // kZipMaxEntries + 1, the smallest number that is refused.
    for (int i = 0; crowd.size() <= kZipMaxEntries; ++i) crowd.push_back({"f" + std::to_string(i), "", true});

    struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"an entry inflating more than 100 times its size", DocxWithDocument(bomb)},
        {"an entry claiming more than 256 MiB", claimsTooMuch},
        {"an entry holding more than it claims", claimsTooLittle},
        {"more than 10,000 entries", MakeZip(crowd)},
        {"an entry name with ..",
         MakeZip({{"[Content_Types].xml", kDocxTypes}, {"word/document.xml", "<x/>"}, {"word/../../evil", "x"}})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Refusal(row.bytes), kDamaged);
    }
    // Repetitive parts under 1 MiB compress far better than 100 to 1 and are
    // read.
    std::string small = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    while (small.size() < (512u << 10)) small += "<w:p/>";
    small += "</w:body></w:document>";
    // The same repeated element as in the bomb at 512 KiB is read, which shows that the ratio
    // alone does not refuse a document.
    EXPECT_EQ(Refusal(DocxWithDocument(small)), "");
}

TEST(DocumentHostile, XmlAttacks) {
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"lol\">";
    // Entity a is "lol" and each of the ten entities b to k refers ten times to the one before it.
    // Expanding &k; would give 10 to the power of 10 copies, about 30 GB of text from a document
    // of about a kilobyte.
    for (char c = 'b'; c <= 'k'; ++c) {
        laughs += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(c - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><w:document " + w + "><w:body><w:p><w:r><w:t>&k;</w:t></w:r></w:p></w:body></w:document>";
    // If the entity were loaded, the content of a local file would become document text.
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<w:document " +
        w + "><w:body><w:p><w:r><w:t>&e;</w:t></w:r></w:p></w:body></w:document>";
    // A parameter entity is used inside the document type itself, so the body can stay empty: the
    // refusal cannot depend on a reference in the text.
    const std::string parameter =
        "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]>"
        "<w:document " +
        w + "><w:body/></w:document>";
    // The tags add up to about 500 KB, below the 1 MiB under which any compression ratio is read,
    // so the ratio is not what refuses this document.
    std::string deep = "<w:document " + w + "><w:body>";
    for (int i = 0; i < 100'000; ++i) deep += "<w:p>";
    struct {
        const char* name;
        std::string document;
    } rows[] = {
        {"exponential entity expansion", laughs},
        {"an external entity", external},
        {"an external parameter entity", parameter},
        {"elements nested 100,000 deep", deep},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Refusal(DocxWithDocument(row.document)), kDamaged);
    }
    // An EPUB chapter's document type names a DTD that is never fetched.
    const std::string epub = MakeEpub({{"c", "c.xhtml",
                                        "<?xml version=\"1.0\"?><!DOCTYPE html SYSTEM \"file:///etc/passwd\">"
                                        "<html><body><p>Safe &amp; sound</p></body></html>"}},
                                      {"c"});
    // A document type alone is no reason to refuse a chapter: the text is read and &amp; is
    // decoded. The route is given directly instead of being chosen from the bytes.
    EXPECT_EQ(DocumentToText(TDocumentRoute::Epub, epub, "F"), "Safe & sound\r\n");
}

struct TSample {
    std::string name, bytes, ext;
};

// Loads the corpus files whole, each with its extension including the dot, as ChooseRoute takes
// it.
std::vector<TSample> Samples() {
    std::vector<TSample> samples;
    for (const char* name : {"pango_readme.docx", "pango_readme.odt", "pango_readme.epub", "pango_readme.md",
                             "libcbor_readme.md", "libtasn1_manual.pdf"}) {
        const std::string file(name);
        samples.push_back({file, ReadDoc(file), file.substr(file.rfind('.'))});
    }
    return samples;
}

// Every outcome is text or the user's error; nothing else escapes.
void ExpectEnds(std::string_view bytes, std::string_view ext) {
    // An exact copy on the heap, without the NUL that follows the bytes of a std::string, so that
    // AddressSanitizer reports a read even one byte past the end.
    std::vector<char> exact(bytes.begin(), bytes.end());
    const std::string_view view(exact.data(), exact.size());
    try {
        DocumentToText(ChooseRoute(view.substr(0, kRouteHeadSize), ext), view, "F");
    } catch (const EVeltranaError&) {
    }
}

TEST(DocumentHostile, CorpusFilesCutAtManyLengths) {
    for (const TSample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        const size_t size = sample.bytes.size();
        // At least 1, or a file shorter than 150 bytes would give a step of 0 and the loop could
        // stay at one length for ever.
        const size_t step = std::max<size_t>(1, size / 150);
        // Tries every length from 0 to 64, where signatures and headers are cut, then goes on in
        // steps: a file of 30,000 bytes is cut at 64, 264, 464 and so on. The full length is not
        // tried.
        for (size_t length = 0; length < size; length += length < 64 ? 1 : step)
            ExpectEnds(std::string_view(sample.bytes).substr(0, length), sample.ext);
    }
}

TEST(DocumentHostile, MutatedFiles) {
    // The fixed seed gives the same mutations on every run, so a failure can be repeated.
    std::mt19937 random(12);
    // Mutations of the archives themselves mostly meet the ZIP checksums;
    // mutations of the XML inside well-formed archives reach the parsers.
    std::vector<TSample> samples = Samples();
    // Tables, a field, hidden text, tabs and breaks are packed into a short text, so that a few
    // changed bytes are likely to hit one of these structures.
    const std::string document =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:tbl><w:tr>"
        "<w:tc><w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:t>a</w:t><w:tab/></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:rPr><w:vanish/></w:rPr><w:t>b &amp; c</w:t><w:br/></w:r></w:p></w:body></w:document>";
    const std::string xhtml = Xhtml("<h1>T</h1><table><tr><td><pre>a\nb</pre></td></tr></table><p>x&nbsp;y<br/></p>");
    for (int round = 0; round < 200; ++round) {
        for (TSample& sample : samples) {
            // PDF files take part in rounds 0, 10, 20 and so on, 20 of the 200.
            if (sample.ext == ".pdf" && round % 10 != 0) continue;  // poppler is slow to load
            // A fresh copy each round, so that damage does not add up; one to eight bytes are then
            // overwritten.
            std::string bytes = sample.bytes;
            for (int flips = 1 + random() % 8; flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<char>(random());
            ExpectEnds(bytes, sample.ext);
        }
        std::string docXml = document, epubXml = xhtml;
        // Each of the two texts gets one to four characters overwritten, mostly with ones that
        // matter to XML. The literal holds ten characters, the written \0 being the last, so % 10
        // can also pick a NUL.
        for (std::string* xml : {&docXml, &epubXml})
            for (int flips = 1 + random() % 4; flips > 0; --flips)
                (*xml)[random() % xml->size()] = "<>/&;\"= x\0"[random() % 10];
        ExpectEnds(DocxWithDocument(docXml), ".docx");
        ExpectEnds(MakeEpub({{"c", "c.xhtml", epubXml}}, {"c"}), ".epub");
    }
}

}  // namespace
}  // namespace veltrana
