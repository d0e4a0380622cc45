/*
 * Lets calling code draw over an image control's picture by copying it onto a white pixmap,
 * running a callback there and storing the result as the new picture.
 */
#include "platform/report/QRImage.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace report {

TQRImage::TQRImage(vcl::TComponent* AOwner, QWidget* parent) : vcl::TImage(AOwner, parent) {}

void TQRImage::PaintCanvas(const std::function<void(QPainter&, const QRect&)>& paint) {
    const QSize client(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
    QPixmap canvas(client);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is handed over.
        QPainter painter(&canvas);
        if (!Picture().isNull()) painter.drawPixmap(0, 0, Picture());
        paint(painter, canvas.rect());
    }
    SetPicture(canvas);
}

} // namespace report
