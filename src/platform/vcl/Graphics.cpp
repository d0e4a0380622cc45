/*
 * Translates Delphi colour numbers and font properties to and from their Qt counterparts. System
 * colours are looked up in the application palette at each call, so a later palette change shows
 * only when the colour is converted again. The font setters read the whole QFont, alter one aspect
 * and write it back through the viewed property, while the text colour goes to the owner widget's
 * palette instead.
 */
#include "platform/vcl/Graphics.h"

#include "platform/rtti/RttiViews.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace vcl {

namespace {

// The clXxx system colours ($FF000000 + COLOR_xxx index) in palette roles.
QColor systemColor(int index) {
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: // COLOR_WINDOW
        return pal.color(QPalette::Base);
    case 8:  // COLOR_WINDOWTEXT
    case 18: // COLOR_BTNTEXT
        return pal.color(QPalette::WindowText);
    case 13: // COLOR_HIGHLIGHT
        return pal.color(QPalette::Highlight);
    case 14: // COLOR_HIGHLIGHTTEXT
        return pal.color(QPalette::HighlightedText);
    case 17: // COLOR_GRAYTEXT
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 24: // COLOR_INFOBK
        return pal.color(QPalette::ToolTipBase);
    default: // COLOR_BTNFACE and the rest
        return pal.color(QPalette::Window);
    }
}

} // namespace

QPixmap ImageListPicture(QObject* list, int index) {
    QPixmap picture;
    if (list && index >= 0)
        QMetaObject::invokeMethod(list, "Image", Qt::DirectConnection, Q_RETURN_ARG(QPixmap, picture),
                                  Q_ARG(int, index));
    return picture;
}

void FollowImageList(QMetaObject::Connection& connection, QObject* list, QObject* receiver, const char* slot) {
    // Dropping the old connection first keeps the receiver from being called for a former list, or
    // twice for the same one.
    if (connection) QObject::disconnect(connection);
    connection = {};
    if (list && list->metaObject()->indexOfSignal("Change()") >= 0)
        connection = QObject::connect(list, SIGNAL(Change()), receiver, slot);
}

QColor ColorFromTColor(TColor color) {
    // Both constants have a non-zero top byte, so they must be caught before the system colour
    // test; clNone would otherwise be looked up as index 255.
    if (color == clNone || color == clDefault) return QColor();
    if (quint32(color) & 0xFF000000u) return systemColor(color & 0xFF);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor TColorFromColor(const QColor& color) {
    // Alpha is not kept, and an invalid colour gives clNone, so clDefault does not survive a round
    // trip.
    if (!color.isValid()) return clNone;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TFontView::TFontView(QObject* owner, const QMetaProperty& prop) : TPropertyView(owner, prop) {}

void TFontView::SetName(const QString& v) {
    QFont f = font();
    f.setFamily(v);
    setFont(f);
}

void TFontView::SetSize(int v) {
    QFont f = font();
    // Qt refuses point sizes of zero or less, and Size reads -1 for a font set in pixels; writing
    // that back leaves the size alone.
    if (v > 0) f.setPointSize(v);
    setFont(f);
}

int TFontView::Style() const {
    const QFont f = font();
    return (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
           (f.strikeOut() ? fsStrikeOut : 0);
}

void TFontView::SetStyle(int v) {
    QFont f = font();
    f.setBold(v & fsBold);
    f.setItalic(v & fsItalic);
    f.setUnderline(v & fsUnderline);
    f.setStrikeOut(v & fsStrikeOut);
    setFont(f);
}

QColor TFontView::Color() const {
    const auto* w = qobject_cast<const QWidget*>(ViewOwner());
    return w ? w->palette().color(QPalette::WindowText) : QColor();
}

void TFontView::SetColor(const QColor& v) {
    auto* w = qobject_cast<QWidget*>(ViewOwner());
    if (!w) return;
    QPalette pal = w->palette();
    // Widgets draw their text with different roles, so all three are set; Color reads back only
    // WindowText.
    pal.setColor(QPalette::WindowText, v);
    pal.setColor(QPalette::Text, v);
    pal.setColor(QPalette::ButtonText, v);
    w->setPalette(pal);
}

bool RegisterFontView() {
    rtti::RegisterValueView(QMetaType::fromType<QFont>(),
                            [](QObject* owner, const QMetaProperty& prop) { return new TFontView(owner, prop); });
    return true;
}

} // namespace vcl
