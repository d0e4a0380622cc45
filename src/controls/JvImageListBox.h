#pragma once
// TJvImageListBox: a list box whose entries show a picture of an image list beside their text; each entry can
// carry a linked object.

#include "platform/vcl/Control.h"

#include <QListWidget>
#include <QPointer>

// The classes the invokable methods name, complete for the meta-object system.
Q_MOC_INCLUDE("controls/RyImageList.h")

namespace controls {

class TImageList;

// The character of a key press as Delphi's OnKeyPress sees it (Enter 13, Esc 27, Backspace 8, else the first
// character of the key's text); a null character for keys without one.
QChar KeyPressChar(const QKeyEvent* event);

class TJvImageListBox : public QListWidget, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(QObject* Images READ ImagesObject)
public:
    explicit TJvImageListBox(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TJvImageListBox() override;

    TImageList* Images() const { return m_images; }
    Q_INVOKABLE void SetImages(TImageList* value);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int value);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int value) { setCurrentRow(value); }

    // Adds (or inserts at `index`) an entry; answers its index.
    Q_INVOKABLE int AddItem(const QString& text, int imageIndex, QObject* linked);
    Q_INVOKABLE int InsertItem(int index, const QString& text, int imageIndex, QObject* linked);
    Q_INVOKABLE QObject* LinkedObject(int index) const;
    Q_INVOKABLE int ImageIndexOf(int index) const;
    Q_INVOKABLE QString Text(int index) const;

    // Locked while the entries are rebuilt (no repaint in between).
    Q_INVOKABLE void BeginUpdate();
    Q_INVOKABLE void EndUpdate();

    // Key press with the character Delphi hands to OnKeyPress (Enter 13, Esc 27); set Key to 0 to swallow it.
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QObject* ImagesObject() const;
    void RefreshIcon(QListWidgetItem* item);
    QPointer<TImageList> m_images;
    int m_itemHeight = 40;
    int m_updates = 0;
};

} // namespace controls
