// The family style's scroll bars: the thumb is darker than its track, wherever the value puts it, so that the
// user reads the position right (Fusion's light thumb on a grey track reads the other way round).
#include "platform/vcl/FamilyStyle.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Mean lightness of the bar's middle line between x0 and x1.
double Lightness(const QImage& image, int x0, int x1) {
    double sum = 0;
    const int y = image.height() / 2;
    for (int x = x0; x < x1; ++x)
        sum += QColor(image.pixel(x, y)).lightness();
    return sum / std::max(1, x1 - x0);
}

// The largest difference of one colour channel (alpha included) between two pictures of one size.
int LargestDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

} // namespace

TEST(FamilyStyle, TheThumbIsDrawnDarkerThanTheTrackAtEachEnd) {
    std::unique_ptr<QStyle> style(vcl::NewFamilyStyle());
    QScrollBar bar(Qt::Horizontal);
    bar.setStyle(style.get());
    bar.resize(600, 16);
    // The grid's columns: one step past what fits, four shown at a time.
    bar.setRange(0, 1);
    bar.setPageStep(4);
    struct Case {
        int value;
        bool thumbLeft;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.value);
        bar.setValue(c.value);
        const QImage image = bar.grab().toImage();
        QStyleOptionSlider opt;
        opt.initFrom(&bar);
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.minimum = bar.minimum();
        opt.maximum = bar.maximum();
        opt.sliderPosition = opt.sliderValue = bar.value();
        opt.pageStep = bar.pageStep();
        const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, &bar);
        const QRect groove = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, &bar);
        ASSERT_EQ(thumb.left() == groove.left(), c.thumbLeft);
        // The free part of the track is where the thumb is not.
        const double inThumb = Lightness(image, thumb.left() + 4, thumb.right() - 4);
        const double track = c.thumbLeft ? Lightness(image, thumb.right() + 4, groove.right() - 4)
                                         : Lightness(image, groove.left() + 4, thumb.left() - 4);
        EXPECT_LT(inThumb + 30, track) << "thumb " << inThumb << " track " << track;
    }
}

// The pictures read straight from Qt's files are the ones the style's icons give, at each extent asked for, and
// pictures without a file of their own still come from the style.
TEST(FamilyStyle, StandardPicturesAreTheStyleIconsPictures) {
    QApplication::setStyle(vcl::NewFamilyStyle());
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ComputerIcon, QStyle::SP_BrowserReload, QStyle::SP_MessageBoxWarning}) {
        for (const int extent : {16, 20, 24, 32, 48, 64}) {
            SCOPED_TRACE(testing::Message() << which << " at " << extent);
            const QImage expected = QApplication::style()->standardIcon(which).pixmap(extent, extent).toImage();
            const QImage got = vcl::StandardPicture(which, extent).toImage();
            ASSERT_FALSE(got.isNull());
            EXPECT_EQ(got.size(), expected.size());
            EXPECT_LE(LargestDifference(got, expected), 0) << "differs from the style's picture";
        }
    }
}
