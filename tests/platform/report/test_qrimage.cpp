// The report's picture: painting on its canvas covers its client area and keeps what the picture held.

#include "platform/report/QRImage.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(QRImage, PaintingOnTheCanvasCoversTheClientArea) {
    report::TQRImage image;
    image.resize(120, 60);
    QPixmap before(40, 40);
    before.fill(Qt::red);
    image.SetPicture(before);
    QRect painted;
    image.PaintCanvas([&](QPainter& p, const QRect& r) {
        painted = r;
        p.fillRect(QRect(60, 0, 60, 60), Qt::blue);
    });
    EXPECT_EQ(painted, QRect(0, 0, 120, 60));
    const QImage result = image.Picture().toImage();
    EXPECT_EQ(result.size(), QSize(120, 60));
    EXPECT_EQ(result.pixelColor(10, 10), QColor(Qt::red));   // the picture it held
    EXPECT_EQ(result.pixelColor(100, 30), QColor(Qt::blue)); // what was painted
    EXPECT_EQ(result.pixelColor(50, 50), QColor(Qt::white)); // the rest of the canvas
}
