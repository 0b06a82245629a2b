// Hostile documents made in memory for the tests of the readers' budget,
// so that no large file sits in the repository: PDFs whose form objects
// draw each other over and over, a PDF whose page inflates to a huge run of
// spaces, and a sound .docx whose text is larger than a ZIP part may be;
// and a PDF in Japanese whose text needs poppler's character maps.
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "doc_fixtures.h"

namespace veltrana {

// A PDF of the given objects (their bodies, numbered from 1, object 1 the
// catalog) with a correct cross-reference table.
inline std::string MakePdf(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

inline std::string PdfStream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The text of CjkPdf().
inline constexpr const char* kCjkPdfText = "日本語の文";

// A PDF whose only font is a Japanese CID font without a file or a
// ToUnicode map, under the predefined encoding UniJIS-UCS2-H: poppler turns
// its codes into text only through the files of poppler-data (the CMap
// cMap/Adobe-Japan1/UniJIS-UCS2-H and cidToUnicode/Adobe-Japan1).
inline std::string CjkPdf() {
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /UniJIS-UCS2-H /DescendantFonts [6 0 R] >>",
        // The text's UCS-2 codes.
        PdfStream("", "BT /F1 24 Tf 72 700 Td <65E5672C8A9E306E6587> Tj ET"),
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light "
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor 7 0 R /DW 1000 >>",
        "<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 6 /FontBBox [0 -200 1000 900] /ItalicAngle 0 "
        "/Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
    });
}

// A one-page PDF whose page draws form 0; form k draws form k + 1 fanOut
// times, for levels levels; the last form shows a word shows times.
// Objects: 1 catalog, 2 pages, 3 page, 4 page content, 5 font, 6.. the
// forms.
inline std::string FanOutPdf(int fanOut = 10, int levels = 6, int shows = 1) {
    constexpr int kFirstForm = 6;
    const std::string font = "/Font << /F1 5 0 R >>";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << " + font +
            " /XObject << /X0 " + std::to_string(kFirstForm) + " 0 R >> >> >>",
        PdfStream("", "/X0 Do"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    for (int level = 0; level <= levels; ++level) {
        const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 612 792]";
        if (level == levels) {
            std::string text = "BT /F1 12 Tf 72 720 Td";
            for (int i = 0; i < shows; ++i) text += " (deep) Tj";
            objects.push_back(PdfStream(form + " /Resources << " + font + " >>", text + " ET"));
            continue;
        }
        std::string draws;
        for (int i = 0; i < fanOut; ++i) draws += "/X Do\n";
        objects.push_back(PdfStream(
            form + " /Resources << /XObject << /X " + std::to_string(kFirstForm + level + 1) + " 0 R >> >>", draws));
    }
    return MakePdf(objects);
}

// A PDF whose forms stay within the bounds of the PDF reader's own check
// (90,301 draws, three deep) but whose text, 45 million words, takes poppler
// longer than the readers' budget.
inline std::string BusyPdf() {
    return FanOutPdf(300, 2, 500);
}

// zlib's deflate of size spaces, made in pieces.
inline std::string DeflatedSpaces(size_t size) {
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit failed");
    const std::string spaces(1 << 20, ' ');
    std::string out;
    char buffer[1 << 16];
    size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const size_t piece = std::min(left, spaces.size());
        left -= piece;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(spaces.data()));
        stream.avail_in = static_cast<uInt>(piece);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// A one-page PDF whose content stream inflates to size spaces.
inline std::string SpacesPdf(size_t size) {
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
        PdfStream("/Filter /FlateDecode", DeflatedSpaces(size)),
    });
}

struct THugeDocx {
    std::string Bytes;
    size_t PartSize = 0;  // of word/document.xml
};

// A .docx of ordinary text whose document part holds at least partSize
// bytes (stored, so that making it costs no compression).
inline THugeDocx HugePartDocx(size_t partSize) {
    const std::string paragraph = "<w:p><w:r><w:t>An ordinary sentence of a long report.</w:t></w:r></w:p>";
    std::string body;
    body.reserve(partSize + paragraph.size());
    while (body.size() < partSize) body += paragraph;
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    std::string().swap(body);
    return {
        MakeZip(
            {{"[Content_Types].xml", kDocxTypes}, {"_rels/.rels", kDocxRels}, {"word/document.xml", document, true}}),
        document.size()};
}

}  // namespace veltrana
