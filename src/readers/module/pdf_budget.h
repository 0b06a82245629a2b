// The bounds of a PDF's decompression, which poppler's interface leaves
// open: before poppler reads a document, every Flate stream that text
// extraction would inflate (all but images) is inflated here and thrown
// away, under the rules of a ZIP entry (zip_xml.h): from kZipRatioFloor on,
// a stream may inflate to kZipMaxRatio times its compressed size, and all
// streams together to kZipMaxTotal bytes. How deep forms nest and how often
// they are drawn is bounded by the readers' sandbox.
#pragma once

#include <string_view>

namespace veltrana {

// Throws EDocumentFault: Damaged for a stream that inflates too far,
// TooLarge for a document whose streams together inflate past the total.
void CheckPdfInflation(std::string_view pdf);

}  // namespace veltrana
