// JPEG decoding with libjpeg into a QImage, for pictures that the program
// embeds (the About box). A picture that libjpeg cannot decode gives a null
// image: libjpeg's errors return control here instead of ending the process.
#pragma once

#include <QByteArray>
#include <QImage>

namespace veltrana {

// Pictures with more pixels than this are refused, so a damaged header cannot
// make the decoder allocate gigabytes.
inline constexpr qint64 kMaxJpegPixels = 16'000'000;

// The JPEG in data as an RGB888 image (grayscale and CMYK pictures are turned
// into RGB), or a null image when data is not a JPEG libjpeg can decode.
// A truncated picture decodes as far as its data goes, the rest grey, as
// libjpeg fills it.
QImage DecodeJpeg(const QByteArray& data);

}  // namespace veltrana
