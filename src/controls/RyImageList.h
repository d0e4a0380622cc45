#pragma once
// The image list and menu item that the form header refers to (small stand-ins until the framework layer
// carries its own).

#include "platform/vcl/Component.h"

#include <QPixmap>
#include <QString>
#include <vector>

class QPainter;

namespace controls {

class TImageList : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Count READ Count)
public:
    explicit TImageList(vcl::TComponent* AOwner = nullptr);
    ~TImageList() override;
    int Width() const { return m_width; }
    void SetWidth(int value);
    int Height() const { return m_height; }
    void SetHeight(int value);
    int Count() const { return int(m_images.size()); }
    // Adds a picture scaled to the list's size; its index.
    Q_INVOKABLE int Add(const QPixmap& image);
    // Picture `index`; an empty one for an index out of range.
    Q_INVOKABLE QPixmap Image(int index) const;
    void Clear();
    // Draws picture `index` with its top-left corner at (x, y); nothing for an index out of range.
    void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;
    // Picture `index`; a null pixmap for an index out of range.
    QPixmap GetBitmap(int index) const;

Q_SIGNALS:
    // Told to every user of the list (the change link).
    void Change();

private:
    int m_width = 16;
    int m_height = 16;
    std::vector<QPixmap> m_images;
};

class TMenuItem : public vcl::TObjectComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    explicit TMenuItem(vcl::TComponent* AOwner = nullptr);
    ~TMenuItem() override;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value) { m_imageIndex = value; }

private:
    QString m_caption;
    int m_imageIndex = -1;
};

} // namespace controls
