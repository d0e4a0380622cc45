#pragma once
// Metafiles written by their record rules, for the tests of the picture readers: a placeable Windows metafile
// (WMF) and enhanced metafiles (EMF) of a few drawing records; and a comparison of pictures by pixels.

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace metafiles {

// A placeable Windows metafile: 200 x 100 units at 1440 units per inch, a red rectangle on the left half and a
// blue one on the right, without a pen.
inline QByteArray WindowsMetafile() {
    QByteArray records;
    QDataStream r(&records, QIODevice::WriteOnly);
    r.setByteOrder(QDataStream::LittleEndian);
    const auto record = [&](quint16 function, std::initializer_list<qint16> params) {
        r << quint32(3 + params.size()) << function;
        for (qint16 p : params)
            r << p;
    };
    record(0x020B, {0, 0});                                                                   // window origin (y, x)
    record(0x020C, {100, 200});                                                               // window extent (y, x)
    r << quint32(8) << quint16(0x02FA) << quint16(5) << qint16(0) << qint16(0) << quint32(0); // null pen
    record(0x012D, {0});
    for (int i = 0; i < 2; ++i) {
        r << quint32(7) << quint16(0x02FC) << quint16(0) << quint32(i == 0 ? 0x0000FF : 0xFF0000) << quint16(0);
        record(0x012D, {qint16(1 + i)});
        record(0x041B, {100, qint16(100 + 100 * i), 0, qint16(100 * i)}); // rectangle: bottom, right, top, left
    }
    record(0x0000, {}); // end
    QByteArray bytes;
    QDataStream w(&bytes, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w << quint32(0x9AC6CDD7) << quint16(0) << qint16(0) << qint16(0) << qint16(200) << qint16(100) << quint16(1440)
      << quint32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
    w << checksum;
    w << quint16(1) << quint16(9) << quint16(0x0300) << quint32((18 + records.size()) / 2) << quint16(3) << quint32(8)
      << quint16(0);
    return bytes + records;
}

// An enhanced metafile: the header (EMR_HEADER), the drawing records added, and the end (EMR_EOF). The picture is
// `pixels` at 96 dots per inch (its frame in hundredths of a millimetre); the reference device has
// `devicePixelsPerInch`, and drawing coordinates are that device's pixels unless a mapping record says otherwise.
class EnhancedMetafile {
public:
    explicit EnhancedMetafile(QSize pixels, int devicePixelsPerInch = 96)
        : m_pixels(pixels), m_dpi(devicePixelsPerInch) {}

    // Records by their numbers (EMR_xxx) and 32-bit parameters.
    EnhancedMetafile& Record(quint32 type, std::initializer_list<qint32> params) {
        return Add([&](QDataStream& s) {
            s << type << quint32(8 + 4 * params.size());
            for (qint32 p : params)
                s << p;
        });
    }
    // A solid brush (EMR_CREATEBRUSHINDIRECT) in handle slot `handle`, selected at once (EMR_SELECTOBJECT).
    EnhancedMetafile& SolidBrush(int handle, QColor colour) {
        m_handles = std::max(m_handles, handle + 1);
        Record(39, {handle, 0, qint32(colour.red() | colour.green() << 8 | colour.blue() << 16), 0});
        return Record(37, {handle});
    }
    EnhancedMetafile& NullPen() { return Record(37, {qint32(0x80000008)}); } // the stock object NULL_PEN
    EnhancedMetafile& Rectangle(QRect r) { return Record(43, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}); }
    EnhancedMetafile& Ellipse(QRect r) { return Record(42, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}); }
    // EMR_POLYGON16: bounds, count, then 16-bit points.
    EnhancedMetafile& Polygon(const QList<QPoint>& points) {
        QRect bounds;
        for (QPoint p : points)
            bounds |= QRect(p, QSize(1, 1));
        return Add([&](QDataStream& s) {
            s << quint32(86) << quint32(8 + 16 + 4 + 4 * points.size()) << qint32(bounds.left()) << qint32(bounds.top())
              << qint32(bounds.right()) << qint32(bounds.bottom()) << quint32(points.size());
            for (QPoint p : points)
                s << qint16(p.x()) << qint16(p.y());
        });
    }

    // EMR_EXTTEXTOUTW: the text at `at` in the selected font, each character 10 units on from the one before.
    EnhancedMetafile& Text(QPoint at, const QString& text) {
        const qsizetype padded = (text.size() * 2 + 3) / 4 * 4;
        const quint32 offString = 76, offDx = quint32(offString + padded);
        return Add([&](QDataStream& s) {
            s << quint32(84) << quint32(offDx + 4 * text.size()) << qint32(0) << qint32(0) << qint32(0) << qint32(0)
              << quint32(1) << 1.0f << 1.0f // bounds, advanced mode, scales
              << qint32(at.x()) << qint32(at.y()) << quint32(text.size()) << offString << quint32(0) // options
              << qint32(0) << qint32(0) << qint32(0) << qint32(0) << offDx;                          // no clipping
            for (QChar c : text)
                s << quint16(c.unicode());
            for (qsizetype i = text.size() * 2; i < padded; ++i)
                s << quint8(0);
            for (qsizetype i = 0; i < text.size(); ++i)
                s << quint32(10);
        });
    }

    QByteArray Bytes() const {
        QByteArray eof;
        QDataStream e(&eof, QIODevice::WriteOnly);
        e.setByteOrder(QDataStream::LittleEndian);
        e << quint32(14) << quint32(20) << quint32(0) << quint32(16) << quint32(20);
        const qint32 frameWidth = qint32(std::lround(m_pixels.width() * 2540.0 / 96));
        const qint32 frameHeight = qint32(std::lround(m_pixels.height() * 2540.0 / 96));
        const qint32 deviceWidth = m_pixels.width() * m_dpi / 96, deviceHeight = m_pixels.height() * m_dpi / 96;
        QByteArray header;
        QDataStream h(&header, QIODevice::WriteOnly);
        h.setByteOrder(QDataStream::LittleEndian);
        h << quint32(1) << quint32(88)                                     // EMR_HEADER, its size
          << qint32(0) << qint32(0) << deviceWidth - 1 << deviceHeight - 1 // bounds, both edges inside
          << qint32(0) << qint32(0) << frameWidth << frameHeight           // frame
          << quint32(0x464D4520) << quint32(0x10000)                       // " EMF", version
          << quint32(88 + m_records.size() + eof.size()) << quint32(m_count + 2) << quint16(m_handles) << quint16(0)
          << quint32(0) << quint32(0) << quint32(0)  // no description, no palette
          << qint32(m_dpi * 10) << qint32(m_dpi * 5) // the reference device: 10 x 5 inches
          << qint32(254) << qint32(127);             // in millimetres
        return header + m_records + eof;
    }

private:
    template <class Write> EnhancedMetafile& Add(Write write) {
        QDataStream s(&m_records, QIODevice::WriteOnly | QIODevice::Append);
        s.setByteOrder(QDataStream::LittleEndian);
        s.setFloatingPointPrecision(QDataStream::SinglePrecision);
        write(s);
        ++m_count;
        return *this;
    }

    QSize m_pixels;
    int m_dpi;
    QByteArray m_records;
    int m_count = 0;
    int m_handles = 1;
};

// Whether `actual` shows `expected`: the same size, and every pixel whose neighbours up to two pixels away in
// `expected` all have its colour (edges may be drawn apart, corners pointed, and smoothed) within `tolerance` in
// each channel, alpha included
// (premultiplied: a pixel that hardly shows has hardly any colour).
inline bool SamePicture(const QImage& actual, const QImage& expected, int tolerance, QString* why = nullptr) {
    if (actual.size() != expected.size()) {
        if (why) *why = QStringLiteral("size %1x%2").arg(actual.width()).arg(actual.height());
        return false;
    }
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied); // no colour where nothing shows
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    constexpr int kNear = 2;
    for (int y = kNear; y + kNear < e.height(); ++y)
        for (int x = kNear; x + kNear < e.width(); ++x) {
            const QRgb want = e.pixel(x, y);
            bool inside = true;
            for (int dy = -kNear; dy <= kNear && inside; ++dy)
                for (int dx = -kNear; dx <= kNear && inside; ++dx)
                    inside = e.pixel(x + dx, y + dy) == want;
            if (!inside) continue;
            const QRgb got = a.pixel(x, y);
            if (std::abs(qRed(got) - qRed(want)) > tolerance || std::abs(qGreen(got) - qGreen(want)) > tolerance ||
                std::abs(qBlue(got) - qBlue(want)) > tolerance || std::abs(qAlpha(got) - qAlpha(want)) > tolerance) {
                if (why)
                    *why = QStringLiteral("pixel %1,%2 is #%3, not #%4")
                               .arg(x)
                               .arg(y)
                               .arg(got, 8, 16, QLatin1Char('0'))
                               .arg(want, 8, 16, QLatin1Char('0'));
                return false;
            }
        }
    return true;
}

} // namespace metafiles
