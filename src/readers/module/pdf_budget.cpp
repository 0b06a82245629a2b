#include "readers/module/pdf_budget.h"

#include <zlib.h>

#include <cstdint>

#include "readers/module/document_fault.h"
#include "readers/module/zip_xml.h"

namespace veltrana {

namespace {

// How far back from "stream" the stream's dictionary is looked for.
constexpr size_t kDictionaryReach = 4096;

// The dictionary of the stream whose keyword starts at at: from the last
// "obj" before it.
std::string_view DictionaryBefore(std::string_view pdf, size_t at) {
    const size_t from = at > kDictionaryReach ? at - kDictionaryReach : 0;
    std::string_view before = pdf.substr(from, at - from);
    const size_t object = before.rfind("obj");
    if (object != std::string_view::npos) before.remove_prefix(object);
    return before;
}

// The bytes that the stream starting at data inflates to, stopping at the
// first fault of its data (poppler judges those) or once it breaks a rule.
uint64_t InflatedSize(std::string_view data, uint64_t totalBefore) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(data.size(), UINT32_MAX));
    unsigned char buffer[1 << 16];
    uint64_t inflated = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        inflated += sizeof buffer - stream.avail_out;
        const uint64_t consumed = stream.total_in;
        if (inflated >= kZipRatioFloor && inflated / kZipMaxRatio > consumed) {
            inflateEnd(&stream);
            ThrowDamaged("PDF stream bomb");
        }
        if (totalBefore + inflated > kZipMaxTotal) {
            inflateEnd(&stream);
            throw EDocumentFault(EDocumentFault::TKind::TooLarge, "PDF inflates too far", totalBefore + inflated);
        }
    }
    inflateEnd(&stream);
    return inflated;
}

}  // namespace

void CheckPdfInflation(std::string_view pdf) {
    uint64_t total = 0;
    for (size_t at = pdf.find("stream"); at != std::string_view::npos; at = pdf.find("stream", at + 1)) {
        // "endstream" ends a stream; the keyword is followed by CR LF or LF.
        if (at >= 3 && pdf.substr(at - 3, 3) == "end") continue;
        size_t data = at + 6;
        if (pdf.substr(data, 2) == "\r\n") {
            data += 2;
        } else if (pdf.substr(data, 1) == "\n") {
            data += 1;
        } else {
            continue;
        }
        const std::string_view dictionary = DictionaryBefore(pdf, at);
        if (dictionary.find("FlateDecode") == std::string_view::npos) continue;
        // Text extraction never decodes an image.
        if (dictionary.find("/Image") != std::string_view::npos) continue;
        total += InflatedSize(pdf.substr(data), total);
    }
}

}  // namespace veltrana
