/*
 * Shows the current colour as a bordered swatch on the button and, on a click, offers the colour
 * dialog before the inherited click runs.
 */
#include "controls/sColorSelect.h"

#include "platform/vcl/FontDialogs.h"
#include "platform/vcl/Guard.h"

#include <QPainter>
#include <QPixmap>

namespace controls {

TsColorSelect::TsColorSelect(vcl::TComponent* AOwner, QWidget* parent) : vcl::TBitBtn(AOwner, parent) {
    SetColorValue(m_color);
}

void TsColorSelect::SetColorValue(const QColor& value) {
    m_color = value;
    QPixmap swatch(16, 16);
    swatch.fill(value);
    QPainter(&swatch).drawRect(0, 0, 15, 15);
    SetGlyph(QIcon(swatch));
}

void TsColorSelect::Click() {
    QColor c = m_color;
    // OnChange fires only for a different colour; cancelling still leads to the inherited Click.
    if (vcl::SelectColor(c) && c != m_color) {
        SetColorValue(c);
        vcl::CallEvent(OnChange, static_cast<QObject*>(this));
    }
    vcl::TBitBtn::Click();
}

} // namespace controls
