// The JPEG decoder: the About picture and pictures made here with libjpeg's
// encoder in each colour space, and damaged data that must give a null image
// rather than end the process.
#include "ui/jpeg_image.h"

#include <QImage>
#include <QtTest>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "ui/about_box.h"

using veltrana::DecodeJpeg;

namespace {

// A w x h picture filled with one sample tuple, encoded by libjpeg in the
// given input colour space.
QByteArray EncodeSolid(int w, int h, J_COLOR_SPACE space, int components, std::vector<JSAMPLE> sample,
                       bool adobeMarker) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(w) * components);
    for (int x = 0; x < w; ++x) std::copy(sample.begin(), sample.end(), row.begin() + x * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray data(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    free(out);
    return data;
}

bool Near(QColor a, QColor b, int tolerance) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

QString Describe(QColor c) {
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Offset of the baseline frame header (FF C0) in a JPEG, or -1.
qsizetype FrameHeader(const QByteArray& jpeg) {
    return jpeg.indexOf(QByteArray("\xFF\xC0", 2));
}

}  // namespace

class TJpegImageTest : public QObject {
    Q_OBJECT
  private slots:
    void AboutPictureIsAColourLandscape();
    void ColourSpacesBecomeRgb();
    void DamagedDataGivesNullImage_data();
    void DamagedDataGivesNullImage();
    void TruncatedScanStillGivesWholeImage();
};

void TJpegImageTest::AboutPictureIsAColourLandscape() {
    const QByteArray jpeg = veltrana::AboutPictureJpeg();
    QVERIFY(!jpeg.isEmpty());
    const QImage image = DecodeJpeg(jpeg);
    QCOMPARE(image.size(), QSize(100, 191));
    QCOMPARE(image.format(), QImage::Format_RGB888);
    // Sky above (blue ahead of red), grass along the bottom (green ahead of
    // both): a swapped or lost channel shows here.
    const QColor sky = image.pixelColor(50, 2);
    QVERIFY2(sky.blue() > sky.red() + 60, qPrintable(Describe(sky)));
    const QColor grass = image.pixelColor(50, 188);
    QVERIFY2(grass.green() > grass.red() && grass.green() > grass.blue(), qPrintable(Describe(grass)));

    // Qt's own JPEG reader, where present, decodes the same picture.
    const QImage reference = QImage::fromData(jpeg, "JPEG");
    if (reference.isNull()) return;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!Near(image.pixelColor(x, y), reference.pixelColor(x, y), 4)) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, Qt reads %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(Describe(image.pixelColor(x, y)), Describe(reference.pixelColor(x, y)))));
            }
        }
    }
}

void TJpegImageTest::ColourSpacesBecomeRgb() {
    struct TRow {
        const char* name;
        J_COLOR_SPACE space;
        int components;
        std::vector<JSAMPLE> sample;
        bool adobeMarker;
        QColor expected;
    };
    const TRow rows[] = {
        {"rgb", JCS_RGB, 3, {200, 40, 90}, false, QColor(200, 40, 90)},
        {"grayscale", JCS_GRAYSCALE, 1, {120}, false, QColor(120, 120, 120)},
        // Adobe writes CMYK inverted: 255 is no ink. Full cyan and magenta
        // give blue.
        {"adobe cmyk", JCS_CMYK, 4, {0, 0, 255, 255}, true, QColor(0, 0, 255)},
        // Plain CMYK: 255 is full ink. Full yellow gives yellow.
        {"plain cmyk", JCS_CMYK, 4, {0, 0, 255, 0}, false, QColor(255, 255, 0)},
    };
    for (const TRow& row : rows) {
        const QImage image = DecodeJpeg(EncodeSolid(24, 16, row.space, row.components, row.sample, row.adobeMarker));
        QVERIFY2(!image.isNull(), row.name);
        QCOMPARE(image.size(), QSize(24, 16));
        QCOMPARE(image.format(), QImage::Format_RGB888);
        for (const QPoint p : {QPoint(0, 0), QPoint(23, 15), QPoint(11, 7)}) {
            const QColor got = image.pixelColor(p);
            QVERIFY2(
                Near(got, row.expected, 6),
                qPrintable(QStringLiteral("%1: %2, expected %3").arg(row.name, Describe(got), Describe(row.expected))));
        }
    }
}

void TJpegImageTest::DamagedDataGivesNullImage_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = veltrana::AboutPictureJpeg();
    const qsizetype sof = FrameHeader(good);
    QVERIFY(sof > 0);

    QByteArray noWidth = good;
    noWidth[sof + 7] = 0;
    noWidth[sof + 8] = 0;
    QByteArray huge = good;
    for (int i = 5; i <= 8; ++i) huge[sof + i] = static_cast<char>(0xFF);
    // Within libjpeg's limits, but 400 million pixels: refused before any
    // memory is taken for them.
    QByteArray large = good;
    for (int i : {5, 7}) {
        large[sof + i] = 0x4E;
        large[sof + i + 1] = 0x20;
    }
    QByteArray badPrecision = good;
    badPrecision[sof + 4] = 3;

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is not a picture at all");
    QTest::newRow("png signature") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("start of image only") << good.left(2);
    QTest::newRow("cut inside the headers") << good.left(sof + 4);
    QTest::newRow("frame of width 0") << noWidth;
    QTest::newRow("frame of 65535 x 65535") << huge;
    QTest::newRow("frame of 20000 x 20000") << large;
    QTest::newRow("unsupported sample precision") << badPrecision;
}

void TJpegImageTest::DamagedDataGivesNullImage() {
    QFETCH(QByteArray, data);
    QVERIFY(DecodeJpeg(data).isNull());
}

void TJpegImageTest::TruncatedScanStillGivesWholeImage() {
    // libjpeg treats a picture cut inside its scan as a warning and fills the
    // rest; the decoder keeps going and returns the whole frame.
    const QByteArray good = veltrana::AboutPictureJpeg();
    const QImage image = DecodeJpeg(good.left(good.size() * 2 / 3));
    QCOMPARE(image.size(), QSize(100, 191));
    const QColor sky = image.pixelColor(50, 2);
    QVERIFY2(sky.blue() > sky.red() + 60, qPrintable(Describe(sky)));
}

QTEST_MAIN(TJpegImageTest)
#include "jpeg_image_test.moc"
