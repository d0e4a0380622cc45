/*
 * Draws a progress bar with a centred percentage. The setters store their value unchecked and
 * schedule a repaint, and the share is worked out from minimum, maximum and progress whenever it
 * is needed, so the three can be set in any order.
 */
#include "platform/vcl/Gauges.h"

#include <QPainter>

namespace vcl {

TGauge::TGauge(TComponent* AOwner, QWidget* parent) : QFrame(nullptr), TControl(this, AOwner, parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

TGauge::~TGauge() {
    Destroying();
}

void TGauge::SetMinValue(int v) {
    m_min = v;
    update();
}

void TGauge::SetMaxValue(int v) {
    m_max = v;
    update();
}

void TGauge::SetProgress(int v) {
    m_progress = v;
    update();
}

void TGauge::SetForeColor(const QColor& v) {
    m_fore = v;
    update();
}

void TGauge::SetStatement(const QString& v) {
    m_statement = v;
    update();
}

int TGauge::PercentDone() const {
    if (m_max <= m_min) return 0;
    // Progress outside the range is clamped, not rejected. The 64-bit arithmetic keeps the
    // difference and the product by 100 from overflowing int: progress 30 in 20..60 gives 10 * 100
    // / 40 = 25.
    const qint64 done = qBound<qint64>(0, qint64(m_progress) - m_min, qint64(m_max) - m_min);
    return int(done * 100 / (qint64(m_max) - m_min));
}

void TGauge::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    QRect filled = inner;
    filled.setWidth(inner.width() * PercentDone() / 100);
    painter.fillRect(filled, m_fore);
    const QString text = m_statement.isEmpty() ? QStringLiteral("%1%").arg(PercentDone())
                                               : QStringLiteral("%1 %2%").arg(m_statement).arg(PercentDone());
    painter.drawText(inner, Qt::AlignCenter, text);
}

} // namespace vcl
