#pragma once
// The application's style: Qt's Fusion with scroll bar thumbs drawn as a Windows user knows them, a solid grey
// block on a light track, so that where the thumb sits can never be mistaken for the track beside it.

#include <QProxyStyle>

namespace vcl {

class TFamilyStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over `base` (Fusion when null); the style owns it.
    explicit TFamilyStyle(QStyle* base = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// A new family style for QApplication::setStyle, which takes it over.
QStyle* NewFamilyStyle();

// The application style's standard picture at most `extent` pixels square, as its standardIcon gives it. Those
// that Qt keeps as PNG files of its own are read as PNG directly: through QIcon, Qt's image reader first loads
// every image format plug-in to ask whether it reads PNG, which a window shown at start must not wait for.
QPixmap StandardPicture(QStyle::StandardPixmap which, int extent);

} // namespace vcl
