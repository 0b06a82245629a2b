// The PDF reader's own check of a document's forms, before poppler reads
// it: how deep they nest and how often text extraction would draw them,
// each rule shown by a small document.
#include "readers/module/pdf_budget.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "hostile_documents.h"
#include "readers/module/document_fault.h"
#include "readers/module/pdf_to_text.h"

namespace veltrana {
namespace {

using TKind = EDocumentFault::TKind;

std::string Deflated(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    EXPECT_EQ(
        compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size()),
        Z_OK);
    out.resize(size);
    return out;
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A form's dictionary entries, with the given /XObject entries.
std::string Form(const std::string& xobjects = "") {
    std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 10 10]";
    if (!xobjects.empty()) form += " /Resources << /XObject << " + xobjects + " >> >>";
    return form;
}

// A one-page PDF: the page's /XObject entries and content (object 4), then
// the given objects from 5 on.
std::string Page(const std::string& xobjects, const std::string& content, const std::vector<std::string>& more) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /XObject << " + xobjects +
            " >> >> >>",
        PdfStream("", content),
    };
    objects.insert(objects.end(), more.begin(), more.end());
    return MakePdf(objects);
}

// A page whose /XObject dictionary is object 9, held in an object stream
// (object 7): the page draws /X pageDraws times, and form X (5) draws
// form Y (6) formDraws times, its content compressed.
std::string XObjectsInObjectStream(int pageDraws, int formDraws) {
    const std::string held = "9 0 ";
    const std::string stream = Deflated(held + "<< /X 5 0 R >>");
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /XObject 9 0 R >> >>",
        PdfStream("", Repeated("/X Do\n", pageDraws)),
        PdfStream(Form("/Y 6 0 R") + " /Filter /FlateDecode", Deflated(Repeated("/Y Do\n", formDraws))),
        PdfStream(Form(), "0 0 m 1 1 l S"),
        PdfStream("/Type /ObjStm /N 1 /First " + std::to_string(held.size()) + " /Filter /FlateDecode", stream),
    });
}

struct TRow {
    const char* Name;
    std::string Pdf;
    std::optional<TKind> Fault;
    int Depth = 0;
    uint64_t Draws = 0;
};

TEST(PdfFormBudget, DepthAndDrawsOfTheForms) {
    const std::string leaf = PdfStream(Form(), "0 0 m 1 1 l S");
    const TRow rows[] = {
        {"the fan-out document (ten draws over six levels)", FanOutPdf(), TKind::TooMuchWork},
        {"a fan-out under the bound", FanOutPdf(10, 4), std::nullopt, 5, 11'111},
        {"a fan-out one level more", FanOutPdf(10, 5), TKind::TooMuchWork},
        {"a wide fan-out at the bound", FanOutPdf(kPdfMaxFormDraws - 1, 1), std::nullopt, 2, kPdfMaxFormDraws},
        {"a wide fan-out one over", FanOutPdf(kPdfMaxFormDraws, 1), TKind::TooMuchWork},
        {"a chain as deep as the bound", FanOutPdf(1, kPdfMaxFormDepth - 1), std::nullopt, kPdfMaxFormDepth,
         kPdfMaxFormDepth},
        {"a chain one deeper", FanOutPdf(1, kPdfMaxFormDepth), TKind::TooMuchWork},
        {"a form that draws itself", Page("/X 5 0 R", "/X Do", {PdfStream(Form("/X 5 0 R"), "/X Do")}), TKind::Damaged},
        {"two forms drawing each other",
         Page("/X 5 0 R", "/X Do", {PdfStream(Form("/Y 6 0 R"), "/Y Do"), PdfStream(Form("/X 5 0 R"), "/X Do")}),
         TKind::Damaged},
        // The form has no resources of its own: its name is the page's.
        {"a form drawing itself by the page's name", Page("/X 5 0 R", "/X Do", {PdfStream(Form(), "q /X Do Q")}),
         TKind::Damaged},
        {"a form drawing the page's other form", Page("/X 5 0 R /Y 6 0 R", "/X Do", {PdfStream(Form(), "/Y Do"), leaf}),
         std::nullopt, 2, 2},
        {"the page's resources inherited from its parent",
         MakePdf({"<< /Type /Catalog /Pages 2 0 R >>",
                  "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /XObject << /X 5 0 R >> >> >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 6 0 R] >>",
                  PdfStream("", "/X Do /X Do"), leaf, PdfStream("", "/X Do")}),
         std::nullopt, 1, 3},
        {"an object stream holding the page's forms", XObjectsInObjectStream(2, 3), std::nullopt, 2, 8},
        {"an object stream holding the page's forms, over the bound", XObjectsInObjectStream(200, 1000),
         TKind::TooMuchWork},
        {"draws in strings, comments and an inline image's data are none",
         Page("/X 5 0 R", "BT (/X Do) Tj ET % /X Do\nBI /W 1 /H 1 /BPC 8 /CS /G ID \n/X Do EI\n/X Do <2f58> Tj",
              {leaf}),
         std::nullopt, 1, 1},
        {"an image is no form",
         Page("/I 5 0 R", "/I Do /I Do", {PdfStream("/Type /XObject /Subtype /Image /Width 1 /Height 1", "x")}),
         std::nullopt, 0, 0},
        {"a name that stands for nothing counts as a draw", Page("", "/Nothing Do /Nothing Do", {}), std::nullopt, 0,
         2},
        // Annotations' appearances are forms that no page draws.
        {"a form no page draws, over the bound",
         Page("", "", {PdfStream(Form("/Y 6 0 R"), Repeated("/Y Do ", kPdfMaxFormDraws)), leaf}), TKind::TooMuchWork},
        // Read in one pass, each no further than the next object.
        {"a hundred thousand objects cut off inside a string", "%PDF-1.4\n" + Repeated("1 0 obj (\n", 100'000),
         std::nullopt, 0, 0},
        {"streams without their end, overlapping",
         "%PDF-1.4\n" + Repeated("1 0 obj << >> stream\n/X Do\n", 10'000) + "endstream\nendobj\n", TKind::Damaged},
        // A line "stream" inside a form's content starts no stream.
        {"a form whose content holds the keyword",
         Page("/X 5 0 R", "/X Do", {PdfStream(Form("/Y 6 0 R"), "/Y Do\n% stream\n/Y Do /Y Do"), leaf}), std::nullopt,
         2, 4},
        {"a form encoded otherwise draws each form of its resources once",
         Page("/X 5 0 R", "/X Do",
              {PdfStream(Form("/A 6 0 R /B 7 0 R") + " /Filter /ASCIIHexDecode", "2f4120446f>"), leaf, leaf}),
         std::nullopt, 2, 3},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            const TPdfFormWork work = CheckPdfBudget(row.Pdf);
            EXPECT_FALSE(row.Fault) << "no fault";
            EXPECT_EQ(work.Depth, row.Depth);
            EXPECT_EQ(work.Draws, row.Draws);
        } catch (const EDocumentFault& fault) {
            ASSERT_TRUE(row.Fault) << fault.what();
            EXPECT_EQ(fault.Kind, *row.Fault) << fault.what();
        }
    }
}

// The content interpreted counts a form's once for every draw; past the
// inflation total it is too much work although the draws stay within their
// bound.
TEST(PdfFormBudget, ContentCountedForEveryDraw) {
    const std::string words = Repeated("(word) Tj ", 600);  // 6,000 bytes
    const auto pdf = [&](int draws) { return Page("/X 5 0 R", Repeated("/X Do ", draws), {PdfStream(Form(), words)}); };
    const TPdfFormWork within = CheckPdfBudget(pdf(80'000));
    EXPECT_EQ(within.ContentBytes, 80'000ull * words.size() + 80'000 * 6);
    try {
        CheckPdfBudget(pdf(90'000));
        ADD_FAILURE() << "no fault";
    } catch (const EDocumentFault& fault) {
        EXPECT_EQ(fault.Kind, TKind::TooMuchWork);
    }
}

// The reader refuses the fan-out document before poppler sees it.
TEST(PdfFormBudget, TheReaderRefusesBeforeDrawing) {
    try {
        PdfToText(FanOutPdf());
        ADD_FAILURE() << "no fault";
    } catch (const EDocumentFault& fault) {
        EXPECT_EQ(fault.Kind, TKind::TooMuchWork);
        EXPECT_STREQ(fault.what(), "PDF forms drawn too often");
    }
}

}  // namespace
}  // namespace veltrana
