/*
 * Keeps pictures at one common size and hands them out by index. Both ways of altering the stored
 * pictures, Add and Clear, end in Change, and a new width or height empties the list because
 * pictures scaled to the old size no longer fit.
 */
#include "controls/RyImageList.h"

#include <QIcon>
#include <QPainter>

namespace controls {

TImageList::TImageList(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TImageList::~TImageList() {
    Destroying();
}

void TImageList::SetWidth(int value) {
    if (value == m_width) return;
    m_width = value;
    Clear();
}

void TImageList::SetHeight(int value) {
    if (value == m_height) return;
    m_height = value;
    Clear();
}

int TImageList::Add(const QPixmap& image) {
    m_images.push_back(image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Q_EMIT Change();
    return Count() - 1;
}

QPixmap TImageList::Image(int index) const {
    return index >= 0 && index < Count() ? m_images[size_t(index)] : QPixmap();
}

void TImageList::Clear() {
    m_images.clear();
    Q_EMIT Change();
}

void TImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
    if (index < 0 || index >= Count()) return;
    const QPixmap& p = m_images[size_t(index)];
    // The greyed look is made by QIcon from the stored picture at each call, so no second set has
    // to be kept in step.
    painter.drawPixmap(x, y, enabled ? p : QIcon(p).pixmap(p.size(), QIcon::Disabled));
}

QPixmap TImageList::GetBitmap(int index) const {
    return index >= 0 && index < Count() ? m_images[size_t(index)] : QPixmap();
}

TMenuItem::TMenuItem(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    Destroying();
}

} // namespace controls
