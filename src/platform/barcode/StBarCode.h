#pragma once
// The barcode control: a symbology, the code, the colours of bars and background and the code written under
// the bars, drawn over the control's client area (or any rectangle of a painter) by libzint's symbol encoder.
// Every module is the same whole number of pixels wide (as many as the width allows), with the symbology's quiet
// zones on both sides; linear symbols stretch their bars to the height, QR keeps its square.
// A code the symbology cannot carry, or a room too small for one pixel a module, is a clear error: CodeError
// names it, drawing shows it, images raise it.

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Control.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

namespace barcode {

class EBarCodeError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    const char* ClassName() const noexcept override { return "EBarCodeError"; }
};

class TStBarCode : public QWidget, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
public:
    enum TStBarCodeType { bcUPC_A, bcEAN_13, bcEAN_8, bcInterleaved2of5, bcCode39, bcCode128, bcQRCode };
    Q_ENUM(TStBarCodeType)

private:
    Q_PROPERTY(TStBarCodeType BarCodeType READ BarCodeType WRITE SetBarCodeType)
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(bool ShowCode READ ShowCode WRITE SetShowCode)
    Q_PROPERTY(QColor BarColor READ BarColor WRITE SetBarColor)

public:
    explicit TStBarCode(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TStBarCode() override;

    TStBarCodeType BarCodeType() const { return m_type; }
    void SetBarCodeType(TStBarCodeType value);
    QString Code() const { return m_code; }
    void SetCode(const QString& value);
    // The code written under the bars (linear symbologies).
    bool ShowCode() const { return m_showCode; }
    void SetShowCode(bool value);
    // The bars; Color is the background.
    QColor BarColor() const { return m_barColor; }
    void SetBarColor(const QColor& value);

    // Empty when the code fits the symbology and the control, else why not (Turkish).
    QString CodeError() const;
    // Draws background, bars and caption over `rect`; raises EBarCodeError for a code that does not fit it.
    void PaintTo(QPainter& painter, const QRect& rect) const;
    // The barcode in an image of `size` (the client size when empty); raises EBarCodeError.
    QImage ToImage(QSize size = QSize()) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TStBarCodeType m_type = bcCode128;
    QString m_code;
    bool m_showCode = true;
    QColor m_barColor = Qt::black;
};

} // namespace barcode
