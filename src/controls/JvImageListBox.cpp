/*
 * A list box whose rows carry a linked object and an image index in their item data. The icon is
 * derived from that index and the current image list, so it is built again when the list is
 * exchanged. Key presses go to OnKeyPress first, which can keep them from the list.
 */
#include "controls/JvImageListBox.h"

#include "controls/RyImageList.h"
#include "platform/vcl/Guard.h"

#include <QIcon>
#include <QKeyEvent>

namespace controls {

namespace {
constexpr int LinkedRole = Qt::UserRole + 1;
constexpr int ImageRole = Qt::UserRole + 2;
} // namespace

// Gives the character of a key as OnKeyPress expects it: both Enter keys give 13. Keys that
// produce no text, such as the arrows, give a null character, and keyPressEvent then skips the
// handler.
QChar KeyPressChar(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    default:
        return event->text().isEmpty() ? QChar() : event->text().at(0);
    }
}

TJvImageListBox::TJvImageListBox(vcl::TComponent* AOwner, QWidget* parent)
    : QListWidget(nullptr), vcl::TControl(this, AOwner, parent) {
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this] { vcl::CallEvent(OnDblClick, static_cast<QObject*>(this)); });
}

TJvImageListBox::~TJvImageListBox() {
    Destroying();
}

void TJvImageListBox::SetImages(TImageList* value) {
    m_images = value;
    if (value) setIconSize(QSize(value->Width(), value->Height()));
    for (int i = 0; i < count(); ++i)
        RefreshIcon(item(i));
}

QObject* TJvImageListBox::ImagesObject() const {
    return m_images.data();
}

void TJvImageListBox::SetItemHeight(int value) {
    m_itemHeight = value;
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, value));
}

int TJvImageListBox::AddItem(const QString& text, int imageIndex, QObject* linked) {
    return InsertItem(count(), text, imageIndex, linked);
}

// The index is limited to the list: 9 in a list of three rows inserts at 3. The return value is
// the row really used.
int TJvImageListBox::InsertItem(int index, const QString& text, int imageIndex, QObject* linked) {
    auto* it = new QListWidgetItem(text);
    // Held as a QPointer, so LinkedObject returns null once the object has been deleted.
    it->setData(LinkedRole, QVariant::fromValue(QPointer<QObject>(linked)));
    it->setData(ImageRole, imageIndex);
    it->setSizeHint(QSize(0, m_itemHeight));
    RefreshIcon(it);
    index = std::clamp(index, 0, count());
    insertItem(index, it);
    return index;
}

void TJvImageListBox::RefreshIcon(QListWidgetItem* it) {
    const QPixmap p = m_images ? m_images->GetBitmap(it->data(ImageRole).toInt()) : QPixmap();
    it->setIcon(p.isNull() ? QIcon() : QIcon(p));
}

QObject* TJvImageListBox::LinkedObject(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(LinkedRole).value<QPointer<QObject>>().data() : nullptr;
}

int TJvImageListBox::ImageIndexOf(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(ImageRole).toInt() : -1;
}

QString TJvImageListBox::Text(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

// Calls may be nested: only the first stops the painting and only the matching last EndUpdate
// starts it again. An EndUpdate without a BeginUpdate does nothing.
void TJvImageListBox::BeginUpdate() {
    if (m_updates++ == 0) setUpdatesEnabled(false);
}

void TJvImageListBox::EndUpdate() {
    if (m_updates > 0 && --m_updates == 0) setUpdatesEnabled(true);
}

void TJvImageListBox::keyPressEvent(QKeyEvent* event) {
    QChar key = KeyPressChar(event);
    if (!key.isNull() && OnKeyPress) {
        vcl::CallEvent(OnKeyPress, static_cast<QObject*>(this), key);
        // The handler uses up a key by setting it to null; any other key goes on to the normal
        // list handling.
        if (key.isNull()) return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace controls
