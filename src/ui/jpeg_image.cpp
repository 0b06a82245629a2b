#include "ui/jpeg_image.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace veltrana {

namespace {

struct TJpegErrorManager {
    jpeg_error_mgr pub;  // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

// Warnings (a truncated file, stray bytes) would go to stderr; a window
// program has nobody reading that.
void JpegOutputMessage(j_common_ptr) {}

// One row in libjpeg's output colour space to RGB888.
void RowToRgb(const JSAMPLE* in, uchar* out, JDIMENSION width, J_COLOR_SPACE space, bool invertedCmyk) {
    switch (space) {
        case JCS_GRAYSCALE:
            for (JDIMENSION x = 0; x < width; ++x) {
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
            }
            break;
        case JCS_CMYK:
            for (JDIMENSION x = 0; x < width; ++x) {
                int c = in[4 * x], m = in[4 * x + 1], y = in[4 * x + 2], k = in[4 * x + 3];
                if (!invertedCmyk) {
                    // Plain CMYK: 255 is full ink. Adobe writes it inverted.
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                out[3 * x] = static_cast<uchar>(c * k / 255);
                out[3 * x + 1] = static_cast<uchar>(m * k / 255);
                out[3 * x + 2] = static_cast<uchar>(y * k / 255);
            }
            break;
        default:
            for (JDIMENSION x = 0; x < 3 * width; ++x) out[x] = in[x];
            break;
    }
}

// The error manager long-jumps back into this frame, so it holds only objects
// with trivial destructors; the image lives in the caller. libjpeg's own pools
// hold the row buffer, and jpeg_destroy_decompress frees them on both paths.
bool DecodeInto(const unsigned char* data, unsigned long size, QImage* image) {
    jpeg_decompress_struct cinfo;
    TJpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.pub.output_message = JpegOutputMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);

    bool invertedCmyk = false;
    switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
            cinfo.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo.out_color_space = JCS_CMYK;
            invertedCmyk = cinfo.saw_Adobe_marker;
            break;
        default:
            cinfo.out_color_space = JCS_RGB;
            break;
    }
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_width == 0 || cinfo.output_height == 0 ||
        static_cast<qint64>(cinfo.output_width) * cinfo.output_height > kMaxJpegPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    jpeg_start_decompress(&cinfo);
    // Each temporary QImage below ends within its own statement, before the
    // next libjpeg call that could jump.
    *image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const J_COLOR_SPACE space = cinfo.out_color_space;
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * cinfo.output_components, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION y = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
        RowToRgb(row[0], image->scanLine(static_cast<int>(y)), cinfo.output_width, space, invertedCmyk);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
    if (data.isEmpty()) return QImage();
    QImage image;
    if (!DecodeInto(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()),
                    &image)) {
        return QImage();
    }
    return image;
}

}  // namespace veltrana
