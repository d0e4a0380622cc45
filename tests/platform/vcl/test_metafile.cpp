// Metafile pictures: enhanced metafiles written by their record rules are drawn at screen resolution whatever
// their reference device and mapping, and compared by pixels with the same shapes drawn by Qt; Windows
// metafiles still read; damaged metafiles are refused before the readers see them, never half drawn.

#include "platform/vcl/GraphicsMetafile.h"
#include "support/Metafiles.h"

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
