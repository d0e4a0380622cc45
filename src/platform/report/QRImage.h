#pragma once
// The picture of a report: an image control whose canvas other code paints on, over its client rectangle.

#include "platform/vcl/ExtCtrls.h"

#include <functional>

class QPainter;

namespace report {

class TQRImage : public vcl::TImage {
    Q_OBJECT
public:
    explicit TQRImage(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    // Paints on the canvas: the picture, made the size of the client area (what it held stays underneath).
    void PaintCanvas(const std::function<void(QPainter& painter, const QRect& clientRect)>& paint);
};

} // namespace report
