/*
 * Draws a progress bar into an off-screen image, first the frame, then the fill, then the text,
 * and copies the result to the widget. Most setters store a value and ask for an update, while
 * SetPosition repaints at once. Paint turns the position into the percentage FCurValue, which sets
 * the filled length and is also what GetPosition reports. The fill uses two colours, or two
 * pictures when both are set.
 */
#include "controls/RYProgress.h"

#include "platform/rtl/Convert.h"
#include "platform/vcl/Guard.h"

#include <QFontMetrics>
#include <QPainter>

namespace controls {

namespace {

const QColor clBtnShadow(160, 160, 160);
const QColor clBtnHighlight(255, 255, 255);

// The framework's Frame3D: top and left lines in one colour, bottom and right in the other; the rectangle
// shrinks by one pixel on every side.
void Frame3D(QPainter& p, QRect& r, const QColor& topColor, const QColor& bottomColor) {
    // The second pair of lines is drawn over the first, so the top right and bottom left corners
    // take bottomColor.
    const int left = r.left(), top = r.top(), right = r.left() + r.width() - 1, bottom = r.top() + r.height() - 1;
    p.setPen(topColor);
    p.drawLine(left, bottom, left, top);
    p.drawLine(left, top, right, top);
    p.setPen(bottomColor);
    p.drawLine(right, top, right, bottom);
    p.drawLine(right, bottom, left, bottom);
    r.adjust(1, 1, -1, -1);
}

// A rectangle from its four edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) {
    // QRect's two-point form includes its second point, hence the - 1: Edges(2, 2, 26, 33) covers
    // columns 2 to 25. Equal left and right edges give an empty rectangle, which fills nothing.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int Rounded(double v) {
    return int(rtl::Round(v));
}

// A picture whose white pixels are transparent.
QPixmap WhiteTransparent(const QPixmap& picture) {
    // The mask is set on a copy, so the stored picture keeps its white pixels.
    QPixmap out = picture;
    out.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return out;
}

} // namespace

TRYProgress::TRYProgress(vcl::TComponent* AOwner, QWidget* parent)
    : QWidget(nullptr), vcl::TControl(this, AOwner, parent), FBackColor(Qt::white), FForeColor(Qt::blue) {
    resize(100, 35);
}

TRYProgress::~TRYProgress() {
    Destroying();
}

void TRYProgress::SetBackColor(const QColor& value) {
    FBackColor = value;
    update();
}

void TRYProgress::SetForeColor(const QColor& value) {
    FForeColor = value;
    update();
}

void TRYProgress::SetBorderStyle(vcl::TFormBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    update();
}

void TRYProgress::SetCtl3D(bool value) {
    if (value == FCtl3D) return;
    FCtl3D = value;
    update();
}

// Negative values are ignored, and one above FMax leaves the stored position as it was.
void TRYProgress::SetPosition(double value) {
    if (value == FPosition || value < 0) return;
    if (value <= FMax) FPosition = value;
    // Shown at once, also during a long operation that does not pump messages.
    if (isVisible()) repaint();
}

void TRYProgress::SetMax(double value) {
    if (value == FMax) return;
    FMax = value;
    update();
}

void TRYProgress::SetMin(double value) {
    if (value == FMin || value < 0) return;
    FMin = value;
    update();
}

void TRYProgress::SetShowText(bool value) {
    if (value == FShowText) return;
    FShowText = value;
    update();
}

void TRYProgress::SetBackImage(const QPixmap& value) {
    FBackImage = value;
    update();
}

void TRYProgress::SetForeImage(const QPixmap& value) {
    FForeImage = value;
    update();
}

void TRYProgress::SetOriention(TOreiention value) {
    if (value == FOriention) return;
    FOriention = value;
    // A change of direction starts the bar again from empty.
    FPosition = 0;
    update();
}

void TRYProgress::SetStatement(const QString& value) {
    if (value == FStatement) return;
    FStatement = value;
    update();
}

void TRYProgress::SetShowPosition(bool value) {
    if (value == FShowPosition) return;
    FShowPosition = value;
    update();
}

void TRYProgress::SetParentFont(bool value) {
    if (value) setFont(QFont());
}

// Gives the rounded percentage from the last Paint, not the raw position: 30 of 120 reads as 25.
int TRYProgress::GetPosition() const {
    return Rounded(FCurValue);
}

QString TRYProgress::GetTanim() const {
    return QStringLiteral("İlerleme çubuğu: ondalıklı aralık, konum ve yüzde yazısı");
}

QString TRYProgress::CaptionText() const {
    // Worked out from the position itself and not from FCurValue, so the text does not depend on
    // an earlier Paint. Position 30 of 120 with the statement "Copy" and FShowPosition on gives
    // "Copy (30/120) %25"; a maximum of zero or less counts as 0 percent.
    const double cur = FMax > 0 ? FPosition / (FMax / 100) : 0;
    QString text = FStatement;
    if (FShowPosition)
        text += QStringLiteral(" (") + QString::number(Rounded(FPosition)) + QLatin1Char('/') +
                QString::number(Rounded(FMax)) + QLatin1Char(')');
    return text + QStringLiteral(" %") + QString::number(Rounded(cur));
}

void TRYProgress::paintEvent(QPaintEvent*) {
    // The image must be complete before the painter opens on the widget; the text step needs its
    // pixels, which it reads and rewrites in memory.
    Paint();
    QPainter painter(this);
    painter.drawImage(0, 0, FTmpBmp);
}

void TRYProgress::Paint() {
    const QSize size = this->size();
    // The buffer is kept between paints and made anew only when the size changes. Its 32-bit
    // format is what lets the text step treat a scan line as QRgb values.
    if (FTmpBmp.size() != size) FTmpBmp = QImage(size, QImage::Format_RGB32);
    FTmpBmp.fill(palette().color(QPalette::Window));
    if (size.isEmpty()) return;
    QPainter p(&FTmpBmp);
    QRect r(QPoint(0, 0), size);
    if (FBorderStyle != vcl::bsNone) {
        if (FCtl3D) {
            Frame3D(p, r, clBtnShadow, clBtnHighlight);
            Frame3D(p, r, Qt::black, clBtnHighlight);
        } else {
            Frame3D(p, r, Qt::black, Qt::black);
        }
    }
    FCurValue = FMax > 0 ? FPosition / (FMax / 100) : 0;
    // Here right and bottom lie one past the last pixel, as Edges expects. Each Frame3D call has
    // already taken one pixel off every side, so a 100 wide bar with the double frame has left 2
    // and right 98.
    const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    // ryVertical is the value under which the bar grows from left to right; otherwise it rises
    // from the bottom.
    const bool across = FOriention == ryVertical;
    // With 96 pixels inside the frame and 25 percent, the length is 24. The unrounded value is
    // kept for cutting the pictures.
    const double length = (across ? r.width() : r.height()) / 100.0 * FCurValue;
    const int l = Rounded(length);

    // One picture alone is not enough: unless both are set, the colours are used.
    if (FBackImage.isNull() || FForeImage.isNull()) {
        if (across) {
            // SetMax can put the maximum below a position already stored, which makes the length
            // exceed the bar; std::min holds the fill at the right edge.
            p.fillRect(Edges(std::min(left + l, right), top, right, bottom), FBackColor);
            if (FPosition > 0) p.fillRect(Edges(left, top, std::min(left + l, right), bottom), FForeColor);
        } else {
            p.fillRect(r, FBackColor);
            if (FPosition > 0) p.fillRect(Edges(left, std::max(bottom - l, top), right, bottom), FForeColor);
        }
    } else if (across) {
        p.drawPixmap(r, FBackImage);
        if (FPosition > 0 && right > 0) {
            // The picture is uncovered as the bar grows, not squeezed into it. With no frame, a
            // bar 100 wide and a length of 25, a 200 wide picture gives its first 50 columns.
            const int part = Rounded(FForeImage.width() * length / right);
            p.drawPixmap(Edges(left, top, left + l, bottom), FForeImage, QRect(0, 0, part, FForeImage.height()));
        }
    } else if (FPosition <= 0) {
        p.drawPixmap(r, FBackImage);
    } else {
        // Rising bars are layered the other way round: the fore picture covers the whole area,
        // then the upper part of the back picture is laid over the share not yet reached. White
        // pixels in either let what lies below show through.
        p.drawPixmap(r, WhiteTransparent(FForeImage));
        const int part = bottom > 0 ? FForeImage.height() - Rounded(FForeImage.height() * length / bottom) : 0;
        if (part > 0)
            p.drawPixmap(Edges(left, top, right, bottom - l), WhiteTransparent(FBackImage),
                         QRect(0, 0, FBackImage.width(), part));
    }

    if (FShowText) {
        if (FTxtBmp.size() != size) FTxtBmp = QImage(size, QImage::Format_RGB32);
        FTxtBmp.fill(Qt::black);
        QString text = CaptionText();
        vcl::CallEvent(OnProgressChangeText, static_cast<QObject*>(this), text);
        QPainter t(&FTxtBmp);
        t.setFont(font());
        t.setPen(Qt::white);
        const QFontMetrics fm(font());
        const int x = size.width() / 2 - fm.horizontalAdvance(text) / 2;
        const int y = size.height() / 2 - fm.height() / 2;
        // drawText takes the baseline, so the ascent is added to the top of the centred text.
        t.drawText(x, y + fm.ascent(), text);
        // Both painters are ended before the scan lines are touched, so no drawing is still open
        // on either image.
        t.end();
        // Source-invert: the text shows inverted over the filled and the empty part alike.
        p.end();
        // Black source pixels change nothing and white ones flip the colour: over blue 0x0000FF
        // the text comes out as 0xFFFF00, over white as black. The top byte is set to 0xFF again,
        // so each pixel stays opaque.
        for (int row = 0; row < size.height(); ++row) {
            auto* dst = reinterpret_cast<QRgb*>(FTmpBmp.scanLine(row));
            const auto* src = reinterpret_cast<const QRgb*>(FTxtBmp.constScanLine(row));
            for (int col = 0; col < size.width(); ++col)
                dst[col] = 0xFF000000u | ((dst[col] ^ src[col]) & 0x00FFFFFFu);
        }
    }
}

} // namespace controls
