#pragma once
// What the graphics import's objects hold: pictures (an image with the format it is kept in), canvases that draw
// on a picture with their pen, brush and font, and fonts that belong to no control.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPen>
#include <QPoint>
#include <functional>
#include <memory>

class QIODevice;

namespace psimports {

// A font of its own (a canvas's): TFont over its Font, with the text colour in FontColor.
class TFontObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QFont Font MEMBER Font)
    Q_PROPERTY(QColor FontColor MEMBER FontColor)
public:
    using QObject::QObject;
    QFont Font;
    QColor FontColor = Qt::black;
};

// The TFont view of an object's Font property.
QObject* FontView(QObject* owner);
// The colour of a TFont (a view of a Font property): a font of its own keeps it in FontColor, a control's font is
// the control's text colour.
QColor FontColorOf(QObject* font);
void SetFontColorOf(QObject* font, const QColor& color);
// Copies a TFont into another, its colour included.
void CopyFont(QObject* target, QObject* source);

struct TGraphicData;

// A canvas: drawing on its picture with its own pen, brush, font and pen position.
struct TCanvasData {
    explicit TCanvasData(TGraphicData* target) : Target(target) {
        Pen.setCapStyle(Qt::SquareCap);
        Pen.setJoinStyle(Qt::MiterJoin);
    }
    TGraphicData* Target; // the picture that owns the canvas
    QPen Pen{Qt::black};
    QBrush Brush{Qt::white};
    TFontObject Font;
    QPoint PenPos;
};

// A picture. A bitmap keeps the BMP format; one read from a file or stream keeps the format it was read in.
struct TGraphicData {
    QImage Image;
    QByteArray Format = "BMP";
    // Told after every change (a TImage shows the picture again).
    std::function<void()> OnChange;
    // Made on first use.
    std::unique_ptr<TCanvasData> Canvas;
    void Changed() const {
        if (OnChange) OnChange();
    }
    // Reads a picture of any format Qt knows; false, with the picture unchanged, when the data is not one.
    bool Load(QIODevice& device);
    // Writes the picture in `format` (empty: its own).
    bool Save(QIODevice& device, const QByteArray& format = QByteArray()) const;
    // The image format a file name's extension names; empty for none Qt can write.
    static QByteArray FormatOfFile(const QString& fileName);
};

} // namespace psimports
