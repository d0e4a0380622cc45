/*
 * Paints scroll bars in two layers and supplies standard icons as pixmaps. For a scroll bar, a
 * flat groove is filled first, the base style draws the remaining parts such as the arrows over
 * it, and the thumb goes on last; other complex controls pass straight to the base style. Icon
 * requests try a small table of embedded PNG files before asking the application's style, so they
 * work whether or not an icon has a file.
 */
#include "platform/vcl/FamilyStyle.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace vcl {

TFamilyStyle::TFamilyStyle(QStyle* base) : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion"))) {}

void TFamilyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Arrows from the base style; the track light and flat, the thumb a solid block darker than it.
    QStyleOptionSlider rest(*bar);
    // With these bits cleared the base style leaves out its own groove, pages and thumb, which
    // would otherwise cover the flat track filled below.
    rest.subControls &= ~(SC_ScrollBarSlider | SC_ScrollBarGroove | SC_ScrollBarAddPage | SC_ScrollBarSubPage);
    const QRect groove = proxy()->subControlRect(control, bar, SC_ScrollBarGroove, widget);
    const QColor window = bar->palette.color(QPalette::Window);
    painter->save();
    painter->fillRect(groove, window.lighter(104));
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    // A disabled bar, or one with no range to scroll, shows a bare track without a thumb.
    if ((bar->subControls & SC_ScrollBarSlider) && bar->maximum > bar->minimum && (bar->state & State_Enabled)) {
        QRect thumb = proxy()->subControlRect(control, bar, SC_ScrollBarSlider, widget);
        // Two pixels of track stay visible on each long side of the thumb: a vertical bar 16 wide
        // gets a thumb 12 wide.
        thumb = bar->orientation == Qt::Horizontal ? thumb.adjusted(0, 2, 0, -2) : thumb.adjusted(2, 0, -2, 0);
        const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
        const bool hovered = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_MouseOver);
        const QColor fill = window.darker(pressed ? 190 : hovered ? 160 : 140);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(fill.darker(115));
        painter->setBrush(fill);
        // A one-pixel pen draws the outline one pixel beyond the rectangle's width and height, so
        // both are reduced by one to stay inside the thumb.
        painter->drawRect(thumb.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QStyle* NewFamilyStyle() {
    return new TFamilyStyle;
}

namespace {

struct TStyleFile {
    QStyle::StandardPixmap which;
    const char* name;
    int smaller, larger; // the sizes of its files
};

// The files Qt's common style builds these icons from.
constexpr TStyleFile StyleFiles[] = {
    {QStyle::SP_ComputerIcon, "computer", 16, 16},
    {QStyle::SP_BrowserReload, "refresh", 24, 32},
};

} // namespace

QPixmap StandardPicture(QStyle::StandardPixmap which, int extent) {
    for (const TStyleFile& f : StyleFiles) {
        if (f.which != which) continue;
        // as QIcon picks: the smallest picture not below the extent, else the largest; never enlarged
        const int size = f.smaller >= extent ? f.smaller : f.larger;
        QImageReader reader(
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(f.name)).arg(size),
            "png");
        reader.setAutoDetectImageFormat(false);
        QPixmap picture = QPixmap::fromImage(reader.read());
        // An unreadable file ends the search, and the style's own icon is used instead.
        if (picture.isNull()) break;
        if (size > extent) picture = picture.scaled(extent, extent, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return picture;
    }
    return QApplication::style()->standardIcon(which).pixmap(extent, extent);
}

} // namespace vcl
