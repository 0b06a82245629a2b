// The bounds of a PDF's decompression and drawing, which poppler's interface
// leaves open. Before poppler reads a document, one walk over its streams
// inflates every Flate stream that text extraction would inflate (all but
// images) and throws it away, under the rules of a ZIP entry (zip_xml.h):
// from kZipRatioFloor on, a stream may inflate to kZipMaxRatio times its
// compressed size, and all streams together to kZipMaxTotal bytes.
//
// The same walk reads the content streams (pages' and Form XObjects') for
// the forms they draw (`/Name Do`, the name looked up in the stream's
// /Resources /XObject, then in those of the streams drawing it, as poppler
// does, the page's inherited from its /Parent). From the pages down, every
// draw is followed as text extraction would follow it: a form that draws
// itself, directly or through others, is damaged; more than kPdfMaxFormDepth
// forms inside each other, more than kPdfMaxFormDraws form draws in all, or
// more than kZipMaxTotal bytes of content to interpret, counting a form's
// content once for every time it is drawn, is too much work. Objects inside
// object streams (/Type /ObjStm) are read too. A name that resolves to no
// object counts as one draw of nothing; a form whose content is encoded
// otherwise than with Flate alone is taken to draw each form of its
// resources once. Forms that no page draws (annotations' appearances, for
// one) are followed from themselves. Streams that overlap (each read to the
// next one's "endstream") are damaged.
#pragma once

#include <cstdint>
#include <string_view>

namespace veltrana {

// Far above real documents: the PDFs at hand (pdfTeX's, cairo's, Qt's)
// draw no form at all, and those that place other documents' pages or
// figures as forms nest them a few deep and draw one or a few a page.
// 90,000 draws of a form of 5 KB of text already take poppler longer than
// the readers' sandbox allows, which stays the bound of what passes here.
inline constexpr int kPdfMaxFormDepth = 12;
inline constexpr uint64_t kPdfMaxFormDraws = 100'000;

// What text extraction would do with a document's forms.
struct TPdfFormWork {
    int Depth = 0;              // forms inside each other, 0 for a page that draws none
    uint64_t Draws = 0;         // form draws in all
    uint64_t ContentBytes = 0;  // content interpreted, a form's once for each draw
};

// Throws EDocumentFault: Damaged for a stream that inflates too far or a
// form that draws itself, TooLarge for a document whose streams together
// inflate past the total, TooMuchWork for forms beyond the bounds above.
TPdfFormWork CheckPdfBudget(std::string_view pdf);

}  // namespace veltrana
