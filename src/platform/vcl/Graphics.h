#pragma once
// Graphics as Delphi code sees it: TColor numbers ($00BBGGRR, the clXxx system colours as $FF0000nn) and the
// font of a control as an object (TFont) standing for the control's Font property.

#include "platform/rtti/PropertyView.h"

#include <QColor>
#include <QFont>
#include <QPixmap>

namespace vcl {

using TColor = int;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// $00BBGGRR to QColor and back; the system colours ($FF0000nn) map to the application palette, clNone and
// clDefault to an invalid colour.
QColor ColorFromTColor(TColor color);
TColor TColorFromColor(const QColor& color);

// Picture `index` of an image list (an object with an invokable Image(int) that answers a QPixmap); a null
// pixmap without a list or for an index it does not hold.
QPixmap ImageListPicture(QObject* list, int index);
// Ties `connection` to the list's Change() signal, when it has one, calling `slot` of `receiver`; the previous
// connection is dropped.
void FollowImageList(QMetaObject::Connection& connection, QObject* list, QObject* receiver, const char* slot);

// Delphi's font styles as bits: fsBold 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The Font property of a control seen as a TFont object: every write changes the control's font (or, for
// Color, the colour of its text).
class TFontView : public rtti::TPropertyView {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
public:
    TFontView(QObject* owner, const QMetaProperty& prop);
    QString Name() const { return font().family(); }
    void SetName(const QString& v);
    int Size() const { return font().pointSize(); }
    void SetSize(int v);
    int Style() const;
    void SetStyle(int v);
    QColor Color() const;
    void SetColor(const QColor& v);

private:
    QFont font() const { return Read().value<QFont>(); }
    void setFont(const QFont& f) const { Write(f); }
};

// Makes the reflection layer answer TFontView for QFont properties (done once when controls are linked in).
bool RegisterFontView();

} // namespace vcl
