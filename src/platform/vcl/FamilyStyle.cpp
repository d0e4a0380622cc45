#include "platform/vcl/FamilyStyle.h"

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
    rest.subControls &= ~(SC_ScrollBarSlider | SC_ScrollBarGroove | SC_ScrollBarAddPage | SC_ScrollBarSubPage);
    const QRect groove = proxy()->subControlRect(control, bar, SC_ScrollBarGroove, widget);
    const QColor window = bar->palette.color(QPalette::Window);
    painter->save();
    painter->fillRect(groove, window.lighter(104));
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    if ((bar->subControls & SC_ScrollBarSlider) && bar->maximum > bar->minimum && (bar->state & State_Enabled)) {
        QRect thumb = proxy()->subControlRect(control, bar, SC_ScrollBarSlider, widget);
        thumb = bar->orientation == Qt::Horizontal ? thumb.adjusted(0, 2, 0, -2) : thumb.adjusted(2, 0, -2, 0);
        const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
        const bool hovered = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_MouseOver);
        const QColor fill = window.darker(pressed ? 190 : hovered ? 160 : 140);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(fill.darker(115));
        painter->setBrush(fill);
        painter->drawRect(thumb.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QStyle* NewFamilyStyle() {
    return new TFamilyStyle;
}

} // namespace vcl
