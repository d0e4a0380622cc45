// Metafile pictures: enhanced metafiles written by their record rules are drawn at screen resolution whatever
// their reference device and mapping, and compared by pixels with the same shapes drawn by Qt; Windows
// metafiles still read; damaged metafiles are refused before the readers see them, never half drawn.

#include "platform/vcl/GraphicsMetafile.h"
#include "support/Metafiles.h"

#include <QDataStream>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using metafiles::EnhancedMetafile;

namespace {

constexpr QSize kPicture(192, 96);
const QColor kRed(220, 30, 30), kBlue(20, 40, 200), kGreen(30, 160, 60);

// The shapes of the test picture in units of `unit` pixels: a red ellipse on the left, a blue triangle on the
// right and a green bar across the bottom; the rest is left undrawn.
EnhancedMetafile& Shapes(EnhancedMetafile& emf, int unit) {
    const auto u = [&](int v) { return v * unit; };
    emf.NullPen().SolidBrush(1, kRed).Ellipse(QRect(u(8), u(8), u(72), u(56)));
    emf.SolidBrush(2, kBlue).Polygon({QPoint(u(110), u(64)), QPoint(u(150), u(4)), QPoint(u(184), u(64))});
    return emf.SolidBrush(3, kGreen).Rectangle(QRect(u(0), u(76), u(192), u(16)));
}

QImage ExpectedShapes() {
    QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(8, 8, 72, 56));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(110, 64), QPointF(150, 4), QPointF(184, 64)}));
    p.fillRect(QRect(0, 76, 192, 16), kGreen);
    return image;
}

QByteArray ShapesOn(int devicePixelsPerInch, const std::function<void(EnhancedMetafile&)>& mapping = {}) {
    EnhancedMetafile emf(kPicture, devicePixelsPerInch);
    int unit = devicePixelsPerInch / 96;
    if (mapping) {
        mapping(emf);
        unit = 5;
    }
    return Shapes(emf, unit).Bytes();
}

void SetLong(QByteArray& bytes, int at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// A Windows metafile record: its function and its words.
QByteArray WmfRecord(quint16 function, std::initializer_list<qint16> words, const QByteArray& data = {}) {
    QByteArray bytes;
    QDataStream r(&bytes, QIODevice::WriteOnly);
    r.setByteOrder(QDataStream::LittleEndian);
    r << quint32(3 + words.size() + data.size() / 2) << function;
    for (qint16 w : words)
        r << w;
    return bytes + data;
}

// A placeable Windows metafile of `side` x `side` units (`height` high when given) at `inch` units per inch (at 96,
// as many pixels), of the records.
QByteArray PlaceableWmf(int side, const QList<QByteArray>& records, int height = 0, quint16 inch = 96) {
    QByteArray body = records.join() + WmfRecord(0x0000, {});
    quint32 largest = 3;
    for (const QByteArray& r : records)
        largest = std::max(largest, quint32(r.size() / 2));
    QByteArray bytes;
    QDataStream w(&bytes, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w << quint32(0x9AC6CDD7) << quint16(0) << qint16(0) << qint16(0) << qint16(side)
      << qint16(height > 0 ? height : side) << quint16(inch) << quint32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
    w << checksum << quint16(1) << quint16(9) << quint16(0x0300) << quint32((18 + body.size()) / 2) << quint16(2)
      << largest << quint16(0);
    return bytes + body;
}

// Selects a new pen of the width (0 for none) and a new solid brush of the colour (an invalid one for none).
QList<QByteArray> PenAndBrush(int penWidth, const QColor& brush) {
    const qint16 penStyle = penWidth > 0 ? 0 : 5;
    const qint16 brushStyle = brush.isValid() ? 0 : 1;
    const auto rgb = [&](int shift) { return qint16(brush.isValid() ? (brush.rgb() >> shift) & 0xFF : 0); };
    return {WmfRecord(0x02FA, {penStyle, qint16(penWidth), 0, 0, 0}), WmfRecord(0x012D, {0}),
            WmfRecord(0x02FC, {brushStyle, qint16(rgb(16) | rgb(8) << 8), rgb(0), 0}), WmfRecord(0x012D, {1})};
}

QByteArray WmfRectangle(int left, int top, int right, int bottom) {
    return WmfRecord(0x041B, {qint16(bottom), qint16(right), qint16(top), qint16(left)});
}

// A bitmap of one red pixel stretched over the rectangle.
QByteArray WmfRedPixelOver(int side) {
    QByteArray dib;
    QDataStream d(&dib, QIODevice::WriteOnly);
    d.setByteOrder(QDataStream::LittleEndian);
    d << quint32(40) << qint32(1) << qint32(1) << quint16(1) << quint16(24) << quint32(0) << quint32(4) << qint32(0)
      << qint32(0) << quint32(0) << quint32(0) << quint32(0x00FF0000);
    // StretchDIBits: raster operation (copy), usage, source height, width, y, x, destination height, width, y, x
    return WmfRecord(0x0F43, {0x0020, 0x00CC, 0, 1, 1, 0, 0, qint16(side), qint16(side), 0, 0}, dib);
}

// A grey scan of `scan` pixels (24 bits) stretched over the rectangle of `page` units from the corner.
QByteArray WmfScanOver(const QSize& scan, const QSize& page) {
    const qint32 stride = (scan.width() * 3 + 3) & ~3;
    QByteArray dib;
    QDataStream d(&dib, QIODevice::WriteOnly);
    d.setByteOrder(QDataStream::LittleEndian);
    d << quint32(40) << qint32(scan.width()) << qint32(scan.height()) << quint16(1) << quint16(24) << quint32(0)
      << quint32(stride * scan.height()) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    dib += QByteArray(stride * scan.height(), char(0x80));
    return WmfRecord(0x0F43,
                     {0x0020, 0x00CC, 0, qint16(scan.height()), qint16(scan.width()), 0, 0, qint16(page.height()),
                      qint16(page.width()), 0, 0},
                     dib);
}

} // namespace

TEST(Metafile, EnhancedMetafilesAreDrawnAtScreenResolution) {
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"drawn in the pixels of a screen", ShapesOn(96)},
        {"drawn in the pixels of a 192 dpi device", ShapesOn(192)},
        {"drawn in logical units five times smaller than a pixel",
         ShapesOn(96,
                  [](EnhancedMetafile& emf) {
                      emf.Record(17, {8});       // EMR_SETMAPMODE MM_ANISOTROPIC
                      emf.Record(9, {960, 480}); // EMR_SETWINDOWEXTEX
                      emf.Record(11, {192, 96}); // EMR_SETVIEWPORTEXTEX
                  })},
    };
    const QImage expected = ExpectedShapes();
    for (const Case& c : cases) {
        bool enhanced = false;
        const QImage image = vcl::MetafileImage(c.bytes, &enhanced);
        EXPECT_TRUE(enhanced) << c.what;
        QString why;
        EXPECT_TRUE(metafiles::SamePicture(image, expected, 24, &why)) << c.what << ": " << why.toStdString();
    }
}

TEST(Metafile, WindowsMetafilesStillRead) {
    bool enhanced = true;
    const QImage image = vcl::MetafileImage(metafiles::WindowsMetafile(), &enhanced);
    EXPECT_FALSE(enhanced);
    ASSERT_GE(image.width(), 10);
    EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() / 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, image.height() / 2), QColor(Qt::blue));
}

// The reader sizes its buffers by the header: a header that claims more than the bytes hold is refused before it
// reads, as are records that do not fit.
TEST(Metafile, DamagedWindowsMetafilesAreRefused) {
    const QByteArray good = metafiles::WindowsMetafile();
    ASSERT_FALSE(vcl::MetafileImage(good).isNull());
    const int header = 22, firstRecord = 22 + 18;
    const auto changed = [&](int at, quint32 value) {
        QByteArray bytes = good;
        SetLong(bytes, at, value);
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a largest record of 1.3 billion words", changed(header + 12, 0x521D0000)},
        {"a largest record past the bytes", changed(header + 12, quint32(good.size()))},
        {"a record larger than the largest", changed(firstRecord, 9)},
        {"a record of two words", changed(firstRecord, 2)},
        {"a record running past the end", changed(firstRecord, 0x7FFFFFF0)},
        {"cut before the end record", good.left(good.size() - 6)},
        {"cut inside the header", good.left(header + 10)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(vcl::MetafileImage(c.bytes).isNull()) << c.what;
}

// What a picture costs to draw is bounded before it is drawn: a picture is drawn, or refused as damaged, within about
// a second, whatever its records make the drawing do.
TEST(Metafile, CostlyWindowsMetafilesAreRefusedBeforeTheyAreDrawn) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // A placeable metafile of 2155 x 2192 pixels whose one rectangle, drawn with the default pen, is a unit wide:
    // the drawing stretches it over the picture, with a pen as wide as the picture.
    const QByteArray fuzzed =
        QByteArray::fromHex("d7cdc69a000000000000c86273646604000000001d5201000900000346000000030008"
                            "0000000100070000001b046400640000006400030000000000");
    QList<QByteArray> fills = PenAndBrush(0, Qt::blue);
    for (int i = 0; i < 200; ++i)
        fills << WmfRectangle(0, 0, 2000, 2000);
    const Case refused[] = {
        {"a rectangle drawn with a pen as wide as the picture", fuzzed},
        {"a pen 300 pixels wide around a picture of 2000 pixels",
         PlaceableWmf(2000, PenAndBrush(300, QColor()) << WmfRectangle(500, 500, 1500, 1500))},
        {"the whole of a picture of 2000 pixels filled 200 times", PlaceableWmf(2000, fills)},
        {"a picture of 4000 pixels a side", PlaceableWmf(4000, {WmfRedPixelOver(4000)})},
        // The reader reads a bitmap's every pixel, for counting and again for drawing, and stretching reads it
        // again at every pixel it covers: a scan of 2480 x 3508 over as many pixels takes seconds.
        {"a scan of 2480 x 3508 pixels over a picture of as many",
         PlaceableWmf(2480, {WmfScanOver({2480, 3508}, {2480, 3508})}, 3508)},
    };
    for (const Case& c : refused)
        EXPECT_TRUE(vcl::MetafileImage(c.bytes).isNull()) << c.what;

    const struct {
        const char* what;
        QByteArray bytes;
        QSize size;
        QColor middle;
    } drawn[] = {
        {"a pen 10 pixels wide around a blue rectangle",
         PlaceableWmf(2000, PenAndBrush(10, Qt::blue) << WmfRectangle(0, 0, 2000, 2000)),
         {2000, 2000},
         Qt::blue},
        {"a pixel of a bitmap over a picture of 1000 pixels",
         PlaceableWmf(1000, {WmfRedPixelOver(1000)}),
         {1000, 1000},
         Qt::red},
        // An A4 page at 300 units per inch, drawn at 96, and over it its scan at 300 dots per inch.
        {"a page scanned at 300 dpi",
         PlaceableWmf(2480, {WmfScanOver({2480, 3508}, {2480, 3508})}, 3508, 300),
         {793, 1122},
         QColor(0x80, 0x80, 0x80)},
    };
    for (const auto& c : drawn) {
        const QImage image = vcl::MetafileImage(c.bytes);
        ASSERT_FALSE(image.isNull()) << c.what;
        EXPECT_EQ(image.size(), c.size) << c.what;
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), c.middle) << c.what;
    }
    const QImage blank = vcl::MetafileImage(PlaceableWmf(100, {}));
    EXPECT_EQ(blank.size(), QSize(100, 100)) << "a picture that draws nothing";
}

// Texts are drawn; a text that would have the drawing read a file of its choosing makes the metafile unreadable.
TEST(Metafile, TextsReachNoFile) {
    EnhancedMetafile plain(kPicture);
    plain.SolidBrush(1, kGreen).Rectangle(QRect(0, 76, 192, 16)).Text(QPoint(20, 40), QStringLiteral("Fatura <Ş&Ğ>"));
    EXPECT_FALSE(vcl::MetafileImage(plain.Bytes()).isNull());

    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("gizli.png"));
    QImage red(192, 96, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(secret));
    EnhancedMetafile crafted(kPicture);
    crafted.Text(QPoint(20, 40), QStringLiteral("]]></text><image xlink:href=\"%1\" x=\"0\" y=\"0\" width=\"192\" "
                                                "height=\"96\"/><text><![CDATA[")
                                     .arg(secret));
    const QImage image = vcl::MetafileImage(crafted.Bytes());
    EXPECT_TRUE(image.isNull()) << "read " << secret.toStdString() << ": "
                                << (image.isNull() ? "" : image.pixelColor(96, 48).name().toStdString());
}

TEST(Metafile, DamagedEnhancedMetafilesAreRefused) {
    const QByteArray good = ShapesOn(96);
    ASSERT_FALSE(vcl::MetafileImage(good).isNull());
    const auto changed = [&](int at, quint32 value) {
        QByteArray bytes = good;
        SetLong(bytes, at, value);
        return bytes;
    };
    // The header's description: its count of UTF-16 units and where it begins.
    const auto description = [&](quint32 count, quint32 offset) {
        QByteArray bytes = changed(60, count);
        SetLong(bytes, 64, offset);
        return bytes;
    };
    const int firstRecord = 88, eof = int(good.size()) - 20;
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"half a header", good.left(60)},
        {"the header alone", good.left(88)},
        {"cut inside a record", good.left(firstRecord + 10)},
        {"cut before the end record", good.left(eof)},
        {"no signature", changed(40, 0x20202020)},
        {"a header too short", changed(4, 80)},
        {"a record of 6 bytes", changed(firstRecord + 4, 6)},
        {"a record size not in steps of 4", changed(firstRecord + 4, 26)},
        {"a record running past the end", changed(firstRecord + 4, 0x7FFFFFF0)},
        {"a record of size 0", changed(firstRecord + 4, 0)},
        {"a record of no known type", changed(firstRecord, 0x4000)},
        {"a second header", changed(firstRecord, 1)},
        {"a length past the bytes", changed(48, quint32(good.size() + 4))},
        {"the end record missing", changed(eof, 70)}, // a comment record in its place
        {"a frame of 100000 pixels", changed(32, 2645834)},
        {"neither frame nor bounds", changed(16, 0xFFFFFFFF).replace(24, 16, QByteArray(16, '\0'))},
        // The converter reads the description's count of UTF-16 units, or up to a NUL when the count is 0.
        {"a description running past the header", description(8, 80)},
        {"a description with no end inside the header", description(0, 88)},
        {"a description at the end of the bytes", description(0, quint32(good.size()))},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(vcl::MetafileImage(c.bytes).isNull()) << c.what;

    // Bytes changed at random never bring the reader down: a picture or nothing.
    QRandomGenerator random(55);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        for (int n = random.bounded(1, 6); n > 0; --n)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        const QImage image = vcl::MetafileImage(bytes);
        EXPECT_TRUE(image.isNull() || (image.width() <= 10000 && image.height() <= 10000));
    }
}
